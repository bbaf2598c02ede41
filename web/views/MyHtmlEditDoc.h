#pragma once

#include "platform/ui/Document.h"

class MainAppServices;

// A web document (template 133), shown by the browse view or by the edit view as the
// application's edit flag says when its window is built. In browse mode it holds nothing of its
// own: the view loads the address itself.
class CMyHtmlEditDoc : public CDocument {
public:
    explicit CMyHtmlEditDoc(MainAppServices& app);

    // Browse mode opens nothing here (the browse view navigates by itself); edit mode keeps the
    // path for the edit view to load.
    bool OnOpenDocument(const CString& path) override;

private:
    MainAppServices& m_app;
};
