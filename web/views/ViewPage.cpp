#include "web/views/ViewPage.h"

#include "platform/webhost/ForwardingWindow.h"
#include "platform/webhost/LivePage.h"
#include "platform/webhost/WebHost.h"

ViewPage::ViewPage(QObject* parent) : WebPage(parent) {}

QWebEnginePage* ViewPage::createWindow(WebWindowType) {
    if (!windowRequest_) {
        return nullptr;
    }
    if (platform::webhost::FileOfLocalPage(url()).isEmpty()) {
        return windowRequest_();
    }
    // A page from the disk gets no hold on the windows it opens, whose files its script could
    // otherwise read: the window's first address is shown in a page that no page opened. It
    // opens no window on a site (a link the user clicks for one reaches the view as a request
    // of the page's mirror), so a window is asked for only once its address is known to be the
    // disk's.
    return new platform::webhost::ForwardingWindow(profile(), this, [this](const QUrl& address) {
        const QUrl file = platform::webhost::FileOfLocalPage(address);
        if (file.isEmpty()) {
            mirror().receiveRefusal(address.toString());
            return;
        }
        if (QWebEnginePage* window = windowRequest_()) {
            window->setUrl(file);
        }
    });
}

bool ViewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (isMainFrame && navigationGuard_ && !navigationGuard_()) {
        return false;
    }
    return WebPage::acceptNavigationRequest(url, type, isMainFrame);
}
