/*
 * Opens and saves web documents according to the mode their view is in. Opening reads the file
 * only in edit mode. Saving chooses between the browse view's own page save, the base document
 * save, and for an archive name a save under an ".htm" name that the user confirms in a file
 * dialog; the edit view's page is written by OnSaveDocument from the model after a sync with the
 * page. After a save that takes over the document's name, the edit view is given the saved path.
 */
#include "web/views/MyHtmlEditDoc.h"

#include "platform/base/files/FailureReason.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/html/HtmlDocument.h"
#include "platform/ui/documents/DocTemplate.h"
#include "platform/ui/documents/FrameWnd.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/MessageBoxStyle.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/ShownName.h"
#include "seams/AnalyzerPane.h"
#include "seams/MainAppServices.h"
#include "web/core/PageSave.h"
#include "web/views/MyHtmlEditView.h"
#include "web/views/MyHtmlView.h"

namespace {

// True only when the last dot lies after the last slash and begins ".mht" or ".mhtml" in any case;
// "dir.v/page" has no extension and gives false.
bool IsArchiveName(const CString& path) {
    const int dot = path.ReverseFind('.');
    if (dot < 0 || path.Find('/', dot) >= 0) {
        return false;
    }
    const CString extension = path.Mid(dot);
    return extension.CompareNoCase(".mht") == 0 || extension.CompareNoCase(".mhtml") == 0;
}

// The name with ".htm" in place of its extension.
CString PageNameOf(const CString& path) {
    const int dot = path.ReverseFind('.');
    // "news.mht" becomes "news.htm", and "news" becomes "news.htm".
    return (dot < 0 ? path : path.Left(dot)) + ".htm";
}

} // namespace

CMyHtmlEditDoc::CMyHtmlEditDoc(MainAppServices& app) : m_app(app) {}

bool CMyHtmlEditDoc::OnOpenDocument(const CString& path) {
    if (!m_app.m_bWebEditMode) {
        return true;
    }
    return CDocument::OnOpenDocument(path);
}

bool CMyHtmlEditDoc::DoSave(const CString& path, bool replace) {
    AnalyzerPane* pane = FindDocumentView<AnalyzerPane>();
    if (pane == nullptr) {
        return true;
    }
    if (!pane->IsWebEdit()) {
        if (auto* browse = FindDocumentView<CMyHtmlView>()) {
            browse->SaveWebPage();
        }
        return true;
    }
    // An empty path means saving under the document's current name.
    const CString target = path.IsEmpty() ? GetPathName() : path;
    if (!IsArchiveName(target)) {
        const bool saved = CDocument::DoSave(path, replace);
        if (saved && replace) {
            ShowSavedAs();
        }
        return saved;
    }
    FileDialogRequest request;
    request.open = false;
    request.initialName = PageNameOf(target);
    request.defaultExtension = "htm";
    request.overwritePrompt = true;
    CString chosen;
    if (!UiServices::Current().ChooseFile(nullptr, request, chosen)) {
        return false;
    }
    // The file dialog still accepts an archive name; it is turned into its ".htm" name before
    // anything is written.
    if (IsArchiveName(chosen)) {
        chosen = PageNameOf(chosen);
    }
    if (!OnSaveDocument(chosen)) {
        return false;
    }
    if (replace) {
        SetPathName(chosen);
        ShowSavedAs();
    }
    return true;
}

void CMyHtmlEditDoc::ShowSavedAs() {
    if (CMyHtmlEditView* view = FindDocumentView<CMyHtmlEditView>()) {
        view->ShowSavedAs(GetPathName());
    }
}

bool CMyHtmlEditDoc::OnSaveDocument(const CString& path) {
    CMyHtmlEditView* view = FindDocumentView<CMyHtmlEditView>();
    std::shared_ptr<platform::html::Document> page;
    if (view != nullptr) {
        // Brings the page's latest edits into the model before it is serialized; the result of the
        // sync is not checked.
        view->SyncPage();
        page = view->GetHost().GetDocument();
    }
    bool saved = false;
    CString reason;
    if (page != nullptr) {
        CString html(platform::Utf16ToCp936(page->serialize(), platform::Unmappable::CharRef));
        // The charset goes into the head, inside the root element, as the page save writes it.
        const platform::html::Element* root = page->documentElement();
        const CString inner = root != nullptr ? root->innerHTMLCp936() : CString();
        // Only the first place where the root's inner HTML occurs is replaced; when it cannot be
        // found, the charset is declared on the whole text.
        const int at = inner.IsEmpty() ? -1 : html.Find(inner);
        if (at >= 0) {
            CString declared = inner;
            web::DeclareGbkCharset(declared);
            html = html.Left(at) + declared + html.Mid(at + inner.GetLength());
        } else {
            web::DeclareGbkCharset(html);
        }
        const platform::IoStatus written = platform::ReplaceFileAtomically(path, html.view());
        saved = written.IsOk();
        if (!saved) {
            reason = Cp936Text("\n无法写入文件 ") + ShownName(path) + Cp936Text("：") +
                     platform::FailureReasonText(written);
        }
    }
    // Also reached with no edit view or no model, and then no reason is appended to the error.
    if (!saved) {
        ShowError(UiServices::Current(), view, Cp936Text("保存网页失败!") + reason);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}
