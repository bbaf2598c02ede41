/*
 * Picks the document template for a path and gives the user a message box where no template or
 * class fits. CMultiExtDocManager scores every template against a canonical form of the path,
 * reuses a document already open at that path, and otherwise opens the file with the best-scoring
 * template. CMainDocTemplate fixes the frame and view classes and, before opening, checks that
 * every class it needs is registered, naming the first one that is missing.
 */
#include "shell/frames/DocManagement.h"

#include "platform/base/files/Path.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/app/WinApp.h"
#include "platform/ui/documents/ClassRegistry.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/FrameworkText.h"

#include <filesystem>
#include <system_error>
#include <utility>

bool ExtensionListMatches(const CString& extensions, const CString& name) {
    // The dot counts only when it comes after the last separator: "a.b/c" has no extension, while
    // "dir/Notes.TXT" has ".TXT".
    const int dot = name.ReverseFind('.');
    const int slash = platform::NormalizeSeparators(name).ReverseFind('/');
    const CString extension = dot > slash ? name.Mid(dot) : CString();
    int start = 0;
    while (start >= 0 && start < extensions.GetLength()) {
        const CString piece = extensions.Tokenize(";", start);
        // Pieces are compared whole and without regard to case, dot included. With ".txt;.htm",
        // ".TXT" matches; a name with no extension never matches, because empty pieces are
        // skipped.
        if (!piece.IsEmpty() && piece.CompareNoCase(extension) == 0) {
            return true;
        }
    }
    return false;
}

CString CanonicalName(const CString& name) {
    // Empty names and addresses are returned as given; only disk paths are canonicalised.
    if (name.IsEmpty() || platform::IsAddress(name)) {
        return name;
    }
    std::error_code error;
    const std::filesystem::path canonical =
        std::filesystem::weakly_canonical(platform::ToDiskPath(name), error);
    // weakly_canonical also resolves paths whose tail does not exist yet; on any error the name is
    // returned unchanged.
    return error ? name : platform::FromDiskPath(canonical.string());
}

CDocument* CMultiExtDocManager::OpenDocumentFile(const CString& path) {
    const CString canonical = CanonicalName(path);
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    // Each template scores yesAlreadyOpen when one of its documents has the same canonical path,
    // yesAttemptNative when its extension list fits the path, and yesAttemptForeign otherwise.
    // Because the comparison is strict, a tie keeps the earlier template, and an open document
    // ends the scan.
    for (CDocTemplate* docTemplate : m_templates) {
        CDocTemplate::Confidence match = CDocTemplate::yesAttemptForeign;
        for (CDocument* document : docTemplate->GetDocuments()) {
            if (!document->GetPathName().IsEmpty() &&
                CanonicalName(document->GetPathName()) == canonical) {
                match = CDocTemplate::yesAlreadyOpen;
                open = document;
                break;
            }
        }
        CString extensions;
        if (match < CDocTemplate::yesAttemptNative &&
            docTemplate->GetDocString(extensions, CDocTemplate::filterExt) &&
            !extensions.IsEmpty() && ExtensionListMatches(extensions, path)) {
            match = CDocTemplate::yesAttemptNative;
        }
        if (match > bestMatch) {
            bestMatch = match;
            best = docTemplate;
        }
        if (match == CDocTemplate::yesAlreadyOpen) {
            break;
        }
    }
    if (open != nullptr) {
        ActivateDocument(open);
        return open;
    }
    // best stays null when there are no templates to score.
    if (best == nullptr) {
        CWinApp* app = AfxGetApp();
        UiServices::Current().MessageBox(app != nullptr ? app->GetMainWnd() : nullptr,
                                         LoadFrameworkText(FrameworkText::FailedToOpenDocument), {},
                                         MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    // The document is opened under its canonical name, while the extension was matched against the
    // path as given.
    return best->OpenDocumentFile(canonical);
}

void CMultiExtDocManager::OnFileNew() {
    if (m_templates.empty()) {
        CWinApp* app = AfxGetApp();
        UiServices::Current().MessageBox(app != nullptr ? app->GetMainWnd() : nullptr,
                                         LoadFrameworkText(FrameworkText::FailedToCreateDocument),
                                         {}, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A new document always comes from the first registered template.
    m_templates.front()->OpenDocumentFile(CString());
}

CMainDocTemplate::CMainDocTemplate(UINT resourceId, CString documentString, CString documentClass,
                                   std::function<std::vector<CString>()> requiredClasses)
    : CMultiDocTemplate(resourceId, std::move(documentString), std::move(documentClass),
                        "CChildFrame", "CWordAnalyzerView"),
      m_requiredClasses(std::move(requiredClasses)) {}

// Classes are checked in this order, and the first one not registered is returned: document,
// frame, view, then each required view as the callback lists them, calling it anew each time. The
// result is empty when all are present.
CString CMainDocTemplate::MissingClass() const {
    const UiClassRegistry& registry = UiClassRegistry::Instance();
    if (!registry.HasDocument(m_documentClass)) {
        return m_documentClass;
    }
    if (!registry.HasFrame(m_frameClass)) {
        return m_frameClass;
    }
    if (!registry.HasView(m_viewClass)) {
        return m_viewClass;
    }
    for (const CString& name : m_requiredClasses()) {
        if (!registry.HasView(name)) {
            return name;
        }
    }
    return {};
}

CDocument* CMainDocTemplate::OpenDocumentFile(const CString& path, bool makeVisible) {
    const CString missing = MissingClass();
    if (!missing.IsEmpty()) {
        CString text = Cp936Text("这类文档还不能打开: 程序中还没有 %s。");
        // The missing class's name replaces the %s in the message.
        text.Replace("%s", missing);
        CWinApp* app = AfxGetApp();
        UiServices::Current().MessageBox(app != nullptr ? app->GetMainWnd() : nullptr, text,
                                         Cp936Text("提示"), MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    return CMultiDocTemplate::OpenDocumentFile(path, makeVisible);
}
