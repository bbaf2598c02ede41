/*
 * Tests CWordLexicon, which loads tab-separated lines of word, class letters and phonetic text,
 * looks words up whatever their case, refuses a malformed file as a whole, and derives the
 * possible classes of a base word from the suffix of an inflected form.
 */
#include "engine/words/WordLexicon.h"

#include "platform/base/files/WholeFile.h"
#include "tests/support/TestFolder.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(WordLexiconTest, GivesClassesAndPhoneticsWhateverTheCase) {
    CWordLexicon lexicon;
    // Each line is word, tab, class letters, tab, phonetic, newline: "nv" gives kNoun or kVerb,
    // "a" gives kAdjective, and an empty class field gives 0.
    ASSERT_TRUE(lexicon.LoadFromBytes("seek\tnv\t\nSought\ta\tsCt\nwent\t\twPnt\n"));
    EXPECT_EQ(lexicon.ClassesOf("SEEK"), CWordLexicon::kNoun | CWordLexicon::kVerb);
    EXPECT_EQ(lexicon.ClassesOf("sought"), CWordLexicon::kAdjective);
    EXPECT_EQ(lexicon.ClassesOf("went"), 0u);
    EXPECT_EQ(lexicon.ClassesOf("gone"), 0u);
    EXPECT_EQ(lexicon.PhoneticOf("sought"), "sCt");
    EXPECT_EQ(lexicon.PhoneticOf("Went"), "wPnt");
    EXPECT_EQ(lexicon.PhoneticOf("seek"), "");
}

// A file that is not a lexicon leaves it empty; a missing one is no failure.
TEST(WordLexiconTest, RefusesLinesOfAnotherShape) {
    for (const char* bytes :
         {"seek\tnv\n", "seek\tnv\t\tx\n", "seek\tnx\t\n", "\tn\t\n", "seek\tnv\t"}) {
        SCOPED_TRACE(bytes);
        CWordLexicon lexicon;
        EXPECT_FALSE(lexicon.LoadFromBytes(bytes));
        EXPECT_TRUE(lexicon.IsEmpty());
        EXPECT_EQ(lexicon.ClassesOf("seek"), 0u);
    }
    TestFolder folder;
    CWordLexicon lexicon;
    lexicon.SetFolder(CString(folder.Path().string()));
    // A folder without a lexicon file loads successfully and leaves the lexicon empty; once a
    // malformed file sits at GetPath, Load fails.
    EXPECT_TRUE(lexicon.Load());
    EXPECT_TRUE(lexicon.IsEmpty());
    ASSERT_TRUE(platform::WriteWholeFile(lexicon.GetPath(), "seek\tnv\n").IsOk());
    EXPECT_FALSE(lexicon.Load());
}

TEST(WordLexiconTest, TheSuffixDecidesTheClassesOfTheBase) {
    constexpr unsigned kAny = CWordLexicon::kAnyClass;
    constexpr unsigned kNounOrVerb = CWordLexicon::kNoun | CWordLexicon::kVerb;
    constexpr unsigned kComparable = CWordLexicon::kAdjective | CWordLexicon::kAdverb;
    // -s gives noun or verb, -ed and -ing give verb, and -er and -est give adjective or adverb,
    // while possessives, -ness, -ly and words with no such suffix allow any class.
    const std::pair<const char*, unsigned> cases[] = {
        {"books", kNounOrVerb},
        {"John's", kAny},
        {"kindness", kAny},
        {"kindnesses", kAny},
        {"walked", CWordLexicon::kVerb},
        {"WALKING", CWordLexicon::kVerb},
        {"bigger", kComparable},
        {"biggest", kComparable},
        {"quickly", kAny},
        {"go", kAny},
        {"ox", kAny},
    };
    for (const auto& [word, classes] : cases) {
        EXPECT_EQ(CWordLexicon::BaseClassesOfSuffix(word), classes) << word;
    }
}

} // namespace
