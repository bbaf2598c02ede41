#include "seams/AddOnPageView.h"
#include "seams/AnalysisSource.h"
#include "seams/AnalyzerPane.h"
#include "seams/CommandIds.h"
#include "seams/MainAppServices.h"
#include "seams/SourceView.h"
#include "seams/WebModule.h"

#include <QDialog>

using namespace program_ids;

SourceView::~SourceView() = default;
AnalyzerFrame::~AnalyzerFrame() = default;
AnalyzerPane::~AnalyzerPane() = default;
MainAppServices::MainAppServices() = default;
MainAppServices::~MainAppServices() = default;
AddOnPageView::~AddOnPageView() = default;
AnalysisSource::~AnalysisSource() = default;
MiniBrowser::~MiniBrowser() = default;
web_module::Instance::~Instance() = default;

void MainAppServices::ShowMiniBrowser(const CString&) {}

bool MainAppServices::RefuseMissingLocalPage(const CString&) {
    return false;
}

CHistoryRegist* MainAppServices::SelectHistory() {
    return nullptr;
}

bool AnalyzerPane::Offers(UINT command) const {
    switch (command) {
    case ID_REMARK_ALL:       // annotate the whole text
    case ID_REMARK_SELECTION: // annotate the selection
    case ID_DELETE_REMARKS:   // remove the remarks of the source
    case ID_ADD_TO_HISTORY:   // count into the history
    case ID_EXPORT_ALL:       // export every page
    case ID_EXPORT_SELECTED:  // export the ticked words
        return false;
    default:
        return true;
    }
}
