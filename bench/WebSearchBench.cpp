// Replace All on a web page's model, as the edit view runs it: the cost per replacement at 400 and
// 4,000 matches in pages of one match in about 280 characters (goal: at 4,000 within 1.5x of that
// at 400), in paragraphs of one match each and in one preformatted block holding every line.
#include "bench/ModelPageHost.h"
#include "platform/base/text/TextSearch.h"
#include "platform/html/HtmlDocument.h"
#include "web/views/ModelSearch.h"

#include <string>

#include <benchmark/benchmark.h>

namespace {

// A wait dialog that is never due, so that the run's own cost is measured.
class QuietMonitor : public platform::ReplaceMonitor {
public:
    bool IsDue() override { return false; }
    bool Report(double) override { return true; }
};

// Lines of about 280 characters, each with one "License": each a paragraph with the word in bold,
// or all of them as plain text in one preformatted block (a text file shown as a page).
std::u16string MatchPage(int lines, bool oneBlock) {
    std::u16string html = oneBlock ? u"<pre>" : u"";
    for (int line = 0; line < lines; ++line) {
        const std::string number = std::to_string(line);
        const std::u16string text =
            u"Line " + std::u16string(number.begin(), number.end()) + u" of the text, under the " +
            (oneBlock ? u"License" : u"<b>License</b>") +
            u" and its terms; the quick brown fox jumps over the lazy dog while the words go on "
            u"to fill the line to a length that is like that of a paragraph in the licence texts, "
            u"with some more words at its end and then a few more.";
        html += oneBlock ? text + u"\n" : u"<p>" + text + u"</p>";
    }
    return oneBlock ? html + u"</pre>" : html;
}

// Arguments: the matches, and 1 for one preformatted block.
void BM_ReplaceAllPage(benchmark::State& state) {
    const int matches = static_cast<int>(state.range(0));
    const std::u16string html = MatchPage(matches, state.range(1) != 0);
    bench::ModelPageHost host;
    ModelSearch search(host);
    for (auto _ : state) {
        state.PauseTiming();
        host.document = platform::html::Document::parse(html);
        QuietMonitor monitor;
        state.ResumeTiming();
        const int replaced =
            search.ReplaceAll(u"License", u"LICENCE", platform::SearchOptions{}, &monitor);
        if (replaced != matches) {
            state.SkipWithError(("wrong count " + std::to_string(replaced)).c_str());
        }
    }
    state.counters["per_match"] = benchmark::Counter(
        matches, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplaceAllPage)
    ->Args({400, 0})
    ->Args({4000, 0})
    ->Args({400, 1})
    ->Args({4000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
