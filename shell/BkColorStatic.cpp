/*
 * Provides a QLabel whose background and text colours are given as COLORREF values and applied
 * through the widget's palette. Auto-fill makes the palette's Window colour paint the background.
 */
#include "shell/BkColorStatic.h"

#include <QPalette>

namespace {

// A COLORREF keeps red in its low byte, then green, then blue: 0x00FF8000 gives red 0x00, green
// 0x80 and blue 0xFF.
QColor ToQColor(COLORREF color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

COLORREF FromQColor(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

} // namespace

CBkColorStatic::CBkColorStatic(QWidget* parent)
    : QLabel(parent), m_crBackground(FromQColor(palette().color(QPalette::Button))) {
    setAutoFillBackground(true);
    ApplyColors();
}

void CBkColorStatic::SetBkColor(COLORREF color) {
    m_crBackground = color;
    ApplyColors();
    repaint();
}

void CBkColorStatic::SetTextColor(COLORREF color) {
    m_crText = color;
    ApplyColors();
    repaint();
}

void CBkColorStatic::ApplyColors() {
    QPalette colors = palette();
    colors.setColor(QPalette::Window, ToQColor(m_crBackground));
    colors.setColor(QPalette::WindowText, ToQColor(m_crText));
    setPalette(colors);
}
