// Cost of the annotation walk on the HTML model: a range moved word by word over a page, reading
// each word's text and HTML, with a remark pasted behind every fifth word. A paste makes the text
// model drop and rebuild only what follows the last node entered before it, so the cost grows with
// the page, not with pages times remarks; also on a page that is one long paragraph, whose
// element takes every remark among its thousands of children.
#include "platform/base/text/String.h"
#include "platform/html/HtmlDocument.h"
#include "platform/html/TextRange.h"

#include <limits>

#include <benchmark/benchmark.h>

using namespace platform::html;

namespace {

std::shared_ptr<Document> MakePage(int words, int paragraphWords) {
    std::u16string html = u"<html><body>";
    for (int i = 0; i < words; ++i) {
        if (i % paragraphWords == 0) {
            html += u"<p>";
        }
        html += i % 7 == 0 ? u"<b>apple</b> " : u"word ";
    }
    return Document::parse(html);
}

void WalkAndAnnotatePage(benchmark::State& state, int paragraphWords) {
    int words = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<Document> document = MakePage(words, paragraphWords);
        state.ResumeTiming();
        TextRange walking = *document->createBodyRange();
        walking.setEndPoint(EndPoint::EndToStart, walking);
        TextRange paste = walking;
        int pass = 0;
        for (int moved = walking.moveEnd(Unit::Word, 1); moved > 0; ++pass) {
            benchmark::DoNotOptimize(walking.textCp936());
            benchmark::DoNotOptimize(walking.htmlText());
            paste.setEndPoint(EndPoint::StartToStart, walking);
            paste.setEndPoint(EndPoint::EndToEnd, walking);
            walking.moveStart(Unit::Word, 1);
            moved = walking.moveEnd(Unit::Word, 1);
            if (pass % 5 == 0) {
                paste.moveEnd(Unit::Character, -1);
                paste.setEndPoint(EndPoint::StartToEnd, paste);
                paste.pasteHTML(u"<font color=#FF0000>[remark]</font>");
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * words);
}

void WalkAndAnnotate(benchmark::State& state) {
    WalkAndAnnotatePage(state, 40);
}
BENCHMARK(WalkAndAnnotate)->Arg(1000)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void WalkAndAnnotateOneParagraph(benchmark::State& state) {
    WalkAndAnnotatePage(state, std::numeric_limits<int>::max());
}
BENCHMARK(WalkAndAnnotateOneParagraph)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

void ParsePage(benchmark::State& state) {
    std::u16string html = u"<html><body>";
    for (int i = 0; i < state.range(0); ++i) {
        html += i % 40 == 0 ? u"<p>word " : u"<b>apple</b> ";
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Document::parse(html)->bodyText());
    }
}
BENCHMARK(ParsePage)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
