// The look-up program: a small window and a tray icon that look words up.
#include "lookup/app/LookupApp.h"
#include "lookup/window/ResultsModule.h"
#include "platform/base/files/Path.h"
#include "platform/base/net/HttpClient.h"
#include "platform/base/process/FileSizeSignal.h"
#include "platform/ui/app/DesktopLook.h"
#include "platform/ui/app/WebEnginePreparation.h"
#include "platform/ui/app/WebEngineSanitizerOptions.h"
#include "platform/ui/text/Fonts.h"
#include "suite/ProgramStart.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include <QApplication>

namespace {

// Screen capture reads the X pointer, so in a Wayland session with an X server beside it the
// program runs on XWayland unless a platform was asked for. True when it chose so.
bool PreferX11InWaylandSession() {
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr ||
                         (session != nullptr && std::string_view(session) == "wayland");
    if (!wayland || std::getenv("DISPLAY") == nullptr ||
        std::getenv("QT_QPA_PLATFORM") != nullptr) {
        return false;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

// The result views' module beside the program, or empty when the executable's folder is unknown.
std::string ResultsModuleBesideProgram() {
    CString folder;
    if (!platform::GetExecutableFolder(folder).IsOk()) {
        return {};
    }
    return platform::ToDiskPath(folder) + lookup_results_module::kFileName;
}

} // namespace

int main(int argc, char** argv) {
    platform::IgnoreFileSizeSignal();
    if (!RequireDisplay("tambel")) {
        return 1;
    }
    const platform::HttpGlobalScope http;
    PrepareWebEngineBeforeApplication();
    const bool choseX11 = PreferX11InWaylandSession();
    QApplication application(argc, argv);
    if (choseX11) {
        // The programs this one starts choose for themselves.
        unsetenv("QT_QPA_PLATFORM");
    }
    // A hidden start has no visible window; the program ends with its main dialog.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallFonts();
    InstallChineseQtTranslations();
    UseFreedesktopIconTheme();
    LookupAppSettings settings;
    settings.resultsModule = ResultsModuleBesideProgram();
    for (int i = 1; i < argc; ++i) {
        settings.arguments.emplace_back(argv[i]);
    }
    CLookupApp app(std::move(settings));
    if (!app.InitInstance()) {
        return app.ExitCode();
    }
    return QApplication::exec();
}
