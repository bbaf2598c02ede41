/*
 * Checks the IPA table that maps transcriptions to the phonetic font's one-byte codes. It covers
 * the conversion of many symbols and of the other spellings that sources use, the refusal of
 * symbols without a code, and Parse's rejection of malformed table text.
 */
#include "tools/dictgen/IpaTable.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using dictgen::IpaTable;

// The table that dictgen and the font recipe read.
const IpaTable& ProjectTable() {
    // Loaded once for the whole test program from QUORIN_IPA_TABLE; a load failure is reported in
    // whichever test first calls ProjectTable.
    static const IpaTable table = [] {
        IpaTable loaded;
        std::string error;
        EXPECT_TRUE(loaded.Load(QUORIN_IPA_TABLE, error)) << error;
        return loaded;
    }();
    return table;
}

TEST(IpaTableTest, ConvertsTranscriptionsToTheFontsCodes) {
    struct Case {
        std::string ipa;
        CString codes;
    };
    // Punctuation such as the dot, space, hyphen and parentheses passes through unchanged, and an
    // empty transcription converts, without error, to empty text.
    const std::vector<Case> cases = {
        {"ˈæpl", "'Apl"},
        {"θɪŋk", "QMNk"},
        {"ðə", "DE"},
        {"ɡʊd", "gJd"},
        {"ʃiː", "Fi="},
        {"ʒɔːr", "HC=r"},
        {"ˌsɛk.ənˈdɛr.i", "!sPk.En'dPr.i"},
        {"ɑ̃ (kɔr)", "B~ (kCr)"},
        {"ʌp-ɒn", "Kp-On"},
        {"ɜːɚɝɾʔɐʍçøœʉɵɫɨ", "L=RSTUVWXYZ<?>\\"},
        // Other spellings that sources use.
        {"'hɛˌloʊ", "'hP!loJ"},
        {"ɹɛd", "rPd"},
        {"si:", "si="},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ipa);
        CString codes;
        std::string error;
        EXPECT_TRUE(ProjectTable().Convert(c.ipa, codes, error)) << error;
        EXPECT_EQ(codes, c.codes);
    }
}

TEST(IpaTableTest, RefusesWhatHasNoCode) {
    // The capital A has no entry although A is one of the codes produced; a slash and a tab are
    // refused like any unknown symbol.
    for (const std::string ipa : {"ħ", "A", "a/b", "a\tb"}) {
        SCOPED_TRACE(ipa);
        CString codes;
        std::string error;
        EXPECT_FALSE(ProjectTable().Convert(ipa, codes, error));
        EXPECT_NE(error.find("has no phonetic code"), std::string::npos);
    }
}

TEST(IpaTableTest, RefusesMalformedTables) {
    struct Case {
        std::string text;
        std::string error;
    };
    // A row needs three tab-separated fields with a one-byte code the font has, and each IPA
    // symbol may appear once; the message names the row's line.
    const std::vector<Case> cases = {
        {"A\tæ", "line 1: a row is \"code<TAB>IPA<TAB>description\" with a one-byte code"},
        {"AB\tæ\tx", "line 1: a row is \"code<TAB>IPA<TAB>description\" with a one-byte code"},
        {"G\tæ\tx", "line 1: \"G\" is not a code of the phonetic font"},
        {"A\tæ\tx\nB\tæ\ty", "line 2: \"æ\" is listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        IpaTable table;
        std::string error;
        EXPECT_FALSE(table.Parse(c.text, error));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
