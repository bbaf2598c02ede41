/*
 * Registers the shell's child frame, helper view, annotation dialogs and add-word dialog with the
 * UI class registry under their class names. Each factory captures app by reference, so app must
 * outlive any creation made through the registry.
 */
#include "shell/ShellClasses.h"

#include "dictui/DictWordEntryAddDlg.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UiServices.h"
#include "remark/app/RemarkDialogClasses.h"
#include "shell/ChildFrame.h"
#include "shell/CollectionDialogs.h"
#include "shell/MainApp.h"

void RegisterShellClasses(CMainApp& app) {
    UiClassRegistry::Instance().RegisterFrame(
        "CChildFrame", [&app] { return static_cast<CMDIChildWnd*>(new CChildFrame(app)); });
    UiClassRegistry::Instance().RegisterView(
        "CCollectHelperView", [&app] { return static_cast<CView*>(new CCollectHelperView(app)); });
    RegisterRemarkDialogs(app);
    // The dictionary manager is fetched from app each time the dialog is made, not when the
    // factory is registered.
    UiClassRegistry::Instance().RegisterDialog("CDictWordEntryAddDlg", [&app] {
        return static_cast<QDialog*>(
            new CDictWordEntryAddDlg(&app.GetDictManager(), UiServices::Current()));
    });
}
