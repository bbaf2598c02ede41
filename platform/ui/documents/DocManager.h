#pragma once

#include "platform/base/text/String.h"

#include <vector>

class CDocTemplate;
class CDocument;

// The application's document templates and what acts on all of them: opening a file with the
// template that suits it best, the New and Open commands, saving and closing every document.
class CDocManager {
public:
    CDocManager() = default;
    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;
    // Deletes the templates marked for automatic deletion.
    virtual ~CDocManager();

    virtual void AddDocTemplate(CDocTemplate* docTemplate);
    const std::vector<CDocTemplate*>& GetTemplates() const { return m_templates; }

    // The template with the best match opens the file; a file already open is not opened again:
    // the first frame of its document is activated and that document returned. Null when no
    // template took it (reported).
    virtual CDocument* OpenDocumentFile(const CString& path);
    // A new document of the first template (no template: reported).
    virtual void OnFileNew();
    // Asks for a file among the templates' filters and opens it.
    virtual void OnFileOpen();
    // Every modified document asks to save; false when one was cancelled.
    virtual bool SaveAllModified();
    virtual void CloseAllDocuments(bool endSession);

    // Shows the first frame of the document's first view and makes it the active tab.
    static void ActivateDocument(CDocument* document);

protected:
    std::vector<CDocTemplate*> m_templates;
};
