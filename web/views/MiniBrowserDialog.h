#pragma once

#include "engine/support/NavHistory.h"
#include "platform/ui/dialogs/Dialog.h"
#include "seams/AddOnPageView.h"

class QLineEdit;
class QWebEngineView;

namespace platform::webhost {
class WebPage;
}

// The mini browser (template 303): back and forward buttons, an address box, "Go" and the page.
// The main frame keeps one as a tool window; closing it hides it, history included.
//
// Each time a document of the page completes (every frame, then the page) it records that
// document's address and the top document's HTML and tells webPageFetched.
class CMiniBrowserDlg : public CDialog, public MiniBrowser {
    Q_OBJECT

public:
    explicit CMiniBrowserDlg(QWidget* parent = nullptr);
    ~CMiniBrowserDlg() override;

    void Navigate(const CString& address) override;

    // The inner HTML of the page's html element when its last document completed.
    const CString& GetPageHtml() const { return m_strPageHtml; }
    // The address of the last document that completed.
    const CString& GetCompletedUrl() const { return m_strCompletedURL; }
    const CNavHistory& GetHistory() const { return m_history; }
    platform::webhost::WebPage& GetPage() const { return *m_pPage; }

signals:
    void webPageFetched();

protected:
    // Buttons 2107, 2108 and 2109 (and Enter in the address box).
    void OnBack();
    void OnForward();
    void OnGo();

private:
    void NavigateControl(const CString& address);

    CString m_strAddress;
    CNavHistory m_history;
    CString m_strCompletedURL;
    CString m_strPageHtml;
    QLineEdit* m_pAddressBox;
    QWebEngineView* m_pBrowser;
    platform::webhost::WebPage* m_pPage;
};
