/*
 * Converts print margins from twips to device dots for a preview. The left and top guides scale
 * the margins themselves. The right and bottom guides scale the paper size less the margin, e.g. a
 * 12240-twip width less 1440 at 96 dpi gives 720.
 */
#include "analysis/core/PrintMargins.h"

#include <cstdint>

namespace {

constexpr std::int64_t kTwipsPerInch = 1440;

// value × dotsPerInch / 1440, rounded half away from zero.
int TwipsToDots(int value, int dotsPerInch) {
    const std::int64_t product = std::int64_t{value} * dotsPerInch;
    const std::int64_t half = kTwipsPerInch / 2;
    // Integer division truncates toward zero, so the ±720 shift rounds half away from zero: 100
    // twips at 96 dpi gives 9600, (9600+720)/1440 = 7, and -9600 gives -7.
    return static_cast<int>(product >= 0 ? (product + half) / kTwipsPerInch
                                         : (product - half) / kTwipsPerInch);
}

} // namespace

MarginGuides MarginGuidesFor(const PrintMargins& margins, int paperWidthTwips, int paperHeightTwips,
                             int dotsPerInchX, int dotsPerInchY) {
    MarginGuides guides;
    guides.left = TwipsToDots(margins.left, dotsPerInchX);
    guides.right = TwipsToDots(paperWidthTwips - margins.right, dotsPerInchX);
    guides.top = TwipsToDots(margins.top, dotsPerInchY);
    guides.bottom = TwipsToDots(paperHeightTwips - margins.bottom, dotsPerInchY);
    return guides;
}
