#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/commands/CmdTarget.h"

#include <vector>

class CDocTemplate;
class CFrameWnd;
class CObject;
class CView;

// The data of one open file (or of a new, unnamed one) with its path, title and modified flag,
// shown by one or more views. Commands that no view took reach the document, then its template.
// The document is deleted with its last view (unless m_bAutoDelete is cleared).
class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const CString& title);
    const CString& GetPathName() const { return m_strPathName; }
    // Sets the path and, as title, the path's file name; with addToRecentFiles the application
    // puts the path at the head of its recent files.
    virtual void SetPathName(const CString& path, bool addToRecentFiles = true);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual bool IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    const std::vector<CView*>& GetViews() const { return m_views; }
    void AddView(CView* view);
    void RemoveView(CView* view);
    // OnUpdate of every view but sender.
    void UpdateAllViews(CView* sender, long hint = 0, CObject* hintObject = nullptr);
    // Numbers the document's frames (":1", ":2" after the title when it has several) and
    // refreshes their titles.
    void UpdateFrameCounts();

    // A new, empty document: contents deleted, not modified. False keeps it from being made.
    virtual bool OnNewDocument();
    // Reads path; the base only deletes the contents. False keeps the document from opening
    // (the override has reported why).
    virtual bool OnOpenDocument(const CString& path);
    // Writes path. The base knows no format and fails; documents that save override it.
    virtual bool OnSaveDocument(const CString& path);
    // Closes every frame that shows the document, then deletes it (when m_bAutoDelete).
    virtual void OnCloseDocument();
    virtual void DeleteContents();

    // Asks whether to save a modified document: Yes saves (DoFileSave), No leaves it unsaved,
    // Cancel answers false (keep it open).
    virtual bool SaveModified();
    // Whether frame may close: only the last frame of a document asks SaveModified.
    virtual bool CanCloseFrame(CFrameWnd* frame);
    // Saves to path; an empty path asks for a file name first (proposed from the path, else from
    // the title and the template's first extension). With replace the saved file becomes the
    // document's path. False when cancelled or the save failed.
    virtual bool DoSave(const CString& path, bool replace = true);
    // Saves to the document's path, asking for one when it has none.
    bool DoFileSave();

    // Own handlers, then the template's.
    bool OnCmdMsg(CommandMessage& message) override;

    bool m_bAutoDelete = true;

protected:
    // Called after a view came or went; the base deletes the document when the last view went.
    virtual void OnChangedViewList();

    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

private:
    friend class CDocTemplate;

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    bool m_bModified = false;
    std::vector<CView*> m_views;
};
