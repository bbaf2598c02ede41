#include "analysis/views/AnalysisClasses.h"

#include "analysis/MainAppServices.h"
#include "analysis/views/HistoryDialogs.h"
#include "analysis/views/SourceRichEditView.h"
#include "analysis/views/TextDialogs.h"
#include "analysis/views/WordAnalyzerDoc.h"
#include "analysis/views/WordAnalyzerView.h"
#include "analysis/views/WordListView.h"
#include "platform/ui/ClassRegistry.h"

void RegisterAnalysisClasses(MainAppServices& app) {
    UiClassRegistry& registry = UiClassRegistry::Instance();
    registry.RegisterDocument<CWordAnalyzerDoc>("CWordAnalyzerDoc");
    registry.RegisterView<CWordListView>("CWordListView");
    registry.RegisterView("CSourceRichEditView", [&app] {
        auto* view = new CSourceRichEditView;
        CSourceRichEditView::Services services;
        services.manager = &app.GetDictManager();
        services.setFocusedEditor = [&app](SourceView* focused) { app.SetFocusedSource(focused); };
        services.addToDictionary = [&app](const CString& word) {
            app.AddToDictionary(word, {}, {}, {});
        };
        view->SetServices(std::move(services));
        return static_cast<CView*>(view);
    });
    registry.RegisterView("CWordAnalyzerView", [&app] {
        auto* view = new CWordAnalyzerView;
        CWordAnalyzerView::Services services;
        services.manager = &app.GetDictManager();
        services.groups = app.m_analyseGroups;
        services.runningAnalyses = &app.m_nRunningAnalyses;
        services.isRemarking = [&app] { return app.m_bRemarking; };
        services.wordEntryDialog = [&app] {
            return MainAppServices::DialogAs<CWordListWordEntryDlg>(app.m_pWordEntryDlg);
        };
        services.selectHistory = [&app]() -> CHistoryRegist* {
            CSelectHistoryDlg dialog(&app.GetDictManager());
            return dialog.DoModal() == IDOK ? dialog.m_pChosenHistory : nullptr;
        };
        view->SetServices(std::move(services));
        return static_cast<CView*>(view);
    });
    registry.RegisterDialog("CWordListWordEntryDlg",
                            [] { return static_cast<QDialog*>(new CWordListWordEntryDlg); });
}
