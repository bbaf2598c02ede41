/*
 * Tests of CCoolMenu, which restyles QMenus to draw with a CLookAndFeel's colours, fonts and
 * icons. The fixture adds two 16x16 icons: 5001 first, red, used as the check image, and 5002,
 * blue. Actions carry their command id as object name, so an action named 5002 draws that icon.
 * Tests grab the painted menu and compare pixels at offsets within item rectangles, or compare
 * item widths with font metrics. The last test checks how the profile's CoolMenuEnable value
 * governs conversion.
 */
#include "lookup/skin/CoolMenu.h"

#include "lookup/skin/LookAndFeel.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/app/AppProfile.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TextHelpers.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyleOptionMenuItem>
#include <gtest/gtest.h>

namespace {

class CoolMenuTest : public ::testing::Test {
protected:
    CoolMenuTest() {
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(QColor(200, 20, 20));
        look.AddIcon(5001, picture); // the check image, index 0
        picture.fill(QColor(20, 20, 200));
        look.AddIcon(5002, picture);
    }

    QAction* Add(QMenu& menu, const QString& text, unsigned id) {
        QAction* action = menu.addAction(text);
        action->setObjectName(QString::number(id));
        return action;
    }

    // The menu as it paints itself.
    static QImage Grab(QMenu& menu) {
        menu.adjustSize();
        return menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QColor Colour(CLookAndFeel::Colour colour) const { return ToQColor(look.GetColour(colour)); }

    CLookAndFeel look;
    CCoolMenu menus{look};
};

TEST_F(CoolMenuTest, ItemsMeasureAndDrawAsTheFlatStyleSays) {
    QMenu menu;
    QAction* plain = Add(menu, QStringLiteral("Plain"), 7000);
    QAction* withImage = Add(menu, QStringLiteral("Image"), 5002);
    menu.addSeparator();
    QAction* checked = Add(menu, QStringLiteral("Checked"), 7001);
    checked->setCheckable(true);
    checked->setChecked(true);
    QAction* grayed = Add(menu, QStringLiteral("Grayed"), 5002);
    grayed->setEnabled(false);
    QAction* tabbed = Add(menu, QStringLiteral("Tab\tCtrl+T"), 7002);
    menu.setDefaultAction(tabbed);
    ASSERT_TRUE(menus.ConvertMenu(&menu));
    // Converting the same menu twice must succeed and change nothing.
    ASSERT_TRUE(menus.ConvertMenu(&menu)); // twice changes nothing
    EXPECT_EQ(menu.style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, &menu), 1);

