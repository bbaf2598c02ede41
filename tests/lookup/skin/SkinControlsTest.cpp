/*
 * Checks the skinned widgets by painting them and reading back pixels. It covers CIconButton's
 * icon placement, press shift and hover; CSkinTab's bitmaps and mouse handling; the list cell
 * painter and frame; CImageCombo's command images; and CSplitterBar's dragging. Most tests put
 * widgets on a Panel whose green background shows wherever a widget paints nothing, so a kGreen
 * pixel means transparency. Where hover or drags matter, the widgets are shown and mouse input
 * goes through QTest.
 */
#include "lookup/skin/IconButton.h"
#include "lookup/skin/ImageCombo.h"
#include "lookup/skin/LookAndFeel.h"
#include "lookup/skin/SkinListCtrl.h"
#include "lookup/skin/SkinTab.h"
#include "lookup/skin/SplitterBar.h"
#include "platform/base/files/WholeFile.h"
#include "platform/ui/widgets/DialogItem.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QRgb kRed = qRgb(220, 20, 20);
const QRgb kGreen = qRgb(20, 200, 20);

QImage Filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A panel filled green behind its controls.
struct Panel {
    // Auto-filling the Window role is what lets the green show through the transparent parts of
    // child widgets.
    Panel() {
        widget.resize(120, 100);
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, QColor(kGreen));
        widget.setPalette(palette);
        widget.setAutoFillBackground(true);
    }
    // The grab is converted to RGB32 so its pixels compare directly with qRgb values.
    QImage Grab() { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QWidget widget;
};

TEST(IconButtonTest, IconsSitCentredOrBesideTheTextAndShiftWhenPressed) {
    Panel panel;
    auto* button = new CIconButton(&panel.widget);
    button->setGeometry(0, 0, 30, 30);
    button->SetIcon(Filled(16, 16, kRed));
    // (30 − 16)/2 = 7, so the 16-pixel icon covers columns 7 to 22, and column 23 shows the button
    // face.
    EXPECT_EQ(panel.Grab().pixel(7, 15), kRed); // centred: 7 to 22
    EXPECT_EQ(panel.Grab().pixel(23, 15), qRgb(240, 240, 240));
    // Pressed, the icon shifts right by one pixel: column 7 loses the red and column 23 gains it.
    button->setDown(true);
    EXPECT_NE(panel.Grab().pixel(7, 15), kRed);
    EXPECT_EQ(panel.Grab().pixel(23, 15), kRed);
    button->setDown(false);
    button->setText(QStringLiteral("查找"));
    // With text, the icon moves to the left side, 3 pixels in.
    EXPECT_EQ(panel.Grab().pixel(3, 15), kRed); // 3 pixels in, beside the text
    // After DrawTransparent and CaptureBackground, the panel's green shows where the button face
    // was painted.
    button->DrawTransparent();
    EXPECT_TRUE(button->CaptureBackground());
    EXPECT_EQ(panel.Grab().pixel(28, 2), kGreen);
}

TEST(IconButtonTest, HoverFollowsTheCursorAndADoubleClickIsTwoClicks) {
    Panel panel;
    auto* button = new CIconButton(&panel.widget);
    button->setGeometry(10, 10, 30, 30);
    panel.widget.show();
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::mouseMove(button, QPoint(5, 5));
    EXPECT_TRUE(button->IsHovered());
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    // Leaving while the button is held clears hover, and coming back restores it. The release
    // inside still counts as one click.
    QTest::mouseMove(button, QPoint(50, 5));
    EXPECT_FALSE(button->IsHovered());
    QTest::mouseMove(button, QPoint(6, 5));
    EXPECT_TRUE(button->IsHovered());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(6, 5));
    EXPECT_EQ(clicks.count(), 1);
    // A double click as a window delivers it: press, release, double click, release.
    const QPointF at(6, 5);
    const QPointF global = button->mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    }
    EXPECT_EQ(clicks.count(), 3);
}

class SkinTabTest : public ::testing::Test {
protected:
    // Writes a 20×20 BMP whose left 8 columns are magenta and the rest the given colour, then
    // returns its path.
    CString WriteTab(const std::string& name, QRgb colour) {
        QImage bitmap(20, 20, QImage::Format_RGB32);
        bitmap.fill(colour);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 8; ++x) {
                bitmap.setPixel(x, y, qRgb(255, 0, 255));
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        bitmap.save(&buffer, "BMP");
        const CString path(folder / name);
        EXPECT_TRUE(platform::WriteWholeFile(path, bytes.toStdString()).IsOk());
        return path;
    }

