/*
 * Paints a flat button by hand. The enter, leave, move and focus-out handlers keep m_hover through
 * SetHover; paintEvent combines it with isDown to pick the fill colour, the raised or sunken edge
 * and which icon to draw, while the setters only store icons, tooltip and transparency and ask for
 * a repaint.
 */
#include "lookup/skin/IconButton.h"

#include "lookup/skin/LookAndFeel.h"
#include "platform/ui/widgets/SystemColours.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

// The in and out colours start equal, taken from the system button face and button text.
CIconButton::CIconButton(QWidget* parent)
    : QPushButton(parent), m_crBackIn(GetSystemColour(SystemColour::ButtonFace)),
      m_crBackOut(m_crBackIn), m_crTextIn(GetSystemColour(SystemColour::ButtonText)),
      m_crTextOut(m_crTextIn) {
    setFlat(true);
    // Tracking sends moves with no button held too, so hover follows the cursor either way.
    setMouseTracking(true);
}

void CIconButton::SetIcon(const QImage& iconIn, const QImage& iconOut) {
    m_iconIn = iconIn;
    m_iconOut = iconOut.isNull() ? iconIn : iconOut;
    repaint();
}

void CIconButton::SetTooltipText(const QString& text, bool activate) {
    if (text.isEmpty()) {
        return;
    }
    // With activate false the tooltip is cleared; an empty text returns first and leaves the old
    // tooltip in place.
    setToolTip(activate ? text : QString());
}

void CIconButton::DrawTransparent(bool repaint) {
    m_transparent = true;
    if (repaint) {
        update();
    }
}

void CIconButton::SetHover(bool hover) {
    // Repaints only on a real change, so repeated moves inside the button do not redraw it.
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
}

void CIconButton::mouseMoveEvent(QMouseEvent* event) {
    // While the button is held Qt sends no enter or leave: the cursor decides.
    SetHover(rect().contains(event->position().toPoint()));
    QPushButton::mouseMoveEvent(event);
}

void CIconButton::enterEvent(QEnterEvent* event) {
    SetHover(true);
    QPushButton::enterEvent(event);
}

void CIconButton::leaveEvent(QEvent* event) {
    SetHover(false);
    QPushButton::leaveEvent(event);
}

void CIconButton::focusOutEvent(QFocusEvent* event) {
    SetHover(false);
    QPushButton::focusOutEvent(event);
}

void CIconButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const bool pressed = isDown();
    const bool in = m_hover || pressed;
    const QRect r = rect();
    if (!m_transparent) {
        painter.fillRect(r, ToQColor(in ? m_crBackIn : m_crBackOut));
    }
    // Hover without press gives a raised edge (highlight top and left, shadow bottom and right);
    // pressing swaps the two for a sunken one.
    if (pressed || m_hover) {
        const QColor shadow = ToQColor(GetSystemColour(SystemColour::ButtonShadow));
        const QColor light = ToQColor(GetSystemColour(SystemColour::ButtonHighlight));
        const QColor topLeft = pressed ? shadow : light;
        const QColor bottomRight = pressed ? light : shadow;
        painter.fillRect(r.left(), r.top(), r.width(), 1, topLeft);
        painter.fillRect(r.left(), r.top(), 1, r.height(), topLeft);
        painter.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
        painter.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
    }
    const QPoint shift = pressed ? QPoint(1, 1) : QPoint(0, 0);
    QRect textRect = r;
    const QImage& icon = in ? m_iconIn : m_iconOut;
    if (!icon.isNull()) {
        // Icon at x 3, vertically centred, or centred both ways when there is no text: a 16-pixel
        // icon in a 24 x 24 button sits at (4, 4), and at (5, 5) while pressed.
        QPoint at(3, (r.height() - icon.height()) / 2);
        if (text().isEmpty()) {
            at.setX((r.width() - icon.width()) / 2);
        }
        QPixmap picture = QPixmap::fromImage(icon);
        if (!isEnabled()) {
            picture = QIcon(picture).pixmap(icon.size(), QIcon::Disabled);
        }
        painter.drawPixmap(at + shift, picture);
        textRect.setLeft(textRect.left() + icon.width() + 3);
    }
    if (!text().isEmpty()) {
        painter.setPen(isEnabled() ? ToQColor(in ? m_crTextIn : m_crTextOut)
                                   : ToQColor(GetSystemColour(SystemColour::GrayText)));
        painter.drawText(textRect.translated(shift),
                         Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
    }
}
