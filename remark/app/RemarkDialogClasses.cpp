/*
 * Fills the process-wide dialog class registry with factories that each build a new annotation
 * dialog on demand. Every factory that captures the application holds it by reference, so it must
 * outlive every later creation through the registry.
 */
#include "remark/app/RemarkDialogClasses.h"

#include "platform/ui/ClassRegistry.h"
#include "remark/dialogs/DialogWordRemark.h"
#include "remark/dialogs/DlgDelRemarkNavigation.h"
#include "remark/dialogs/RemarkSettingDialog.h"
#include "remark/dialogs/RemarkWaitDlg.h"
#include "remark/dialogs/SaveHtmlWaitDlg.h"
#include "seams/AnalyzerPane.h"
#include "seams/MainAppServices.h"
#include "seams/SourceView.h"

void RegisterRemarkDialogs(MainAppServices& app) {
    UiClassRegistry& registry = UiClassRegistry::Instance();
    registry.RegisterDialog("CRemarkSettingDialog",
                            [&app] { return new CRemarkSettingDialog(&app.GetDictManager()); });
    registry.RegisterDialog("CRemarkWaitDlg", [&app] {
        auto* dialog = new CRemarkWaitDlg;
        // The flag is read at each call, so the dialog sees the current value of m_bRemarking.
        dialog->SetBusyFlag([&app] { return app.m_bRemarking; });
        return dialog;
    });
    registry.RegisterDialog("CSaveHtmlWaitDlg", [] { return new CSaveHtmlWaitDlg; });
    registry.RegisterDialog("CDlgDelRemarkNavigation", [&app] {
        auto* dialog = new CDlgDelRemarkNavigation;
        dialog->SetTargetFinder([&app]() -> RemarkNavigationTarget* {
            AnalyzerPane* pane = app.GetActiveAnalyzerView();
            // dynamic_cast gives null when the source view does not answer remark navigation; the
            // toolbox's buttons then do nothing.
            return pane != nullptr ? dynamic_cast<RemarkNavigationTarget*>(pane->GetSourceView())
                                   : nullptr;
        });
        return dialog;
    });
    registry.RegisterDialog("CDialogWordRemark", [&app] {
        // m_pWordRemarkSettingDlg is read when the word dialog is made, so the style dialog must
        // exist by then.
        return new CDialogWordRemark(
            MainAppServices::DialogAs<CRemarkSettingDialog>(app.m_pWordRemarkSettingDlg));
    });
}
