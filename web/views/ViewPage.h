#pragma once

#include "platform/webhost/WebPage.h"

#include <functional>

// The page of a browse or edit view: a program page whose view decides about the windows the
// page asks for and may hold off the page's own navigations (while an annotation run walks it).
class ViewPage : public platform::webhost::WebPage {
    Q_OBJECT
public:
    // The page to load a requested window into, or null to refuse it.
    using WindowRequest = std::function<QWebEnginePage*()>;
    // Whether a navigation of the main frame may go on.
    using NavigationGuard = std::function<bool()>;

    explicit ViewPage(QObject* parent = nullptr);

    void SetWindowRequest(WindowRequest request) { windowRequest_ = std::move(request); }
    void SetNavigationGuard(NavigationGuard guard) { navigationGuard_ = std::move(guard); }

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    WindowRequest windowRequest_;
    NavigationGuard navigationGuard_;
};
