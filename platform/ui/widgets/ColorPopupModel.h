#pragma once

#include "platform/base/archive/ColorRef.h"

#include <array>

// What the colour popup of a colour button holds apart from its window: the table of named
// colours, the entries and which one is hot, the colour it reports, where the arrow keys lead,
// and its layout and placement on the screen.
namespace dictui {

// The colour value that stands for "automatic": the button then shows its default colour.
constexpr COLORREF kAutomaticColor = 0xFF000000;

struct NamedColor {
    COLORREF color;
    const char* name; // the cell's tooltip
};

constexpr int kPopupColorCount = 40;
constexpr int kPopupColumnCount = 8;
constexpr int kPopupRowCount = (kPopupColorCount + kPopupColumnCount - 1) / kPopupColumnCount;
// The grid's colours, in rows of kPopupColumnCount from the top left.
extern const std::array<NamedColor, kPopupColorCount> kPopupColors;

// Entry indexes: 0 to kPopupColorCount - 1 are grid cells; the others are these.
constexpr int kNoEntry = -1;
constexpr int kCustomEntry = -2;    // "More Colors...", below the grid
constexpr int kAutomaticEntry = -3; // "Automatic", above the grid

enum class PopupKey { Left, Right, Up, Down };

// A rectangle whose right and bottom edges lie just outside it.
struct PopupRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The sizes the layout depends on: the edge width (the margin) and the larger width and height of
// the two entry texts in the popup's font (0 when a text is empty).
struct PopupMetrics {
    int margin = 2;
    int textWidth = 0;
    int textHeight = 0;
};

// The popup's size and the rectangles of its entries, in its own coordinates.
struct PopupLayout {
    int width = 0;
    int height = 0;
    int boxSize = 0; // side of a grid cell
    int margin = 0;
    int gridTop = 0;     // top of the first row of cells
    PopupRect automatic; // empty without the automatic entry
    PopupRect custom;    // empty without the custom entry

    PopupRect Cell(int index) const;
    // The entry at a point, or kNoEntry.
    int HitTest(int x, int y) const;
};

// Cells of 18 pixels (at least 2 margins + 7); a text entry is as high as the text plus 4 margins
// and 2 pixels, and the popup is as wide as the grid or the wider text, plus 2 margins.
PopupLayout LayoutColorPopup(const PopupMetrics& metrics, bool hasAutomatic, bool hasCustom);

// The popup's top-left corner on the screen: below the button's left edge, moved left when its
// right edge would pass the screen's, moved right when its left edge would, and above the button
// when its bottom would pass the screen's.
void PlaceColorPopup(int buttonLeft, int buttonTop, int buttonBottom, int width, int height,
                     const PopupRect& screen, int& x, int& y);

// The state of one popup between opening and closing.
class ColorPopupModel {
public:
    ColorPopupModel(COLORREF initialColor, bool hasAutomatic, bool hasCustom);

    bool HasAutomatic() const { return m_bHasAutomatic; }
    bool HasCustom() const { return m_bHasCustom; }
    // The entry of the colour the popup was opened with: the automatic entry for the automatic
    // colour (when present), else the first cell of that colour, else the custom entry (when
    // present), else kNoEntry.
    int GetChosenIndex() const { return m_nChosen; }
    int GetHotIndex() const { return m_nHot; }
    COLORREF GetInitialColor() const { return m_crInitial; }
    COLORREF GetCurrentColor() const { return m_crCurrent; }

    // Makes index the hot entry (any index of kPopupColorCount or more becomes the custom entry)
    // and the current colour that entry's (automatic: kAutomaticColor; custom and none: unchanged).
    // Returns the colour to report as the selection change: the initial colour for the custom
    // entry, else the current colour.
    COLORREF ChangeSelection(int index);
    // Where an arrow key leads from the hot entry. The grid wraps into the text entries that
    // exist: Right and Down past the grid go to the custom entry, else the automatic entry, else
    // cell 0; Left and Up before it to the automatic entry, else the custom entry, else the last
    // cell. Without a hot entry, Right and Down lead to cell 0, Left and Up as from cell 0.
    int KeyTarget(PopupKey key) const;
    // The current colour goes back to the initial one (Escape, cancel, a cancelled colour dialog).
    void RestoreInitialColor() { m_crCurrent = m_crInitial; }
    // A colour chosen in the colour dialog of the custom entry.
    void SetCurrentColor(COLORREF color) { m_crCurrent = color; }

private:
    int AfterGrid() const;  // past the last cell or the bottom row
    int BeforeGrid() const; // before cell 0 or the top row

    bool m_bHasAutomatic;
    bool m_bHasCustom;
    COLORREF m_crInitial;
    COLORREF m_crCurrent;
    int m_nChosen = kNoEntry;
    int m_nHot = kNoEntry;
};

} // namespace dictui
