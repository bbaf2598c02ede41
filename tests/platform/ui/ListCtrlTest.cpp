/*
 * Tests CListCtrl, a list control driven through Qt's item view API, and the sorted CComboBox. The
 * fixture records each itemChanged notification as row, old state and new state, and gives the
 * list two columns. Tests can then compare exact notification sequences for checkboxes, insertion,
 * selection, focus and sorting. Other tests cover mouse and key input, per-row colours, and the
 * combo's sorted insertion and searches.
 */
#include "platform/ui/widgets/ListCtrl.h"

#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/widgets/ComboBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One recorded notification; defaulted equality lets whole vectors of changes be compared with
// EXPECT_EQ.
struct Change {
    int row;
    unsigned oldState;
    unsigned newState;
    bool operator==(const Change&) const = default;
};

class CListCtrlTest : public ::testing::Test {
protected:
    CListCtrlTest() {
        // Each state change the list reports is appended in emission order.
        QObject::connect(&list, &CListCtrl::itemChanged, [this](const NMLISTVIEW& change) {
            changes.push_back({change.iItem, change.uOldState, change.uNewState});
        });
        list.InsertColumn(0, Cp936Text("词"), LVCFMT_LEFT, 100);
        list.InsertColumn(1, "Count", LVCFMT_RIGHT);
    }
    CListCtrl list;
    std::vector<Change> changes;
};

// INDEXTOSTATEIMAGEMASK shifts an image index into the state-image bits. The expectations below
// show index 1 as an unticked box and 2 as a ticked one.
constexpr unsigned kClear = INDEXTOSTATEIMAGEMASK(1);
constexpr unsigned kTicked = INDEXTOSTATEIMAGEMASK(2);

TEST_F(CListCtrlTest, AFillWithCheckBoxesNotifiesInOrder) {
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    // Each inserted row first gets the unticked box (0 to kClear). SetCheck(true) then adds a
    // second change, and SetCheck(false) on a clear box emits nothing. Three rows therefore give
    // five changes.
    for (const bool ticked : {true, false, true}) {
        const int row = list.InsertItem(list.GetItemCount(), "word");
        list.SetCheck(row, ticked);
    }
    EXPECT_EQ(changes, (std::vector<Change>{{0, 0, kClear},
                                            {0, kClear, kTicked},
                                            {1, 0, kClear},
                                            {2, 0, kClear},
                                            {2, kClear, kTicked}}));
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_FALSE(list.GetCheck(1));
    // The raw state bits carry the same image index that GetCheck reads.
    EXPECT_EQ(list.GetItemState(2, LVIS_STATEIMAGEMASK), kTicked);
}

TEST_F(CListCtrlTest, RowsGoWhereAskedAndPastTheEndAppend) {
    // Inserting at 0 shifts existing rows down. An index past the end, such as 99, appends and
    // returns the real row, here 2.
    EXPECT_EQ(list.InsertItem(0, "b"), 0);
    EXPECT_EQ(list.InsertItem(0, "a"), 0);
    EXPECT_EQ(list.InsertItem(99, "d"), 2);
    EXPECT_EQ(list.InsertItem(2, "c"), 2);
    list.SetItemText(3, 1, "4");
    std::vector<CString> texts;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        texts.push_back(list.GetItemText(row, 0));
    }
    EXPECT_EQ(texts, (std::vector<CString>{"a", "b", "c", "d"}));
    EXPECT_EQ(list.GetItemText(3, 1), "4");
    // Only rows 0 to 3 exist, so setting text on row 4 fails and does not grow the list.
    EXPECT_FALSE(list.SetItemText(4, 0, "none"));
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemText(0, 0), "b");
    // After row 0 is deleted, "d" sits in row 2. Inserting a column at 0 shifts each cell one
    // column right, so its "4" moves from column 1 to column 2.
    EXPECT_EQ(list.InsertColumn(0, "First"), 0);
    EXPECT_EQ(list.GetItemText(2, 2), "4");
    EXPECT_EQ(list.GetItemText(2, 1), "d");
}

