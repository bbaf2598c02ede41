/*
 * Gives the owner-data list a flat model that stores only a row count, a heading and an alignment,
 * and asks the caller's text source for a row's text each time the view wants it. The delegate
 * gives every row the font's line height plus padding and hands each cell's text, alignment and
 * selected flag to the cell painter, or draws it the standard way when none is set. Key presses
 * and mouse presses compare the current row with reportedFocus_ and emit itemChanged only when the
 * row differs; a model reset clears reportedFocus_.
 */
#include "platform/ui/widgets/OwnerDataList.h"

#include "platform/ui/text/WidgetText.h"

#include <algorithm>

#include <QAbstractListModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Space above and below a row's text.
constexpr int kRowPadding = 4;

} // namespace

// The count-and-callback model: texts are asked for row by row as the view draws.
class COwnerDataList::Model : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // A valid parent is a row, and rows have no children, so the model stays one level deep.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }
    // Alignment is answered for any index. Text comes only for the display role, with a source set
    // and a row in [0, count), so a row past a shrunk count never reaches the source.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::TextAlignmentRole) {
            return static_cast<int>(alignment_);
        }
        if (role != Qt::DisplayRole || !source_ || index.row() < 0 || index.row() >= count_) {
            return {};
        }
        return ToQString(source_(index.row()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            return heading_;
        }
        return {};
    }

    // A negative count becomes 0. A reset drops the scroll position, current row and selection.
    // With keepPosition, only the difference is signalled at the end, so the view keeps what still
    // exists: going from 10 to 7 removes rows 7 to 9, and an equal count signals nothing.
    void SetCount(int count, bool keepPosition) {
        count = std::max(0, count);
        if (!keepPosition) {
            beginResetModel();
            count_ = count;
            endResetModel();
        } else if (count > count_) {
            beginInsertRows({}, count_, count - 1);
            count_ = count;
            endInsertRows();
        } else if (count < count_) {
            beginRemoveRows({}, count, count_ - 1);
            count_ = count;
            endRemoveRows();
        }
    }
    int Count() const { return count_; }

    TextSource source_;
    QString heading_;
    Qt::Alignment alignment_ = Qt::AlignLeft;

private:
    int count_ = 0;
};

// Draws cells with the list's painter; every row is one line of the font high.
class COwnerDataList::Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height depends on the font, not the text, so with uniform row heights no text is fetched
    // for layout. GetCountPerPage divides by the same sum.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), option.fontMetrics.height() + kRowPadding};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!painter_) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The alignment comes from the model's TextAlignmentRole, the one set by InsertColumn.
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        painter_(*painter, option.rect, index.data(Qt::DisplayRole).toString(),
                 Qt::Alignment(alignment.toInt()), option.state & QStyle::State_Selected);
    }

    CellPainter painter_;
};

// Uniform rows and per-item scrolling make the vertical scroll bar's value a row index, which
// EnsureVisible and GetTopIndex read directly.
COwnerDataList::COwnerDataList(QWidget* parent) : QTreeView(parent), model_(new Model(this)) {
    setModel(model_);
    setItemDelegate(new Delegate(this));
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    header()->setStretchLastSection(false);
    // After a reset the old reported row means nothing, so the next row the user picks is reported
    // even if it has the same number.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { reportedFocus_ = -1; });
}

COwnerDataList::~COwnerDataList() = default;

void COwnerDataList::SetTextSource(TextSource source) {
    model_->source_ = std::move(source);
    viewport()->update();
}

void COwnerDataList::SetCellPainter(CellPainter painter) {
    static_cast<Delegate*>(itemDelegate())->painter_ = std::move(painter);
    viewport()->update();
}

void COwnerDataList::SetItemCount(int count, bool keepPosition) {
    model_->SetCount(count, keepPosition);
    // A reported row that is at or past the new count is forgotten, so reaching it again after
    // rows come back is reported.
    if (reportedFocus_ >= model_->Count()) {
        reportedFocus_ = -1;
    }
}

int COwnerDataList::GetItemCount() const {
    return model_->Count();
}

int COwnerDataList::InsertColumn(int column, const CString& heading, int format, int width) {
    if (column != 0) {
        return -1;
    }
    model_->heading_ = ToQString(heading);
    model_->alignment_ = format == LVCFMT_RIGHT    ? Qt::AlignRight
                         : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                   : Qt::AlignLeft;
    if (width >= 0) {
        setColumnWidth(0, width);
    }
    return 0;
}

bool COwnerDataList::SetColumnWidth(int column, int width) {
    if (column != 0 || width < 0) {
        return false;
    }
    setColumnWidth(0, width);
    return true;
}

bool COwnerDataList::EnsureVisible(int row, bool partialOk) {
    if (row < 0 || row >= model_->Count()) {
        return false;
    }
    // The scroll position counts rows: the row's place is known without searching the view's
    // items, which a jump across 100,000 rows would walk.
    executeDelayedItemsLayout();
    // With top 40 and 10 whole rows, row 35 scrolls to 35 and row 55 scrolls to 46, leaving it as
    // the last whole row. Row 50 is only partly shown: it scrolls to 41 unless partialOk is set.
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value();
    const int whole = GetCountPerPage();
    if (row < top) {
        bar->setValue(row);
    } else if (row >= top + whole + (partialOk ? 1 : 0)) {
        bar->setValue(row - whole + 1);
    }
    return true;
}

int COwnerDataList::GetCountPerPage() const {
    // A 200-pixel viewport with a 16-pixel font fits 200 / 20 = 10 rows. The minimum of 1 keeps a
    // viewport shorter than one row counting as one.
    const int rowHeight = fontMetrics().height() + kRowPadding;
    return std::max(1, viewport()->height() / rowHeight);
}

int COwnerDataList::GetTopIndex() const {
    return model_->Count() > 0 ? verticalScrollBar()->value() : 0;
}

void COwnerDataList::RedrawVisibleItems() {
    viewport()->update();
}

// The report has an old state of 0, with the sub-item and data left at 0. Repeated presses on one
// row report it once.
void COwnerDataList::ReportUserFocus() {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.row() == reportedFocus_) {
        return;
    }
    reportedFocus_ = current.row();
    NMLISTVIEW change{};
    change.iItem = current.row();
    change.uNewState = LVIS_FOCUSED | (selectionModel()->isSelected(current) ? LVIS_SELECTED : 0U);
    change.uChanged = LVIF_STATE;
    emit itemChanged(change);
}

void COwnerDataList::keyPressEvent(QKeyEvent* event) {
    // Only a key that moves the current row reports it, not one that merely scrolls or types.
    const QPersistentModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    if (currentIndex() != before) {
        ReportUserFocus();
    }
}

void COwnerDataList::mousePressEvent(QMouseEvent* event) {
    // The base handler moves the current row first. A press below the rows is not reported.
    QTreeView::mousePressEvent(event);
    if (indexAt(event->position().toPoint()).isValid()) {
        ReportUserFocus();
    }
}

void COwnerDataList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // The base handling runs for every button; only a left double-click on a row emits
    // rowDoubleClicked.
    if (index.isValid() && event->button() == Qt::LeftButton) {
        emit rowDoubleClicked(index.row());
    }
}
