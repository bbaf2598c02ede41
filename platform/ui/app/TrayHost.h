#pragma once

#include <functional>
#include <memory>

#include <QIcon>
#include <QString>

// How the user acted on a tray icon.
enum class TrayActivation {
    Unknown,
    Context,     // asks for the icon's menu (right button, or the host's context-menu call)
    DoubleClick, // double click with the left button
    Trigger,     // single click (also the first click of a double click)
    MiddleClick,
};

// The desktop's notification area for one icon. A host is told to add, change and remove its
// icon and reports whether it could; it tells its owner when the user acts on the icon and when a
// tray (re)appeared. GUI thread only.
class TrayHost {
public:
    virtual ~TrayHost() = default;

    // Whether a tray exists at this moment.
    virtual bool IsAvailable() const = 0;
    // Shows the icon with a tip (empty: none); false when there is no tray to show it in.
    virtual bool Add(const QIcon& icon, const QString& tip) = 0;
    // Changes the icon and tip of the icon shown; false when there is no tray.
    virtual bool Modify(const QIcon& icon, const QString& tip) = 0;
    // Removes the icon.
    virtual bool Remove() = 0;

    using ActivationHandler = std::function<void(TrayActivation)>;
    using TrayBackHandler = std::function<void()>;
    void SetActivationHandler(ActivationHandler handler) { activated_ = std::move(handler); }
    // Told when a tray appeared after it was gone, so that the icon can be shown again.
    void SetTrayBackHandler(TrayBackHandler handler) { trayBack_ = std::move(handler); }

protected:
    void ReportActivation(TrayActivation reason) const {
        if (activated_) {
            activated_(reason);
        }
    }
    void ReportTrayBack() const {
        if (trayBack_) {
            trayBack_();
        }
    }

private:
    ActivationHandler activated_;
    TrayBackHandler trayBack_;
};

// The desktop's tray through one QSystemTrayIcon: a StatusNotifierItem over D-Bus when the session
// has a watcher, else the XEmbed tray of X11 or XWayland; offscreen there is none. An icon asked
// for while no tray exists is kept, and Qt shows it once a tray appears or comes back (Qt reports
// no such moment, so the tray-back handler is not called). The icon never gets a menu of its own:
// its owner opens one on Context.
std::unique_ptr<TrayHost> CreateSystemTrayHost();
