#include "analysis/views/TextPages.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>

void PaintTextPage(QPainter& painter, QAbstractTextDocumentLayout& layout, QSizeF body, int page) {
    painter.save();
    painter.translate(0, -page * body.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, page * body.height(), body.width(), body.height());
    // The layout skips whole paragraphs outside the clip only; the painter cuts the lines.
    painter.setClipRect(context.clip);
    layout.draw(&painter, context);
    painter.restore();
}
