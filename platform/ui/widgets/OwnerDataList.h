#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/widgets/ListCtrl.h"

#include <functional>

#include <QTreeView>

class QPainter;

// A report list that holds no rows: it shows a count of rows in one column without a header and
// asks for a row's text only when it draws that row (an owner-data list). Setting the count reads
// nothing; rows have one height, so no row is measured. Single selection, whole rows.
//
// A change of the focused row that the user makes with the mouse or the keys is reported as
// itemChanged with LVIS_FOCUSED in the new state; the focus the view gives itself when it is
// tabbed into, and changes made by code, are not reported.
class COwnerDataList : public QTreeView {
    Q_OBJECT

public:
    // The text of a row in [0, count); called while the row is drawn, so it must not wait long
    // or run an event loop.
    using TextSource = std::function<CString(int row)>;
    // Draws one cell: its rectangle, text, alignment and whether its row is selected.
    using CellPainter =
        std::function<void(QPainter& painter, const QRect& rect, const QString& text,
                           Qt::Alignment alignment, bool selected)>;

    explicit COwnerDataList(QWidget* parent = nullptr);
    ~COwnerDataList() override;

    void SetTextSource(TextSource source);
    void SetCellPainter(CellPainter painter);

    // A new count: the view starts again at the top with nothing selected. With keepPosition, rows
    // are added or taken at the end and the scroll position, focus and selection stay where they
    // still exist.
    void SetItemCount(int count, bool keepPosition = false);
    int GetItemCount() const;
    // The one column (0), its heading and alignment; no header is shown.
    int InsertColumn(int column, const CString& heading, int format = LVCFMT_LEFT, int width = -1);
    bool SetColumnWidth(int column, int width);
    // Scrolls the least needed to show the row; false for a row outside the list.
    bool EnsureVisible(int row, bool partialOk = false);
    // Rows that fit whole in the view.
    int GetCountPerPage() const;
    // The first row shown, 0 for an empty list.
    int GetTopIndex() const;
    // Draws the rows shown again, asking for their texts anew.
    void RedrawVisibleItems();

signals:
    void itemChanged(const NMLISTVIEW& change);
    void rowDoubleClicked(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class Model;
    class Delegate;
    // Reports the current row when the user moved the focus to it.
    void ReportUserFocus();

    Model* model_;
    int reportedFocus_ = -1; // the focused row last reported
};
