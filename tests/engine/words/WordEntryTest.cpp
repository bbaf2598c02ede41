/*
 * Tests CWordEntry's static letter checks, the explanation text that names a differing matched
 * word, and the duplicate check in AddBaseForm.
 */
#include "engine/words/WordEntry.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(WordEntryTest, LetterClasses) {
    // y counts as no consonant, and since the check is case-sensitive an upper-case letter counts
    // as one, vowels included.
    EXPECT_FALSE(CWordEntry::IsConsonant("y"));
    EXPECT_FALSE(CWordEntry::IsConsonant("a"));
    EXPECT_TRUE(CWordEntry::IsConsonant("A")); // case-sensitive
    EXPECT_TRUE(CWordEntry::IsConsonant("b"));

    EXPECT_TRUE(CWordEntry::IsCvcStem("hop"));
    EXPECT_FALSE(CWordEntry::IsCvcStem(""));
    EXPECT_FALSE(CWordEntry::IsCvcStem("play")); // ends in y
    EXPECT_FALSE(CWordEntry::IsCvcStem("hoop")); // two vowels
    EXPECT_FALSE(CWordEntry::IsCvcStem("hOp"));  // an upper-case vowel is a consonant
}

TEST(WordEntryTest, DisplayExplanationNamesADifferentMatch) {
    CWordEntry entry;
    entry.m_strWord = "went";
    entry.m_strExplanation = "v. to move";
    EXPECT_EQ(entry.GetDisplayExplanation(), "v. to move");
    // The "(matched):" prefix appears only when m_strMatchedWord is non-empty and differs from
    // m_strWord byte for byte.
    entry.m_strMatchedWord = "go";
    EXPECT_EQ(entry.GetDisplayExplanation(), "(go):v. to move");
    entry.m_strMatchedWord = "Went"; // compared exactly
    EXPECT_EQ(entry.GetDisplayExplanation(), "(Went):v. to move");
    entry.m_strMatchedWord = "went";
    EXPECT_EQ(entry.GetDisplayExplanation(), "v. to move");
    // A phrase that no dictionary explains: nothing, never "(kind of):".
    entry.m_strWord = "kinds of";
    entry.m_strMatchedWord = "kind of";
    // With an empty explanation the result is empty even though the two words differ.
    entry.m_strExplanation.Empty();
    EXPECT_EQ(entry.GetDisplayExplanation(), "");
}

TEST(WordEntryTest, AddBaseFormSkipsExactDuplicates) {
    CWordEntry entry;
    entry.AddBaseForm("go");
    entry.AddBaseForm("Go");
    entry.AddBaseForm("go");
    // Only exact repeats are dropped, so "Go" stays beside "go", in the order of first addition.
    EXPECT_EQ(entry.m_baseForms, (std::vector<CString>{"go", "Go"}));
}

} // namespace
