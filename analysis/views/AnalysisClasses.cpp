/*
 * Registers factories by class name with the registry, and each view factory captures app by
 * reference, so app must outlive every view made. A view factory builds the view, fills its
 * Services with pointers into app and with callbacks, and hands them over before returning. Dialog
 * callbacks read app's dialog pointers when they are called rather than at registration, so each
 * lookup sees the dialog app holds at that moment. SetAnnotationServices fills the annotation
 * members, which both view types' Services share.
 */
#include "analysis/views/AnalysisClasses.h"

#include "analysis/views/SourceRichEditView.h"
#include "analysis/views/StatFileDoc.h"
#include "analysis/views/StatFileSettingDialog.h"
#include "analysis/views/StatFileWaitDialog.h"
#include "analysis/views/TextDialogs.h"
#include "analysis/views/WordAnalyzerDoc.h"
#include "analysis/views/WordAnalyzerView.h"
#include "analysis/views/WordListView.h"
#include "dictui/DictWordEntryAddDialog.h"
#include "platform/ui/documents/ClassRegistry.h"
#include "remark/dialogs/DialogDelRemarkNavigation.h"
#include "remark/dialogs/DialogWordRemark.h"
#include "remark/dialogs/RemarkSettingDialog.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "seams/MainAppServices.h"

namespace {

// What the text view and the analyser share of the application's annotation: its busy flag of
// annotation runs, its annotating groups, the wait dialog and the style dialog of "标注选中".
template <class Services>
void SetAnnotationServices(Services& services, MainAppServices& app) {
    // These are pointers to app's own members rather than copies, so a view sees the live busy
    // flag and groups as annotation runs change them.
    services.remarking = &app.m_bRemarking;
    services.remarkGroups = &app.m_remarkGroups;
    // Each call reads m_pRemarkWaitDlg afresh.
    services.remarkWaitDialog = [&app] {
        return MainAppServices::DialogAs<CRemarkWaitDlg>(app.m_pRemarkWaitDlg);
    };
    services.remarkStyleDialog = [&app] {
        return MainAppServices::DialogAs<CRemarkSettingDialog>(app.m_pRemarkSettingDlg);
    };
}

} // namespace

void RegisterAnalysisClasses(MainAppServices& app) {
    UiClassRegistry& registry = UiClassRegistry::Instance();
    registry.RegisterDocument<CWordAnalyzerDoc>("CWordAnalyzerDoc");
    registry.RegisterDocument<CStatFileDoc>("CStatFileDoc");
    registry.RegisterView<CWordListView>("CWordListView");
    registry.RegisterView<CStatFileEditView>("CStatFileEditView");
    // The factory calls SetServices before returning the view, so the services are in place before
    // the view's OnCreate runs and uses the manager.
    registry.RegisterView("CSourceRichEditView", [&app] {
        auto* view = new CSourceRichEditView;
        CSourceRichEditView::Services services;
        services.manager = &app.GetDictManager();
        services.setFocusedEditor = [&app](SourceView* focused) { app.SetFocusedSource(focused); };
        services.addToDictionary = [&app](const CString& word) {
            // Only the word is passed; the three further arguments are given empty.
            app.AddToDictionary(word, {}, {}, {});
        };
        services.wordRemarkDialog = [&app] {
            return MainAppServices::DialogAs<CDialogWordRemark>(app.m_pDialogWordRemark);
        };
        services.remarkNavigation = [&app] {
            return MainAppServices::DialogAs<CDlgDelRemarkNavigation>(app.m_pRemarkNavigationDlg);
        };
        SetAnnotationServices(services, app);
        view->SetServices(std::move(services));
        return static_cast<CView*>(view);
    });
    registry.RegisterView("CWordAnalyzerView", [&app] {
        auto* view = new CWordAnalyzerView;
        CWordAnalyzerView::Services services;
        services.manager = &app.GetDictManager();
        services.groups = app.m_analyseGroups;
        services.runningAnalyses = &app.m_nRunningAnalyses;
        SetAnnotationServices(services, app);
        services.addWordDialog = [&app] {
            return MainAppServices::DialogAs<CDictWordEntryAddDlg>(app.m_pAddWordDlg);
        };
        services.wordEntryDialog = [&app] {
            return MainAppServices::DialogAs<CWordListWordEntryDlg>(app.m_pWordEntryDlg);
        };
        services.selectHistory = [&app] { return app.SelectHistory(); };
        services.statFileWaitDialog = [&app] {
            return MainAppServices::DialogAs<CStatFileWaitDlg>(app.m_pStatFileWaitDlg);
        };
        // When no settings dialog is found, the analysis gets a default-constructed
        // FolderStatisticsSettings.
        services.folderStatisticsSettings = [&app] {
            const auto* settings =
                MainAppServices::DialogAs<CStatFileSettingDlg>(app.m_pStatFileSettingDlg);
            return settings != nullptr ? settings->GetSettings() : FolderStatisticsSettings{};
        };
        // Read at each call, so the view gets whichever history app has chosen at that time.
        services.folderStatisticsHistory = [&app] { return app.m_pChosenHistory; };
        view->SetServices(std::move(services));
        return static_cast<CView*>(view);
    });
    // Dialog factories take no app, since these dialogs need nothing from it.
    registry.RegisterDialog("CStatFileWaitDlg",
                            [] { return static_cast<QDialog*>(new CStatFileWaitDlg); });
    registry.RegisterDialog("CStatFileSettingDlg",
                            [] { return static_cast<QDialog*>(new CStatFileSettingDlg); });
    registry.RegisterDialog("CWordListWordEntryDlg",
                            [] { return static_cast<QDialog*>(new CWordListWordEntryDlg); });
}
