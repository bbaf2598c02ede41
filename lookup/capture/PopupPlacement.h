#pragma once

// Where the capture popup goes and when the poll keeps it: Qt-free rectangles in screen pixels.
namespace popup_placement {

// The popup's distance from the cursor, and the band towards the cursor in which it stays open.
inline constexpr int kMargin = 15;

struct Box {
    int left = 0;
    int top = 0;
    int right = 0; // inclusive edges, as the window rectangle's right and bottom are read
    int bottom = 0;
};

// Whether the cursor keeps a visible popup open: inside its columns, and between its top less the
// margin and its bottom (popup below the cursor), or its top and its bottom plus the margin
// (popup above).
bool KeepsPopup(const Box& popup, bool above, int x, int y);

struct Placement {
    int x = 0;
    int y = 0;
    bool above = false;
};

// The popup of width x height for the cursor at (x, y) on a screen: its top row the margin below
// the cursor's row; when its bottom would pass the screen's bottom, its bottom row the margin
// above the cursor's row; moved left so that its right edge meets the screen's right edge when it
// would pass it. Either way KeepsPopup holds for the cursor where it is.
Placement PlacePopup(int x, int y, int width, int height, const Box& screen);

} // namespace popup_placement
