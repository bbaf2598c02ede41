#pragma once

#include "platform/base/archive/ColorRef.h"

#include <QLabel>

// A static text with a background and a text colour of its own. The background starts as the
// button face colour and the text black.
class CBkColorStatic : public QLabel {
public:
    explicit CBkColorStatic(QWidget* parent = nullptr);

    // Each stores its colour and repaints the control at once.
    void SetBkColor(COLORREF color);
    void SetTextColor(COLORREF color);
    COLORREF GetBkColor() const { return m_crBackground; }
    COLORREF GetTextColor() const { return m_crText; }

private:
    void ApplyColors();

    COLORREF m_crBackground;
    COLORREF m_crText = 0;
};
