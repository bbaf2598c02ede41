/*
 * Makes a document window in three steps: a document from the class registry, a frame loaded with
 * the view class through a creation context, and the frame's initial update. The template's list
 * of documents and each document's pointer back to its template are kept in step. The
 * multi-document template runs these steps for new or opened files and gives up the frame when the
 * document fails.
 */
#include "platform/ui/documents/DocTemplate.h"

#include "platform/ui/app/WinApp.h"
#include "platform/ui/documents/ClassRegistry.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/documents/FrameWnd.h"
#include "platform/ui/documents/View.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/FrameworkText.h"

#include <algorithm>
#include <utility>

#include <QPointer>

namespace {

void ReportFailedNew() {
    CWinApp* app = AfxGetApp();
    UiServices::Current().MessageBox(app != nullptr ? app->GetMainWnd() : nullptr,
                                     LoadFrameworkText(FrameworkText::FailedToCreateDocument), {},
                                     MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

CDocTemplate::CDocTemplate(UINT resourceId, CString documentString, CString documentClass,
                           CString frameClass, CString viewClass)
    : m_nResourceId(resourceId), m_strDocStrings(std::move(documentString)),
      m_documentClass(std::move(documentClass)), m_frameClass(std::move(frameClass)),
      m_viewClass(std::move(viewClass)) {}

CDocTemplate::~CDocTemplate() {
    // Documents that outlive the template are left with no pointer to it.
    for (CDocument* document : m_documents) {
        document->m_pDocTemplate = nullptr;
    }
}

bool CDocTemplate::GetDocString(CString& text, DocStringIndex index) const {
    text.Empty();
    int start = 0;
    // Skips index newlines: for "A\nB\nC" and index 1, start becomes 2, the next '\n' is at 3, and
    // the field is "B".
    for (int field = 0; field < index; ++field) {
        start = m_strDocStrings.Find('\n', start);
        if (start < 0) {
            // A string with fewer fields leaves text empty and returns false.
            return false;
        }
        ++start;
    }
    const int end = m_strDocStrings.Find('\n', start);
    // The last field has no newline after it, so it runs to the end of the string.
    text = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return true;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const CString& path, CDocument*& match) {
    match = nullptr;
    for (CDocument* document : m_documents) {
        // File names on Linux differ by case, so paths compare exactly.
        if (document->GetPathName() == path) {
            match = document;
            return yesAlreadyOpen;
        }
    }
    CString extensions;
    if (GetDocString(extensions, filterExt) && !extensions.IsEmpty()) {
        // The text from the last dot is compared, ignoring case, with the whole extension field; a
        // path without a dot counts as foreign.
        const int dot = path.ReverseFind('.');
        if (dot >= 0 && path.Mid(dot).CompareNoCase(extensions) == 0) {
            return yesAttemptNative;
        }
    }
    return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument() {
    CDocument* document = UiClassRegistry::Instance().CreateDocument(m_documentClass);
    if (document != nullptr) {
        // The new document is added to this template's list and points back to the template.
        AddDocument(document);
    }
    return document;
}

CMDIChildWnd* CDocTemplate::CreateNewFrame(CDocument* document) {
    CWinApp* app = AfxGetApp();
    CMDIFrameWnd* mainFrame = app != nullptr ? app->GetMainFrame() : nullptr;
    CMDIChildWnd* frame = UiClassRegistry::Instance().CreateFrame(m_frameClass);
    if (frame == nullptr) {
        return nullptr;
    }
    CCreateContext context;
    // The context carries the view class, the document and the template into LoadFrame.
    context.m_viewClass = m_viewClass;
    context.m_pCurrentDoc = document;
    context.m_pNewDocTemplate = this;
    if (!frame->LoadFrame(m_nResourceId, mainFrame, &context)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool makeVisible) {
    frame->InitialUpdateFrame(document, makeVisible);
}

void CDocTemplate::AddDocument(CDocument* document) {
    document->m_pDocTemplate = this;
    m_documents.push_back(document);
}

void CDocTemplate::RemoveDocument(CDocument* document) {
    std::erase(m_documents, document);
    // A document already moved to another template keeps its pointer to that template.
    if (document->m_pDocTemplate == this) {
        document->m_pDocTemplate = nullptr;
    }
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const CString& path, bool makeVisible) {
    CDocument* document = CreateNewDocument();
    if (document == nullptr) {
        ReportFailedNew();
        return nullptr;
    }
    // A frame that fails takes its views with it; the document must survive that to be deleted
    // here once.
    const bool autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = false;
    CWinApp* app = AfxGetApp();
    CMDIFrameWnd* mainFrame = app != nullptr ? app->GetMainFrame() : nullptr;
    // A QPointer, so a frame that has gone in the meantime is not activated again.
    const QPointer<CMDIChildWnd> wasActive =
        mainFrame != nullptr ? mainFrame->MDIGetActive() : nullptr;
    // A frame given up goes without taking the activation from the frame that had it.
    const auto giveUp = [&](CMDIChildWnd* frame) {
        frame->DestroyWindow();
        if (mainFrame != nullptr && wasActive != nullptr) {
            mainFrame->MDIActivate(wasActive);
        }
    };
    CMDIChildWnd* frame = CreateNewFrame(document);
    document->m_bAutoDelete = autoDelete;
    if (frame == nullptr) {
        ReportFailedNew();
        // A document made here and never shown is deleted here.
        delete document;
        return nullptr;
    }
    if (path.IsEmpty()) {
        SetDefaultTitle(document);
        if (!document->OnNewDocument()) {
            giveUp(frame);
            return nullptr;
        }
        // The count goes up only after OnNewDocument succeeds, so a failed new document uses no
        // number.
        ++m_nUntitledCount;
    } else {
        if (!document->OnOpenDocument(path)) {
            giveUp(frame);
            return nullptr;
        }
        // The path is set only once the file has been read.
        document->SetPathName(path);
    }
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* document) {
    CString title;
    GetDocString(title, fileNewName);
    // The first new document gets the new-file name followed by 1, since the count is still 0.
    title.AppendFormat("%d", m_nUntitledCount + 1);
    document->SetTitle(title);
}
