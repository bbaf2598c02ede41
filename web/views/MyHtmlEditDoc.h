#pragma once

#include "platform/ui/documents/Document.h"

class CMyHtmlEditView;
class MainAppServices;

// A web document (template 133), shown by the browse view or by the edit view as the
// application's edit flag says when its window is built. In browse mode it holds nothing of its
// own: the view loads the address itself and saving saves the page with its resources. In edit
// mode the edit view loads the document's file, and saving writes the edited page.
class CMyHtmlEditDoc : public CDocument {
public:
    explicit CMyHtmlEditDoc(MainAppServices& app);

    // Browse mode opens nothing here (the browse view navigates by itself); edit mode keeps the
    // path for the edit view to load.
    bool OnOpenDocument(const CString& path) override;
    // Without an analyser below the view nothing is saved (and that counts as success); the
    // browse view saves its page with its resources; the edit view's page is saved as a file. A
    // ".mht" archive is never written over: its page is saved under a name of its own (".htm").
    // The file the page was saved as becomes the address the edit view shows.
    bool DoSave(const CString& path, bool replace = true) override;
    // Writes the edited page in code page 936 ("&#N;" for the characters it lacks) with a gbk
    // charset, through a temporary file; a failure is shown and the document stays modified.
    bool OnSaveDocument(const CString& path) override;

    // The view of the document of the given kind, or null.
    template <class View>
    View* FindDocumentView() const {
        for (CView* view : GetViews()) {
            if (auto* found = dynamic_cast<View*>(view)) {
                return found;
            }
        }
        return nullptr;
    }

private:
    void ShowSavedAs();

    MainAppServices& m_app;
};