    void SetUp() override {
        tabs = new CSkinTab(&panel.widget);
        tabs->setGeometry(0, 0, 30, 90);
        // Two 30×40 tabs are stacked at y 0 and y 40 in a 90-high control, so rows 80 to 89 belong
        // to no tab.
        tabs->SetTabCount(2);
        tabs->SetTabRect(0, 0, 0, 30, 40);
        tabs->SetTabRect(1, 0, 40, 30, 80);
        const CString normal = WriteTab("normal.bmp", kRed);
        const CString hover = WriteTab("hover.bmp", qRgb(20, 20, 220));
        const CString selected = WriteTab("selected.bmp", qRgb(220, 220, 20));
        tabs->SetTabImages(0, normal, hover, selected);
        // Tab 1's selected bitmap does not exist.
        tabs->SetTabImages(1, normal, hover, CString(folder / "missing.bmp"));
        tabs->SetTransparent();
    }

    TemporaryFolder folder;
    Panel panel;
    CSkinTab* tabs = nullptr;
};

TEST_F(SkinTabTest, MagentaAndUncoveredPartsShowTheBackground) {
    const QImage image = panel.Grab();
    // x 12 falls in the coloured part, x 3 in the magenta columns, and x 25 past the bitmap's 20
    // columns.
    EXPECT_EQ(image.pixel(12, 5), kRed);
    EXPECT_EQ(image.pixel(3, 5), kGreen);  // magenta
    EXPECT_EQ(image.pixel(25, 5), kGreen); // right of the bitmap
    tabs->SetCurSel(0);
    EXPECT_EQ(panel.Grab().pixel(12, 5), qRgb(220, 220, 20));
    tabs->SetCurSel(1); // its selected bitmap is missing: the normal one stays under nothing
    EXPECT_EQ(panel.Grab().pixel(12, 45), kRed);
}

TEST_F(SkinTabTest, HoverAndSelectionFollowTheMouse) {
    panel.widget.show();
    QSignalSpy changed(tabs, &CSkinTab::tabChanged);
    QTest::mouseMove(tabs, QPoint(12, 45));
    EXPECT_EQ(tabs->GetHoverTab(), 1);
    QTest::mouseMove(tabs, QPoint(12, 85)); // below the tabs: the hover tab stays
    EXPECT_EQ(tabs->GetHoverTab(), 1);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(12, 45));
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_EQ(changed.count(), 0); // posted
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 1);
    // Clicking the already selected tab and setting the selection from code post no further
    // tabChanged.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(12, 45));
    tabs->SetCurSel(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(tabs, &leave);
    // Leaving the control clears the hover tab to -1.
    EXPECT_EQ(tabs->GetHoverTab(), -1);
}

TEST(SkinListCtrlTest, CellsAndFrameTakeTheListsColours) {
    QImage cell(60, 18, QImage::Format_RGB32);
    cell.fill(Qt::black);
    QPainter painter(&cell);
    // A selected cell is filled and gets a dotted focus rectangle along its top row.
    DrawSkinListCell(painter, cell.rect(), QStringLiteral("word"), Qt::AlignLeft, true);
    DrawSkinListCell(painter, QRect(0, 0, 60, 9).translated(0, 20), QString(), Qt::AlignLeft,
                     false);
    painter.end();
    // The fill shows near the right edge. The focus dots are counted across the top row, not
    // checked at fixed places.
    EXPECT_EQ(cell.pixel(58, 9), qRgb(204, 218, 241));
    int focusPixels = 0; // the dotted focus rectangle along the top
    for (int x = 0; x < cell.width(); ++x) {
        focusPixels += cell.pixel(x, 0) == qRgb(4, 123, 120);
    }
    EXPECT_GT(focusPixels, 10);

    CSkinListCtrl list;
    list.resize(100, 60);
    const QImage frame = list.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The list draws a grey frame on its outer edge.
    EXPECT_EQ(frame.pixel(0, 0), qRgb(211, 211, 211));
    EXPECT_EQ(frame.pixel(99, 30), qRgb(211, 211, 211));
}

