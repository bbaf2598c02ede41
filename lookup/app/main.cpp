// The look-up program: a small window and a tray icon that look words up.
#include "lookup/LookupApp.h"
#include "platform/base/HttpClient.h"
#include "platform/ui/Fonts.h"
#include "platform/webhost/WebHost.h"
#include "suite/ProgramStart.h"

#include <utility>

#include <QApplication>

int main(int argc, char** argv) {
    if (!RequireDisplay("tambel")) {
        return 1;
    }
    const platform::HttpGlobalScope http;
    platform::webhost::RegisterWebSchemes();
    QApplication application(argc, argv);
    // A hidden start has no visible window; the program ends with its main dialog.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallFonts();
    LookupAppSettings settings;
    for (int i = 1; i < argc; ++i) {
        settings.arguments.emplace_back(argv[i]);
    }
    CLookupApp app(std::move(settings));
    if (!app.InitInstance()) {
        return app.ExitCode();
    }
    return QApplication::exec();
}
