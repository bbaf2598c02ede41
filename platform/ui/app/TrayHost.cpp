/*
 * Puts the tray host on one QSystemTrayIcon held by value. Add, Modify and Remove only set the
 * icon, the tip and the visibility on it, and report whether a tray exists now. The icon's
 * activated signal, connected once in the constructor, is mapped to a TrayActivation and passed to
 * the owner's handler.
 */
#include "platform/ui/app/TrayHost.h"

#include <QSystemTrayIcon>

namespace {

class SystemTrayHost final : public TrayHost {
public:
    SystemTrayHost() {
        // The sender is the member icon, so the connection ends with this host and the captured
        // this never outlives it.
        QObject::connect(&icon_, &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             ReportActivation(Translate(reason));
                         });
    }

    bool IsAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

    bool Add(const QIcon& icon, const QString& tip) override {
        icon_.setIcon(icon);
        icon_.setToolTip(tip);
        icon_.show();
        // Success depends on whether a tray exists at this moment, not on whether the calls above
        // took effect.
        return IsAvailable();
    }

    bool Modify(const QIcon& icon, const QString& tip) override {
        icon_.setIcon(icon);
        icon_.setToolTip(tip);
        return IsAvailable();
    }

    bool Remove() override {
        icon_.hide();
        return true;
    }

private:
    static TrayActivation Translate(QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Context:
            return TrayActivation::Context;
        case QSystemTrayIcon::DoubleClick:
            return TrayActivation::DoubleClick;
        case QSystemTrayIcon::Trigger:
            return TrayActivation::Trigger;
        case QSystemTrayIcon::MiddleClick:
            return TrayActivation::MiddleClick;
        // Unknown falls through to the common return below, as would any reason this switch does
        // not list.
        case QSystemTrayIcon::Unknown:
            break;
        }
        return TrayActivation::Unknown;
    }

    QSystemTrayIcon icon_;
};

} // namespace

std::unique_ptr<TrayHost> CreateSystemTrayHost() {
    return std::make_unique<SystemTrayHost>();
}
