#pragma once

#include "platform/base/archive/ColorRef.h"

#include <QImage>
#include <QPushButton>

// A flat button that draws itself: an icon (one for hover and press, one otherwise) and a text,
// a 3-D edge while hovered (raised) or pressed (sunken). Hover is decided from the cursor on each
// move, also while the button is held; a double click is two clicks, as QWidget gives it. A
// transparent button fills nothing, so the panel behind it
// shows; an opaque one fills the button face.
class CIconButton : public QPushButton {
    Q_OBJECT

public:
    explicit CIconButton(QWidget* parent = nullptr);

    // iconOut null: iconIn serves both.
    void SetIcon(const QImage& iconIn, const QImage& iconOut = QImage());
    // An empty text changes nothing.
    void SetTooltipText(const QString& text, bool activate = true);
    // Turns transparent drawing on; repaint redraws at once.
    void DrawTransparent(bool repaint = false);
    // Qt paints the parent before the button, so there is no snapshot to take: true while the
    // button draws transparently.
    bool CaptureBackground() const { return m_transparent; }
    bool IsHovered() const { return m_hover; }
    // The icon drawn while the button is neither hovered nor pressed.
    const QImage& Icon() const { return m_iconOut; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetHover(bool hover);

    QImage m_iconIn;
    QImage m_iconOut;
    bool m_hover = false;
    bool m_transparent = false;
    COLORREF m_crBackIn;
    COLORREF m_crBackOut;
    COLORREF m_crTextIn;
    COLORREF m_crTextOut;
};
