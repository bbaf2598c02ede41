#include "platform/ui/widgets/ColorPopupModel.h"

#include <gtest/gtest.h>

namespace {

using dictui::ColorPopupModel;
using dictui::kAutomaticColor;
using dictui::kAutomaticEntry;
using dictui::kCustomEntry;
using dictui::kNoEntry;
using dictui::PopupKey;

constexpr int A = kAutomaticEntry;
constexpr int C = kCustomEntry;
constexpr int N = kNoEntry;

// Which text entries a popup has.
enum Texts { Both, AutomaticOnly, CustomOnly, Neither };

ColorPopupModel Popup(Texts texts, COLORREF color = RGB(1, 2, 3)) {
    return ColorPopupModel(color, texts == Both || texts == AutomaticOnly,
                           texts == Both || texts == CustomOnly);
}

TEST(ColorPopupModel, ArrowKeysFromEveryKindOfEntry) {
    struct Case {
        Texts texts;
        int from;
        PopupKey key;
        int to;
    };
    const Case cases[] = {
        // Inside the grid the texts do not matter.
        {Neither, 12, PopupKey::Right, 13},
        {Neither, 7, PopupKey::Right, 8}, // from the last column to the next row
        {Neither, 8, PopupKey::Left, 7},
        {Neither, 12, PopupKey::Up, 4},
        {Neither, 12, PopupKey::Down, 20},
        // Past the last cell: custom, else automatic, else cell 0.
        {Both, 39, PopupKey::Right, C},
        {AutomaticOnly, 39, PopupKey::Right, A},
        {Neither, 39, PopupKey::Right, 0},
        {Both, 35, PopupKey::Down, C},
        {AutomaticOnly, 35, PopupKey::Down, A},
        {Neither, 35, PopupKey::Down, 0},
        // Before cell 0 or the top row: automatic, else custom, else the last cell.
        {Both, 0, PopupKey::Left, A},
        {CustomOnly, 0, PopupKey::Left, C},
        {Neither, 0, PopupKey::Left, 39},
        {Both, 5, PopupKey::Up, A},
        {CustomOnly, 5, PopupKey::Up, C},
        {Neither, 5, PopupKey::Up, 39},
        // From the automatic entry.
        {Both, A, PopupKey::Right, 0},
        {Both, A, PopupKey::Down, 0},
        {Both, A, PopupKey::Left, C},
        {AutomaticOnly, A, PopupKey::Left, 39},
        {Both, A, PopupKey::Up, C},
        {AutomaticOnly, A, PopupKey::Up, 39},
        // From the custom entry.
        {Both, C, PopupKey::Right, A},
        {CustomOnly, C, PopupKey::Right, 0},
        {Both, C, PopupKey::Down, A},
        {CustomOnly, C, PopupKey::Down, 0},
        {Both, C, PopupKey::Left, 39},
        {Both, C, PopupKey::Up, 39},
        // Without a hot entry.
        {Both, N, PopupKey::Right, 0},
        {Both, N, PopupKey::Down, 0},
        {Both, N, PopupKey::Left, A},
        {CustomOnly, N, PopupKey::Up, C},
        {Neither, N, PopupKey::Left, 39},
    };
    for (const Case& c : cases) {
        ColorPopupModel popup = Popup(c.texts);
        popup.ChangeSelection(c.from);
        EXPECT_EQ(popup.KeyTarget(c.key), c.to)
            << "texts " << c.texts << " from " << c.from << " key " << static_cast<int>(c.key);
    }
}

TEST(ColorPopupModel, ChosenIndexOfTheOpeningColour) {
    struct Case {
        COLORREF color;
        Texts texts;
        int chosen;
    };
    for (const Case& c : {
             Case{kAutomaticColor, Both, A},
             Case{kAutomaticColor, CustomOnly, C}, // no automatic entry: not in the table
             Case{kAutomaticColor, Neither, N},
             Case{RGB(0, 0, 255), Both, 13},
             Case{RGB(255, 255, 255), Neither, 39},
             Case{RGB(1, 2, 3), Both, C},
             Case{RGB(1, 2, 3), AutomaticOnly, N},
         }) {
        EXPECT_EQ(Popup(c.texts, c.color).GetChosenIndex(), c.chosen) << std::hex << c.color;
    }
}

TEST(ColorPopupModel, ChangeSelectionSetsAndReportsTheHotColour) {
    ColorPopupModel popup = Popup(Both, RGB(1, 2, 3));
    EXPECT_EQ(popup.ChangeSelection(16), RGB(255, 0, 0));
    EXPECT_EQ(popup.GetCurrentColor(), RGB(255, 0, 0));
    EXPECT_EQ(popup.ChangeSelection(A), kAutomaticColor);
    EXPECT_EQ(popup.GetCurrentColor(), kAutomaticColor);
    // The custom entry keeps the current colour and reports the initial one.
    popup.ChangeSelection(13);
    EXPECT_EQ(popup.ChangeSelection(C), RGB(1, 2, 3));
    EXPECT_EQ(popup.GetCurrentColor(), RGB(0, 0, 255));
    // Index 40 and beyond is the custom entry, never a cell past the table.
    for (int index : {40, 41, 1000}) {
        popup.ChangeSelection(index);
        EXPECT_EQ(popup.GetHotIndex(), C) << index;
    }
    popup.RestoreInitialColor();
    EXPECT_EQ(popup.GetCurrentColor(), RGB(1, 2, 3));
}

TEST(ColorPopupModel, LayoutForGivenMetrics) {
    const dictui::PopupMetrics metrics{2, 150, 13};
    // Text entries are 13 + 4 * 2 + 2 = 23 high; the grid is 8 * 18 + 4 = 148 wide.
    const dictui::PopupLayout grid = dictui::LayoutColorPopup(metrics, false, false);
    EXPECT_EQ(grid.width, 148);
    EXPECT_EQ(grid.height, 5 * 18 + 4);
    EXPECT_TRUE(grid.automatic.IsEmpty());
    EXPECT_TRUE(grid.custom.IsEmpty());
    EXPECT_EQ(grid.Cell(9).left, 20);
    EXPECT_EQ(grid.Cell(9).top, 20);

    const dictui::PopupLayout both = dictui::LayoutColorPopup(metrics, true, true);
    EXPECT_EQ(both.width, 154); // the wider text
    EXPECT_EQ(both.automatic.left, 2);
    EXPECT_EQ(both.automatic.top, 2);
    EXPECT_EQ(both.automatic.right, 152);
    EXPECT_EQ(both.automatic.bottom, 27);
    EXPECT_EQ(both.gridTop, 29);
    EXPECT_EQ(both.custom.top, 94 + 29);
    EXPECT_EQ(both.custom.bottom, 94 + 29 + 25);
    EXPECT_EQ(both.height, 94 + 2 * 29);
    EXPECT_EQ(both.HitTest(3, 3), A);
    EXPECT_EQ(both.HitTest(3, 130), C);
    EXPECT_EQ(both.HitTest(2 + 18 + 1, 29 + 1), 1);
    EXPECT_EQ(both.HitTest(153, 60), N); // right of the grid

    const dictui::PopupLayout narrow = dictui::LayoutColorPopup({2, 20, 13}, false, true);
    EXPECT_EQ(narrow.width, 148);
    EXPECT_EQ(narrow.gridTop, 2);
    EXPECT_EQ(narrow.custom.top, 94);

    // Wide margins make the cells at least 2 margins + 7.
    EXPECT_EQ(dictui::LayoutColorPopup({6, 0, 0}, false, false).boxSize, 19);
}

TEST(ColorPopupModel, PlacementKeepsThePopupOnTheScreen) {
    const dictui::PopupRect screen{0, 0, 1000, 800};
    struct Case {
        int buttonLeft, buttonTop, buttonBottom;
        int x, y;
    };
    for (const Case& c : {
             Case{100, 100, 120, 100, 120}, // below the button's left edge
             Case{900, 100, 120, 850, 120}, // moved left at the right edge
             Case{-40, 100, 120, 0, 120},   // moved right at the left edge
             Case{100, 700, 720, 100, 600}, // above the button at the bottom edge
             Case{950, 700, 720, 850, 600},
         }) {
        int x = 0;
        int y = 0;
        dictui::PlaceColorPopup(c.buttonLeft, c.buttonTop, c.buttonBottom, 150, 100, screen, x, y);
        EXPECT_EQ(x, c.x) << c.buttonLeft << "," << c.buttonTop;
        EXPECT_EQ(y, c.y) << c.buttonLeft << "," << c.buttonTop;
    }
}

} // namespace
