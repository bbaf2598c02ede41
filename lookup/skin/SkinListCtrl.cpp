/*
 * Paints list cells in the skin's colours and gives lists a thin grey box frame. The delegate
 * passes each model cell's text, alignment and selection state to DrawSkinListCell, and
 * CSkinListCtrl installs that delegate and the frame when it is constructed.
 */
#include "lookup/skin/SkinListCtrl.h"

#include <QFrame>
#include <QPainter>

namespace {

const QColor kSelectedText(4, 123, 120);
const QColor kSelectedBack(204, 218, 241);
const QColor kFrame(211, 211, 211);
constexpr int kTextInset = 3;

} // namespace

void DrawSkinListCell(QPainter& painter, const QRect& rect, const QString& text,
                      Qt::Alignment alignment, bool selected) {
    // Pen and brush are changed below; restore at the end hands the caller's painter back as it
    // was.
    painter.save();
    painter.fillRect(rect, selected ? kSelectedBack : QColor(Qt::white));
    painter.setPen(selected ? kSelectedText : QColor(Qt::black));
    // Only the horizontal bits of the column's alignment are kept, and with none set the text goes
    // left. Text is always centred vertically on one line.
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    painter.drawText(
        rect.adjusted(kTextInset, 0, 0, 0),
        (horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine, text);
    if (selected) {
        QPen focus(kSelectedText);
        focus.setStyle(Qt::DotLine);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        // Shrinking by one pixel keeps the dotted outline inside the cell, since a rectangle drawn
        // with a one-pixel pen covers one pixel more on the right and bottom.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

void SkinListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // A model that gives no alignment for the cell gets left-aligned text.
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    DrawSkinListCell(*painter, option.rect, index.data(Qt::DisplayRole).toString(),
                     alignment.isValid() ? Qt::Alignment(alignment.toInt()) : Qt::AlignLeft,
                     option.state & QStyle::State_Selected);
}

void SetSkinListFrame(QFrame& list) {
    list.setFrameShape(QFrame::Box);
    list.setFrameShadow(QFrame::Plain);
    list.setLineWidth(1);
    QPalette frame = list.palette();
    frame.setColor(QPalette::WindowText, kFrame);
    list.setPalette(frame);
}

CSkinListCtrl::CSkinListCtrl(QWidget* parent) : CListCtrl(parent) {
    setItemDelegate(new SkinListCellDelegate(this));
    SetSkinListFrame(*this);
}
