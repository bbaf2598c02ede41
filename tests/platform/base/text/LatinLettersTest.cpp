#include "platform/base/text/LatinLetters.h"

#include "platform/base/text/CodePage.h"

#include <string>
#include <utility>
#include <vector>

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

// The typographic apostrophe belongs to a word only between two of its letters.
TEST(LatinLettersTest, TheTypographicApostropheBetweenLettersIsTheWordsOwn) {
    const struct {
        char32_t before;
        char32_t character;
        char32_t after;
        bool ofWord;
    } cases[] = {
        {U'n', U'\u2019', U't', true},      // don’t
        {U'ï', U'\u2019', U's', true},      // naïve’s
        {U'\u0308', U'\u2019', U's', true}, // a combining mark ends the letter before it
        {U's', U'\u2019', U' ', false},     // users’ (a closing quote)
        {U's', U'\u2019', 0, false},        // at the end of the text
        {0, U'\u2019', U't', false},        // at its start
        {U'\u2018', U'\u2019', U'x', false}, {U'1', U'\u2019', U's', false},
        {U'n', U'\'', U't', false}, // the ASCII apostrophe is the options' to decide
        {U'n', U'\u2018', U't', false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::IsApostropheOfWord(c.before, c.character, c.after), c.ofWord)
            << static_cast<unsigned>(c.before) << " " << static_cast<unsigned>(c.character) << " "
            << static_cast<unsigned>(c.after);
    }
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

// A word that loses its marks on its way into code page 936 is given back as it was first met.
TEST(LatinLettersTest, SpellingsWithMarksAreTheFirstMet) {
    const struct {
        const char16_t* text;
        std::vector<std::pair<std::string, std::u16string>> spellings; // key as UTF-8
    } cases[] = {
        {u"plain text, caf\u00E9 r\u00E9sum\u00E9", {}}, // code page 936 holds "é"
        {u"Na\u00EFve and na\u00EFve, naive", {{"Naive", u"Na\u00EFve"}, {"naive", u"na\u00EFve"}}},
        {u"naive, then na\u00EFve", {}},
        {u"nai\u0308ve Zo\u00EB's \u00C6sir",
         {{"naive", u"nai\u0308ve"}, {"Zoe", u"Zo\u00EB"}, {"AEsir", u"\u00C6sir"}}},
    };
    for (const auto& c : cases) {
        platform::WordSpellings expected;
        for (const auto& [key, spelling] : c.spellings) {
            expected.emplace(platform::Utf8ToCp936(key), spelling);
        }
        EXPECT_EQ(platform::SpellingsWithMarks(c.text), expected) << platform::Utf16ToUtf8(c.text);
    }
}

TEST(LatinLettersTest, WithSpellingsGivesEachRunItsSpelling) {
    const platform::WordSpellings spellings = {{"naive", u"na\u00EFve"}, {"Zoe", u"Zo\u00EB"}};
    const struct {
        const char* cp936; // as UTF-8
        const char16_t* shown;
    } cases[] = {
        {"naive", u"na\u00EFve"},
        {"naive-looking;Zoe's", u"na\u00EFve-looking;Zo\u00EB's"},
        {"naively", u"naively"}, // another word
        {"caf\u00E9 \u4E2D\u6587naive", u"caf\u00E9 \u4E2D\u6587na\u00EFve"},
        {"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::WithSpellings(platform::Utf8ToCp936(c.cp936), spellings), c.shown)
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
