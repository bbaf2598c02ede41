/*
 * Checks PaintTextPage against a QTextDocument laid out in 300 by 200 pages with a zero root-frame
 * margin, painting one page at a time through the document's layout. The first test paints onto an
 * image taller than the page and expects ink in the body and nothing in the strip below it. The
 * second test paints onto a device that records where each text item lands, and expects every
 * baseline to fall inside the body and every line to be drawn exactly once across all pages.
 */
#include "analysis/views/TextPages.h"

#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>
#include <gtest/gtest.h>

namespace {

// Whether the rows from..to of the image are all white.
bool White(const QImage& image, int from, int to) {
    // Scans the half-open rows [from, to) across the full width; an empty range, where from >= to,
    // counts as white.
    for (int y = from; y < to; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                return false;
            }
        }
    }
    return true;
}

TEST(TextPagesTest, APageShowsItsOwnLinesAndNothingBelowItsBody) {
    // One long paragraph that runs over several pages.
    QTextDocument document;
    // Two thousand copies of a five-character word make one paragraph far longer than a 300x200
    // page, which the assertion below requires to fill at least three pages.
    document.setPlainText(QString("word ").repeated(2000));
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    // With no margin the text starts at the body's top-left corner, and no margin space sits
    // inside the page.
    frame.setMargin(0);
    document.rootFrame()->setFrameFormat(frame);
    const QSizeF body(300, 200);
    document.setPageSize(body);
    ASSERT_GT(document.pageCount(), 2);

    // The page is painted on an image taller than the body: the strip below stands for the
    // bottom margin.
    constexpr int kMargin = 100;
    // Only the first two pages are checked; both are full pages of the same paragraph, so their
    // body rows must hold ink.
    for (int page = 0; page < 2; ++page) {
        QImage image(static_cast<int>(body.width()), static_cast<int>(body.height()) + kMargin,
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintTextPage(painter, *document.documentLayout(), body, page);
        painter.end();
        // Rows 0 to 199 must carry a non-white pixel. Rows 200 to 299 must stay white, which fails
        // if the next page's lines spill below the body.
        EXPECT_FALSE(White(image, 0, static_cast<int>(body.height()))) << page;
        EXPECT_TRUE(White(image, static_cast<int>(body.height()), image.height())) << page;
    }
}

// A device that records where text is drawn, whatever the clip: what a PDF keeps.
class TextRecorder : public QPaintDevice, public QPaintEngine {
public:
    // Declares every feature, so QPainter is not expected to emulate any of them before the engine
    // sees the drawing.
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // The device is its own engine; const_cast is needed because paintEngine() is const.
    QPaintEngine* paintEngine() const override { return const_cast<TextRecorder*>(this); }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Keeps only the world transform, so drawTextItem can report device coordinates; every other
    // state change is dropped.
    void updateState(const QPaintEngineState& changed) override {
        if (changed.state() & QPaintEngine::DirtyTransform) {
            transform_ = changed.transform();
        }
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // Records the baseline after the current transform. For example, y = 215 under translate(0,
    // -200) is recorded as 15.
    void drawTextItem(const QPointF& at, const QTextItem&) override {
        baselines.push_back(transform_.map(at).y());
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<qreal> baselines;

protected:
    // Reports a 1000x1000 device at 96 dpi, larger than a 300x200 page, with no pixel-ratio
    // scaling; unlisted metrics read as 0.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QTransform transform_;
};

TEST(TextPagesTest, EachLineIsDrawnOnOnePageOnly) {
    // Many short paragraphs: lines end exactly where the next page's first line starts.
    QTextDocument document;
    // Ending each of the 200 lines with a newline leaves a 201st, empty block, which draws
    // nothing; hence the total below is blockCount() - 1.
    document.setPlainText(QString("line of text\n").repeated(200));
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setMargin(0);
    document.rootFrame()->setFrameFormat(frame);
    const QSizeF body(300, 200);
    document.setPageSize(body);
    const int pages = document.pageCount();
    ASSERT_GT(pages, 2);

    size_t drawn = 0;
    // Every page is painted, including the last, partial one, so each line's appearances are
    // counted over the whole document.
    for (int page = 0; page < pages; ++page) {
        TextRecorder recorder;
        QPainter painter(&recorder);
        PaintTextPage(painter, *document.documentLayout(), body, page);
        painter.end();
        for (const qreal baseline : recorder.baselines) {
            // A baseline must lie in (0, 200]: a line painted on a page it does not belong to
            // would land outside this range.
            EXPECT_GT(baseline, 0) << page;
            EXPECT_LE(baseline, body.height()) << page;
        }
        drawn += recorder.baselines.size();
    }
    // Each non-empty block is one short line, so one text item per block means no line was skipped
    // or drawn twice.
    EXPECT_EQ(drawn, static_cast<size_t>(document.blockCount() - 1));
}

} // namespace
