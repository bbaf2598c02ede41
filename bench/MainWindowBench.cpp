// The main program's start: from the application object's construction to the shown main window
// (offscreen) on a copy of the sample installation, beside loading the same installation alone
// and with the analysis groups' dictionaries opened, so that the shell's share is the difference.
#include "StartBenchFolders.h"
#include "engine/manager/DictManager.h"
#include "engine/support/AppLog.h"
#include "platform/ui/documents/ClassRegistry.h"
#include "platform/ui/documents/Document.h"
#include "shell/app/MainApp.h"
#include "shell/app/ShellClasses.h"
#include "shell/frames/MainFrame.h"

#include <memory>

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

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
        manager.ParseGroupList(manager.Options().AnalyseGroup, groups);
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
