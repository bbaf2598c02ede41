/*
 * Answers colour requests from an installed fixed table when there is one, otherwise by mapping
 * each part to a role of the application's current palette. The palette is read anew on every
 * call, so palette changes show up.
 */
#include "platform/ui/widgets/SystemColours.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

namespace {

// The function-local static holds the optional table. While it is empty, GetSystemColour falls
// back to the palette.
std::optional<SystemColourTable>& InstalledTable() {
    static std::optional<SystemColourTable> table;
    return table;
}

// Window maps to Base, the role that fills edits and lists, while Menu takes the Window role.
// Count, or any value outside the enum, yields black.
QColor PaletteColour(SystemColour colour) {
    const QPalette palette = QGuiApplication::palette();
    switch (colour) {
    case SystemColour::Window:
        return palette.color(QPalette::Base);
    case SystemColour::WindowText:
        return palette.color(QPalette::Text);
    case SystemColour::ButtonFace:
        return palette.color(QPalette::Button);
    case SystemColour::ButtonShadow:
        return palette.color(QPalette::Dark);
    case SystemColour::ButtonHighlight:
        return palette.color(QPalette::Light);
    case SystemColour::ButtonText:
        return palette.color(QPalette::ButtonText);
    case SystemColour::Highlight:
        return palette.color(QPalette::Highlight);
    case SystemColour::HighlightText:
        return palette.color(QPalette::HighlightedText);
    case SystemColour::GrayText:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case SystemColour::Menu:
        return palette.color(QPalette::Window);
    case SystemColour::MenuText:
        return palette.color(QPalette::WindowText);
    case SystemColour::InfoBack:
        return palette.color(QPalette::ToolTipBase);
    case SystemColour::InfoText:
        return palette.color(QPalette::ToolTipText);
    case SystemColour::Count:
        break;
    }
    return Qt::black;
}

} // namespace

COLORREF GetSystemColour(SystemColour colour) {
    // The table is indexed by the enum's value. Count and Window..InfoText give the array's exact
    // size, so every real part has a slot.
    if (const auto& table = InstalledTable()) {
        return (*table)[static_cast<size_t>(colour)];
    }
    const QColor value = PaletteColour(colour);
    return RGB(static_cast<std::uint8_t>(value.red()), static_cast<std::uint8_t>(value.green()),
               static_cast<std::uint8_t>(value.blue()));
}

void SetSystemColourTable(const std::optional<SystemColourTable>& table) {
    InstalledTable() = table;
}
