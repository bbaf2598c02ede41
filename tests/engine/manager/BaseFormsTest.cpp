#include "engine/manager/DictManager.h"
#include "engine/words/SpecialBaseWordTable.h"
#include "engine/words/WordEntry.h"
#include "engine/words/WordLexicon.h"
#include "platform/base/files/WholeFile.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/TestFolder.h"
#include "tools/dictgen/IrregularFormBuilder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<CString> Forms(std::initializer_list<const char*> forms) {
    return std::vector<CString>(forms.begin(), forms.end());
}

TEST(BaseFormsTest, IrregularFormsFirstThenTheSuffixRules) {
    TestFolder folder;
    CDictManager manager;
    // An irregular-form table written by the builder and loaded as at start-up.
    std::string bytes;
    std::string error;
    ASSERT_TRUE(dictgen::BuildIrregularFormTable({{"went", "go", 1},
                                                  {"lain", "lie;lay", 2},
                                                  {"lying", "lie", 3},
                                                  {"better", "good;well", 4}},
                                                 bytes, error))
        << error;
    ASSERT_TRUE(platform::WriteWholeFile(CString(folder.Prefix() + "bwr.sdc"), bytes).IsOk());
    DictManagerTestAccess::SpecialBaseWords(manager) = std::make_unique<CSpecialBaseWordTable>();
    manager.SpecialBaseWords()->SetFolder(CString(folder.Path().string()));
    ASSERT_TRUE(manager.SpecialBaseWords()->Load());

    struct Case {
        const char* word;
        std::vector<CString> forms;
        bool irregular = false;
    };
    const std::vector<Case> cases = {
        // The irregular-form table decides alone, whatever the case of the word.
        {"went", Forms({"go"}), true},
        {"Lain", Forms({"lie", "lay"}), true},
        {"lying", Forms({"lie"}), true}, // the suffix rules would give "lie", "ly"
        {"better", Forms({"good", "well"}), true},
        // The suffix rules, in the order their candidates are tried.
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
        {"happier", Forms({"happy", "happie"})},
        {"Minier", Forms({"Miny", "Minie"})}, // a surname; no comparative is of a word in "-i"
        {"skied", Forms({"sky", "skie", "ski"})},
        {"player", {}},
        {"career", {}},
        {"latest", Forms({"late"})},
        {"happiest", Forms({"happy", "happie"})},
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
        // A contraction gives the word before its ending, then that word's base forms.
        {"doesn't", Forms({"does", "do", "doe"})},
        {"isn't", Forms({"is"})},
        {"couldn't", Forms({"could"})},
        {"can't", Forms({"can"})},
        {"Won't", Forms({"will"})},
        {"I'm", Forms({"I"})},
        {"you're", Forms({"you"})},
        {"we'll", Forms({"we"})},
        {"they've", Forms({"they"})},
        {"he'd", Forms({"he"})},
        {"o'clock", {}},
        // A hyphenated compound: its inflection first, then its letters together, its last part
        // and the others, each part followed by its base forms.
        {"command-line", Forms({"commandline", "line", "command"})},
        {"command-lines",
         Forms({"command-line", "commandlines", "commandline", "lines", "line", "command"})},
        {"e-mail", Forms({"email", "mail"})},
        {"Ctrl-H", Forms({"CtrlH", "Ctrl"})},
        {"up-to-date", Forms({"uptodate", "date", "up", "to"})},
        {"went-by", Forms({"wentby", "by", "went", "go"}), false},
        {"-line", {}},
        // A word with accents is looked up without them last, then by that word's base forms.
        {"caf\xA8\xA6", Forms({"cafe"})},
        {"r\xA8\xA6sum\xA8\xA6s", Forms({"r\xA8\xA6sum\xA8\xA6", "resumes", "resume"})},
        {"Z\xA8\xB9rich", Forms({"Zurich"})}, // "Zürich"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        CWordEntry entry;
        entry.m_strWord = c.word;
        entry.m_baseForms = Forms({"stale"});
        entry.m_bIrregular = c.irregular ? 0 : 1;
        manager.FindBaseForms(&entry);
        EXPECT_EQ(entry.m_baseForms, c.forms);
        EXPECT_EQ(entry.m_bIrregular, c.irregular ? 1 : 0);
    }
}

// The lexicon's word classes keep the cuts English makes: "-est" and "-er" of an adjective or an
// adverb, "-ed" and "-ing" of a verb, "-s" of a noun or a verb. A candidate the lexicon lacks
// stays for the dictionaries to decide.
TEST(BaseFormsTest, TheLexiconKeepsOnlyTheCutsThatEnglishMakes) {
    CDictManager manager;
    std::unique_ptr<CWordLexicon>& lexicon = DictManagerTestAccess::WordLexicon(manager);
    lexicon = std::make_unique<CWordLexicon>();
    ASSERT_TRUE(lexicon->LoadFromBytes("rive\tv\t\n"
                                       "big\tar\t\n"
                                       "happy\ta\t\n"
                                       "run\tnv\t\n"
                                       "use\tnv\t\n"
                                       "red\tna\t\n"
                                       "talent\tn\t\n"
                                       "fast\tnvar\t\n"
                                       "soon\tr\t\n"
                                       "quick\tar\t\n"
                                       "kind\tna\t\n"
                                       "mail\tnv\t\n"));
    struct Case {
        const char* word;
        std::vector<CString> forms;
    };
    const std::vector<Case> cases = {
        {"rivest", {}},             // a surname, not the verb "rive" with "-est"
        {"Rivest", {}},             // whatever its case
        {"rived", Forms({"rive"})}, // the verb's own forms
        {"rives", Forms({"rif", "rife", "rive"})},
        {"biggest", Forms({"big", "bigge", "bigg"})},
        {"happier", Forms({"happy", "happie"})},
        {"happys", {}}, // "-s" of an adjective
        {"faster", Forms({"faste", "fast"})},
        {"soonest", Forms({"soone", "soon"})},
        {"running", Forms({"run", "runne", "runn"})},
        {"user", {}}, // "-er" of a verb: the dictionaries hold such nouns themselves
        {"reds", Forms({"red"})},
        {"talented", Forms({"talente"})}, // "-ed" of a noun
        {"quickly", Forms({"quick"})},    // "-ly" and "-ness" cut whatever the class
        {"kindness", Forms({"kind"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        CWordEntry entry;
        entry.m_strWord = c.word;
        manager.FindBaseForms(&entry);
        EXPECT_EQ(entry.m_baseForms, c.forms);
    }
}

} // namespace