TEST_F(CListCtrlTest, FocusIsApartFromSelectionAndSelectedRowsComeInOrder) {
    for (int row = 0; row < 5; ++row) {
        list.InsertItem(row, "row");
    }
    // Rows are selected out of order, 3 then 1, yet both GetSelectedRows and the POSITION walk
    // return them ascending.
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(4, LVIS_FOCUSED, LVIS_FOCUSED);
    EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{1, 3}));
    // Focusing row 4 leaves it unselected.
    EXPECT_EQ(list.GetItemState(4, LVIS_SELECTED | LVIS_FOCUSED), LVIS_FOCUSED);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 4);
    std::vector<int> walked;
    // GetNextSelectedItem returns a row and advances position, which becomes 0 after the last
    // selected row.
    for (POSITION position = list.GetFirstSelectedItemPosition(); position != 0;) {
        walked.push_back(list.GetNextSelectedItem(position));
    }
    EXPECT_EQ(walked, (std::vector<int>{1, 3}));
    // Each SetItemState call emits one change holding only the bits it touched.
    EXPECT_EQ(changes, (std::vector<Change>{
                           {3, 0, LVIS_SELECTED}, {1, 0, LVIS_SELECTED}, {4, 0, LVIS_FOCUSED}}));
}

TEST_F(CListCtrlTest, SelectionFocusAndDataSurviveSorting) {
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    const std::vector<int> values = {30, 10, 20, 50, 40};
    for (size_t i = 0; i < values.size(); ++i) {
        const int row = list.InsertItem(static_cast<int>(i), CString(std::to_string(values[i])));
        list.SetItemData(row, static_cast<std::uintptr_t>(values[i]));
        list.SetCheck(row, values[i] >= 40);
    }
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED); // 30
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED); // 50
    list.SetItemState(1, LVIS_FOCUSED, LVIS_FOCUSED);   // 10
    changes.clear();

    // The comparator receives item data, not row indexes, and returns a negative, zero or positive
    // difference; these small values cannot overflow the subtraction.
    list.SortItems([](std::uintptr_t a, std::uintptr_t b) {
        return static_cast<int>(a) - static_cast<int>(b);
    });
    std::vector<std::uintptr_t> data;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        data.push_back(list.GetItemData(row));
        EXPECT_EQ(list.GetItemText(row, 0), CString(std::to_string(data.back())));
        EXPECT_EQ(list.GetCheck(row), data.back() >= 40);
    }
    // Selection, focus and checks follow their data. 30 moves to row 2 and 50 to row 4, and the
    // focused 10 moves to row 0. Sorting emits no item changes.
    EXPECT_EQ(data, (std::vector<std::uintptr_t>{10, 20, 30, 40, 50}));
    EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{2, 4}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 0);
    EXPECT_TRUE(changes.empty());
}

