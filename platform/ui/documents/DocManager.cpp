/*
 * Holds the document templates and acts across them. To open a path it picks the template with the
 * highest MatchDocType, it builds the Open dialog's filter from each template's document strings,
 * and it saves or closes the documents of every template. Failures are shown to the user through
 * UiServices, above the application's main window.
 */
#include "platform/ui/documents/DocManager.h"

#include "platform/ui/app/WinApp.h"
#include "platform/ui/documents/DocTemplate.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/documents/FrameWnd.h"
#include "platform/ui/documents/View.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/FrameworkText.h"

namespace {

QWidget* MainWindow() {
    CWinApp* app = AfxGetApp();
    // Null when there is no application object, and the message box then gets no parent.
    return app != nullptr ? app->GetMainWnd() : nullptr;
}

void Report(FrameworkText text) {
    UiServices::Current().MessageBox(MainWindow(), LoadFrameworkText(text), {},
                                     MB_OK | MB_ICONEXCLAMATION);
}

// "*.rtf;*.txt" from ".rtf;.txt;".
CString Patterns(const CString& extensions) {
    CString patterns;
    int start = 0;
    // Each extension the tokenizer yields while start stays non-negative gets a '*', joined by
    // ';': ".rtf;.txt;" gives "*.rtf" and then "*.rtf;*.txt".
    for (CString extension = extensions.Tokenize(";", start); start >= 0;
         extension = extensions.Tokenize(";", start)) {
        patterns += (patterns.IsEmpty() ? "*" : ";*") + extension;
    }
    return patterns;
}

} // namespace

CDocManager::~CDocManager() {
    for (CDocTemplate* docTemplate : m_templates) {
        if (docTemplate->m_bAutoDelete) {
            delete docTemplate;
        }
    }
}

void CDocManager::AddDocTemplate(CDocTemplate* docTemplate) {
    m_templates.push_back(docTemplate);
}

CDocument* CDocManager::OpenDocumentFile(const CString& path) {
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    for (CDocTemplate* docTemplate : m_templates) {
        CDocument* match = nullptr;
        const CDocTemplate::Confidence confidence = docTemplate->MatchDocType(path, match);
        // The comparison is strictly greater, so among equal matches the earliest template added
        // wins.
        if (confidence > bestMatch) {
            bestMatch = confidence;
            best = docTemplate;
        }
        if (confidence == CDocTemplate::yesAlreadyOpen) {
            open = match;
            // An open document ends the search, since no later template can beat yesAlreadyOpen.
            break;
        }
    }
    if (open != nullptr) {
        ActivateDocument(open);
        return open;
    }
    // This is null only when there are no templates or every template answered noAttempt.
    if (best == nullptr) {
        Report(FrameworkText::FailedToOpenDocument);
        return nullptr;
    }
    return best->OpenDocumentFile(path);
}

void CDocManager::ActivateDocument(CDocument* document) {
    if (document->GetViews().empty()) {
        return;
    }
    // Only a frame that is an MDI child is activated; another kind of frame, or a view without a
    // frame, leaves everything as it is.
    auto* frame = dynamic_cast<CMDIChildWnd*>(document->GetViews().front()->GetParentFrame());
    if (frame == nullptr) {
        return;
    }
    frame->ActivateFrame();
    // A frame inside the main window has that window as its top level, which is brought to the
    // front as well.
    if (QWidget* mainWindow = frame->window(); mainWindow != frame) {
        mainWindow->raise();
        mainWindow->activateWindow();
    }
}

void CDocManager::OnFileNew() {
    if (m_templates.empty()) {
        Report(FrameworkText::FailedToCreateDocument);
        return;
    }
    m_templates.front()->OpenDocumentFile(CString());
}

void CDocManager::OnFileOpen() {
    FileDialogRequest request;
    request.open = true;
    request.fileMustExist = true;
    for (const CDocTemplate* docTemplate : m_templates) {
        CString name;
        CString extensions;
        docTemplate->GetDocString(name, CDocTemplate::filterName);
        docTemplate->GetDocString(extensions, CDocTemplate::filterExt);
        const CString patterns = Patterns(extensions);
        if (!name.IsEmpty() && !patterns.IsEmpty()) {
            // Each filter entry reads "name|patterns|", and the list ends with the all-files entry
            // and a second '|'; a template without a name or without extensions is left out.
            request.filter += name + "|" + patterns + "|";
        }
    }
    request.filter += LoadFrameworkText(FrameworkText::AllFilesFilter) + "|*.*||";
    CString path;
    if (UiServices::Current().ChooseFile(MainWindow(), request, path)) {
        // With an application object the path goes through the application's OpenDocumentFile;
        // without one, this manager opens it.
        if (CWinApp* app = AfxGetApp()) {
            app->OpenDocumentFile(path);
        } else {
            OpenDocumentFile(path);
        }
    }
}

bool CDocManager::SaveAllModified() {
    for (CDocTemplate* docTemplate : m_templates) {
        // A copy, so changes to the template's list during SaveModified do not affect this loop.
        const std::vector<CDocument*> documents = docTemplate->GetDocuments();
        for (CDocument* document : documents) {
            if (!document->SaveModified()) {
                return false;
            }
        }
    }
    return true;
}

void CDocManager::CloseAllDocuments(bool) {
    for (CDocTemplate* docTemplate : m_templates) {
        // The loop relies on OnCloseDocument taking the document out of its template's list;
        // auto-delete is forced on for each document closed this way.
        while (!docTemplate->GetDocuments().empty()) {
            CDocument* document = docTemplate->GetDocuments().front();
            document->m_bAutoDelete = true;
            document->OnCloseDocument();
        }
    }
}
