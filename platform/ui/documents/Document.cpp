/*
 * Holds one document's views, path, title and modified flag, and drives closing and saving.
 * AddView and RemoveView keep each view's m_pDocument in step with m_views, then call
 * OnChangedViewList. That call either closes an auto-deleting document that lost its last view or
 * renumbers its frames. Closing destroys every child frame found through the views, clears the
 * contents and deletes the document. Saving runs SaveModified, DoFileSave and DoSave down to
 * OnSaveDocument, asking for a file name when there is no path; commands reach the document's own
 * handlers, then its template.
 */
#include "platform/ui/documents/Document.h"

#include "platform/ui/app/WinApp.h"
#include "platform/ui/documents/DocTemplate.h"
#include "platform/ui/documents/FrameWnd.h"
#include "platform/ui/documents/View.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/FrameworkText.h"
#include "platform/ui/text/ShownName.h"

#include <algorithm>

namespace {

// Owner for the save prompt and the file dialog; null without an application or without a main
// window.
QWidget* MainWindow() {
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->GetMainWnd() : nullptr;
}

// The child frames that show the document, in the order of its views.
std::vector<CMDIChildWnd*> FramesOf(const std::vector<CView*>& views) {
    std::vector<CMDIChildWnd*> frames;
    for (CView* view : views) {
        auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
        // Several views in one frame give one entry; a view whose parent frame is not a
        // CMDIChildWnd adds none.
        if (frame != nullptr && std::find(frames.begin(), frames.end(), frame) == frames.end()) {
            frames.push_back(frame);
        }
    }
    return frames;
}

} // namespace

CDocument::CDocument() {
    // Mapped here so that close, save and save-as commands routed to the document through OnCmdMsg
    // reach these handlers.
    MapCommand(ID_FILE_CLOSE, &CDocument::OnFileClose);
    MapCommand(ID_FILE_SAVE, &CDocument::OnFileSave);
    MapCommand(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs);
}

CDocument::~CDocument() {
    // Views that outlive the document lose their back pointer, and the template drops the document
    // from its list.
    for (CView* view : m_views) {
        view->m_pDocument = nullptr;
    }
    if (m_pDocTemplate != nullptr) {
        m_pDocTemplate->RemoveDocument(this);
    }
}

void CDocument::SetTitle(const CString& title) {
    m_strTitle = title;
    UpdateFrameCounts();
}

void CDocument::SetPathName(const CString& path, bool addToRecentFiles) {
    m_strPathName = path;
    // The later of the last '/' and '\', or -1 when neither occurs, so that Mid takes the whole
    // path; for "C:\docs/a.txt" slash is 7 and the title is made from "a.txt".
    int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    SetTitle(ShownName(path.Mid(slash + 1)));
    if (addToRecentFiles) {
        if (CWinApp* app = AfxGetApp()) {
            app->AddToRecentFileList(path);
        }
    }
}

