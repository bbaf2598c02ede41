/*
 * Checks that the phonetic chart parser gives each key character once, in the order of its first
 * row, and skips comment and blank lines; it also checks that the built-in table carries the
 * font's codes.
 */
#include "dictui/core/PhoneticChart.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The repeated "A" and "'" keys keep their first place. The source's "\\\\" is two backslashes,
// which come out as the one key '\\', and the row's trailing "\r" leaves the parse intact.
TEST(PhoneticChart, EachCodeOnceInTheOrderOfItsFirstRow) {
    const char table[] = "# comment\n"
                         "A\tæ\tvowel\n"
                         "\n"
                         "'\tˈ\tstress\n"
                         "'\t'\tstress (apostrophe)\n"
                         "\\\\\tɨ\tvowel\r\n"
                         "A\ta\tanother spelling\n";
    EXPECT_EQ(dictui::PhoneticChartKeys(table), (std::vector<char>{'A', '\'', '\\'}));
}

TEST(PhoneticChart, TheCarriedTableListsTheFontsCodes) {
    const std::vector<char> keys = dictui::PhoneticChartKeys(dictui::PhoneticCodeTable());
    ASSERT_GE(keys.size(), 30u);
    EXPECT_EQ(keys.front(), 'A');
    EXPECT_NE(std::find(keys.begin(), keys.end(), '\\'), keys.end());
}

} // namespace