TEST_F(CListCtrlTest, UserInputReachesItsNotifications) {
    for (int row = 0; row < 3; ++row) {
        list.InsertItem(row, "row");
    }
    list.resize(300, 200);
    list.show();
    std::vector<int> doubleClicked;
    std::vector<int> rightClicked;
    QObject::connect(&list, &CListCtrl::rowRightClicked,
                     [&](int row, QPoint) { rightClicked.push_back(row); });
    std::vector<std::pair<int, Qt::MouseButton>> headerClicks;
    int returns = 0;
    int sameStateChanging = 0;
    QObject::connect(&list, &CListCtrl::rowDoubleClicked,
                     [&](int row) { doubleClicked.push_back(row); });
    QObject::connect(&list, &CListCtrl::headerClicked, [&](int column, Qt::MouseButton button) {
        headerClicks.push_back({column, button});
    });
    QObject::connect(&list, &CListCtrl::returnPressed, [&] { ++returns; });
    QObject::connect(&list, &CListCtrl::itemChanging, [&](const NMLISTVIEW& change) {
        sameStateChanging += change.uOldState == change.uNewState ? 1 : 0;
    });

    // visualItemRect gives real geometry only because the list was sized and shown first.
    const QRect second = list.visualItemRect(list.topLevelItem(1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.center());
    // Clicking the already selected row again still raises itemChanging with equal old and new
    // states, which sameStateChanging counts.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{1}));
    EXPECT_GE(sameStateChanging, 1);
    EXPECT_EQ(doubleClicked, (std::vector<int>{1}));
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, second.center());
    // The point (5, 190) lies below the three rows, so that right click reports row -1.
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, QPoint(5, 190));
    EXPECT_EQ(rightClicked, (std::vector<int>{1, -1}));

    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(returns, 1);
    // Ctrl+A selects every row.
    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{0, 1, 2}));

    // The clicks land 5 pixels inside column 1's header section; both buttons report column 1
    // together with the button used.
    const int headerX = list.header()->sectionViewportPosition(1) + 5;
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {}, QPoint(headerX, 5));
    QTest::mouseClick(list.header()->viewport(), Qt::RightButton, {}, QPoint(headerX, 5));
    EXPECT_EQ(headerClicks, (std::vector<std::pair<int, Qt::MouseButton>>{{1, Qt::LeftButton},
                                                                          {1, Qt::RightButton}}));
    // Passing false shows a descending indicator on that column.
    list.SetSortArrow(1, false);
    EXPECT_EQ(list.header()->sortIndicatorSection(), 1);
    EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(CListCtrlTest, RowColoursPaintRowsThatAreNotSelected) {
    for (int row = 0; row < 3; ++row) {
        list.InsertItem(row, "");
    }
    // The callback fills both colours and returns whether to use them. Row 0 returns false and
    // keeps the default look, so only row 1 should read red.
    list.SetRowColors([](int row, COLORREF& text, COLORREF& back) {
        text = 0;
        back = 0x0000FF; // red
        return row >= 1; // row 2 is selected and keeps the highlight
    });
    list.resize(300, 200);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    // The pixel is sampled 2 pixels inside each row's right edge, away from the short text in
    // column 0.
    const QImage image = list.viewport()->grab().toImage();
    const auto pixelOf = [&](int row) {
        const QRect rect = list.visualItemRect(list.topLevelItem(row));
        return image.pixelColor(rect.right() - 2, rect.center().y());
    };
    EXPECT_EQ(pixelOf(1), QColor(Qt::red));
    EXPECT_NE(pixelOf(0), QColor(Qt::red));
    EXPECT_NE(pixelOf(2), QColor(Qt::red));
}

TEST(CComboBoxTest, SortedInsertionAndFindsIgnoreAsciiCaseOnly) {
    // Constructed with true, the combo keeps its items sorted as they are added, as the expected
    // order below shows.
    CComboBox combo(nullptr, true);
    for (const char* text : {"beta", "Alpha", "_under", "alpha", "Gamma", "\xB0\xA1"}) {
        combo.AddString(text);
    }
    std::vector<CString> items;
    for (int i = 0; i < combo.GetCount(); ++i) {
        items.push_back(combo.GetLBText(i));
    }
    // _mbsicmp folds to lower case, so '_' sorts before the letters; equal texts keep their order.
    EXPECT_EQ(items,
              (std::vector<CString>{"_under", "Alpha", "alpha", "beta", "Gamma", "\xB0\xA1"}));
    // start is the index after which a search begins, and -1 searches from the top. After 1,
    // "alpha" is found at 2. After 2, the search wraps and finds 1. "gam" is no exact item but
    // prefixes Gamma at 4. An empty prefix matches row 0.
    const struct {
        int start;
        CString text;
        int exact;
        int prefix;
    } cases[] = {
        {-1, "ALPHA", 1, 1},    {1, "alpha", 2, 2},    {2, "alpha", 1, 1}, {-1, "gam", -1, 4},
        {-1, "\xB0\xA1", 5, 5}, {-1, "delta", -1, -1}, {-1, "", -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(combo.FindStringExact(c.start, c.text), c.exact) << c.text.GetString();
        EXPECT_EQ(combo.FindString(c.start, c.text), c.prefix) << c.text.GetString();
    }
    // SelectString matches by prefix, here "beta" at 3. When nothing matches, it returns -1 and
    // leaves the selection as it was.
    EXPECT_EQ(combo.SelectString(-1, "BE"), 3);
    EXPECT_EQ(combo.GetCurSel(), 3);
    EXPECT_EQ(combo.SelectString(-1, "zzz"), -1);
    EXPECT_EQ(combo.GetCurSel(), 3);
}

} // namespace
