#pragma once

#include "platform/ui/widgets/ListCtrl.h"

#include <QStyledItemDelegate>

class QFrame;
class QPainter;

// One cell of the look-up program's index lists: filled with its background, its text on one
// line 3 pixels from the left, aligned as its column; selected cells RGB(4, 123, 120) on
// RGB(204, 218, 241) with a focus rectangle, others black on white. Any view that draws such cells
// hands this function its painter, the cell's rectangle and its state.
void DrawSkinListCell(QPainter& painter, const QRect& rect, const QString& text,
                      Qt::Alignment alignment, bool selected);

// The frame of the look-up program's lists: 1 pixel of RGB(211, 211, 211).
void SetSkinListFrame(QFrame& list);

// The delegate that draws every cell of a view with DrawSkinListCell.
class SkinListCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// The report list of the look-up program: a 1-pixel frame of RGB(211, 211, 211) and its own cell
// colours.
class CSkinListCtrl : public CListCtrl {
    Q_OBJECT

public:
    explicit CSkinListCtrl(QWidget* parent = nullptr);
};
