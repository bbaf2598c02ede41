/*
 * A label that keeps a background and a text colour as COLORREFs and copies both into its
 * palette's Window and WindowText roles on every change; the automatic background fill makes the
 * Window role visible.
 */
#include "shell/app/BkColorStatic.h"

#include "platform/ui/widgets/WidgetColor.h"

#include <QPalette>

CBkColorStatic::CBkColorStatic(QWidget* parent)
    : QLabel(parent), m_crBackground(FromQColor(palette().color(QPalette::Button))) {
    // Without this the Window role set by ApplyColors would never be painted behind the text.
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
