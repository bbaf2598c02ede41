/*
 * Emulates a report-style list view on top of QTreeWidget: flat rows, columns with stored
 * alignment formats, per-row data, optional check boxes, and a state word of selected, focused and
 * check-image bits. Every Qt change to the selection, the current row or a row's check box goes
 * through Notify. Notify compares the row's live state with the state it last reported and, when
 * they differ, emits itemChanging and itemChanged carrying both. quiet_ suspends these reports
 * around bulk changes (deleting, clearing, sorting, destruction); afterwards the states are either
 * taken over silently or have stayed with their items. Mouse and key overrides add the header,
 * right-click, double-click and Return signals.
 */
#include "platform/ui/widgets/ListCtrl.h"

#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/WidgetColor.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

// A row: its data and the state last reported.
class CListCtrl::Item : public QTreeWidgetItem {
public:
    // ItemAt casts every top-level row to this type, so all rows are created through InsertItem.
    Item() : QTreeWidgetItem(UserType) {}
    // The caller's value; it is carried in change reports and is what SortItems compares.
    std::uintptr_t data = 0;
    // Starts at 0, so the first report for a row gives 0 as its old state.
    unsigned reportedState = 0;
};

namespace {

Qt::Alignment AlignmentOf(int format) {
    // Only the two low bits of a format choose the alignment; any other value aligns left.
    switch (format & 3) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

CListCtrl::CListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    // Left clicks on the header arrive through sectionClicked; this filter catches the other
    // buttons.
    header()->viewport()->installEventFilter(this);
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int column) { emit headerClicked(column, Qt::LeftButton); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                if (quiet_) {
                    return;
                }
                // Deselected rows are reported before newly selected ones. A row reached twice is
                // reported once, because the second Notify finds its state already reported.
                for (const QItemSelection* ranges : {&deselected, &selected}) {
                    for (const QItemSelectionRange& range : *ranges) {
                        for (int row = range.top(); row <= range.bottom(); ++row) {
                            Notify(ItemAt(row));
                        }
                    }
                }
            });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                if (quiet_) {
                    return;
                }
                // The previous current row loses LVIS_FOCUSED before the new one gains it. A row
                // the selection handler has already reported is skipped by Notify.
                for (const QModelIndex& index : {previous, current}) {
                    if (index.isValid()) {
                        Notify(ItemAt(index.row()));
                    }
                }
            });
    // Column 0 holds the check box, so this catches check changes. A text change in column 0 also
    // reaches Notify but finds the state unchanged.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 0 && !quiet_) {
            Notify(static_cast<Item*>(item));
        }
    });
}

CListCtrl::~CListCtrl() {
    // The tree's own destructor clears the selection after the items have stopped being ours.
    quiet_ = true;
}

CListCtrl::Item* CListCtrl::ItemAt(int row) const {
    return static_cast<Item*>(topLevelItem(row));
}

// Selection, focus and the check image are read live from the view. The focus bit needs a valid
// current index on the same row. Check boxes give state image 1 when unchecked and 2 when checked;
// without the style no image bits are set.
unsigned CListCtrl::CurrentState(const Item* item) const {
    const QModelIndex index = indexFromItem(item);
    unsigned state = 0;
    if (selectionModel()->isSelected(index)) {
        state |= LVIS_SELECTED;
    }
    if (selectionModel()->currentIndex().row() == index.row() &&
        selectionModel()->currentIndex().isValid()) {
        state |= LVIS_FOCUSED;
    }
    if ((styles_ & LVS_EX_CHECKBOXES) != 0) {
        state |= INDEXTOSTATEIMAGEMASK(item->checkState(0) == Qt::Checked ? 2 : 1);
    }
    return state;
}

