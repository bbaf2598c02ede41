#include "web/views/ViewPage.h"

ViewPage::ViewPage(QObject* parent) : WebPage(parent) {}

QWebEnginePage* ViewPage::createWindow(WebWindowType) {
    return windowRequest_ ? windowRequest_() : nullptr;
}

bool ViewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (isMainFrame && navigationGuard_ && !navigationGuard_()) {
        return false;
    }
    return WebPage::acceptNavigationRequest(url, type, isMainFrame);
}
