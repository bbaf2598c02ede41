#pragma once

#include <QSizeF>

class QAbstractTextDocumentLayout;
class QPainter;

// Paints one page of a text document that is laid out in pages of the given body size: the lines
// of that page and nothing else. A paragraph that runs over a page break has its later lines on
// the next page; they must not be painted below this page's body, into its bottom margin, not
// even as text cut away by the painter's clip (a PDF would keep it).
void PaintTextPage(QPainter& painter, QAbstractTextDocumentLayout& layout, QSizeF body, int page);