void CListCtrl::Notify(Item* item) {
    if (quiet_ || item == nullptr) {
        return;
    }
    const unsigned state = CurrentState(item);
    if (state == item->reportedState) {
        return;
    }
    // The report is built from the row, 0, the new state, the last reported state, LVIF_STATE and
    // the row's data. itemChanging goes out while reportedState still holds the old value, and
    // itemChanged after it is updated. Receivers of either signal already see the new state
    // through GetItemState.
    const NMLISTVIEW change{indexFromItem(item).row(), 0,          state,
                            item->reportedState,       LVIF_STATE, item->data};
    emit itemChanging(change);
    item->reportedState = state;
    emit itemChanged(change);
}

// Used after a deletion made while quiet: whatever the removal did to the selection or the current
// row becomes the reported state, without any report.
void CListCtrl::Resynchronise() {
    for (int row = 0; row < topLevelItemCount(); ++row) {
        Item* item = ItemAt(row);
        item->reportedState = CurrentState(item);
    }
}

void CListCtrl::SetExtendedStyle(unsigned styles) {
    const bool checkBoxes = (styles & LVS_EX_CHECKBOXES) != 0;
    const bool hadCheckBoxes = (styles_ & LVS_EX_CHECKBOXES) != 0;
    // styles_ is updated before the rows change, so the reports triggered by their check changes
    // already include or drop the state image bits.
    styles_ = styles;
    if (checkBoxes != hadCheckBoxes) {
        for (int row = 0; row < topLevelItemCount(); ++row) {
            if (checkBoxes) {
                // Each row gains an unchecked box, which is reported as state image 1.
                ItemAt(row)->setCheckState(0, Qt::Unchecked);
            } else {
                // Clearing the check-state data removes the box itself, not just the tick.
                ItemAt(row)->setData(0, Qt::CheckStateRole, QVariant());
            }
        }
    }
    viewport()->update();
}

void CListCtrl::SetSingleSelection(bool single) {
    setSelectionMode(single ? QAbstractItemView::SingleSelection
                            : QAbstractItemView::ExtendedSelection);
}

int CListCtrl::InsertColumn(int column, const CString& heading, int format, int width) {
    const int count = columnCount();
    // Any column past the end appends; a negative one inserts first.
    column = std::clamp(column, 0, count);
    QStringList headings;
    // setHeaderLabels replaces every heading, so the existing headings are collected and the new
    // one is spliced in.
    for (int i = 0; i < count; ++i) {
        headings << headerItem()->text(i);
    }
    headings.insert(column, ToQString(heading));
    setColumnCount(count + 1);
    setHeaderLabels(headings);
    alignments_.insert(alignments_.begin() + column, format);
    headerItem()->setTextAlignment(column, AlignmentOf(format));
    // Texts right of the new column move one column on.
    for (int row = 0; row < topLevelItemCount(); ++row) {
        Item* item = ItemAt(row);
        // Walks from the right so that no text is overwritten before it is copied. With 3 columns
        // and a new column 1, text 2 moves to 3, text 1 moves to 2, and column 1 is emptied.
        // alignments_ already holds the new format, so index i gives the shifted column its own
        // format.
        for (int i = count; i > column; --i) {
            item->setText(i, item->text(i - 1));
            item->setTextAlignment(i, AlignmentOf(alignments_[i]));
        }
        item->setText(column, QString());
    }
    // A negative width sizes the column to its contents.
    if (width >= 0) {
        setColumnWidth(column, width);
    } else {
        resizeColumnToContents(column);
    }
    return column;
}

bool CListCtrl::DeleteColumn(int column) {
    const int count = columnCount();
    if (column < 0 || column >= count) {
        return false;
    }
    for (int row = 0; row < topLevelItemCount(); ++row) {
        Item* item = ItemAt(row);
        // Texts shift left before the count drops, so setColumnCount removes only the last, now
        // duplicate, column. Deleting column 1 of 3 copies text 2 into column 1.
        for (int i = column; i + 1 < count; ++i) {
            item->setText(i, item->text(i + 1));
        }
    }
    QStringList headings;
    for (int i = 0; i < count; ++i) {
        if (i != column) {
            headings << headerItem()->text(i);
        }
    }
    alignments_.erase(alignments_.begin() + column);
    setColumnCount(count - 1);
    setHeaderLabels(headings);
    return true;
}

