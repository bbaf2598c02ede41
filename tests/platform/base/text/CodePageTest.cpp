#include "platform/base/text/CodePage.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(CodePageTest, RoundTripsThroughUtf8AndUtf16) {
    struct Case {
        std::string cp936;
        std::string utf8;
        std::u16string utf16;
    };
    const std::vector<Case> cases = {
        {"", "", u""},
        {"plain ASCII ~\\|", "plain ASCII ~\\|", u"plain ASCII ~\\|"},
        {"\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587"},
        // Trail bytes equal to '\' and '|'.
        {"\x81\x5C\x81\x7C", "\xE4\xB9\x97\xE4\xBA\x85", u"\u4E57\u4E85"},
        // Euro sign, middle dot, em dash and full-width A as the code page maps them.
        {"\x80\xA1\xA4\xA1\xAA\xA3\xC1", "\xE2\x82\xAC\xC2\xB7\xE2\x80\x94\xEF\xBC\xA1",
         u"\u20AC\u00B7\u2014\uFF21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Cp936ToUtf8(c.cp936), c.utf8);
        EXPECT_EQ(Cp936ToUtf16(c.cp936), c.utf16);
        EXPECT_EQ(Utf8ToCp936(c.utf8), c.cp936);
        EXPECT_EQ(Utf16ToCp936(c.utf16), c.cp936);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    }
}

TEST(CodePageTest, LongTextCrossesConversionChunks) {
    std::string cp936;
    std::u16string utf16;
    for (int i = 0; i < 10000; ++i) {
        cp936 += "a\xD6\xD0";
        utf16 += u"a\u4E2D";
    }
    EXPECT_EQ(Cp936ToUtf16(cp936), utf16);
    EXPECT_EQ(Utf16ToCp936(utf16), cp936);
}

TEST(CodePageTest, UnmappableCharactersAreMarked) {
    struct Case {
        std::u16string utf16;
        std::string questionMarks;
        std::string charRefs;
    };
    const std::vector<Case> cases = {
        // Thai, Hebrew and Hangul letters are outside the code page.
        {u"a\u0E01b", "a?b", "a&#3585;b"},
        {u"\u05D0\uD55C\u4E2D", "??\xD6\xD0", "&#1488;&#54620;\xD6\xD0"},
        // A character outside the Basic Multilingual Plane, and an unpaired surrogate.
        {u"\U0001F600!", "?!", "&#128512;!"},
        {u"x\xD800y", "x?y", "x&#65533;y"},
        // iconv would drop a tag character without a word.
        {u"a\U000E0041b", "a?b", "a&#917569;b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.questionMarks);
        EXPECT_EQ(Utf16ToCp936(c.utf16), c.questionMarks);
        EXPECT_EQ(Utf16ToCp936(c.utf16, Unmappable::CharRef), c.charRefs);
        EXPECT_EQ(Utf8ToCp936(Utf16ToUtf8(c.utf16), Unmappable::CharRef), c.charRefs);
    }
}

TEST(CodePageTest, CodePointToCp936SaysWhetherTheCharacterMaps) {
    struct Case {
        char32_t codePoint;
        bool maps;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {U'A', true, "A"},      {U'\u4E2D', true, "\xD6\xD0"}, {U'\u20AC', true, "\x80"},
        {U'\u0E01', false, ""}, {U'\U0001F600', false, ""},    {0xD800, false, ""},
        {0x110000, false, ""},  {U'\U000E0041', false, ""}, // a tag character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.codePoint));
        std::string out = "<";
        EXPECT_EQ(CodePointToCp936(c.codePoint, out), c.maps);
        EXPECT_EQ(out, "<" + c.bytes);
    }
}

TEST(CodePageTest, UndecodableInputBecomesReplacementCharacters) {
    struct Case {
        std::string input;
        std::u16string expected;
    };
    const std::vector<Case> cp936Cases = {
        // 0xFF is no character; a lead byte at the end or before a space has no valid trail.
        {"a\xFF", u"a\uFFFD"},
        {"a\x81", u"a\uFFFD"},
        {"\x81 ", u"\uFFFD "},
        // A6 D9 is unassigned: both bytes are replaced.
        {"\xA6\xD9", u"\uFFFD\uFFFD"},
    };
    for (const Case& c : cp936Cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Cp936ToUtf16(c.input), c.expected);
    }
    const std::vector<Case> utf8Cases = {
        {"a\xFF", u"a\uFFFD"},
        // An overlong '/', a truncated three-byte sequence, an encoded surrogate, a value past
        // U+10FFFF.
        {"\xC0\xAF", u"\uFFFD\uFFFD"},
        {"\xE4\xB8z", u"\uFFFDz"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : utf8Cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Utf8ToUtf16(c.input), c.expected);
    }
    EXPECT_EQ(Utf8ToCp936("a\xFF", Unmappable::CharRef), "a&#65533;");
}

TEST(CodePageTest, ThreadsConvertIndependently) {
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&failures, t] {
            for (int i = 0; i < 2000; ++i) {
                if (Cp936ToUtf8("\xD6\xD0\xCE\xC4\xFF") != "\xE4\xB8\xAD\xE6\x96\x87\xEF\xBF\xBD" ||
                    Utf8ToCp936("\xE4\xB8\xAD\xE0\xB8\x81") != "\xD6\xD0?") {
                    ++failures[static_cast<size_t>(t)];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
} // namespace platform