TEST(ImageComboTest, ItemDataChoosesTheCommandImage) {
    // The image is 5000 plus the data's thousands: 1001 and 1999 give 5001, 2000 to 2999 give
    // 5002, and 3000 and above give 5003.
    const std::pair<unsigned, unsigned> cases[] = {{1001, 5001}, {1999, 5001}, {2000, 5002},
                                                   {2005, 5002}, {2999, 5002}, {3000, 5003},
                                                   {3002, 5003}};
    for (const auto& [data, image] : cases) {
        EXPECT_EQ(CImageCombo::CommandImageOf(data), image) << data;
    }
    CLookAndFeel look;
    // Image 5002 is red, so the item with data 2005 must paint red at its left.
    look.AddIcon(5002, Filled(16, 16, kRed));
    CImageCombo combo(look);
    combo.addItem(QStringLiteral("网页"));
    combo.SetItemData(0, 2005);
    QImage item(200, 18, QImage::Format_RGB32);
    QPainter painter(&item);
    QStyleOptionViewItem option;
    option.rect = item.rect();
    combo.itemDelegate()->paint(&painter, option, combo.model()->index(0, 0));
    painter.end();
    EXPECT_EQ(item.pixel(9, 9), kRed);
    EXPECT_EQ(combo.itemDelegate()->sizeHint(option, combo.model()->index(0, 0)).height(), 18);
    EXPECT_TRUE(combo.DropDownWindow());
}

class SplitterBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The parent is 300 wide. The left control spans 0 to 99, the 4-wide bar sits at 101, and
        // the right control starts at 106 with width 194, each a pixel apart.
        parent.resize(300, 100);
        const auto add = [this](int id, const QRect& rect) {
            auto* control = new QLabel(&parent);
            SetControlId(control, id);
            control->setGeometry(rect);
            return control;
        };
        left = add(1004, QRect(0, 0, 100, 100));
        bar = add(1002, QRect(101, 0, 4, 100));
        right = add(1209, QRect(106, 0, 194, 100));
        ASSERT_TRUE(splitter.Attach(&parent, 1002));
        // The minimum widths, left 30 and right 100, bound how far the bar can go.
        splitter.SetMinWidths(30, 100);
        splitter.AddLeftControl(1004);
        splitter.AddRightControl(1209);
        parent.show();
    }

    // Presses at the bar's middle and moves by each dx measured from the start. It ends with
    // Escape, or with a release at the last dx, which needs at least one move.
    void Drag(const std::vector<int>& moves, bool escape = false) {
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 50));
        for (const int dx : moves) {
            QTest::mouseMove(bar, QPoint(2 + dx, 50));
        }
        if (escape) {
            QTest::keyClick(bar, Qt::Key_Escape);
        } else {
            QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(2 + moves.back(), 50));
        }
    }

    QWidget parent;
    QWidget* left = nullptr;
    QWidget* bar = nullptr;
    QWidget* right = nullptr;
    CSplitterBar splitter;
};

TEST_F(SplitterBarTest, ADragMovesTheBarAndFitsTheControls) {
    QSignalSpy relayout(&splitter, &CSplitterBar::relayout);
    // Only the final position counts: 20 pixels move the bar from 101 to 121, widen the left
    // control to 120, and move the right one to 126 with width 174. relayout carries the shift 20
    // and the bar's id 1002.
    Drag({10, 20});
    EXPECT_EQ(bar->x(), 121);
    EXPECT_EQ(left->geometry(), QRect(0, 0, 120, 100));
    EXPECT_EQ(right->geometry(), QRect(126, 0, 174, 100));
    ASSERT_EQ(relayout.count(), 1);
    EXPECT_EQ(relayout[0][0].toInt(), 20);
    EXPECT_EQ(relayout[0][1].toInt(), 1002);
    EXPECT_FALSE(splitter.IsDragging());
}

TEST_F(SplitterBarTest, EscapeKeepsTheShiftAndADragBackChangesNothing) {
    QSignalSpy relayout(&splitter, &CSplitterBar::relayout);
    // Escape ends the drag but keeps the shift made so far, so the bar stays at 111.
    Drag({10}, true);
    EXPECT_EQ(bar->x(), 111);
    // Coming back to the start before the release moves nothing and emits no relayout, so the
    // count stays at the one from the escaped drag.
    Drag({10, 0});
    EXPECT_EQ(bar->x(), 111);
    EXPECT_EQ(relayout.count(), 1);
    // The 500-pixel move is clamped by the right control's minimum width.
    Drag({500});
    EXPECT_EQ(bar->x(), 196); // the right control keeps 100 pixels
}

TEST_F(SplitterBarTest, WithoutRoomThereIsNoDrag) {
    // 200 + 200 is more than the 300-pixel parent, so GetDragLimits finds no range and a press
    // starts no drag.
    splitter.SetMinWidths(200, 200);
    EXPECT_FALSE(splitter.GetDragLimits());
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 50));
    EXPECT_FALSE(splitter.IsDragging());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(2, 50));
    EXPECT_EQ(bar->x(), 101);
}

} // namespace
