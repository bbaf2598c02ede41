// The plug-in's annotate-page object made and released through its programmatic identifier on a
// copy of the sample installation, beside loading that installation alone: making the object
// loads the installation, so the two should be close.
#include "QtBenchMain.h"
#include "engine/manager/DictManager.h"
#include "engine/support/AppLog.h"
#include "engine/support/RegistryKey.h"
#include "platform/base/process/RegistryStore.h"
#include "platform/com/ServerLibrary.h"
#include "plugin/PluginIdentifiers.h"
#include "plugin/PluginSetup.h"
#include "tests/support/SampleInstallationFolders.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;

// A copy of the sample installation named by the plug-in's "Path", and a registry of its own
// with the plug-in registered, for the whole run.
class BenchSetup {
public:
    BenchSetup() {
        home_ = UseSampleInstallation(folder_, QUORIN_SAMPLE_INSTALLATION) + "/";
        registered_ = plugin::RegisterPluginLibrary(PLUGIN_LIBRARY) == S_OK;
        CRegistryKey key;
        key.SetRootKey(HKEY_CURRENT_USER);
        registered_ = registered_ && key.OpenKey(plugin::kPluginKey, true) &&
                      key.WriteString("Path", CString(home_.c_str()));
    }
    const std::string& Home() const { return home_; }
    bool Registered() const { return registered_; }

private:
    TemporaryFolder folder_;
    std::string home_;
    bool registered_ = false;
};

const BenchSetup& Setup() {
    static BenchSetup setup;
    return setup;
}

void BM_LoadEnvironment(benchmark::State& state) {
    const BenchSetup& setup = Setup();
    for (auto _ : state) {
        CAppLog log;
        CDictManager manager;
        benchmark::DoNotOptimize(
            manager.LoadEnvironment(CString(setup.Home().c_str()), "quorin.cfg", &log));
    }
}
BENCHMARK(BM_LoadEnvironment)->Unit(benchmark::kMillisecond);

void BM_CreateRemarkHtml(benchmark::State& state) {
    if (!Setup().Registered()) {
        state.SkipWithError("the plug-in could not be registered");
        return;
    }
    platform::RegistryStore registry(platform::RegistryStore::DefaultPath());
    for (auto _ : state) {
        IUnknown* object = nullptr;
        if (com::CreateObjectByProgId(registry, plugin::kRemarkHtmlProgId, PLUGIN_LIBRARY,
                                      IID_IUnknown, reinterpret_cast<void**>(&object),
                                      {}) != S_OK) {
            state.SkipWithError("the object could not be made");
            return;
        }
        object->Release();
    }
}
BENCHMARK(BM_CreateRemarkHtml)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenPlatform();
    QApplication application(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
