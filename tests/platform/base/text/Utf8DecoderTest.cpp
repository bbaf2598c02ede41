#include "platform/base/text/Utf8Decoder.h"

#include <string_view>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Utf8DecoderTest, StepsTakeACharacterOrAMaximalIllFormedSubsequence) {
    struct Case {
        std::string_view bytes;
        std::size_t length;
        char32_t codePoint;
        bool wellFormed;
    };
    const Case cases[] = {
        {"a", 1, U'a', true},
        {"\xC3\xA9", 2, 0xE9, true},
        {"\xE4\xB8\xAD", 3, 0x4E2D, true},
        {"\xF0\x9F\x98\x80", 4, 0x1F600, true},
        {"\x80", 1, 0xFFFD, false},             // a continuation byte alone
        {"\xC0\xAF", 1, 0xFFFD, false},         // a lead that only overlong forms use
        {"\xE0\x80\xAF", 1, 0xFFFD, false},     // overlong: refused at the second byte
        {"\xED\xA0\x80", 1, 0xFFFD, false},     // a surrogate
        {"\xF4\x90\x80\x80", 1, 0xFFFD, false}, // past U+10FFFF
        {"\xE4\xB8", 2, 0xFFFD, false},         // cut short: both bytes in one step
        {"\xE4\xB8z", 2, 0xFFFD, false},        // broken off: the ASCII byte is the next step
    };
    for (const Case& c : cases) {
        const Utf8Step step = ReadUtf8(c.bytes, 0);
        EXPECT_EQ(step.length, c.length) << testing::PrintToString(c.bytes);
        EXPECT_EQ(step.codePoint, c.codePoint) << testing::PrintToString(c.bytes);
        EXPECT_EQ(step.wellFormed, c.wellFormed) << testing::PrintToString(c.bytes);
    }
}

TEST(Utf8DecoderTest, StrictUtf8RefusesOverlongSurrogateAndOutOfRangeForms) {
    EXPECT_TRUE(IsStrictUtf8("plain \xE4\xB8\xAD \xF0\x9F\x98\x80"));
    EXPECT_TRUE(IsStrictUtf8(""));
    for (std::string_view bad :
         {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8", "\x80"}) {
        EXPECT_FALSE(IsStrictUtf8(bad)) << testing::PrintToString(bad);
    }
}

} // namespace
} // namespace platform
