// The main program: a workbench of English texts and web pages over the dictionaries.
#include "platform/base/files/Path.h"
#include "platform/base/net/HttpClient.h"
#include "platform/base/process/FileSizeSignal.h"
#include "platform/base/process/LargeBlocks.h"
#include "platform/ui/app/DesktopLook.h"
#include "platform/ui/app/WebEnginePreparation.h"
#include "platform/ui/app/WebEngineSanitizerOptions.h"
#include "platform/ui/text/Fonts.h"
#include "plugin/PluginSetup.h"
#include "seams/WebModule.h"
#include "shell/app/MainApp.h"
#include "shell/app/ShellClasses.h"
#include "suite/ProgramStart.h"

#include <utility>

#include <QApplication>
#include <QIcon>

namespace {

// The path of that file beside the program, or empty when the executable's folder is unknown.
std::string BesideProgram(const char* fileName) {
    CString folder;
    if (!platform::GetExecutableFolder(folder).IsOk()) {
        return {};
    }
    return platform::ToDiskPath(folder) + fileName;
}

// The browser plug-in's library beside the program, or empty.
std::string PluginLibraryBesideProgram() {
    CString folder;
    return platform::GetExecutableFolder(folder).IsOk() ? plugin::PluginLibraryIn(folder)
                                                        : std::string();
}

} // namespace

int main(int argc, char** argv) {
    platform::IgnoreFileSizeSignal();
    platform::MapLargeBlocks();
    if (!RequireDisplay("quorin")) {
        return 1;
    }
    const platform::HttpGlobalScope http;
    PrepareWebEngineBeforeApplication();
    QApplication application(argc, argv);
    InstallFonts();
    InstallChineseQtTranslations();
    UseFreedesktopIconTheme();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quorin.svg")));
    MainAppSettings settings;
    settings.pluginLibrary = PluginLibraryBesideProgram();
    for (int i = 1; i < argc; ++i) {
        settings.arguments.emplace_back(argv[i]);
    }
    CMainApp app(std::move(settings));
    RegisterProgramClasses(app);
    app.UseWebModule(BesideProgram(web_module::kFileName));
    if (!app.InitInstance()) {
        return app.ExitCode();
    }
    return QApplication::exec();
}
