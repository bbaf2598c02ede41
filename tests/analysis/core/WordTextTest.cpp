#include "engine/words/WordText.h"

#include "analysis/core/SourceViewText.h"
#include "tests/analysis/AnalysisInstallation.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(WordTextTest, WordTextIsAsciiLettersAndTheAllowedJoiners) {
    struct Case {
        const char* text;
        bool hyphen;
        bool apostrophe;
        bool word;
    } cases[] = {
        {"apple", false, false, true},       {"", true, true, false},
        {"well-known", false, false, false}, {"well-known", true, false, true},
        {"it's", true, false, false},        {"it's", false, true, true},
        {"mp3", true, true, false},          {"苹果", true, true, false},
        {"a b", true, true, false},          {"don’t", false, true, true},
        {"don’t", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWordText(Cp936Text(c.text), c.hyphen, c.apostrophe), c.word) << c.text;
    }
}

TEST(WordTextTest, StripRemarksDropsRemarksAndKeepsWordsApart) {
    struct Case {
        const char* text;
        const char* stripped;
    } cases[] = {
        // A remark stands right behind a word (its last letter, or a hyphen that ends it) or
        // right behind another remark, and holds the pairs inside it.
        {"apple[苹果] tree", "apple tree"},
        {"a[b [c] d] e", "a e"},
        {"dog[1][n.狗] cat", "dog cat"},
        {"well-[好] café[咖啡]", "well- café"},
        // Any other pair is text, its brackets line breaks: syntax that a reader wants explained.
        {"two [OPTIONS] end", "two \nOPTIONS\n end"},
        {"Reader. [Statement. Allocation.] Programs.",
         "Reader. \nStatement. Allocation.\n Programs."},
        {"[name[=value] ...]", "\nname ...\n"},
        {"dog [1][x] 1[y]", "dog \n1\n\nx\n 1\ny\n"},
        // "乤" is a two-byte character whose trail byte is "a": no letter.
        {"乤[x]", "\n\nx\n"},
        // A bracket of no remark (a "]" that closes nothing, a "[" not closed on its line) is a
        // line break; a remark's brackets lie on one line.
        {"a ] b", "a \n b"},
        {"a [open", "a \nopen"},
        {"use[[ x\nand[y] z", "use\n\n x\nand z"},
        {"a[b\nc] d", "a\nb\nc\n d"},
        {"array[i\n] = 0; done", "array\ni\n\n = 0; done"},
        {"a[b c[d]\ne]", "a\nb c\ne\n"},
        // Other characters keep the words apart; accented letters stay in theirs.
        {"apple苹果tree", "apple\n\ntree"},
        {"hello，world", "hello\nworld"},
        {"全角　space", "\n\n space"},
        {"Résumé", "Résumé"},
        // A typographic apostrophe stays between letters only.
        {"don’t ‘word’ café’s", "don’t \nword\n café’s"},
    };
    for (const Case& c : cases) {
        CString text = Cp936Text(c.text);
        StripRemarks(text);
        EXPECT_EQ(text.str(), Cp936Text(c.stripped).str()) << c.text;
    }
}

TEST(WordTextTest, AHyphenJoinsUnlessADashAndAnApostropheJoinsOnlyALetter) {
    EXPECT_TRUE(JoinsWord('-', 'k'));
    EXPECT_TRUE(JoinsWord('-', 0));
    EXPECT_FALSE(JoinsWord('-', '-'));
    EXPECT_TRUE(JoinsWord('\'', 's'));
    EXPECT_TRUE(JoinsWord('\'', U'é'));
    EXPECT_FALSE(JoinsWord('\'', ' '));
    EXPECT_FALSE(JoinsWord('\'', 0));
    EXPECT_TRUE(IsAccentedLetter(U'É'));
    EXPECT_FALSE(IsAccentedLetter(U'×'));
    EXPECT_FALSE(IsAccentedLetter(U'中'));
}

TEST(WordTextTest, FoldCaseKeyFoldsSingleByteLettersOnly) {
    EXPECT_EQ(FoldCaseKey("NaTo"), FoldCaseKey("nato"));
    // "\x81\x41" is a two-byte character whose trail byte is 'A': it is not folded.
    EXPECT_NE(FoldCaseKey("\x81\x41"), FoldCaseKey("\x81\x61"));
    EXPECT_EQ(FoldCaseKey("\x81\x41Z"), std::string("\x81\x41z"));
}

CharacterText Text(const std::u32string& text) {
    return {static_cast<int>(text.size()),
            [text](int p) { return p >= 0 && p < static_cast<int>(text.size()) ? text[p] : 0; }};
}

TEST(SourceTextTest, WordAtScansForwardFromThePositionAndBackFromTheCharacterBefore) {
    struct Case {
        std::u32string text;
        int position;
        bool hyphen;
        WordRange range;
    } cases[] = {
        {U"a well-known word", 4, true, {2, 12}},
        {U"a well-known word", 4, false, {2, 6}},
        {U"a well-known word", 9, false, {7, 12}},
        {U"abc def", 3, false, {0, 3}},
        {U"a  b", 2, false, {}},
        {U"abc", 3, false, {0, 3}},
        {U"abc ", 4, false, {}},
        {U"", 0, false, {}},
        {U"苹果apple", 2, false, {2, 7}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WordAt(Text(c.text), c.position, c.hyphen, false), c.range)
            << c.position << " hyphen " << c.hyphen;
    }
}

// With apostrophes allowed, the typographic one joins the letters around it; a closing quote and
// letters with marks are no ends of a word.
TEST(SourceTextTest, WordAtTakesLettersWithMarksAndApostrophesBetweenLetters) {
    const struct {
        std::u32string text;
        int position;
        WordRange range;
    } cases[] = {
        {U"don\u2019t stop", 1, {0, 5}},    {U"rock\u2019n\u2019roll", 6, {0, 11}},
        {U"\u2018word\u2019 x", 2, {1, 5}}, {U"it's", 0, {0, 4}},
        {U"a na\u00EFve one", 3, {2, 7}},   {U"nai\u0308ve", 0, {0, 6}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WordAt(Text(c.text), c.position, false, true), c.range) << c.position;
    }
    EXPECT_EQ(WordAt(Text(U"don\u2019t"), 1, false, false), (WordRange{0, 3}));
}

TEST(SourceTextTest, TrimRangeDropsBlanksAndLineEndsAtBothEnds) {
    const std::u32string text = U"x  word \r\ny";
    EXPECT_EQ(TrimRange(Text(text), {1, 10}), (WordRange{3, 7}));
    EXPECT_EQ(TrimRange(Text(text), {1, 3}), (WordRange{1, 1}));
}

TEST(SourceTextTest, CurrentParagraphRunsFromTheSelectionToTheNextLineEnd) {
    EXPECT_EQ(CurrentParagraph("one two\r\nthree", 4, 4).str(), "two");
    EXPECT_EQ(CurrentParagraph("one\r\nlast words ", 7, 7).str(), "st words");
    EXPECT_EQ(CurrentParagraph("unbroken text", 0, 3).str(), "unbroken text");
    EXPECT_EQ(CurrentParagraph("abc", 2, 9).str(), "");
    EXPECT_EQ(CurrentParagraph("abc", -1, 0).str(), "");
}

} // namespace