bool CListCtrl::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= columnCount()) {
        return false;
    }
    setColumnWidth(column, width);
    return true;
}

void CListCtrl::WidenColumnToContents(int column) {
    if (column < 0 || column >= columnCount()) {
        return;
    }
    // A hidden header adds nothing to the wanted width. The column is only ever widened, never
    // narrowed.
    const int heading = header()->isHidden() ? 0 : header()->sectionSizeHint(column);
    const int wanted = std::max(heading, sizeHintForColumn(column));
    if (wanted > columnWidth(column)) {
        setColumnWidth(column, wanted);
    }
}

int CListCtrl::WidthForColumns() const {
    // Counts both frame edges and a vertical scroll bar, whether or not the scroll bar is showing.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < columnCount(); ++column) {
        width += columnWidth(column);
    }
    return width;
}

int CListCtrl::InsertItem(int row, const CString& text) {
    const int count = topLevelItemCount();
    // A negative or too large row appends.
    row = row < 0 || row > count ? count : row;
    auto* item = new Item;
    item->setText(0, ToQString(text));
    // Left is the item's default alignment, so only other formats are set.
    for (size_t column = 0; column < alignments_.size(); ++column) {
        if (alignments_[column] != LVCFMT_LEFT) {
            item->setTextAlignment(static_cast<int>(column), AlignmentOf(alignments_[column]));
        }
    }
    const bool checkBoxes = (styles_ & LVS_EX_CHECKBOXES) != 0;
    // The box is set while the item is still outside the tree, and it is reported once by the
    // Notify below.
    if (checkBoxes) {
        item->setCheckState(0, Qt::Unchecked);
    }
    insertTopLevelItem(row, item);
    if (checkBoxes) {
        Notify(item); // state image none -> 1
    }
    return row;
}

bool CListCtrl::DeleteItem(int row) {
    Item* item = ItemAt(row);
    if (item == nullptr) {
        return false;
    }
    // Taken out of the tree first, so that the tree's signals never see a half-destroyed item.
    quiet_ = true;
    delete takeTopLevelItem(row);
    quiet_ = false;
    Resynchronise();
    return true;
}

bool CListCtrl::DeleteAllItems() {
    // No reports for the removed rows and no resynchronising, since no row is left.
    quiet_ = true;
    clear();
    quiet_ = false;
    return true;
}

bool CListCtrl::SetItemText(int row, int column, const CString& text) {
    Item* item = ItemAt(row);
    if (item == nullptr || column < 0 || column >= columnCount()) {
        return false;
    }
    item->setText(column, ToQString(text));
    return true;
}

CString CListCtrl::GetItemText(int row, int column) const {
    const Item* item = ItemAt(row);
    return item != nullptr ? FromQString(item->text(column)) : CString();
}

bool CListCtrl::SetItemData(int row, std::uintptr_t value) {
    Item* item = ItemAt(row);
    if (item == nullptr) {
        return false;
    }
    item->data = value;
    return true;
}

std::uintptr_t CListCtrl::GetItemData(int row) const {
    const Item* item = ItemAt(row);
    return item != nullptr ? item->data : 0;
}

bool CListCtrl::GetCheck(int row) const {
    const Item* item = ItemAt(row);
    return item != nullptr && item->checkState(0) == Qt::Checked;
}

bool CListCtrl::SetCheck(int row, bool check) {
    Item* item = ItemAt(row);
    // Without the check-box style the row has no box and the call fails. With the style, the
    // change is reported through the itemChanged handler.
    if (item == nullptr || (styles_ & LVS_EX_CHECKBOXES) == 0) {
        return false;
    }
    item->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
    return true;
}

