/*
 * Holds the colour popup's data and rules apart from any window: the named colour grid, the layout
 * of the grid and its optional automatic and custom text entries, where the popup opens beside its
 * button, and the state of one open popup. LayoutColorPopup produces a PopupLayout whose HitTest
 * turns a mouse point into an entry index. ColorPopupModel turns such an index, or the target
 * KeyTarget gives for an arrow key, into the hot entry and the colour to report through
 * ChangeSelection. All of them share one index space: 0 to kPopupColorCount - 1 for cells, and the
 * negative constants for the text entries and for no entry.
 */
#include "platform/ui/widgets/ColorPopupModel.h"

#include <algorithm>

namespace dictui {

// Forty entries in row order. An entry's position is its index, so Cell, HitTest and the
// constructor's search all depend on this order.
const std::array<NamedColor, kPopupColorCount> kPopupColors = {{
    {RGB(0, 0, 0), "Black"},
    {RGB(165, 42, 0), "Brown"},
    {RGB(0, 64, 64), "Dark Olive Green"},
    {RGB(0, 85, 0), "Dark Green"},
    {RGB(0, 0, 94), "Dark Teal"},
    {RGB(0, 0, 139), "Dark blue"},
    {RGB(75, 0, 130), "Indigo"},
    {RGB(40, 40, 40), "Dark grey"},
    {RGB(139, 0, 0), "Dark red"},
    {RGB(255, 104, 32), "Orange"},
    {RGB(139, 139, 0), "Dark yellow"},
    {RGB(0, 147, 0), "Green"},
    {RGB(56, 142, 142), "Teal"},
    {RGB(0, 0, 255), "Blue"},
    {RGB(123, 123, 192), "Blue-grey"},
    {RGB(102, 102, 102), "Grey - 40"},
    {RGB(255, 0, 0), "Red"},
    {RGB(255, 173, 91), "Light orange"},
    {RGB(50, 205, 50), "Lime"},
    {RGB(60, 179, 113), "Sea green"},
    {RGB(127, 255, 212), "Aqua"},
    {RGB(125, 158, 192), "Light blue"},
    {RGB(128, 0, 128), "Violet"},
    {RGB(127, 127, 127), "Grey - 50"},
    {RGB(255, 192, 203), "Pink"},
    {RGB(255, 215, 0), "Gold"},
    {RGB(255, 255, 0), "Yellow"},
    {RGB(0, 255, 0), "Bright green"},
    {RGB(64, 224, 208), "Turquoise"},
    {RGB(192, 255, 255), "Skyblue"},
    {RGB(72, 0, 72), "Plum"},
    {RGB(192, 192, 192), "Light grey"},
    {RGB(255, 228, 225), "Rose"},
    {RGB(210, 180, 140), "Tan"},
    {RGB(255, 255, 224), "Light yellow"},
    {RGB(152, 251, 152), "Pale green "},
    {RGB(175, 238, 238), "Pale turquoise"},
    {RGB(104, 131, 139), "Pale blue"},
    {RGB(230, 230, 250), "Lavender"},
    {RGB(255, 255, 255), "White"},
}};

namespace {

// The backward wrap target when the popup has no text entry.
constexpr int kLastCell = kPopupColorCount - 1;
// The smallest cell side; LayoutColorPopup raises it when the margins are wide.
constexpr int kBoxSize = 18;

} // namespace

// Column and row come from the index. With 8 columns, 18-pixel boxes and margin 2, index 13 is
// column 5 and row 1, so the cell spans x 92 to 110 and starts one box below gridTop.
PopupRect PopupLayout::Cell(int index) const {
    const int left = index % kPopupColumnCount * boxSize + margin;
    const int top = index / kPopupColumnCount * boxSize + gridTop;
    return {left, top, left + boxSize, top + boxSize};
}

// The text entries are tested first. Their rectangles are empty when the entries are absent, so
// Contains never matches them then. A point on a margin or past the last cell gives kNoEntry.
int PopupLayout::HitTest(int x, int y) const {
    if (automatic.Contains(x, y)) {
        return kAutomaticEntry;
    }
    if (custom.Contains(x, y)) {
        return kCustomEntry;
    }
    for (int i = 0; i < kPopupColorCount; ++i) {
        if (Cell(i).Contains(x, y)) {
            return i;
        }
    }
    return kNoEntry;
}

PopupLayout LayoutColorPopup(const PopupMetrics& metrics, bool hasAutomatic, bool hasCustom) {
    PopupLayout layout;
    const int m = metrics.margin;
    layout.margin = m;
    // Margin 2 keeps 18; margin 6 gives 19.
    layout.boxSize = std::max(kBoxSize, 2 * m + 7);
    layout.gridTop = m;
    layout.width = kPopupColumnCount * layout.boxSize + 2 * m;
    layout.height = kPopupRowCount * layout.boxSize + 2 * m;
    if (!hasAutomatic && !hasCustom) {
        return layout;
    }
    // This is an entry's full height, not the text's: text 14 at margin 2 gives 24.
    const int textHeight = metrics.textHeight + 4 * m + 2;
    layout.width = std::max(layout.width, metrics.textWidth + 2 * m);
    // With width 148, margin 2 and entry height 24, the automatic entry spans y 2 to 28, the grid
    // moves down to start at 30, and the height grows from 94 to 124.
    if (hasAutomatic) {
        layout.automatic = {m, m, layout.width - m, textHeight + 2 * m};
        layout.height += textHeight + 3 * m;
        layout.gridTop += textHeight + 2 * m;
    }
    if (hasCustom) {
        // The custom entry starts at the height reached so far, so it lands below the grid and any
        // automatic entry. In the example above it spans y 124 to 150 and the popup ends at 154.
        layout.custom = {m, layout.height, layout.width - m, layout.height + textHeight + m};
        layout.height += textHeight + 3 * m;
    }
    return layout;
}

// A button at x 1850 on a screen ending at 1920 with a 148-wide popup gives x 1772. The vertical
// position is only flipped above the button when needed.
void PlaceColorPopup(int buttonLeft, int buttonTop, int buttonBottom, int width, int height,
                     const PopupRect& screen, int& x, int& y) {
    x = buttonLeft;
    y = buttonBottom;
    if (x + width > screen.right) {
        x = screen.right - width;
    }
    if (x < screen.left) {
        x = screen.left;
    }
    if (y + height > screen.bottom) {
        y = buttonTop - height;
    }
}

ColorPopupModel::ColorPopupModel(COLORREF initialColor, bool hasAutomatic, bool hasCustom)
    : m_bHasAutomatic(hasAutomatic), m_bHasCustom(hasCustom), m_crInitial(initialColor),
      m_crCurrent(initialColor) {
    // The automatic colour maps to its entry only when the popup has one; otherwise it is searched
    // for among the cells like any other colour.
    if (initialColor == kAutomaticColor && hasAutomatic) {
        m_nChosen = kAutomaticEntry;
        return;
    }
    // find_if yields the first cell holding the colour, so a colour listed twice would pick the
    // earlier index.
    const auto cell =
        std::find_if(kPopupColors.begin(), kPopupColors.end(),
                     [&](const NamedColor& entry) { return entry.color == initialColor; });
    if (cell != kPopupColors.end()) {
        m_nChosen = static_cast<int>(cell - kPopupColors.begin());
    } else if (hasCustom) {
        m_nChosen = kCustomEntry;
    }
}

COLORREF ColorPopupModel::ChangeSelection(int index) {
    // Indexes from kPopupColorCount up fold into kCustomEntry. kNoEntry and kCustomEntry leave
    // m_crCurrent as it was, and the custom entry reports the initial colour because its own
    // colour arrives through SetCurrentColor.
    m_nHot = index >= kPopupColorCount ? kCustomEntry : index;
    if (m_nHot == kAutomaticEntry) {
        m_crCurrent = kAutomaticColor;
    } else if (m_nHot >= 0) {
        // m_nHot is 0 to 39 here, so the lookup stays inside the table.
        m_crCurrent = kPopupColors[m_nHot].color;
    }
    return m_nHot == kCustomEntry ? m_crInitial : m_crCurrent;
}

// Custom comes first because it sits below the grid; with neither text entry the walk wraps to
// cell 0.
int ColorPopupModel::AfterGrid() const {
    if (m_bHasCustom) {
        return kCustomEntry;
    }
    return m_bHasAutomatic ? kAutomaticEntry : 0;
}

// Automatic comes first because it sits above the grid; with neither text entry the walk wraps to
// the last cell.
int ColorPopupModel::BeforeGrid() const {
    if (m_bHasAutomatic) {
        return kAutomaticEntry;
    }
    return m_bHasCustom ? kCustomEntry : kLastCell;
}

int ColorPopupModel::KeyTarget(PopupKey key) const {
    const int hot = m_nHot;
    const bool forward = key == PopupKey::Right || key == PopupKey::Down;
    // From a text entry, forward steps leave past the grid's far end: Automatic goes to cell 0,
    // and Custom goes to Automatic or else cell 0. Backward steps go the other way: Automatic goes
    // to Custom or else the last cell, and Custom goes to the last cell.
    if (hot == kAutomaticEntry) {
        if (forward) {
            return 0;
        }
        return m_bHasCustom ? kCustomEntry : kLastCell;
    }
    if (hot == kCustomEntry) {
        if (forward) {
            return m_bHasAutomatic ? kAutomaticEntry : 0;
        }
        return kLastCell;
    }
    // Of the negative values, only kNoEntry is left here.
    if (hot < 0) {
        return forward ? 0 : BeforeGrid();
    }
    // Left and Right move one cell and run on across row ends, so Right from cell 7 gives 8. Up
    // and Down move a whole row: Down from 37 gives 45, which is past 39, so AfterGrid decides; Up
    // from 3 gives -5, so BeforeGrid decides.
    const int step = key == PopupKey::Left || key == PopupKey::Right ? 1 : kPopupColumnCount;
    const int target = forward ? hot + step : hot - step;
    if (target < 0) {
        return BeforeGrid();
    }
    if (target >= kPopupColorCount) {
        return AfterGrid();
    }
    return target;
}

} // namespace dictui
