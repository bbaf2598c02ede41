// Starts the look-up program as tambel does and runs one of its commands (the number given, such
// as 32779) once the window is up, so that its dialog can be looked at and driven by hand or by
// xdotool. A second argument names a user dictionary to create first (for the word book). The
// program ends with its window, as tambel does.
#include "lookup/LookupApp.h"
#include "engine/stores/UserDictFile.h"
#include "lookup/LookupDlg.h"
#include "platform/base/HttpClient.h"
#include "platform/ui/Fonts.h"
#include "platform/webhost/WebHost.h"

#include <cstdlib>
#include <utility>

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    const platform::HttpGlobalScope http;
    platform::webhost::RegisterWebSchemes();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    InstallFonts();
    const UINT command = static_cast<UINT>(std::strtoul(argv[1], nullptr, 10));
    CLookupApp app;
    if (!app.InitInstance()) {
        return app.ExitCode();
    }
    if (argc > 2) {
        CDictManager& manager = app.GetDictManager();
        CUserDictFile dictionary(&manager);
        if (!dictionary.Create(manager.m_strUserFolder, argv[2], 2, 0, 1, 0, 2, "")) {
            return 3;
        }
        manager.ReloadDicts();
    }
    QTimer::singleShot(1000, [&app, command] { app.GetLookupDlg()->RouteCommand(command); });
    return QApplication::exec();
}
