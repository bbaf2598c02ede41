#include "platform/base/text/MultibyteString.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

int Sign(int value) {
    return (value > 0) - (value < 0);
}

TEST(MbstringTest, ComparatorsFollowHandWorkedOrder) {
    struct Case {
        std::string a;
        std::string b;
        int exact;  // sign of _mbscmp(a, b)
        int noCase; // sign of _mbsicmp(a, b)
    };
    const std::vector<Case> cases = {
        {"abc", "abc", 0, 0},
        {"abc", "ABC", 1, 0},
        {"a", "ab", -1, -1},
        {"B", "a", -1, 1}, // 0x42 < 0x61, but b > a
        // '[' 0x5B, '^' 0x5E and '_' 0x5F lie between 'Z' 0x5A and 'a' 0x61: after the upper-case
        // letters byte-wise, before every letter once A-Z fold to a-z.
        {"[", "A", 1, -1},
        {"^", "Z", 1, -1},
        {"_", "Z", 1, -1},
        {"a_b", "aAb", 1, -1},
        {"_", "^", 1, 1},
        {"Z", "[", -1, 1}, // z 0x7A > [ 0x5B
        // A two-byte character is one unit lead << 8 | trail: 0xB0A1 > 'z'.
        {"\xB0\xA1", "z", 1, 1},
        // Trail bytes are never folded: 0xC141 < 0xC161.
        {"\xC1\x41", "\xC1\x61", -1, -1},
        // As a unit 0xFE40 is greater than the single byte 0xFF, though its first byte is less.
        {"\xFE\x40", "\xFF", 1, 1},
        // A lead byte followed by NUL ends the string.
        {"ab\x81", "ab", 0, 0},
        {"ab\x81", "ab\x81\x40", -1, -1},
        {"\x81\x5C", "\x81\x5C", 0, 0},
        {"\x81\x5C", "\x81\x7C", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " vs " + c.b);
        EXPECT_EQ(Sign(_mbscmp(c.a.c_str(), c.b.c_str())), c.exact);
        EXPECT_EQ(Sign(_mbscmp(c.b.c_str(), c.a.c_str())), -c.exact);
        EXPECT_EQ(Sign(_mbsicmp(c.a.c_str(), c.b.c_str())), c.noCase);
        EXPECT_EQ(Sign(_mbsicmp(c.b.c_str(), c.a.c_str())), -c.noCase);
        if (c.noCase == 0) {
            EXPECT_EQ(HashNoCase(c.a.c_str()), HashNoCase(c.b.c_str()));
        }
    }
}

TEST(MbstringTest, LowerCaseLeavesTwoByteCharactersAlone) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"ABC xyz_[^]", "abc xyz_[^]"},
        // 0xC1 0x41 and 0x81 0x5A have trail bytes 'A' and 'Z'.
        {"Q\xC1\x41Z\x81\x5A", "q\xC1\x41z\x81\x5A"},
        // A lead byte before the end stands alone.
        {"A\x81", "a\x81"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        EXPECT_EQ(_mbslwr(text.data()), text.data());
        EXPECT_EQ(text, c.expected);
    }
}

} // namespace