unsigned CListCtrl::GetItemState(int row, unsigned mask) const {
    const Item* item = ItemAt(row);
    return item != nullptr ? CurrentState(item) & mask : 0;
}

bool CListCtrl::SetItemState(int row, unsigned state, unsigned mask) {
    // -1 applies the same state to every row, one call per row, and always succeeds.
    if (row == -1) {
        for (int i = 0; i < topLevelItemCount(); ++i) {
            SetItemState(i, state, mask);
        }
        return true;
    }
    Item* item = ItemAt(row);
    if (item == nullptr) {
        return false;
    }
    const QModelIndex index = indexFromItem(item);
    if ((mask & LVIS_SELECTED) != 0) {
        // Select or Deselect touches only this row, so other rows keep their selection; the change
        // is reported through the selection handler.
        selectionModel()->select(index,
                                 ((state & LVIS_SELECTED) != 0 ? QItemSelectionModel::Select
                                                               : QItemSelectionModel::Deselect) |
                                     QItemSelectionModel::Rows);
    }
    if ((mask & LVIS_FOCUSED) != 0) {
        // Focus moves without touching the selection. Clearing focus has an effect only when this
        // row is current.
        if ((state & LVIS_FOCUSED) != 0) {
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        } else if (selectionModel()->currentIndex().row() == row) {
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
    }
    if ((mask & LVIS_STATEIMAGEMASK) != 0 && (styles_ & LVS_EX_CHECKBOXES) != 0) {
        // State image 2 checks the box; any other image in the masked state, including none,
        // unchecks it.
        item->setCheckState(0, (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2)
                                   ? Qt::Checked
                                   : Qt::Unchecked);
    }
    return true;
}

int CListCtrl::GetSelectedCount() const {
    return static_cast<int>(selectionModel()->selectedRows().size());
}

std::vector<int> CListCtrl::GetSelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    // selectedRows lists rows in selection order, so they are sorted ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    const int row = GetNextItem(-1, LVNI_SELECTED);
    // A POSITION is the row plus one, so 0 can mean there are no more rows.
    return row < 0 ? 0 : row + 1;
}

// Returns the row that position names and advances position to the next selected row. With rows 2
// and 5 selected, the first position is 3; the calls return 2 and then 5, leaving position at 6
// and then 0.
int CListCtrl::GetNextSelectedItem(POSITION& position) const {
    const int row = static_cast<int>(position) - 1;
    const int next = GetNextItem(row, LVNI_SELECTED);
    position = next < 0 ? 0 : next + 1;
    return row;
}

int CListCtrl::GetNextItem(int start, unsigned flags) const {
    // A start below -1 also begins at row 0. A row matches when its selected and focused bits,
    // kept by flags, equal the two low bits of flags.
    for (int row = std::max(start + 1, 0); row < topLevelItemCount(); ++row) {
        if ((GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED) & flags) == (flags & 3)) {
            return row;
        }
    }
    return -1;
}

bool CListCtrl::EnsureVisible(int row, bool) {
    Item* item = ItemAt(row);
    if (item == nullptr) {
        return false;
    }
    // The second argument is ignored; scrollToItem alone decides the scroll.
    scrollToItem(item);
    return true;
}

// The callback gets the row and fills the text and background colours, returning true to have them
// used. It is called only for unselected rows, while they are painted.
void CListCtrl::SetRowColors(std::function<bool(int, COLORREF&, COLORREF&)> colors) {
    rowColors_ = std::move(colors);
    viewport()->update();
}

