#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/commands/CmdTarget.h"

#include <vector>

class CDocument;
class CMDIChildWnd;

// How a kind of document is made: its document, frame and view classes by name, and its document
// string of seven '\n'-separated fields (window title, document name, new-file name, filter name,
// extensions such as ".rtf;.txt;", registry type id, registry type name). Commands that no view
// or document took reach the template.
class CDocTemplate : public CCmdTarget {
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };
    // How well a file suits the template, from worst to best.
    enum Confidence {
        noAttempt,
        yesAttemptForeign, // any other file
        yesAttemptNative,  // the file's extension is the template's extension string
        yesAlreadyOpen,    // a document of the template has that path
    };

    CDocTemplate(UINT resourceId, CString documentString, CString documentClass, CString frameClass,
                 CString viewClass);
    ~CDocTemplate() override;

    UINT GetResourceId() const { return m_nResourceId; }
    // The field, or false (and empty) when the string has no such field.
    bool GetDocString(CString& text, DocStringIndex index) const;
    const std::vector<CDocument*>& GetDocuments() const { return m_documents; }

    // The match of the path; for yesAlreadyOpen, match is that document.
    virtual Confidence MatchDocType(const CString& path, CDocument*& match);

    // The three steps of making a document window, which callers may also take one by one:
    // a document of the template's class (null when the class is unknown),
    virtual CDocument* CreateNewDocument();
    // a frame with its views for it (null, with nothing left in the workspace, when a class is
    // unknown or a view refused),
    virtual CMDIChildWnd* CreateNewFrame(CDocument* document);
    // and the views' initial update, the frame shown when makeVisible.
    virtual void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document,
                                    bool makeVisible = true);

    // A new document (empty path) or the named file in a new window; null when it failed (the
    // failure was reported).
    virtual CDocument* OpenDocumentFile(const CString& path, bool makeVisible = true) = 0;
    // Gives a new document its title.
    virtual void SetDefaultTitle(CDocument* document) = 0;

    void AddDocument(CDocument* document);
    void RemoveDocument(CDocument* document);

    // The template is deleted by the document manager it is registered with.
    bool m_bAutoDelete = true;

protected:
    UINT m_nResourceId;
    CString m_strDocStrings;
    CString m_documentClass;
    CString m_frameClass;
    CString m_viewClass;
    std::vector<CDocument*> m_documents;
};

// A template whose documents each open in windows of their own; new documents are titled with
// the new-file name and a running number ("Ruvo Vedazuru1", "Ruvo Vedazuru2").
class CMultiDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;

    CDocument* OpenDocumentFile(const CString& path, bool makeVisible = true) override;
    void SetDefaultTitle(CDocument* document) override;

private:
    int m_nUntitledCount = 0;
};
