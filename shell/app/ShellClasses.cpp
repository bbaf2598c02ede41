#include "shell/app/ShellClasses.h"

#include "analysis/views/AnalysisClasses.h"
#include "dictui/DictWordEntryAddDialog.h"
#include "platform/ui/documents/ClassRegistry.h"
#include "platform/ui/services/UiServices.h"
#include "remark/dialogs/DialogDelRemarkNavigation.h"
#include "remark/dialogs/DialogWordRemark.h"
#include "remark/dialogs/RemarkSettingDialog.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "remark/dialogs/SaveHtmlWaitDialog.h"
#include "seams/AnalyzerPane.h"
#include "seams/SourceView.h"
#include "shell/app/MainApp.h"
#include "shell/collection/CollectionDialogs.h"
#include "shell/frames/ChildFrame.h"
#include "shell/frames/FolderPanes.h"

namespace {

// The annotation dialogs, made connected to the application: the style dialogs store the colour
// in its manager's options, the wait dialog's preparing mode watches its remarking flag, the word
// dialog edits its style in the application's word-remark style dialog (made before it), and the
// removal toolbox acts on the source view of the active document window when that view answers
// remark navigation.
void RegisterRemarkDialogs(CMainApp& app) {
    UiClassRegistry& registry = UiClassRegistry::Instance();
    registry.RegisterDialog("CRemarkSettingDialog",
                            [&app] { return new CRemarkSettingDialog(&app.GetDictManager()); });
    registry.RegisterDialog("CRemarkWaitDlg", [&app] {
        auto* dialog = new CRemarkWaitDlg;
        dialog->SetBusyFlag([&app] { return app.m_bRemarking; });
        return dialog;
    });
    registry.RegisterDialog("CSaveHtmlWaitDlg", [] { return new CSaveHtmlWaitDlg; });
    registry.RegisterDialog("CDlgDelRemarkNavigation", [&app] {
        auto* dialog = new CDlgDelRemarkNavigation;
        dialog->SetTargetFinder([&app]() -> RemarkNavigationTarget* {
            AnalyzerPane* pane = app.GetActiveAnalyzerView();
            return pane != nullptr ? dynamic_cast<RemarkNavigationTarget*>(pane->GetSourceView())
                                   : nullptr;
        });
        return dialog;
    });
    registry.RegisterDialog("CDialogWordRemark", [&app] {
        return new CDialogWordRemark(
            MainAppServices::DialogAs<CRemarkSettingDialog>(app.m_pWordRemarkSettingDlg));
    });
}

} // namespace

void RegisterShellClasses(CMainApp& app) {
    UiClassRegistry::Instance().RegisterFrame(
        "CChildFrame", [&app] { return static_cast<CMDIChildWnd*>(new CChildFrame(app)); });
    UiClassRegistry::Instance().RegisterView(
        "CCollectHelperView", [&app] { return static_cast<CView*>(new CCollectHelperView(app)); });
    RegisterRemarkDialogs(app);
    UiClassRegistry::Instance().RegisterDialog("CDictWordEntryAddDlg", [&app] {
        return static_cast<QDialog*>(
            new CDictWordEntryAddDlg(&app.GetDictManager(), UiServices::Current()));
    });
}

void RegisterProgramClasses(CMainApp& app) {
    RegisterShellClasses(app);
    RegisterFolderPanes(app);
    RegisterAnalysisClasses(app);
}
