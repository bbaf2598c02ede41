#include "web/views/ViewPage.h"

#include "platform/webhost/ForwardingWindow.h"
#include "platform/webhost/WebHost.h"

ViewPage::ViewPage(QObject* parent) : WebPage(parent) {}

QWebEnginePage* ViewPage::createWindow(WebWindowType) {
    QWebEnginePage* window = windowRequest_ ? windowRequest_() : nullptr;
    if (window == nullptr || platform::webhost::FileOfLocalPage(url()).isEmpty()) {
        return window;
    }
    // A page from the disk gets no hold on the windows it opens, whose files its script could
    // otherwise read: the window shows the address in a page that no page opened.
    return new platform::webhost::ForwardingWindow(
        profile(), window, [window](const QUrl& address) {
            const QUrl file = platform::webhost::FileShownAt(address);
            window->setUrl(file.isEmpty() ? address : file);
        });
}

bool ViewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (isMainFrame && navigationGuard_ && !navigationGuard_()) {
        return false;
    }
    return WebPage::acceptNavigationRequest(url, type, isMainFrame);
}