void CDocument::AddView(CView* view) {
    // A view already here is ignored, without calling OnChangedViewList.
    if (std::find(m_views.begin(), m_views.end(), view) != m_views.end()) {
        return;
    }
    // Leaving another document may close and delete that one, when this was its last view and it
    // auto-deletes.
    if (view->m_pDocument != nullptr && view->m_pDocument != this) {
        view->m_pDocument->RemoveView(view);
    }
    m_views.push_back(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) {
        return;
    }
    std::erase(m_views, view);
    view->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList() {
    // OnCloseDocument may delete this, so nothing may follow it.
    if (m_bAutoDelete && m_views.empty()) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* sender, long hint, CObject* hintObject) {
    // A copy, because an OnUpdate may add or remove views while the loop runs.
    const std::vector<CView*> views = m_views;
    for (CView* view : views) {
        if (view != sender) {
            view->OnUpdate(sender, hint, hintObject);
        }
    }
}

void CDocument::UpdateFrameCounts() {
    const std::vector<CMDIChildWnd*> frames = FramesOf(m_views);
    int number = 0;
    for (CMDIChildWnd* frame : frames) {
        // One frame gets 0, so its title has no number; three frames get 1, 2 and 3 in the order
        // of their first views.
        frame->m_nWindow = frames.size() == 1 ? 0 : ++number;
        frame->OnUpdateFrameTitle();
    }
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    // With no path, a later save asks for a file name.
    m_strPathName.Empty();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const CString&) {
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const CString&) {
    return false;
}

void CDocument::OnCloseDocument() {
    // The frames take the views with them; the document must outlive that and go once, here.
    const bool autoDelete = m_bAutoDelete;
    // Cleared while the frames go, so the RemoveView of the last view only renumbers frames in
    // OnChangedViewList instead of closing again.
    m_bAutoDelete = false;
    for (CMDIChildWnd* frame : FramesOf(m_views)) {
        frame->DestroyWindow();
    }
    DeleteContents();
    m_bAutoDelete = autoDelete;
    if (m_bAutoDelete) {
        // The caller must not touch the document after this.
        delete this;
    }
}

void CDocument::DeleteContents() {}

bool CDocument::SaveModified() {
    if (!IsModified()) {
        return true;
    }
    // The prompt names the file when there is one, else the title.
    const CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    switch (UiServices::Current().MessageBox(
        MainWindow(), FormatFrameworkText(FrameworkText::AskToSave, ShownName(name)), {},
        MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return DoFileSave();
    case IDNO:
        return true;
    // Cancel, and any other answer, keeps the document open.
    default:
        return false;
    }
}

bool CDocument::CanCloseFrame(CFrameWnd* frame) {
    // Another frame still shows the document, so this one closes without asking; only the last
    // frame, or one not found among them, asks SaveModified.
    for (CMDIChildWnd* other : FramesOf(m_views)) {
        if (other != frame) {
            return true;
        }
    }
    return SaveModified();
}

bool CDocument::DoSave(const CString& path, bool replace) {
    CString newName = path;
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        CString extension;
        if (m_pDocTemplate != nullptr) {
            m_pDocTemplate->GetDocString(extension, CDocTemplate::filterExt);
            // Only the first extension of a list is kept: ".txt;.log" gives ".txt".
            extension = extension.SpanExcluding(";");
        }
        if (replace && newName.IsEmpty()) {
            newName = m_strTitle;
            // A title is no file name: cut it before the first character that cannot be one.
            const int bad = newName.FindOneOf(":/\\");
            // "Notes: draft" becomes "Notes", then "Notes.txt" with the extension ".txt".
            if (bad >= 0) {
                newName = newName.Left(bad);
            }
            newName += extension;
        }
        FileDialogRequest request;
        request.open = false;
        request.initialName = newName;
        request.overwritePrompt = true;
        if (!extension.IsEmpty()) {
            CString name;
            if (m_pDocTemplate != nullptr) {
                m_pDocTemplate->GetDocString(name, CDocTemplate::filterName);
            }
            // The dialog takes the extension without its dot, ".txt" giving "txt"; the filter
            // reads "<name>|*.txt|<all files text>|*.*||".
            request.defaultExtension = extension.Mid(1);
            request.filter = name + "|*" + extension + "|" +
                             LoadFrameworkText(FrameworkText::AllFilesFilter) + "|*.*||";
        }
        // The chosen name replaces newName; false means the dialog was cancelled.
        if (!UiServices::Current().ChooseFile(MainWindow(), request, newName)) {
            return false;
        }
    }
    // A failed save leaves the file as it was: saving documents write their files atomically.
    if (!OnSaveDocument(newName)) {
        return false;
    }
    if (replace) {
        // New path and title; SetPathName's default also adds the path to the recent files.
        SetPathName(newName);
    }
    return true;
}

bool CDocument::DoFileSave() {
    // An empty path makes DoSave ask for a name.
    return DoSave(m_strPathName);
}

bool CDocument::OnCmdMsg(CommandMessage& message) {
    if (CCmdTarget::OnCmdMsg(message)) {
        return true;
    }
    // The template comes last; with no template an unhandled command stays unhandled.
    return m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(message);
}

void CDocument::OnFileClose() {
    // Cancel in the prompt, or a failed save, keeps the document open.
    if (!SaveModified()) {
        return;
    }
    OnCloseDocument();
}

void CDocument::OnFileSave() {
    DoFileSave();
}

void CDocument::OnFileSaveAs() {
    // An empty path asks for a name even when the document already has a path.
    DoSave(CString());
}
