#include "platform/base/text/LatinLetters.h"

#include "platform/base/text/CodePage.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using platform::Cp936WithoutMarks;
using platform::WithoutMarksCp936Lacks;

TEST(LatinLettersTest, LettersWithMarksAndCombiningMarksAreLetters) {
    for (const char32_t letter : {U'à', U'Ï', U'é', U'ø', U'ß', U'ł', U'ſ', U'ǿ'}) {
        EXPECT_TRUE(platform::IsLatinLetterWithMarks(letter)) << static_cast<unsigned>(letter);
    }
    for (const char32_t other : {U'a', U'×', U'÷', U'¿', U'ɑ', U'中'}) {
        EXPECT_FALSE(platform::IsLatinLetterWithMarks(other)) << static_cast<unsigned>(other);
    }
    EXPECT_TRUE(platform::IsCombiningMark(0x308));
    EXPECT_FALSE(platform::IsCombiningMark(0x2C8));
    EXPECT_EQ(platform::LettersWithoutMarks(U'ï'), "i");
    EXPECT_EQ(platform::LettersWithoutMarks(U'Æ'), "AE");
    EXPECT_EQ(platform::LettersWithoutMarks(U'œ'), "oe");
    EXPECT_EQ(platform::LettersWithoutMarks(U'Ž'), "Z");
    EXPECT_EQ(platform::LettersWithoutMarks(U'ǿ'), "");
}

// Code page 936 keeps the letters with marks it holds ("é"); the others lose their marks, in either
// spelling, precomposed or with a combining mark.
TEST(LatinLettersTest, WhatCodePage936LacksLosesItsMarks) {
    const struct {
        std::u16string text;
        const char* cp936; // as UTF-8
    } cases[] = {
        {u"naïve", "naive"},
        {u"nai\u0308ve", "naive"},
        {u"résumé", "résumé"},
        {u"re\u0301sume\u0301", "resume"},
        {u"Ærø façade", "AEro facade"},
        {u"中文 ɪ", "中文 ?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::Cp936ToUtf8(platform::Utf16ToCp936(WithoutMarksCp936Lacks(c.text))),
                  c.cp936)
            << c.cp936;
    }
}

TEST(LatinLettersTest, Cp936TextWithoutMarks) {
    EXPECT_EQ(Cp936WithoutMarks(platform::Utf8ToCp936("résumé Zürich 中文")),
              "resume Zurich " + platform::Utf8ToCp936("中文"));
    EXPECT_EQ(Cp936WithoutMarks("plain"), "plain");
    // A trail byte of another character is never read as a letter of row A8.
    EXPECT_EQ(Cp936WithoutMarks("\xB0\xA8\xA6"), "\xB0\xA8\xA6");
}

} // namespace
