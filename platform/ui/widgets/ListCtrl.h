#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/services/UiServices.h"

#include <cstdint>
#include <functional>
#include <vector>

#include <QTreeWidget>

// Item states and styles of the report list, with the original platform's values.
inline constexpr unsigned LVIS_FOCUSED = 0x0001;
inline constexpr unsigned LVIS_SELECTED = 0x0002;
inline constexpr unsigned LVIS_STATEIMAGEMASK = 0xF000;
constexpr unsigned INDEXTOSTATEIMAGEMASK(unsigned index) {
    return index << 12;
}
inline constexpr unsigned LVIF_STATE = 0x0008;
inline constexpr unsigned LVNI_ALL = 0x0000;
inline constexpr unsigned LVNI_FOCUSED = 0x0001;
inline constexpr unsigned LVNI_SELECTED = 0x0002;
inline constexpr unsigned LVS_EX_GRIDLINES = 0x0001;
inline constexpr unsigned LVS_EX_CHECKBOXES = 0x0004;
inline constexpr unsigned LVS_EX_FULLROWSELECT = 0x0020;
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;

// An item's state change as the list reports it.
struct NMLISTVIEW {
    int iItem;
    int iSubItem;
    unsigned uNewState;
    unsigned uOldState;
    unsigned uChanged;     // LVIF_STATE
    std::uintptr_t lParam; // the item's data
};

// Position in the list of selected rows: 0 after the last one.
using POSITION = std::intptr_t;

// The report list: rows of texts in columns, each row with pointer-sized data, a selection, a
// focused row apart from it, and (with LVS_EX_CHECKBOXES) a check box shown as state image 1
// (clear) or 2 (ticked).
//
// Every change of a row's state (selected, focused, state image), by the user or by code, is
// reported as itemChanging then itemChanged with the old and new state; with check boxes, a new
// row reports its state image going from none to 1, and ticking it from 1 to 2, in the order the
// rows were filled. A click on the focused row reports itemChanging with equal states. Sorting
// keeps the selection, the focus and the data and reports nothing.
class CListCtrl : public QTreeWidget {
    Q_OBJECT

public:
    explicit CListCtrl(QWidget* parent = nullptr);
    ~CListCtrl() override;

    void SetExtendedStyle(unsigned styles);
    unsigned GetExtendedStyle() const { return styles_; }
    void SetSingleSelection(bool single);

    // Inserts a column at column (past the end appends) with a heading, an LVCFMT_ alignment and
    // a width in pixels (-1: as wide as the heading); returns its index.
    int InsertColumn(int column, const CString& heading, int format = LVCFMT_LEFT, int width = -1);
    bool DeleteColumn(int column);
    int GetColumnCount() const { return columnCount(); }
    bool SetColumnWidth(int column, int width);
    // Widens a column to hold its heading and every text in it (never narrows it): a width given
    // in pixels for one font may cut its texts in another.
    void WidenColumnToContents(int column);
    // The list's width that shows every column whole beside a vertical scroll bar.
    int WidthForColumns() const;

    // Inserts a row at row (past the end appends); returns its index.
    int InsertItem(int row, const CString& text);
    bool DeleteItem(int row);
    bool DeleteAllItems();
    int GetItemCount() const { return topLevelItemCount(); }
    bool SetItemText(int row, int column, const CString& text);
    CString GetItemText(int row, int column) const;
    bool SetItemData(int row, std::uintptr_t value);
    std::uintptr_t GetItemData(int row) const;

    bool GetCheck(int row) const;
    bool SetCheck(int row, bool check = true);
    // The row's LVIS_ bits and state image under mask; SetItemState changes the bits under mask
    // (row -1: every row).
    unsigned GetItemState(int row, unsigned mask) const;
    bool SetItemState(int row, unsigned state, unsigned mask);

    int GetSelectedCount() const;
    // Selected rows in row order.
    std::vector<int> GetSelectedRows() const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& position) const;
    // The next row after start (-1: from the first) with all the LVNI_ flags; -1 when none.
    int GetNextItem(int start, unsigned flags) const;
    bool EnsureVisible(int row, bool partialOk = false);

    // Colours of rows that are not selected: colors fills text and back for a row and returns
    // true, or returns false for the default colours.
    void SetRowColors(std::function<bool(int row, COLORREF& text, COLORREF& back)> colors);
    // Shows the sort arrow on a column (-1: none).
    void SetSortArrow(int column, bool ascending);
    // Orders the rows by compare on their data (negative: first before second); stable.
    void SortItems(const std::function<int(std::uintptr_t first, std::uintptr_t second)>& compare);

signals:
    void itemChanging(const NMLISTVIEW& change);
    void itemChanged(const NMLISTVIEW& change);
    void rowDoubleClicked(int row);
    void returnPressed();
    void rowRightClicked(int row, QPoint globalPosition); // row -1: below the rows
    void headerClicked(int column, Qt::MouseButton button);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Item;
    Item* ItemAt(int row) const;
    unsigned CurrentState(const Item* item) const;
    // Reports a change of the item's state since the last report.
    void Notify(Item* item);
    // Records the states as they are without reporting (after changes the list makes itself).
    void Resynchronise();

    unsigned styles_ = 0;
    std::vector<int> alignments_; // per column
    std::function<bool(int, COLORREF&, COLORREF&)> rowColors_;
    bool quiet_ = false; // changes made by the list itself are not reported
};
