// The look-up program's start: from the application object's construction to the shown main
// dialog (offscreen) on a copy of the sample installation. It runs beside the main program's
// start and the loading of the installation alone (MainWindowBench.cpp), so that the program's
// own share is the difference.
#include "StartBenchFolders.h"
#include "lookup/app/LookupApp.h"
#include "lookup/window/LookupDialog.h"

#include <memory>

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_LookupDialogShown(benchmark::State& state) {
    Folders();
    for (auto _ : state) {
        auto app = std::make_unique<CLookupApp>();
        if (!app->InitInstance()) {
            state.SkipWithError("the program did not start");
            break;
        }
        QApplication::processEvents();
        benchmark::DoNotOptimize(app->GetLookupDlg()->isVisible());
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LookupDialogShown)->Unit(benchmark::kMillisecond);

} // namespace
