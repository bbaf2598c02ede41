/*
 * Supplies the out-of-line destructors of the seam interfaces and the default bodies of
 * MainAppServices' optional methods. The defaults behave like an application without windows,
 * answering null, empty, false or doing nothing, so an implementation overrides only what it has.
 * It also decides which child-frame commands an AnalyzerPane offers.
 */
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

// Returning false refuses nothing, so without an override a "file:" address of a missing file is
// opened like any other and no message is shown.
bool MainAppServices::RefuseMissingLocalPage(const CString&) {
    return false;
}

CHistoryRegist* MainAppServices::SelectHistory() {
    return nullptr;
}

QWidget* MainAppServices::GetMainWnd() const {
    return nullptr;
}

CommandBars* MainAppServices::GetFrameCommandBars() {
    return nullptr;
}

CDocument* MainAppServices::OpenDocumentFile(const CString&) {
    return nullptr;
}

CDocument* MainAppServices::OpenInternetShortcut(const CString&) {
    return nullptr;
}

CDocTemplate* MainAppServices::GetTextTemplate() {
    return nullptr;
}

CString MainAppServices::GetDocLibFolder() const {
    return {};
}

CString MainAppServices::GetCollectFile() const {
    return {};
}

bool MainAppServices::LoadCollection(CObArray&) {
    return false;
}

bool MainAppServices::SaveCollection(CObArray&) {
    return false;
}

bool MainAppServices::IsCountingWords() const {
    return false;
}

SourceView* MainAppServices::GetFocusedSource() const {
    return nullptr;
}

const std::vector<CString>& MainAppServices::GetUrlHistory() const {
    // The empty list is a function-local static, so the returned reference stays valid after the
    // call; a local vector would leave the caller with a dangling reference.
    static const std::vector<CString> none;
    return none;
}

void MainAppServices::ClearUrlHistory() {}

int MainAppServices::GetPluginCheckDelayMs() const {
    return 0;
}

int MainAppServices::GetUpdateCheckDelayMs() const {
    return 0;
}

bool MainAppServices::ShowsSplash() const {
    return false;
}

// Calls the callback synchronously, on the calling thread and before returning, since there are no
// dictionaries to wait for.
void MainAppServices::LoadDictionariesAtStart(std::function<void()> loaded) {
    loaded();
}

void MainAppServices::StartUpdateCheckThread() {}

void MainAppServices::StartLookupProgram(bool) {}

bool MainAppServices::PluginNeedsRepair() {
    return false;
}

void MainAppServices::RepairPluginRegistration() {}

// Refuses exactly the six annotation, history and export commands listed and accepts every other
// number, including ones no pane handles. For example, Offers(ID_ANALYSE) is true and
// Offers(ID_EXPORT_ALL) is false.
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