    menu.setActiveAction(plain);
    const QImage image = Grab(menu);
    const QRect plainRect = menu.actionGeometry(plain);
    // Plain items are 23 pixels high and separators 2.
    EXPECT_EQ(plainRect.height(), 23);
    EXPECT_EQ(menu.actionGeometry(menu.actions()[2]).height(), 2);
    // The frame around the menu, then the selected item's border and fill.
    EXPECT_EQ(image.pixelColor(0, 0), Colour(CLookAndFeel::Disabled));
    EXPECT_EQ(image.pixelColor(plainRect.topLeft() + QPoint(1, 1)), Colour(CLookAndFeel::Border));
    EXPECT_EQ(image.pixelColor(plainRect.topLeft() + QPoint(2, 2)),
              Colour(CLookAndFeel::BackSelected));
    // An item not selected: the margin column, then the back.
    const QRect imageRect = menu.actionGeometry(withImage);
    EXPECT_EQ(image.pixelColor(imageRect.topLeft() + QPoint(1, 1)), Colour(CLookAndFeel::Margin));
    EXPECT_EQ(image.pixelColor(imageRect.topLeft() + QPoint(26, 1)),
              Colour(CLookAndFeel::BackNormal));
    // Its image at (4, 4), blended 25 % with the margin colour.
    EXPECT_NE(image.pixelColor(imageRect.topLeft() + QPoint(8, 8)), Colour(CLookAndFeel::Margin));
    // The separator's line at y 1 from x 32.
    const QRect separator = menu.actionGeometry(menu.actions()[2]);
    EXPECT_EQ(image.pixelColor(separator.topLeft() + QPoint(40, 1)),
              Colour(CLookAndFeel::Disabled));
    EXPECT_NE(image.pixelColor(separator.topLeft() + QPoint(20, 1)),
              Colour(CLookAndFeel::Disabled));
    // The checked item without an image of its own: a framed box with the check image.
    const QRect checkedRect = menu.actionGeometry(checked);
    EXPECT_EQ(image.pixelColor(checkedRect.topLeft() + QPoint(2, 2)), Colour(CLookAndFeel::Border));
    // The checked item has no icon, so it shows the unblended red check image.
    EXPECT_EQ(image.pixelColor(checkedRect.topLeft() + QPoint(8, 8)), QColor(200, 20, 20));
}

// Each item's text fits the place it is drawn in, in the font it is drawn in: the default item's
// bold, a shortcut right-aligned 8 pixels before the item's right edge.
TEST_F(CoolMenuTest, AMenuIsWideEnoughForTheTextOfItsWidestItem) {
    struct Case {
        const char* text; // UTF-8
        bool isDefault;
        bool checked;
    };
    const Case cases[] = {
        {"全选(&A)", false, false},
        {"Quorin词典(&T)", true, false},
        {"Shift+鼠标(&S)", false, true},
        {"复制(&C)\tCtrl+C", false, false},
        {"Tambel词典(&D)\tCtrl+Shift+W", true, false},
    };
    for (const Case& c : cases) {
        QMenu menu;
        QAction* action = Add(menu, QString::fromUtf8(c.text), 7000);
        action->setCheckable(c.checked);
        action->setChecked(c.checked);
        if (c.isDefault) {
            menu.setDefaultAction(action);
        }
        ASSERT_TRUE(menus.ConvertMenu(&menu));
        menu.adjustSize();
        const QFontMetrics metrics(
            look.GetFont(c.isDefault ? CLookAndFeel::Bold : CLookAndFeel::Plain));
        // TextShowMnemonic leaves the "&" undrawn, so it adds no width.
        const auto drawnWidth = [&metrics](const QString& text) {
            return metrics.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, text)
                .width();
        };
        const QString text = action->text();
        const int tab = text.indexOf(QLatin1Char('\t'));
        // Room for text is the item's width less 32 and 2, and less 8 more when a tab brings a
        // shortcut. Both the text and the shortcut must fit in that room.
        const int room = menu.actionGeometry(action).width() - 32 - 2 - (tab < 0 ? 0 : 8);
        if (tab < 0) {
            EXPECT_GE(room, drawnWidth(text)) << c.text;
        } else {
            EXPECT_GE(room, drawnWidth(text.left(tab)) + drawnWidth(text.mid(tab + 1))) << c.text;
        }
    }
}

TEST_F(CoolMenuTest, TheWatermarkContinuesAcrossItems) {
    QImage watermark(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            watermark.setPixel(x, y, qRgb(x * 60, y * 60, 100));
        }
    }
    menus.SetWatermark(watermark);
    QMenu menu;
    Add(menu, QStringLiteral("One"), 7000);
    QAction* second = Add(menu, QStringLiteral("Two"), 7001);
    menus.ConvertMenu(&menu);
    const QImage image = Grab(menu);
    const QRect rect = menu.actionGeometry(second);
    const QPoint at = rect.topLeft() + QPoint(26, 1);
    // The watermark is tiled in menu coordinates rather than per item. The pixel at menu point
    // "at" must equal watermark pixel (at.x % 4, at.y % 4).
    EXPECT_EQ(image.pixel(at), watermark.pixel(at.x() % 4, at.y() % 4));
}

TEST_F(CoolMenuTest, CoolMenuEnableZeroLeavesMenusAlone) {
    TemporaryFolder folder;
    AppProfile profile(folder / "registry");
    profile.SetRegistryKey(Cp936Text("Harvo科技"), "tambel");
    EXPECT_TRUE(CCoolMenu::IsSupported(&profile));
    // With CoolMenuEnable 0, Install leaves conversion off: ConvertMenu returns false and the
    // application style stays.
    ASSERT_TRUE(profile.WriteProfileInt("", "CoolMenuEnable", 0));
    menus.Install(&profile);
    QMenu menu;
    QMenu* submenu = menu.addMenu(QStringLiteral("More"));
    EXPECT_FALSE(menus.ConvertMenu(&menu));
    EXPECT_EQ(menu.style(), QApplication::style());
    ASSERT_TRUE(profile.WriteProfileInt("", "CoolMenuEnable", 1));
    // After writing 1, Install must run again for the change to take effect. Conversion then also
    // gives the submenu the menu's style.
    menus.Install(&profile);
    EXPECT_TRUE(menus.ConvertMenu(&menu));
    EXPECT_EQ(submenu->style(), menu.style());
    EXPECT_NE(menu.style(), QApplication::style());
}

} // namespace
