// The main program: a workbench of English texts and web pages over the dictionaries.
#include "platform/base/HttpClient.h"
#include "platform/ui/Fonts.h"
#include "platform/webhost/WebHost.h"
#include "shell/MainApp.h"
#include "shell/ShellClasses.h"
#include "suite/ProgramStart.h"

#include <utility>

#include <QApplication>

int main(int argc, char** argv) {
    if (!RequireDisplay("quorin")) {
        return 1;
    }
    const platform::HttpGlobalScope http;
    platform::webhost::RegisterWebSchemes();
    QApplication application(argc, argv);
    InstallFonts();
    MainAppSettings settings;
    for (int i = 1; i < argc; ++i) {
        settings.arguments.emplace_back(argv[i]);
    }
    CMainApp app(std::move(settings));
    RegisterProgramClasses(app);
    if (!app.InitInstance()) {
        return app.ExitCode();
    }
    return QApplication::exec();
}
