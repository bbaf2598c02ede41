/*
 * Checks it runs on the host thread, then saves the active page with a wait dialog that has no
 * owner window. Construction runs the same thread check. Every dispatched call runs the save, and
 * a cancelled file dialog comes back as S_FALSE.
 */
#include "web/plugin/SaveHtml.h"

#include "remark/dialogs/SaveHtmlWaitDialog.h"
#include "web/commands/WebCommands.h"
#include "web/core/ActivePage.h"
#include "web/plugin/HostThread.h"
#include "web/plugin/TypeTable.h"

namespace {

constexpr int kSaveWaitTemplate = 303;

} // namespace

CSaveHtml::CSaveHtml(IUnknown* outer, com::ModuleLock& module)
    : DispatchObject(outer, module, plugin::kSaveHtmlInfo) {}

HRESULT CSaveHtml::FinalConstruct() {
    return CheckHostThread();
}

// The DISPID is ignored because the interface has a single method, so any id runs the save.
HRESULT CSaveHtml::CallMethod(DISPID) {
    return SaveRemarkHtml();
}

HRESULT CSaveHtml::SaveRemarkHtml() {
    const HRESULT thread = CheckHostThread();
    if (FAILED(thread)) {
        return thread;
    }
    // Having no active page is not an error: nothing is saved and S_OK is returned.
    HtmlPageHost* host = web::FindActivePage();
    if (host == nullptr) {
        return S_OK;
    }
    CSaveHtmlWaitDlg wait(kSaveWaitTemplate, CString(), nullptr);
    // Only DialogCancelled maps to S_FALSE. Every other outcome, failures included, gives S_OK.
    return web::SaveWebPage(*host, wait, nullptr) == web::SaveWebPageOutcome::DialogCancelled
               ? S_FALSE
               : S_OK;
}
