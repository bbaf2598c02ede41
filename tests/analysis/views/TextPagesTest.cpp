#include "analysis/views/TextPages.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>
#include <gtest/gtest.h>

namespace {

// Whether the rows from..to of the image are all white.
bool White(const QImage& image, int from, int to) {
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
    document.setPlainText(QString("word ").repeated(2000));
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setMargin(0);
    document.rootFrame()->setFrameFormat(frame);
    const QSizeF body(300, 200);
    document.setPageSize(body);
    ASSERT_GT(document.pageCount(), 2);

    // The page is painted on an image taller than the body: the strip below stands for the
    // bottom margin.
    constexpr int kMargin = 100;
    for (int page = 0; page < 2; ++page) {
        QImage image(static_cast<int>(body.width()), static_cast<int>(body.height()) + kMargin,
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintTextPage(painter, *document.documentLayout(), body, page);
        painter.end();
        EXPECT_FALSE(White(image, 0, static_cast<int>(body.height()))) << page;
        EXPECT_TRUE(White(image, static_cast<int>(body.height()), image.height())) << page;
    }
}

} // namespace
