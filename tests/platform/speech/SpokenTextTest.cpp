/*
 * Tests SpokenText, which decodes code page 936 bytes into code points and maps each code point
 * back to the byte offset where its character starts. It also splits the text into pieces given as
 * code point ranges, whose bounds BytePosition turns into byte offsets.
 */
#include "platform/speech/SpokenText.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

// A two-byte character takes up two offsets: "x", two such characters and "y" give 0, 1, 3, 5 and
// a byte length of 6. A lead byte with no trail byte after it becomes U+FFFD taking one byte.
TEST(SpokenTextTest, MapsCodePointsToTheBytesOfTheirCharacters) {
    struct Case {
        const char* name;
        std::string cp936;
        std::u32string codePoints;
        std::vector<int> positions; // of each code point, then the byte length
    };
    const std::vector<Case> cases = {
        {"empty", "", U"", {0}},
        {"ASCII", "a b", U"a b", {0, 1, 2, 3}},
        {"two-byte characters", "x\xD6\xD0\xCE\xC4y", U"x\u4E2D\u6587y", {0, 1, 3, 5, 6}},
        {"trail byte equal to a backslash", "\x81\x5C\\", U"\u4E57\\", {0, 2, 3}},
        {"lead byte at the end", "a\xD6", U"a\uFFFD", {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SpokenText text(c.cp936);
        EXPECT_EQ(text.CodePoints(), c.codePoints);
        EXPECT_EQ(text.ByteLength(), static_cast<int>(c.cp936.size()));
        // positions holds one more entry than there are code points, so the last check asks for
        // the position just past the end, which equals the byte length.
        for (std::size_t i = 0; i < c.positions.size(); ++i) {
            EXPECT_EQ(text.BytePosition(i), c.positions[i]) << "code point " << i;
        }
        // An index well past the end still gives the byte length.
        EXPECT_EQ(text.BytePosition(c.positions.size() + 5), text.ByteLength());
    }
}

// With at least 4 and at most 10 code points, "Hi. Hello. You" does not break after "Hi.", which
// is 3 code points and under the minimum. It breaks after "Hello." at 10, and the blank after it
// opens the next piece. A break at a blank keeps the blank in the earlier piece.
TEST(SpokenTextTest, BreaksPiecesAtSentenceEndsThenBlanksThenTheLimit) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> pieces;
    };
    // Pieces of at least 4 and at most 10 code points.
    const std::vector<Case> cases = {
        {"short text", "Hi. Yo", {"Hi. Yo"}},
        {"sentence end after the preferred length", "Hi. Hello. You", {"Hi. Hello.", " You"}},
        {"full stop inside a word is no end", "a.b.c.d.e.f.g.h", {"a.b.c.d.e.", "f.g.h"}},
        {"line break", "abcd\nef", {"abcd\n", "ef"}},
        {"blank before the limit", "abc defgh ijklmn", {"abc defgh ", "ijklmn"}},
        {"no blank", "abcdefghijklmno", {"abcdefghij", "klmno"}},
        {"ideographic full stop",
         "\xC4\xE3\xBA\xC3\xA1\xA3\xCA\xC0\xBD\xE7",
         {"\xC4\xE3\xBA\xC3\xA1\xA3\xCA\xC0\xBD\xE7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SpokenText text(c.text);
        std::vector<std::string> pieces;
        std::size_t covered = 0;
        // Ranges are half-open code point spans. Each must start where the previous one ended, and
        // together they must reach the last code point.
        for (const SpokenText::Range& range : text.Pieces(4, 10)) {
            EXPECT_EQ(range.first, covered);
            covered = range.end;
            const int begin = text.BytePosition(range.first);
            // A piece's bytes run from the byte position of its first code point up to the byte
            // position of its end.
            pieces.push_back(c.text.substr(begin, text.BytePosition(range.end) - begin));
        }
        EXPECT_EQ(covered, text.CodePoints().size());
        EXPECT_EQ(pieces, c.pieces);
    }
}

} // namespace
} // namespace platform
