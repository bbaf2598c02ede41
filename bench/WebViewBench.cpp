// Benchmarks of the live page mirror, each beside the model-only operation it stands for: a
// snapshot of a 1 MB page (page script, transfer, build) beside parsing the same HTML (goal: within
// 6x), the annotation of a 5,000-word page as the user waits for it (the web engine's page walk
// with the sample installation's annotating groups, under the wait dialog, ending with the page
// showing every remark) in a live view, beside the same run on a parsed model with no page behind
// it (goal: within 3x), and a page's script setting a 500 KB body by innerHTML until the model
// holds it, beside the same insertion in a page that keeps no model (goal: within 3x). Opening
// the "标注设置" and "删除标注" dialogs on a book page of 1.3 MB of text, right after it loaded,
// with the caret near its end: what the view does before the dialog shows (the page's changes
// brought into the model, then the frameset test or the current word), beside the same on a small
// page (goal: 0.2 s on any page). A page from disk with 20 frames beside it, loaded, beside the
// same frames inline (goal: within 1.5x).
#include "QtBenchMain.h"
#include "bench/BenchInstallation.h"
#include "bench/ModelPageHost.h"
#include "engine/manager/DictManager.h"
#include "platform/html/HtmlDocument.h"
#include "platform/webhost/LivePage.h"
#include "platform/webhost/WebHost.h"
#include "platform/webhost/WebPage.h"
#include "remark/dialogs/RemarkRuns.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "tests/support/TemporaryFolder.h"
#include "web/core/HtmlPageHost.h"
#include "web/core/HtmlRemarkEngine.h"
#include "web/views/PageSync.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <benchmark/benchmark.h>

namespace {

using platform::html::Document;
using platform::webhost::LivePage;
using platform::webhost::WebPage;

// Twelve words over and over.
std::vector<std::string> RepeatedWords(int count) {
    static const char* const kWords[] = {"reading", "English",    "pages", "with",
                                         "a",       "dictionary", "helps", "people",
                                         "learn",   "new",        "words", "quickly"};
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
        words.emplace_back(kWords[i % 12]);
    }
    return words;
}

// The words in paragraphs of twelve, some of them bold or links.
std::string MakePage(const std::vector<std::string>& words) {
    std::string html = "<!DOCTYPE html><html><head><title>bench</title></head><body>";
    for (size_t i = 0; i < words.size();) {
        html += "<p>";
        for (int j = 0; j < 12 && i < words.size(); ++j, ++i) {
            const std::string& word = words[i];
            html += j % 5 == 0   ? "<b>" + word + "</b> "
                    : j % 7 == 0 ? "<a href=\"x.htm\">" + word + "</a> "
                                 : word + " ";
        }
        html += "</p>\n";
    }
    return html + "</body></html>";
}

