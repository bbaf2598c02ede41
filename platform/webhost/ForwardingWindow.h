#pragma once

#include <functional>

#include <QWebEnginePage>

namespace platform::webhost {

// A window that a page opens and that shows nothing: the first address the page sends it to goes
// to the callback, queued, and the window closes, so that the page keeps no hold on what that
// address shows.
class ForwardingWindow : public QWebEnginePage {
public:
    ForwardingWindow(QWebEngineProfile* profile, QObject* parent,
                     std::function<void(const QUrl&)> forward);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    std::function<void(const QUrl&)> forward_; // empty once the address went
};

} // namespace platform::webhost
