// The main program's start: from the application object's construction to the shown main window
// (offscreen) on a copy of the sample installation, beside loading the same installation alone
// and with the analysis groups' dictionaries opened, so that the shell's share is the difference.
#include "QtBenchMain.h"
#include "engine/manager/DictManager.h"
#include "engine/support/AppLog.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Document.h"
#include "platform/ui/Fonts.h"
#include "shell/MainApp.h"
#include "shell/MainFrame.h"
#include "shell/ShellClasses.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;

// A copy of the sample installation and private folders for the profile, the runtime files and
// fonts, for the whole run.
class BenchFolders {
public:
    BenchFolders() {
        home_ = folder_ / "home";
        fs::copy(QUORIN_SAMPLE_INSTALLATION, home_, fs::copy_options::recursive);
        ::setenv("QUORIN_HOME", home_.c_str(), 1);
        ::setenv("QUORIN_CONFIG_DIR", (folder_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        folder_.UseAsRuntimeFolder();
    }
    const std::string& Home() const { return home_; }

private:
    TemporaryFolder folder_;
    std::string home_;
};

// Until the text document's classes are built, the start names the missing one in a message;
// the benchmark answers it at once.
class AnsweringServices : public ScriptedUiServices {
public:
    int MessageBox(QWidget*, const CString&, const CString&, unsigned) override { return IDOK; }
};

const BenchFolders& Folders() {
    static BenchFolders folders;
    return folders;
}

// Loading the installation alone, as the program does first.
void BM_LoadEnvironment(benchmark::State& state) {
    const BenchFolders& folders = Folders();
    for (auto _ : state) {
        CAppLog log;
        CDictManager manager;
        benchmark::DoNotOptimize(
            manager.LoadEnvironment(CString(folders.Home()), "quorin.cfg", &log));
    }
}
BENCHMARK(BM_LoadEnvironment)->Unit(benchmark::kMillisecond);

// The engine's whole part of the start: the loading, then every dictionary of the analysis
// groups opened once. The shell's share is the start less this.
void BM_LoadAndPreload(benchmark::State& state) {
    const BenchFolders& folders = Folders();
    for (auto _ : state) {
        CAppLog log;
        CDictManager manager;
        manager.LoadEnvironment(CString(folders.Home()), "quorin.cfg", &log);
        CDictGroupPtrArray groups;
        manager.ParseGroupList(manager.m_options.AnalyseGroup, groups);
        manager.PreloadGroupDicts(groups);
        benchmark::DoNotOptimize(groups.data());
    }
}
BENCHMARK(BM_LoadAndPreload)->Unit(benchmark::kMillisecond);

// The whole start up to the shown window: the same loading, the templates, bars, panes, the
// dictionaries of the analysis groups opened once, and an empty document.
void BM_MainWindowShown(benchmark::State& state) {
    Folders();
    for (auto _ : state) {
        MainAppSettings settings;
        settings.pluginCheckMs = 3600 * 1000;
        settings.updateCheckMs = 3600 * 1000;
        auto app = std::make_unique<CMainApp>(settings);
        RegisterShellClasses(*app);
        if (!app->InitInstance()) {
            state.SkipWithError("the program did not start");
            break;
        }
        QApplication::processEvents();
        benchmark::DoNotOptimize(app->GetMainFrameWnd()->isVisible());
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenPlatform();
    QApplication application(argc, argv);
    InstallFonts();
    AnsweringServices services;
    return bench::RunBenchmarks(argc, argv);
}
