/*
 * Refuses every navigation the window is asked to make. The first main-frame navigation hands its
 * URL to the callback in a queued call that then deletes the window. std::exchange empties
 * forward_ at once, so navigations arriving before that queued call runs forward nothing.
 */
#include "platform/webhost/ForwardingWindow.h"

#include <utility>

namespace platform::webhost {

ForwardingWindow::ForwardingWindow(QWebEngineProfile* profile, QObject* parent,
                                   std::function<void(const QUrl&)> forward)
    : QWebEnginePage(profile, parent), forward_(std::move(forward)) {}

bool ForwardingWindow::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    if (isMainFrame && forward_) {
        QMetaObject::invokeMethod(
            this,
            [this, forward = std::exchange(forward_, nullptr), url] {
                forward(url);
                deleteLater();
            },
            Qt::QueuedConnection);
    }
    return false;
}

} // namespace platform::webhost