void CListCtrl::SetSortArrow(int column, bool ascending) {
    // A negative column hides the arrow.
    header()->setSortIndicatorShown(column >= 0);
    header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CListCtrl::SortItems(const std::function<int(std::uintptr_t, std::uintptr_t)>& compare) {
    // Rows are remembered as items, since their numbers change in the sort.
    std::vector<Item*> selected;
    for (const int row : GetSelectedRows()) {
        selected.push_back(ItemAt(row));
    }
    const QModelIndex current = selectionModel()->currentIndex();
    Item* focused = current.isValid() ? ItemAt(current.row()) : nullptr;

    // Quiet throughout: each item keeps its own reportedState, and selection and focus are put
    // back on the same items, so the states already reported stay true.
    quiet_ = true;
    QList<QTreeWidgetItem*> items = invisibleRootItem()->takeChildren();
    // stable_sort keeps rows that compare equal in their old order. Only each row's data is
    // compared, and a negative result puts a first.
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return compare(static_cast<Item*>(a)->data, static_cast<Item*>(b)->data) < 0;
    });
    addTopLevelItems(items);
    QItemSelection selection;
    for (Item* item : selected) {
        const QModelIndex index = indexFromItem(item);
        selection.select(index, index);
    }
    // ClearAndSelect drops any selection left after re-adding and selects exactly the remembered
    // items.
    selectionModel()->select(selection,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (focused != nullptr) {
        selectionModel()->setCurrentIndex(indexFromItem(focused), QItemSelectionModel::NoUpdate);
    }
    quiet_ = false;
}

void CListCtrl::keyPressEvent(QKeyEvent* event) {
    // Return and Enter are announced before the tree handles the key, and the key is still passed
    // on.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit returnPressed();
    }
    QTreeWidget::keyPressEvent(event);
}

void CListCtrl::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // A press on the current row emits itemChanging with equal old and new states before the tree
    // acts on the press; no itemChanged follows from here.
    if (index.isValid() && index.row() == selectionModel()->currentIndex().row()) {
        Item* item = ItemAt(index.row());
        const unsigned state = CurrentState(item);
        emit itemChanging({index.row(), 0, state, state, LVIF_STATE, item->data});
    }
    QTreeWidget::mousePressEvent(event);
    // The right-click signal follows the base handling, so the pressed row is already selected. -1
    // means the press missed every row.
    if (event->button() == Qt::RightButton) {
        emit rowRightClicked(index.isValid() ? index.row() : -1, event->globalPosition().toPoint());
    }
}

void CListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // The double-click is reported after the tree's own handling, only for the left button, with
    // -1 for empty space.
    QTreeWidget::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        emit rowDoubleClicked(index.isValid() ? index.row() : -1);
    }
}

void CListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    QStyleOptionViewItem rowOption(option);
    COLORREF text = 0;
    COLORREF back = 0;
    // Selected rows keep the palette's selection colours. The background is filled first so that
    // parts the delegate leaves unpainted show it too.
    if (rowColors_ && !selectionModel()->isSelected(index) && rowColors_(index.row(), text, back)) {
        painter->fillRect(option.rect, ToQColor(back));
        rowOption.palette.setColor(QPalette::Text, ToQColor(text));
        rowOption.palette.setColor(QPalette::Base, ToQColor(back));
        rowOption.palette.setColor(QPalette::AlternateBase, ToQColor(back));
    }
    QTreeWidget::drawRow(painter, rowOption, index);
    if ((styles_ & LVS_EX_GRIDLINES) != 0) {
        painter->save();
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        for (int column = 0; column < columnCount(); ++column) {
            // Each column's right edge is its viewport position plus its width minus one, so the
            // lines follow horizontal scrolling.
            const int x = columnViewportPosition(column) + columnWidth(column) - 1;
            painter->drawLine(x, option.rect.top(), x, option.rect.bottom());
        }
        painter->restore();
    }
}

bool CListCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == header()->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton) {
            const int column = header()->logicalIndexAt(press->position().toPoint());
            if (column >= 0) {
                emit headerClicked(column, press->button());
            }
        }
    }
    // The event is never consumed here, so the header still handles the press.
    return QTreeWidget::eventFilter(watched, event);
}
