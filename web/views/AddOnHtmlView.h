#pragma once

#include "platform/ui/documents/View.h"
#include "platform/webhost/AddOnPage.h"
#include "seams/AddOnPageView.h"

class MainAppServices;
class QWebEngineView;

// The view of the online resources pane and of each add-on pane: an add-on's page whose own-scheme
// requests reach the program through the add-on bridge. Libraries, calls, fetched pages and the
// document's text are for pages inside the installation folder only; any page of the pane may open
// pages in the mini browser or as web documents, and the windows it opens go to the desktop's
// browser.
class CAddOnHtmlView : public CView,
                       public AddOnPageView,
                       private platform::webhost::AddOnPaneHost {
public:
    explicit CAddOnHtmlView(MainAppServices& app);
    ~CAddOnHtmlView() override;

    CView* GetView() override { return this; }
    void NavigatePage(const CString& address) override;
    void SetUnreachablePage(const std::string& utf8Html) override;

    platform::webhost::AddOnPage& GetPage() const { return *m_pPage; }
    QWebEngineView* GetBrowser() const { return m_pBrowser; }

private:
    void ShowMiniBrowser(const CString& address) override;
    void OpenWebPage(const CString& address) override;
    std::optional<CString> DocumentText(platform::webhost::DocumentTextRequest request) override;

    MainAppServices& m_app;
    QWebEngineView* m_pBrowser;
    platform::webhost::AddOnPage* m_pPage;
};
