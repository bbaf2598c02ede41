#include "lookup/capture/PopupPlacement.h"

namespace popup_placement {

bool KeepsPopup(const Box& popup, bool above, int x, int y) {
    if (x < popup.left || x > popup.right) {
        return false;
    }
    return above ? y >= popup.top && y <= popup.bottom + kMargin
                 : y >= popup.top - kMargin && y <= popup.bottom;
}

Placement PlacePopup(int x, int y, int width, int height, const Box& screen) {
    Placement placement{x, y + kMargin, false};
    if (placement.y + height - 1 > screen.bottom) {
        // Mirrors the place below: its last row the margin above the cursor's row, so that the
        // band that keeps it reaches the cursor.
        placement.y = y - kMargin - height + 1;
        placement.above = true;
    }
    if (placement.x + width - 1 > screen.right) {
        placement.x = x - (placement.x + width - 1 - screen.right);
    }
    return placement;
}

} // namespace popup_placement
