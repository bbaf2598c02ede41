// The source view's printing and print preview, at the view's margins, with the margin guides on
// the preview's pages.

#include "analysis/core/PrintMargins.h"
#include "analysis/views/SourceRichEditView.h"
#include "analysis/views/TextPages.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/services/UiServices.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <QTextFrame>

namespace {

// The margin guides of a preview page: dotted lines across the page at the four margins. The
// painter's origin is the corner of the area inside the margins; the guides are measured from the
// paper's corner.
void DrawMarginGuides(QPainter& painter, QPrinter& printer, const PrintMargins& margins) {
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QSizeF paperPoints = printer.pageLayout().fullRect(QPageLayout::Point).size();
    const MarginGuides guides =
        MarginGuidesFor(margins, static_cast<int>(paperPoints.width() * 20 + 0.5),
                        static_cast<int>(paperPoints.height() * 20 + 0.5), printer.logicalDpiX(),
                        printer.logicalDpiY());
    // Each guide runs from 0 to this many device units, across the whole page.
    constexpr int kGuideLength = 10000;
    painter.save();
    painter.translate(paper.left() - page.left(), paper.top() - page.top());
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    painter.drawLine(guides.left, 0, guides.left, kGuideLength);
    painter.drawLine(guides.right, 0, guides.right, kGuideLength);
    painter.drawLine(0, guides.top, kGuideLength, guides.top);
    painter.drawLine(0, guides.bottom, kGuideLength, guides.bottom);
    painter.restore();
}

// Prints the text inside the margins (twips), page by page through one painter, so that a
// preview's guides land on the pages they belong to.
void PrintPages(const QTextDocument& text, QPrinter& printer, const PrintMargins& margins,
                bool marginGuides) {
    printer.setPageMargins(QMarginsF(margins.left / 20.0, margins.top / 20.0, margins.right / 20.0,
                                     margins.bottom / 20.0),
                           QPageLayout::Point);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return;
    }
    const std::unique_ptr<QTextDocument> document(text.clone());
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    layout->setPaintDevice(&printer);
    QTextFrameFormat frame = document->rootFrame()->frameFormat();
    frame.setMargin(0);
    document->rootFrame()->setFrameFormat(frame);
    const QSizeF body = printer.pageRect(QPrinter::DevicePixel).size();
    document->setPageSize(body);
    const int pages = document->pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0) {
            printer.newPage();
        }
        PaintTextPage(painter, *layout, body, page);
        if (marginGuides) {
            DrawMarginGuides(painter, printer, margins);
        }
    }
}

} // namespace

PrintJob CSourceRichEditView::MakePrintJob(bool marginGuides) const {
    PrintJob job;
    job.title = GetDocument() ? GetDocument()->GetTitle() : CString();
    const QTextDocument* document = m_pBuffer->document();
    const PrintMargins margins{m_nMarginTwips, m_nMarginTwips, m_nMarginTwips, m_nMarginTwips};
    job.render = [document, margins, marginGuides](QPrinter& printer) {
        PrintPages(*document, printer, margins, marginGuides);
    };
    return job;
}

void CSourceRichEditView::OnFilePrint() {
    UiServices::Current().Print(this, MakePrintJob(false));
}

void CSourceRichEditView::OnFilePrintPreview() {
    UiServices::Current().PrintPreview(this, MakePrintJob(true));
}
