/*
 * Tests CWordEntry: the suffix rules of ReduceInflection that propose base forms for an inflected
 * English word, the letter-class helpers the doubling and e-restoring rules rest on, the display
 * explanation that names a different matched word, and AddBaseForm's duplicate check.
 */
#include "engine/WordEntry.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Builds CString vectors from literals, so expectations compare with m_baseForms directly.
std::vector<CString> Forms(std::initializer_list<const char*> forms) {
    return std::vector<CString>(forms.begin(), forms.end());
}

TEST(WordEntryTest, SuffixRulesProposeCandidatesInOrder) {
    struct Case {
        const char* word;
        std::vector<CString> forms;
    };
    // Candidates come in the order the rules produce them. "stopped" undoes the doubled consonant
    // ("stop") before trying "stoppe" and "stopp", while "hoped" gives only "hope". "mess",
    // "class", "bus", "bed", "sing" and "at" give no candidate at all.
    const std::vector<Case> cases = {
        {"kindness", Forms({"kind"})},
        {"illness", Forms({"ill"})},
        {"kindnesses", Forms({"kindness", "kind"})},
        {"mess", {}},
        {"boxes", Forms({"box", "boxe"})},
        {"wolves", Forms({"wolf", "wolfe", "wolve"})},
        {"flies", Forms({"fly", "flie"})},
        {"days", Forms({"day"})},
        {"class", {}},
        {"photos", {}},
        {"bus", {}},
        {"John's", Forms({"John"})},
        {"things", Forms({"thing"})},
        {"hoped", Forms({"hope"})},
        {"jumped", Forms({"jumpe", "jump"})},
        {"stopped", Forms({"stop", "stoppe", "stopp"})},
        {"played", Forms({"playe", "play"})},
        {"picnicked", Forms({"picnic", "picnicke", "picnick"})},
        {"bed", {}},
        {"later", Forms({"late"})},
        {"bigger", Forms({"big", "bigge", "bigg"})},
        {"happier", Forms({"happy", "happie", "happi"})},
        {"player", {}},
        {"career", {}},
        {"latest", Forms({"late"})},
        {"happiest", Forms({"happy", "happie", "happi"})},
        {"tallest", Forms({"tal", "talle", "tall"})},
        {"happily", Forms({"happy", "happi"})},
        {"truly", Forms({"true", "tru"})},
        {"quickly", Forms({"quick"})},
        {"dying", Forms({"die", "dy"})},
        {"running", Forms({"run", "runne", "runn"})},
        {"making", Forms({"make"})},
        {"walking", Forms({"walke", "walk"})},
        {"seeing", Forms({"see"})},
        {"going", Forms({"go"})},
        {"sing", {}},
        {"at", {}},
        // Case is kept, and the endings match without regard to case.
        {"Running", Forms({"Run", "Runne", "Runn"})},
        {"KINDNESS", Forms({"KIND"})},
        {"FLIES", Forms({"FLy", "FLIE"})},
    };
    // Each case starts with a stale form and the irregular flag set, to show ReduceInflection
    // clears both before it fills the list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        CWordEntry entry;
        entry.m_baseForms = Forms({"stale"});
        entry.m_bIrregular = 1;
        // For "FLIES" the stem keeps its case, but the restored 'y' is always lower case, giving
        // "FLy".
        entry.ReduceInflection(c.word);
        EXPECT_EQ(entry.m_baseForms, c.forms);
        EXPECT_EQ(entry.m_bIrregular, 0);
    }
}

TEST(WordEntryTest, LetterClasses) {
    // Only 'y' and lower-case vowels are non-consonants; any other character, upper-case vowels
    // included, counts as a consonant.
    EXPECT_FALSE(CWordEntry::IsConsonant("y"));
    EXPECT_FALSE(CWordEntry::IsConsonant("a"));
    EXPECT_TRUE(CWordEntry::IsConsonant("A")); // case-sensitive
    EXPECT_TRUE(CWordEntry::IsConsonant("b"));

    // The stem must end consonant, vowel, consonant with a last letter other than 'y', judged by
    // IsConsonant, so an empty stem or "hoop" fails.
    EXPECT_TRUE(CWordEntry::IsCvcStem("hop"));
    EXPECT_FALSE(CWordEntry::IsCvcStem(""));
    EXPECT_FALSE(CWordEntry::IsCvcStem("play")); // ends in y
    EXPECT_FALSE(CWordEntry::IsCvcStem("hoop")); // two vowels
    EXPECT_FALSE(CWordEntry::IsCvcStem("hOp"));  // an upper-case vowel is a consonant
}

// The matched word is shown in parentheses with a colon only when it differs exactly from the
// word. An empty or identical match shows the explanation alone.
TEST(WordEntryTest, DisplayExplanationNamesADifferentMatch) {
    CWordEntry entry;
    entry.m_strWord = "went";
    entry.m_strExplanation = "v. to move";
    EXPECT_EQ(entry.GetDisplayExplanation(), "v. to move");
    entry.m_strMatchedWord = "go";
    EXPECT_EQ(entry.GetDisplayExplanation(), "(go):v. to move");
    entry.m_strMatchedWord = "Went"; // compared exactly
    EXPECT_EQ(entry.GetDisplayExplanation(), "(Went):v. to move");
    entry.m_strMatchedWord = "went";
    EXPECT_EQ(entry.GetDisplayExplanation(), "v. to move");
}

// Only exact repeats are skipped, so "Go" is kept beside "go".
TEST(WordEntryTest, AddBaseFormSkipsExactDuplicates) {
    CWordEntry entry;
    entry.AddBaseForm("go");
    entry.AddBaseForm("Go");
    entry.AddBaseForm("go");
    EXPECT_EQ(entry.m_baseForms, Forms({"go", "Go"}));
}

} // namespace
