/*
 * Checks CLookAndFeel's colour blending and derived colours, its command names, its image strips
 * and its back buffer, each on a fresh instance.
 */
#include "lookup/skin/LookAndFeel.h"

#include <gtest/gtest.h>

namespace {

TEST(LookAndFeelTest, BlendsDivideEachProductOnItsOwn) {
    // The weight belongs to the second colour, out of 255, and each product is divided before
    // adding. So 255·155/255 + 0 = 155 = 0x9B, and 240·55/255 → 51 plus 255·200/255 = 200 gives
    // 251 = 0xFB.
    EXPECT_EQ(BlendColours(0xFFFFFF, 0, 100), 0x9B9B9Bu);
    EXPECT_EQ(BlendColours(RGB(240, 240, 240), RGB(255, 255, 255), 200), 0xFBFBFBu);
    EXPECT_EQ(CLookAndFeel::DefaultDialogBackColour(), 0xFBFBFBu);
    EXPECT_EQ(BlendColours(RGB(10, 20, 30), RGB(250, 0, 0), 0), RGB(10, 20, 30));
}

TEST(LookAndFeelTest, DerivedColoursFollowTheBaseColours) {
    CLookAndFeel look;
    EXPECT_EQ(look.GetColour(CLookAndFeel::BackNormal), 0xFCFCFCu);
    EXPECT_EQ(look.GetColour(CLookAndFeel::Border), RGB(51, 153, 255));
    EXPECT_EQ(look.GetColour(CLookAndFeel::TooltipWarnings), 0x404040u);
    look.SetColour(CLookAndFeel::BaseHighlight, RGB(255, 0, 0));
    look.SetColour(CLookAndFeel::TopPanelBack, RGB(1, 2, 3));
    // CalculateColours(true) derives Border from BaseHighlight and overwrites the TopPanelBack set
    // just above. With false, Border returns to its default.
    look.CalculateColours(true);
    EXPECT_EQ(look.GetColour(CLookAndFeel::Border), RGB(255, 0, 0));
    EXPECT_EQ(look.GetColour(CLookAndFeel::TopPanelBack), 0xFFFFFFu);
    look.CalculateColours(false);
    EXPECT_EQ(look.GetColour(CLookAndFeel::Border), RGB(51, 153, 255));
}

TEST(LookAndFeelTest, NamesAndNumbersGiveCommandIds) {
    CLookAndFeel look;
    look.NameCommand("ID_LOOKUP", 32791);
    // Naming the same command again replaces its id.
    look.NameCommand("ID_LOOKUP", 32792);
    EXPECT_EQ(look.NameToID("ID_LOOKUP"), 32792u);
    // A numeric string is taken as the id itself, while unknown and empty names give 0.
    EXPECT_EQ(look.NameToID("5001"), 5001u);
    EXPECT_EQ(look.NameToID("ID_UNKNOWN"), 0u);
    EXPECT_EQ(look.NameToID(""), 0u);
}

TEST(LookAndFeelTest, AStripBecomesImagesWithItsMaskColourTransparent) {
    CLookAndFeel look;
    // Images are as wide as the strip is high, so 40 by 16 gives two 16-pixel images and the last
    // 8 columns are dropped.
    QImage strip(40, 16, QImage::Format_RGB32); // two whole images and a rest
    strip.fill(QColor(0, 255, 0));
    strip.setPixel(3, 4, qRgb(10, 20, 30));
    // Column 21 of the strip is column 5 of the second image.
    strip.setPixel(16 + 5, 6, qRgb(40, 50, 60));
    const int first = look.AddMaskedStrip(strip, RGB(0, 255, 0));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(look.GetImageCount(), 2);
    // Command 7 gets image 1. Command 8 has no mapping, so it gets no icon and index -1.
    look.MapImage(7, first + 1);
    const QImage image = look.GetImage(look.GetImageIndex(7));
    EXPECT_EQ(image.pixel(5, 6), qRgb(40, 50, 60));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_FALSE(look.GetCommandIcon(7).isNull());
    EXPECT_TRUE(look.GetCommandIcon(8).isNull());
    EXPECT_EQ(look.GetImageIndex(8), -1);
    // A strip narrower than its height holds no whole image.
    EXPECT_EQ(look.AddMaskedStrip(QImage(15, 16, QImage::Format_RGB32), 0), -1);
    // ResetSkinState drops both the images and the command mappings.
    look.ResetSkinState();
    EXPECT_EQ(look.GetImageCount(), 0);
    EXPECT_EQ(look.GetImageIndex(7), -1);
}

TEST(LookAndFeelTest, TheBackBufferGrowsAndNeverShrinks) {
    CLookAndFeel look;
    // Each dimension grows to the largest size asked for so far: 100×20, then 100×40, and a
    // smaller request still gets 100×40.
    EXPECT_EQ(look.GetBackBuffer(100, 20).size(), QSize(100, 20));
    EXPECT_EQ(look.GetBackBuffer(50, 40).size(), QSize(100, 40));
    EXPECT_EQ(look.GetBackBuffer(10, 10).size(), QSize(100, 40));
}

} // namespace
