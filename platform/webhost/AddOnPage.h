#pragma once

#include "platform/webhost/AddOnBridge.h"
#include "platform/webhost/WebPage.h"

#include <string>

#include <QString>

namespace platform::webhost {

// What an add-on page asks of the program around its pane; called on the UI thread.
class AddOnPaneHost {
public:
    virtual ~AddOnPaneHost() = default;
    virtual void ShowMiniBrowser(const CString& address) = 0;
    virtual void OpenWebPage(const CString& address) = 0;
    // The asked text of the active text document with its remarks removed; none without one.
    virtual std::optional<CString> DocumentText(DocumentTextRequest request) = 0;
};

// The page of an add-on pane: its own-scheme requests go to an AddOnBridge, results and fetched
// pages go to the page's own script functions, pages are fetched by a hidden page of its own, and
// windows it opens go to the desktop's browser.
class AddOnPage : public WebPage, private AddOnBridgeHost {
    Q_OBJECT
public:
    AddOnPage(AddOnPaneHost& host, AddOnBridgeOptions options, QObject* parent = nullptr);
    ~AddOnPage() override;

    // Shows the pane's page: an address (one with a scheme), or a local file's path; the page's
    // folder is taken from it.
    void NavigatePage(const CString& address);
    AddOnBridge& bridge() { return bridge_; }
    // The page shown (UTF-8 HTML) in place of a page that could not be loaded; empty: the web
    // engine's own error page.
    void SetUnreachablePage(const std::string& utf8Html);

    // Calls a function of the page's own script (in the page's world) with string arguments;
    // false when the name is no identifier.
    bool CallPageScript(const CString& function, const std::vector<CString>& arguments) override;

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
    // An own-scheme request of the page: to the bridge.
    virtual void OnRequest(const QString& address);

private:
    void ShowMiniBrowser(const CString& address) override { host_.ShowMiniBrowser(address); }
    void OpenWebPage(const CString& address) override { host_.OpenWebPage(address); }
    void FetchWebPage(const CString& address) override;
    std::optional<CString> DocumentText(DocumentTextRequest request) override {
        return host_.DocumentText(request);
    }

    // A failed load shows the unreachable page; a load broken off by another navigation and a
    // server's own error page are left alone.
    void OnLoadingChanged(const QWebEngineLoadingInfo& info);

    AddOnPaneHost& host_;
    AddOnBridge bridge_;
    WebPage* fetcher_ = nullptr;
    QString unreachablePage_;
};

} // namespace platform::webhost
