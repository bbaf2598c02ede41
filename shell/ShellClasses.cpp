#include "shell/ShellClasses.h"

#include "platform/ui/ClassRegistry.h"
#include "remark/app/RemarkDialogClasses.h"
#include "shell/ChildFrame.h"
#include "shell/MainApp.h"

void RegisterShellClasses(CMainApp& app) {
    UiClassRegistry::Instance().RegisterFrame(
        "CChildFrame", [&app] { return static_cast<CMDIChildWnd*>(new CChildFrame(app)); });
    RegisterRemarkDialogs(app);
}