class LiveView {
public:
    explicit LiveView(platform::webhost::PageMirror mirror = platform::webhost::PageMirror::Model)
        : page_(new WebPage(&view_, mirror)) {
        view_.setPage(page_);
        view_.resize(1000, 800);
        view_.show();
    }
    bool Load(const std::string& path) {
        QSignalSpy snapshot(&page_->mirror(), &LivePage::snapshotTaken);
        page_->load(QUrl::fromLocalFile(QString::fromStdString(path)));
        return snapshot.wait(60000);
    }
    // Loads without waiting for a snapshot (a page that keeps no model takes none).
    bool LoadPlain(const std::string& path) {
        QSignalSpy finished(page_, &QWebEnginePage::loadFinished);
        page_->load(QUrl::fromLocalFile(QString::fromStdString(path)));
        return finished.wait(60000) && finished.first().first().toBool();
    }
    // Runs a script in the page's own world and waits for its result.
    QVariant Run(const QString& script) {
        std::optional<QVariant> result;
        page_->runJavaScript(script, [&result](const QVariant& value) { result = value; });
        for (int waited = 0; !result && waited < 600000; waited += 10) {
            QTest::qWait(10);
        }
        return result.value_or(QVariant());
    }
    LivePage& mirror() { return page_->mirror(); }
    WebPage& page() { return *page_; }

private:
    QWebEngineView view_;
    WebPage* page_;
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
    std::string html = MakePage(RepeatedWords(kMegabytePageWords));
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
    std::string html = MakePage(RepeatedWords(kMegabytePageWords));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Document::parseBytes(html));
    }
    state.counters["bytes"] = static_cast<double>(html.size());
}
BENCHMARK(BM_ParseOf1MBPage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

std::string RemarkPage() {
    return MakePage(bench::TextWords(kRemarkWords));
}

// The live page as a web view gives it to the engine.
class LiveHost : public HtmlPageHost {
public:
    explicit LiveHost(LivePage& mirror) : mirror_(mirror) {}
    std::shared_ptr<Document> GetDocument() override { return mirror_.document(); }
    CString GetLocationURL() override { return {}; }
    CString GetTitle() override { return {}; }
    void Flush() override { mirror_.Flush(); }
    void Send() override { mirror_.Send(); }

private:
    LivePage& mirror_;
};

// The sample installation with its annotating groups, every style annotating with the phonetic,
// warmed by one run so that both measurements find the dictionaries read.
class Annotator {
public:
    Annotator() {
        for (const auto& style : manager_->RemarkSettings()) {
            style->m_bRemark = 1;
            style->m_bIncludePhone = 1;
        }
        manager_->GetRemarkGroups(groups_);
        manager_->PreloadGroupDicts(groups_);
        bench::ModelPageHost warm;
        warm.document = Document::parseBytes(RemarkPage());
        CRemarkWaitDlg dialog;
        Run(warm, dialog);
    }

    // Annotates the host's page under the wait dialog, as the analyser's "标注全文" runs it.
    void Run(HtmlPageHost& host, CRemarkWaitDlg& dialog) {
        web::HtmlRemarkEngine engine(
            host, {manager_.get(), &manager_->RemarkSettings(), &groups_, nullptr},
            web::BrowseViewVariant());
        bool remarking = false;
        remark::RunWithWaitDialog(dialog, remarking, [&] { engine.RemarkSource(false, dialog); });
    }
    bool HasGroups() const { return !groups_.empty(); }

private:
    std::unique_ptr<CDictManager> manager_ = bench::LoadInstallation(bench::Sample().Root());
    CDictGroupPtrArray groups_;
};

Annotator& TheAnnotator() {
    static Annotator annotator;
    return annotator;
}

// The remarks on the page: its "[".
double RemarkCount(const Document& document) {
    const CString text = document.bodyTextCp936();
    return static_cast<double>(std::count(text.view().begin(), text.view().end(), '['));
}

void BM_RemarkLivePage(benchmark::State& state) {
    Annotator& annotator = TheAnnotator();
    TemporaryFolder folder;
    std::string path = WritePage(folder, RemarkPage());
    LiveView view;
    LiveHost host(view.mirror());
    CRemarkWaitDlg dialog;
    for (auto _ : state) {
        state.PauseTiming();
        if (!annotator.HasGroups() || !view.Load(path)) {
            state.SkipWithError("the page or the installation did not load");
            return;
        }
        state.ResumeTiming();
        annotator.Run(host, dialog);
    }
    if (view.mirror().ModelDump() != view.mirror().PageDump()) {
        state.SkipWithError("the page differs from its model");
        return;
    }
    state.counters["remarks"] = RemarkCount(*view.mirror().document());
}
BENCHMARK(BM_RemarkLivePage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RemarkModelOnly(benchmark::State& state) {
    Annotator& annotator = TheAnnotator();
    std::string html = RemarkPage();
    bench::ModelPageHost host;
    CRemarkWaitDlg dialog;
    for (auto _ : state) {
        state.PauseTiming();
        host.document = Document::parseBytes(html);
        state.ResumeTiming();
        annotator.Run(host, dialog);
    }
    state.counters["remarks"] = RemarkCount(*host.document);
}
BENCHMARK(BM_RemarkModelOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

constexpr int kInsertionWords = 60000; // about 500 KB of HTML

// The page's script replaces the body by the 500 KB of HTML (prepared in the page beforehand) and
// reads the layout's height; a live page then brings the page's changes into its model.
void InsertLargeBody(benchmark::State& state, platform::webhost::PageMirror mirror) {
    TemporaryFolder folder;
    std::string path = WritePage(folder, MakePage(RepeatedWords(12)));
    std::string body = MakePage(RepeatedWords(kInsertionWords));
    body = body.substr(body.find("<body>") + 6);
    body = body.substr(0, body.rfind("</body>"));
    const QString prepare =
        QStringLiteral("window.bigBody = %1[0]; 0")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{QString::fromStdString(body)})
                                       .toJson(QJsonDocument::Compact)));
    LiveView view(mirror);
    const bool mirrored = mirror == platform::webhost::PageMirror::Model;
    for (auto _ : state) {
        state.PauseTiming();
        if (!(mirrored ? view.Load(path) : view.LoadPlain(path)) || !view.Run(prepare).isValid()) {
            state.SkipWithError("the page did not load");
            return;
        }
        state.ResumeTiming();
        view.Run(QStringLiteral("document.body.innerHTML = window.bigBody; "
                                "document.body.offsetHeight"));
        if (mirrored && !view.mirror().Sync()) {
            state.SkipWithError("the model did not follow");
            return;
        }
    }
    if (mirrored && view.mirror().ModelDump() != view.mirror().PageDump()) {
        state.SkipWithError("the page differs from its model");
        return;
    }
    state.counters["bytes"] = static_cast<double>(body.size());
}

