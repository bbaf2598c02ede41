/*
 * Wraps the application style's standard icons in a QIconEngine that asks the style for the icon
 * only on first use and then forwards every query to that one cached QIcon. DeferredStandardIcon
 * hands a new engine to a QIcon, which takes ownership of it.
 */
#include "platform/ui/widgets/DeferredIcon.h"

#include <QApplication>
#include <QIconEngine>

namespace {

// Forwards every question to the style's icon, made at the first one.
class DeferredStandardIconEngine : public QIconEngine {
public:
    explicit DeferredStandardIconEngine(QStyle::StandardPixmap pixmap) : pixmap_(pixmap) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // scale goes to QIcon::pixmap as the device pixel ratio.
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    // Asked when the icon is set; the styles' standard icons always hold images.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DeferredStandardIconEngine"); }
    // The copy carries made_ and icon_ along, so a clone of an engine that has already been used
    // does not ask the style again.
    QIconEngine* clone() const override { return new DeferredStandardIconEngine(*this); }

private:
    // The style is read at first use, so the icon comes from whatever application style is set by
    // then.
    const QIcon& Icon() {
        if (!made_) {
            icon_ = QApplication::style()->standardIcon(pixmap_);
            made_ = true;
        }
        return icon_;
    }

    QStyle::StandardPixmap pixmap_;
    QIcon icon_;
    bool made_ = false;
};

} // namespace

QIcon DeferredStandardIcon(QStyle::StandardPixmap pixmap) {
    return QIcon(new DeferredStandardIconEngine(pixmap));
}
