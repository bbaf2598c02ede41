// Benchmarks of the live page mirror, each beside the model-only operation it stands for: a
// snapshot of a 1 MB page (page script, transfer, build) beside parsing the same HTML (goal: within
// 6x), and a remark behind each word of a 5,000-word page in a live view, with the page's events
// taken between words and one Flush at the end, beside the same run on a parsed model (goal:
// within 2x).
#include "QtBenchMain.h"
#include "platform/html/Document.h"
#include "platform/html/TextRange.h"
#include "platform/webhost/LivePage.h"
#include "platform/webhost/WebHost.h"
#include "platform/webhost/WebPage.h"
#include "tests/support/TemporaryFolder.h"

#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QSignalSpy>
#include <QWebEngineView>
#include <benchmark/benchmark.h>

namespace {

using platform::html::Document;
using platform::html::TextRange;
using platform::webhost::LivePage;
using platform::webhost::WebPage;

const char* const kWords[] = {"reading", "English", "pages", "with", "a",     "dictionary",
                              "helps",   "people",  "learn", "new",  "words", "quickly"};

// Paragraphs of words with some inline markup, until the page holds at least `words` words.
std::string MakePage(int words) {
    std::string html = "<!DOCTYPE html><html><head><title>bench</title></head><body>";
    for (int i = 0; i < words;) {
        html += "<p>";
        for (int j = 0; j < 12 && i < words; ++j, ++i) {
            const char* word = kWords[i % 12];
            html += j % 5 == 0   ? std::string("<b>") + word + "</b> "
                    : j % 7 == 0 ? std::string("<a href=\"x.htm\">") + word + "</a> "
                                 : std::string(word) + " ";
        }
        html += "</p>\n";
    }
    return html + "</body></html>";
}

std::u16string Wide(const char* text) {
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Pastes a remark behind each of the first `words` words, found in order.
void RemarkWords(Document& document, int words, bool live) {
    std::optional<TextRange> walk = document.createBodyRange();
    for (int i = 0; i < words; ++i) {
        if (!walk->findText(Wide(kWords[i % 12]), 1, platform::html::kFindWholeWord)) {
            break;
        }
        walk->setEndPoint(platform::html::EndPoint::StartToEnd, *walk);
        walk->pasteHTML(u"<font color=\"blue\">[remark]</font>");
        walk->setEndPoint(platform::html::EndPoint::StartToEnd, *walk);
        if (live) {
            QCoreApplication::processEvents();
        }
    }
}

class LiveView {
public:
    LiveView() {
        view_.setPage(page_);
        view_.resize(1000, 800);
        view_.show();
    }
    bool Load(const std::string& path) {
        QSignalSpy snapshot(&page_->mirror(), &LivePage::snapshotTaken);
        page_->load(QUrl::fromLocalFile(QString::fromStdString(path)));
        return snapshot.wait(60000);
    }
    LivePage& mirror() { return page_->mirror(); }

private:
    QWebEngineView view_;
    WebPage* page_ = new WebPage(&view_);
};

std::string WritePage(const TemporaryFolder& folder, const std::string& html) {
    std::string path = folder / "page.htm";
    std::ofstream(path) << html;
    return path;
}

constexpr int kMegabytePageWords = 120000;
constexpr int kRemarkWords = 5000;

void BM_SnapshotOf1MBPage(benchmark::State& state) {
    TemporaryFolder folder;
    std::string html = MakePage(kMegabytePageWords);
    LiveView view;
    if (!view.Load(WritePage(folder, html))) {
        state.SkipWithError("the page did not load");
        return;
    }
    for (auto _ : state) {
        if (!view.mirror().Resnapshot()) {
            state.SkipWithError("no snapshot");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(html.size());
}
BENCHMARK(BM_SnapshotOf1MBPage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ParseOf1MBPage(benchmark::State& state) {
    std::string html = MakePage(kMegabytePageWords);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Document::parseBytes(html));
    }
    state.counters["bytes"] = static_cast<double>(html.size());
}
BENCHMARK(BM_ParseOf1MBPage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RemarkLivePage(benchmark::State& state) {
    TemporaryFolder folder;
    std::string path = WritePage(folder, MakePage(kRemarkWords));
    LiveView view;
    for (auto _ : state) {
        state.PauseTiming();
        if (!view.Load(path)) {
            state.SkipWithError("the page did not load");
            return;
        }
        state.ResumeTiming();
        RemarkWords(*view.mirror().document(), kRemarkWords, true);
        if (!view.mirror().Flush()) {
            state.SkipWithError("the page did not take the remarks");
            return;
        }
    }
}
BENCHMARK(BM_RemarkLivePage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RemarkModelOnly(benchmark::State& state) {
    std::string html = MakePage(kRemarkWords);
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<Document> document = Document::parseBytes(html);
        state.ResumeTiming();
        RemarkWords(*document, kRemarkWords, false);
    }
}
BENCHMARK(BM_RemarkModelOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenPlatform();
    platform::webhost::RegisterWebSchemes();
    platform::webhost::UseOffTheRecordProfile();
    QApplication application(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