void BM_LargeInsertionLivePage(benchmark::State& state) {
    InsertLargeBody(state, platform::webhost::PageMirror::Model);
}
BENCHMARK(BM_LargeInsertionLivePage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_LargeInsertionWithoutModel(benchmark::State& state) {
    InsertLargeBody(state, platform::webhost::PageMirror::ClicksOnly);
}
BENCHMARK(BM_LargeInsertionWithoutModel)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// A page from disk with 20 frames, each a page of 2,000 words with a picture beside it: the page
// loaded until every frame has loaded, each frame's file served in an origin of its own, beside the
// same page whose frames hold the same pages inline (srcdoc) and load no file.
constexpr int kFrameCount = 20;
constexpr int kFrameWords = 2000;

void LoadPageWithFrames(benchmark::State& state, bool framesFromFiles) {
    TemporaryFolder folder;
    const std::string framePage =
        "<img src=\"picture.png\">" + MakePage(RepeatedWords(kFrameWords));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.save(QString::fromStdString(folder / "picture.png"));
    std::string html = "<!DOCTYPE html><html><body>";
    for (int i = 0; i < kFrameCount; ++i) {
        if (framesFromFiles) {
            const std::string name = "frame" + std::to_string(i) + ".htm";
            std::ofstream(folder / name) << framePage;
            html += "<iframe src=\"" + name + "\"></iframe>";
        } else {
            html += "<iframe srcdoc=\"" +
                    QString::fromStdString(framePage).toHtmlEscaped().toStdString() +
                    "\"></iframe>";
        }
    }
    const std::string path = WritePage(folder, html + "</body></html>");
    for (auto _ : state) {
        LiveView view(platform::webhost::PageMirror::ClicksOnly);
        if (!view.LoadPlain(path)) {
            state.SkipWithError("the page did not load");
            return;
        }
    }
}

void BM_LocalPageWithFrameFiles(benchmark::State& state) {
    LoadPageWithFrames(state, true);
}
BENCHMARK(BM_LocalPageWithFrameFiles)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_LocalPageWithInlineFrames(benchmark::State& state) {
    LoadPageWithFrames(state, false);
}
BENCHMARK(BM_LocalPageWithInlineFrames)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// A book page: paragraphs of 80 words of the bench text, about 1.3 MB of page text at 200,000
// words.
std::string BookPage(int words) {
    std::vector<std::string> text = bench::TextWords(static_cast<size_t>(words));
    std::string html = "<!DOCTYPE html><html><head><title>book</title></head><body>";
    for (size_t i = 0; i < text.size();) {
        html += "<p>";
        for (int j = 0; j < 80 && i < text.size(); ++j, ++i) {
            html += j % 19 == 0 ? "<i>" + text[i] + "</i> " : text[i] + " ";
        }
        html += "</p>\n";
    }
    return html + "</body></html>";
}

enum class DialogWork { Settings, Deletion };

// The view's work before the dialog shows, from a freshly loaded page with the caret in the second
// last paragraph.
void OpenDialog(benchmark::State& state, DialogWork work) {
    TemporaryFolder folder;
    std::string html = BookPage(static_cast<int>(state.range(0)));
    std::string path = WritePage(folder, html);
    LiveView view;
    LiveHost host(view.mirror());
    CDictManager manager; // the word test's options
    web::HtmlRemarkEngine engine(host, {&manager, nullptr, nullptr, nullptr},
                                 web::BrowseViewVariant());
    const QString caret =
        QStringLiteral("var ps = document.body.getElementsByTagName('p');"
                       "var text = ps[Math.max(0, ps.length - 2)].firstChild.firstChild;"
                       "window.getSelection().collapse(text, 1); 0");
    for (auto _ : state) {
        state.PauseTiming();
        if (!view.Load(path) || !view.Run(caret).isValid()) {
            state.SkipWithError("the page did not load");
            return;
        }
        state.ResumeTiming();
        if (!SyncPageModel(view.page(), view.mirror(), 10000, 10000)) {
            state.SkipWithError("the page did not answer");
            return;
        }
        if (work == DialogWork::Settings) {
            benchmark::DoNotOptimize(engine.IsFramesetPage());
        } else {
            benchmark::DoNotOptimize(engine.DeleteRemarksPresetsSelection());
        }
    }
    state.counters["bytes"] = static_cast<double>(html.size());
    state.counters["text"] = static_cast<double>(view.mirror().document()->bodyText().size());
}

void BM_OpenRemarkSettings(benchmark::State& state) {
    OpenDialog(state, DialogWork::Settings);
}
BENCHMARK(BM_OpenRemarkSettings)
    ->Arg(1000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_OpenRemarkDeletion(benchmark::State& state) {
    OpenDialog(state, DialogWork::Deletion);
}
BENCHMARK(BM_OpenRemarkDeletion)
    ->Arg(1000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenPlatform();
    platform::webhost::RegisterWebSchemes();
    platform::webhost::UseOffTheRecordProfile();
    QApplication application(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
