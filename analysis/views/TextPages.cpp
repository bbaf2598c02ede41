#include "analysis/views/TextPages.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>

void PaintTextPage(QPainter& painter, QAbstractTextDocumentLayout& layout, QSizeF body, int page) {
    painter.save();
    painter.translate(0, -page * body.height());
    const QRectF bodyRect(0, page * body.height(), body.width(), body.height());
    // The layout skips the lines outside its clip, but draws a line that starts right at the
    // clip's bottom edge: the next page's first line. Half a device unit in from each edge keeps
    // every line on its own page only; the painter still cuts anything wider than the body.
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = bodyRect.adjusted(0, 0.5, 0, -0.5);
    painter.setClipRect(bodyRect);
    layout.draw(&painter, context);
    painter.restore();
}
