#include "seams/AddOnPageView.h"
#include "seams/AnalyzerPane.h"
#include "seams/MainAppServices.h"
#include "seams/SourceView.h"
#include "seams/WebSourceView.h"

SourceView::~SourceView() = default;
AnalyzerFrame::~AnalyzerFrame() = default;
AnalyzerPane::~AnalyzerPane() = default;
MainAppServices::~MainAppServices() = default;
AddOnPageView::~AddOnPageView() = default;
WebSourceView::~WebSourceView() = default;
MiniBrowser::~MiniBrowser() = default;

void MainAppServices::ShowMiniBrowser(const CString&) {}

bool AnalyzerPane::Offers(UINT command) const {
    switch (command) {
    case 32977: // annotate the whole text
    case 33044: // annotate the selection
    case 33059: // remove the remarks of the source
    case 32860: // count into the history
    case 32810: // export every page
    case 33014: // export the ticked words
        return false;
    default:
        return true;
    }
}
