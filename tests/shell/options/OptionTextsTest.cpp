// How the general options page shows the web font size and reads it back.
#include "shell/options/OptionTexts.h"

#include "platform/base/text/Utf8Text.h"

#include <gtest/gtest.h>

namespace {

// Sizes 0 to 4 each have their own word, and both -1 and 5 show "普通". Reading "普通" back gives 0,
// not the size that was shown, and text matching no word gives -1.
TEST(OptionTextsTest, WebFontSizeTextsBothWays) {
    const struct {
        int size;
        const char* text;
    } shown[] = {{0, "最小"}, {1, "较小"},  {2, "中等"}, {3, "较大"},
                 {4, "最大"}, {-1, "普通"}, {5, "普通"}};
    for (const auto& test : shown) {
        EXPECT_EQ(WebFontSizeText(test.size), Cp936Text(test.text)) << test.size;
    }
    const struct {
        const char* text;
        int size;
    } read[] = {{"普通", 0}, {"最小", 0}, {"较小", 1}, {"中等", 2},
                {"较大", 3}, {"最大", 4}, {"", -1},    {"Large", -1}};
    for (const auto& test : read) {
        EXPECT_EQ(WebFontSizeFromText(Cp936Text(test.text)), test.size) << test.text;
    }
}

// Only the exact text "[全部]" reads as -1; a trailing space makes it a plain number parse that
// gives 0. Otherwise the leading number is taken after spaces and a plus sign, any negative gives
// -2, no digits give 0, and an overflowing number clamps to 2147483647.
TEST(OptionTextsTest, PageSizeFromTextTakesTheLeadingNumber) {
    const struct {
        const char* text;
        int size;
    } cases[] = {
        {"[全部]", -1}, {"200", 200}, {" +7", 7}, {"12abc", 12},  {"abc", 0},
        {"", 0},        {"-5", -2},   {"-1", -2}, {"[全部] ", 0}, {"99999999999", 2147483647}};
    for (const auto& test : cases) {
        EXPECT_EQ(PageSizeFromText(Cp936Text(test.text)), test.size) << test.text;
    }
}

} // namespace
