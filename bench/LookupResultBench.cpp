// Benchmarks of the look-up program's results. Building the result page of a word with 200 hits,
// beside the engine's look-up of those hits alone (goal: within 1.5x); putting a 500 KB page into
// the result view (the program's setter in its own world, on a page that keeps no model), beside
// loading the same HTML with setHtml (goal: within 2x), and beside the same setter on a page that
// keeps its model, which the result view leaves out.
#include "QtBenchMain.h"
#include "engine/dictionaries/DictCodec.h"
#include "engine/manager/DictManager.h"
#include "engine/words/WordEntry.h"
#include "lookup/panels/LookupViewHost.h"
#include "lookup/results/core/LocalResult.h"
#include "lookup/results/core/ResultTemplate.h"
#include "lookup/results/views/ResultView.h"
#include "platform/webhost/LivePage.h"
#include "platform/webhost/WebHost.h"
#include "platform/webhost/WebPage.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/TestFolder.h"
#include "tools/dictgen/DictBuilder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <benchmark/benchmark.h>

namespace {

// An installation whose one group lists one dictionary 200 times: "bench" has 200 hits.
class HitInstallation {
public:
    static constexpr int kHits = 200;

    HitInstallation() {
        std::filesystem::create_directory(folder_.Path() / "Dict");
        DictCodec::DictHeader header;
        header.name = "EN";
        header.type = DictCodec::kEnglishChinese;
        std::string error;
        std::string explanation = "\x13\x89"
                                  "bent\x14\x01n.\x05\x02";
        for (int i = 0; i < 8; ++i) {
            explanation += "a bench <" + std::to_string(i) + "> to sit on; ";
        }
        explanation += "\x06";
        dictgen::WriteDictionary(CString(folder_.Prefix() + "Dict/en.dic"), header,
                                 {{"bench", CString(explanation)}}, nullptr, error);
        manager_.LoadEnvironment(CString(folder_.Prefix()), "tambel.cfg", 1, nullptr);
        auto group = std::make_unique<CDictGroup>();
        group->m_strName = "G";
        group->m_dictNames.assign(kHits, "EN");
        DictManagerTestAccess::Groups(manager_).push_back(std::move(group));
        groups_ = {manager_.Groups()[0].get()};
        manager_.PreloadGroupDicts(groups_);
        manager_.EditOptions().DictIntelligentize = 1;
    }

    CDictManager& manager() { return manager_; }
    const CDictGroupPtrArray& groups() const { return groups_; }

private:
    TestFolder folder_;
    CDictManager manager_;
    CDictGroupPtrArray groups_;
};

void BM_BuildLocalResult200Hits(benchmark::State& state) {
    HitInstallation installation;
    CResultTemplate resultTemplate;
    for (auto _ : state) {
        LocalResult result = BuildLocalResult(installation.manager(), resultTemplate,
                                              installation.groups(), "bench", nullptr);
        if (result.hits.size() != HitInstallation::kHits) {
            state.SkipWithError("not 200 hits");
        }
        state.counters["page_bytes"] = result.page.GetLength();
        benchmark::DoNotOptimize(result.page);
    }
}
BENCHMARK(BM_BuildLocalResult200Hits)->Unit(benchmark::kMillisecond);

void BM_LookUpInGroupsEx200Hits(benchmark::State& state) {
    HitInstallation installation;
    for (auto _ : state) {
        CWordEntry entry;
        entry.m_strWord = "bench";
        installation.manager().FindBaseForms(&entry);
        CWordEntryExArray hits;
        installation.manager().LookUpInGroupsEx(entry, hits, true, nullptr, installation.groups(),
                                                CDictManager::kDirectionEnglish, true, 2);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_LookUpInGroupsEx200Hits)->Unit(benchmark::kMillisecond);

// About 500 KB of result rows.
CString LargePage() {
    std::string page = "<table border=\"0\" width=\"100%\">";
    for (int i = 0; page.size() < 500 * 1024; ++i) {
        page += "<tr><td><span class = \"word\">word" + std::to_string(i) +
                "</span></td></tr><tr><td><div class=qn-explain>n. an explanation of the word "
                "with a few more words to read</div></td></tr>";
    }
    return CString(page + "</table>");
}

struct NoHost : LookupViewHost {
    void SpeakWord(const CString&) override {}
    void LookUpWord(const CString&) override {}
    bool IsMainWindowVisible() const override { return true; }
    void SetMenuTracking(bool) override {}
    void ConvertMenu(QMenu&) override {}
};

// Runs a script in the program's world and waits for it: the scripts of a world run in order, so
// it ends after every script sent before it.
bool RunAndWait(QWebEnginePage& page, const QString& script) {
    auto done = std::make_shared<bool>(false);
    QEventLoop loop;
    page.runJavaScript(script, QWebEngineScript::ApplicationWorld, [done, &loop](const QVariant&) {
        *done = true;
        loop.quit();
    });
    if (!*done) {
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return *done;
}

bool LoadBlank(QWebEnginePage& page) {
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.load(QUrl(QStringLiteral("about:blank")));
    return loaded.wait(30000);
}

void BM_ResultViewApply500KB(benchmark::State& state) {
    NoHost host;
    CResultView view(host);
    view.resize(800, 600);
    view.show();
    LoadBlank(view.Page());
    const CString page = LargePage();
    for (auto _ : state) {
        view.SetResultHtml(page);
        if (!RunAndWait(view.Page(), QStringLiteral("1"))) {
            state.SkipWithError("the page did not answer");
        }
    }
}
BENCHMARK(BM_ResultViewApply500KB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SetHtml500KB(benchmark::State& state) {
    QWebEngineView view;
    auto* page = new platform::webhost::WebPage(&view, platform::webhost::PageMirror::ClicksOnly);
    view.setPage(page);
    view.resize(800, 600);
    view.show();
    const QString html = QString::fromLatin1(LargePage().str());
    for (auto _ : state) {
        QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
        page->setHtml(html, QUrl(QStringLiteral("file:///result.htm")));
        if (!loaded.wait(60000)) {
            state.SkipWithError("the page did not load");
        }
    }
}
BENCHMARK(BM_SetHtml500KB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same setter on a page that mirrors every change into its model.
void BM_InnerHtmlWithModel500KB(benchmark::State& state) {
    QWebEngineView view;
    auto* page = new platform::webhost::WebPage(&view, platform::webhost::PageMirror::Model);
    view.setPage(page);
    view.resize(800, 600);
    view.show();
    QSignalSpy snapshot(&page->mirror(), &platform::webhost::LivePage::snapshotTaken);
    LoadBlank(*page);
    if (snapshot.isEmpty() && !snapshot.wait(30000)) {
        state.SkipWithError("no model of the page");
        return;
    }
    page->mirror().setTimeout(120000);
    const QByteArray argument = QJsonDocument(QJsonArray{QString::fromLatin1(LargePage().str())})
                                    .toJson(QJsonDocument::Compact);
    const QString script =
        QStringLiteral("document.body.innerHTML = %1[0];").arg(QString::fromUtf8(argument));
    for (auto _ : state) {
        page->runJavaScript(script, QWebEngineScript::ApplicationWorld);
        // The model has the change once the page's later script answered and the mirror took it.
        if (!RunAndWait(*page, QStringLiteral("1")) || !page->mirror().Sync()) {
            state.SkipWithError("the page did not answer");
        }
    }
}
BENCHMARK(BM_InnerHtmlWithModel500KB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenPlatform();
    platform::webhost::RegisterWebSchemes();
    platform::webhost::UseOffTheRecordProfile();
    QApplication application(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
