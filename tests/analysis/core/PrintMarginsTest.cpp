/*
 * Checks that MarginGuidesFor turns page margins in twips into guide positions in device dots for
 * each axis's resolution, rounding half a dot up.
 */
#include "analysis/core/PrintMargins.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintMarginsTest, GuidesStandAtTheMarginsScaledFromTwipsAndRounded) {
    const PrintMargins even{1000, 1000, 1000, 1000};
    // Margins are given as left, top, right, bottom, and guides as left, right, top, bottom. For
    // Letter at 96 dpi the right guide is (12240 − 1000) × 96 / 1440 = 749.3, so 749.
    const struct {
        const char* paper;
        PrintMargins margins;
        int widthTwips, heightTwips, dpiX, dpiY;
        MarginGuides guides;
    } cases[] = {
        {"Letter at 96 dpi", even, 12240, 15840, 96, 96, {67, 749, 67, 989}},
        {"A4 at 600 dpi", even, 11906, 16838, 600, 600, {417, 4544, 417, 6599}},
        {"unequal resolutions", even, 12240, 15840, 300, 150, {208, 2342, 104, 1546}},
        {"half a dot rounds up", {12, 12, 12, 12}, 1440, 1440, 60, 60, {1, 60, 1, 60}},
        {"margins of their own", {0, 720, 1440, 2880}, 14400, 14400, 100, 100, {0, 900, 50, 800}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MarginGuidesFor(c.margins, c.widthTwips, c.heightTwips, c.dpiX, c.dpiY), c.guides)
            << c.paper;
    }
}

} // namespace
