#pragma once

#include "platform/base/archive/ColorRef.h"

#include <array>
#include <optional>

// The desktop's colours for the parts of a window, as the look-up program's drawing blends them.
// They come from the application's palette; tests install a fixed table so that blends are exact.
enum class SystemColour {
    Window,          // background of edits and lists
    WindowText,      // text on Window
    ButtonFace,      // face of buttons and dialogs
    ButtonShadow,    // the darker edge of raised controls
    ButtonHighlight, // the lighter edge of raised controls
    ButtonText,      // text on ButtonFace
    Highlight,       // background of selected items
    HighlightText,   // text on Highlight
    GrayText,        // disabled text
    Menu,            // menu background
    MenuText,        // menu text
    InfoBack,        // tooltip background
    InfoText,        // tooltip text
    Count
};

using SystemColourTable = std::array<COLORREF, static_cast<size_t>(SystemColour::Count)>;

// The colour of that part: from the installed table, else from the application's palette.
COLORREF GetSystemColour(SystemColour colour);

// Replaces the palette by a fixed table; no table goes back to the palette.
void SetSystemColourTable(const std::optional<SystemColourTable>& table);
