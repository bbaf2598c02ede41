/*
 * Table-driven checks of four skin text helpers: in-place replacement, splitting on a separator,
 * case-folded search and reading hex colours. Each case copies its input, runs one helper and
 * compares the result, and the input text is streamed on failure so the failing row is named.
 */
#include "lookup/skin/SkinText.h"

#include "tests/support/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

// After a replacement the search resumes past the inserted text, so "&" to "&amp;" never
// re-matches the '&' it just wrote. An empty old text changes nothing. The third row must not
// match "{n}" starting inside a double-byte character.
TEST(SkinTextTest, ReplaceAllSearchesOnAfterEachReplacement) {
    struct Case {
        CString text, oldText, newText, expected;
    };
    const Case cases[] = {
        {"a&b&c", "&", "&amp;", "a&amp;b&amp;c"},
        {"line{n}next{n}", "{n}", "\r\n", "line\r\nnext\r\n"},
        {Bytes("{81}{7B}n}"), "{n}", "\r\n", Bytes("{81}{7B}n}")}, // 亄n}: '{' is a trail byte
        {"say \"hi\"", "\"", "&quot;", "say &quot;hi&quot;"},
        {"unchanged", "", "x", "unchanged"},
    };
    for (const Case& c : cases) {
        CString text = c.text;
        ReplaceAll(text, c.oldText, c.newText);
        EXPECT_EQ(text, c.expected) << c.text.GetString();
    }
}

TEST(SkinTextTest, SplitTextKeepsPiecesThatHoldMoreThanBlanks) {
    struct Case {
        CString text;
        CString separator;
        bool keepEmpty;
        std::vector<CString> pieces;
    };
    // With keepEmpty false, pieces that hold only blanks are dropped, but a piece with content
    // keeps its spaces (" b"). An empty separator still splits "a|b|c" at '|', and empty text
    // gives no pieces even with keepEmpty.
    const Case cases[] = {
        {"a|b|c", "", false, {"a", "b", "c"}},
        {Bytes("{D5}{7C}|a"), "|", false, {Bytes("{D5}{7C}"), "a"}}, // 諀|a
        {" |a| |b| ", "|", false, {"a", "b"}},
        {" |a| |b| ", "|", true, {"", "a", "b"}},
        {"|a", "|", true, {"", "a"}},
        {"a, b", ",", false, {"a", " b"}},
        {"", "|", true, {}},
        {"one", "|", false, {"one"}},
    };
    for (const Case& c : cases) {
        std::vector<CString> pieces;
        SplitText(c.text, c.separator, pieces, c.keepEmpty);
        EXPECT_EQ(pieces, c.pieces) << c.text.GetString();
    }
}

TEST(SkinTextTest, ContainsNoCaseFoldsAsciiCapitals) {
    // The result is the match's index, so "pt" found at "PT" in "90PT" gives 2; an empty haystack
    // or needle gives -1.
    EXPECT_EQ(ContainsNoCase("90PT", "pt"), 2);
    EXPECT_EQ(ContainsNoCase("12", "pt"), -1);
    EXPECT_EQ(ContainsNoCase("", "pt"), -1);
    EXPECT_EQ(ContainsNoCase("pt", ""), -1);
}

TEST(SkinTextTest, SkinColoursAreSixHexadecimalDigits) {
    COLORREF colour = 7;
    EXPECT_TRUE(ReadSkinColour("FF0000", colour));
    EXPECT_EQ(colour, RGB(255, 0, 0));
    EXPECT_TRUE(ReadSkinColour("0a1B2c", colour));
    EXPECT_EQ(colour, RGB(0x0A, 0x1B, 0x2C));
    for (const char* bad : {"F00", "FF00000", "GG0000", ""}) {
        // Each bad string starts from 7, so the check proves a failed read leaves the output
        // untouched.
        colour = 7;
        EXPECT_FALSE(ReadSkinColour(bad, colour)) << bad;
        EXPECT_EQ(colour, 7u);
    }
}

} // namespace
