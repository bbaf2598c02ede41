/*
 * Drives the dictgen build commands end to end. Each test writes a UTF-8 source into a temporary
 * folder and builds a dictionary, sort-key file, irregular-form table or lexicon from it. It then
 * reads the result back with the engine's own readers (DictFileReader, CSpecialBaseWordTable,
 * CWordLexicon), or checks the error text. A failing build must leave neither the output nor its
 * ".part" file behind. The last test runs the dictgen program itself through the shell and checks
 * only its exit codes.
 */
#include "tools/dictgen/Commands.h"

#include "engine/dictionaries/DictCodec.h"
#include "engine/dictionaries/DictFileReader.h"
#include "engine/words/SpecialBaseWordTable.h"
#include "engine/words/WordLexicon.h"
#include "platform/base/files/WholeFile.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace DictCodec;

// Every test gets a fresh TemporaryFolder as a member, so files of the same name in two tests
// never meet; within one test, Source and Output reuse names and each write replaces the file
// before.
class CommandsTest : public ::testing::Test {
protected:
    // Writes a source file of that text and returns its path.
    CString Source(const std::string& name, const std::string& text) {
        // The write is checked with EXPECT only, so a failed write still returns the path and the
        // build that reads it fails afterwards.
        const CString path(folder / name);
        EXPECT_TRUE(platform::WriteWholeFile(path, text).IsOk());
        return path;
    }
    CString Output(const std::string& name) const { return CString(folder / name); }
    bool Exists(const CString& path) const { return std::filesystem::exists(path.str()); }

    // An empty sortKeys means no sort-key file is given; the Chinese-keyed case below shows that
    // type 2 is then refused. The error is cleared first, so each check sees only the message of
    // the last build.
    bool BuildDictionary(const std::string& text, const CString& sortKeys = "") {
        error.clear();
        return dictgen::BuildDictionaryFile(Source("source.txt", text), Output("out.dic"), sortKeys,
                                            QUORIN_IPA_TABLE, error);
    }
    // Sort-key builds are expected to succeed here; their refusals are tested directly with
    // BuildSortKeyFile.
    CString BuildSortKeys(const std::string& text) {
        std::string why;
        const CString path = Output("scp.sdc");
        EXPECT_TRUE(dictgen::BuildSortKeyFile(Source("scp.txt", text), path, why)) << why;
        return path;
    }

    TemporaryFolder folder;
    std::string error;
};

TEST_F(CommandsTest, BuildsADictionaryWithItsHeaderPhoneticsAndCodes) {
    // The comment line is skipped, and zebra has an empty phonetic field between its two tabs.
    ASSERT_TRUE(BuildDictionary("# an English-Chinese dictionary\n"
                                "@name\t简明英汉\n"
                                "@description\tfor the tests\n"
                                "@type\t1\n"
                                "@class\t1\n"
                                "@version\t3.14\n"
                                "@value\t2\n"
                                "zebra\t\t<解释>斑马</解释>\n"
                                "apple\tˈæpl\t<词性>n.</词性><解释>苹果</解释>\n"))
        << error;
    DictFileReader reader;
    CString openError;
    ASSERT_TRUE(reader.Open(Output("out.dic"), openError)) << openError.GetString();
    const DictHeader& header = reader.GetHeader();
    // The name is stored in code page 936, not in the source's UTF-8.
    EXPECT_EQ(header.name, CString("\xBC\xF2\xC3\xF7\xD3\xA2\xBA\xBA")); // 简明英汉
    EXPECT_EQ(header.description, "for the tests");
    EXPECT_EQ(header.type, kEnglishChinese);
    EXPECT_EQ(header.dictClass, kSystemClass);
    // "3.14" packs the major number into the high 16 bits: 3 << 16 is 196608, plus 14 gives
    // 196622.
    EXPECT_EQ(header.version, (3 << 16) | 14);
    EXPECT_EQ(header.headerValue, 2);
    ASSERT_EQ(header.entryCount, 2);

    // Index 0 is apple though zebra came first in the source, so entries are written in sorted
    // order.
    EXPECT_EQ(CString(reader.GetWord(0)), "apple"); // sorted
    // The expected bytes carry apple's phonetic as the font codes 'Apl, the same conversion
    // IpaTableTest expects for ˈæpl, inside the encoded explanation.
    EXPECT_EQ(reader.GetExplanation(0),
              CString("\x13\x89'Apl\x14\x01n.\x05\x02\xC6\xBB\xB9\xFB\x06"));
    // A successful build also leaves no .part file next to the output.
    EXPECT_FALSE(Exists(Output("out.dic.part")));
}

TEST_F(CommandsTest, RefusesBadSourcesAndWritesNothing) {
    struct Case {
        std::string text;
        std::string error; // the end of the message
    };
    // Each expected error is only the end of the message, so whatever the builder puts before it
    // is not checked.
    const std::vector<Case> cases = {
        {"@type\t1\na\t\tb", "the source needs \"@name\" and \"@type\""},
        {"@name\tn\n@type\t4\na\t\tb", "line 2: the type is 0 (English filter), 1 "
                                       "(English-Chinese), 2 (Chinese-English) or 3 (both)"},
        {"@name\tn\n@type\t1\n@colour\tred",
         "line 3: \"@colour\" is not a directive of this source"},
        {"@name\tn\n@type\t1\n@version\t1", "line 3: the version is \"major.minor\""},
        {"@name\tn\n@type\t1\njust a word", "line 3: a line is "
                                            "\"headword<TAB>phonetic<TAB>explanation\""},
        {"@name\tn\n@type\t1\nword\tx", "line 3: a line is "
                                        "\"headword<TAB>phonetic<TAB>explanation\""},
        {"@name\tn\n@type\t1\n\xF0\x9F\x98\x80\t\tx", "line 3: \"\xF0\x9F\x98\x80\" (U+1F600) is "
                                                      "not in code page 936"},
        {"@name\tn\n@type\t1\nword\tħ\tx", "line 3: phonetic: \"ħ\" has no phonetic code"},
        {"@name\tn\n@type\t1\nApple\t\tx\napple\t\ty",
         "line 3 and line 4: the headwords \"Apple\" and \"apple\" are the same key in this "
         "dictionary's order"},
        {"@name\t" + std::string(65, 'n') + "\n@type\t1\na\t\tb", "is longer than 64 bytes"},
        {"@name\tn\n@type\t2\n中\t\tx",
         "a Chinese-keyed dictionary is sorted with the sort keys: give --sort-keys"},
    };
    // SCOPED_TRACE names the source text in any failure of this iteration, since all cases share
    // one set of checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(BuildDictionary(c.text));
        // This assertion keeps the substr below in range: with an error shorter than the expected
        // end, error.size() - c.error.size() would wrap around and substr would throw.
        ASSERT_GE(error.size(), c.error.size()) << error;
        EXPECT_EQ(error.substr(error.size() - c.error.size()), c.error);
        EXPECT_FALSE(Exists(Output("out.dic")));
        EXPECT_FALSE(Exists(Output("out.dic.part")));
    }
}

// The builder is expected to check that every headword can be found by a binary search of the
// index it writes, and to refuse the whole dictionary when one cannot.
TEST_F(CommandsTest, RefusesAChineseOrderThatABinarySearchCannotUse) {
    // With these sort keys the order of the five characters is not transitive: sorted by it, one
    // of them cannot be found by a binary search.
    const CString keys = BuildSortKeys("@name\tscp\n"
                                       "啊\td\n"   // B0A1
                                       "薄\ta\n"   // B1A1
                                       "亍\tc\n"   // D8A1
                                       "佟\tb\n"   // D9A1
                                       "病\tc\n"); // B2A1
    EXPECT_FALSE(
        BuildDictionary("@name\tn\n@type\t2\n啊\t\tx\n佟\t\tx\n亍\t\tx\n病\t\tx\n薄\t\tx\n", keys));
    EXPECT_NE(error.find("would not be found in the written index"), std::string::npos) << error;
    EXPECT_FALSE(Exists(Output("out.dic")));
    EXPECT_FALSE(Exists(Output("out.dic.part")));
}

// As the test name says, the pinyin of a Chinese-keyed entry is expected to stay as written in the
// source instead of being turned into the phonetic font's codes.
TEST_F(CommandsTest, KeepsThePinyinOfAChineseKeyedDictionaryAsWritten) {
    // A sort-key source with only its name gives a file with no keys, which is enough for a type-2
    // build to be accepted.
    const CString keys = BuildSortKeys("@name\ts\n");
    ASSERT_TRUE(BuildDictionary("@name\tn\n@type\t2\n"
                                "中国\tZhōngguó\t<解释>China</解释>\n"
                                "门\t\t<解释>door</解释>\n",
                                keys))
        << error;
    DictFileReader reader;
    CString openError;
    ASSERT_TRUE(reader.Open(Output("out.dic"), openError)) << openError.GetString();
    const std::vector<std::pair<CString, CString>> expected = {
        {"\xC3\xC5", "\x02"
                     "door\x06"}, // 门 (C3C5) before 中 (D6D0); no phonetic, no header
        {"\xD6\xD0\xB9\xFA", "\x13\x89Zh\xA8\xADnggu\xA8\xAE\x14\x02"
                             "China\x06"},
    };
    ASSERT_EQ(reader.GetHeader().entryCount, 2);
    for (std::int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(CString(reader.GetWord(i)), expected[i].first);
        EXPECT_EQ(reader.GetExplanation(i), expected[i].second);
    }

    // A control character would end the phonetic header early.
    EXPECT_FALSE(BuildDictionary("@name\tn\n@type\t2\n中\tzh\\tōng\tx\n", keys));
    EXPECT_EQ(error.substr(error.find("line 3")), "line 3: phonetic: a control character");
}

TEST_F(CommandsTest, SortKeyDictionariesHoldOneCharacterPerKeyAndAreEnglishKeyed) {
    std::string why;
    // "ab" is two one-byte characters, while a sort key belongs to a single two-byte character.
    EXPECT_FALSE(
        dictgen::BuildSortKeyFile(Source("scp.txt", "@name\ts\nab\t1\n"), Output("scp.sdc"), why));
    EXPECT_NE(why.find("line 2: a sort key belongs to one two-byte character"), std::string::npos);
    // Unlike a dictionary source, a sort-key source takes no @type directive.
    EXPECT_FALSE(dictgen::BuildSortKeyFile(Source("scp.txt", "@name\ts\n@type\t2\n"),
                                           Output("scp.sdc"), why));
    EXPECT_NE(why.find("\"@type\" is not a directive"), std::string::npos);

    // A type-3 dictionary is accepted with a sort-key file, here one with no keys, and is written
    // to out.dic.
    ASSERT_TRUE(BuildDictionary("@name\tc\n@type\t3\nword\t\tx\n", BuildSortKeys("@name\ts\n")))
        << error;
    // The type-3 dictionary just written is given as the sort-key file, and it is refused as not
    // English-keyed.
    EXPECT_FALSE(BuildDictionary("@name\tn\n@type\t2\n中\t\tx\n", Output("out.dic")));
    EXPECT_NE(error.find("a sort-key dictionary must be English-keyed"), std::string::npos);
}

// Lookups ignore case in both directions: "Was" in the source is found as "was", and "lain" as
// "LAIN"; a semicolon splits a word's several base forms.
TEST_F(CommandsTest, BuildsTheIrregularFormTable) {
    std::string why;
    ASSERT_TRUE(dictgen::BuildIrregularFormFile(
        Source("bwr.txt", "went\tgo\nWas\tbe\nlain\tlie;lay\n"), Output("bwr.sdc"), why))
        << why;
    CSpecialBaseWordTable table;
    // Only the folder is given, so the file written as bwr.sdc is found there by the table itself.
    table.SetFolder(CString(folder.path()));
    ASSERT_TRUE(table.Load());
    std::vector<CString> forms;
    EXPECT_TRUE(table.Lookup("LAIN", &forms));
    EXPECT_EQ(forms, (std::vector<CString>{"lie", "lay"}));
    EXPECT_TRUE(table.Lookup("was", &forms));
    EXPECT_EQ(forms, (std::vector<CString>{"be"}));

    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"went\tgo\nWENT\tgo", "line 2: \"WENT\" is listed before, on line 1"},
        {"sh#t\tx", "line 1: \"#\" separates the table's tokens and cannot be in a word"},
        {"went\t;", "line 1: a word needs at least one base form"},
        {"went", "line 1: a line is \"word<TAB>base forms\""},
        {"@name\tx", "line 1: the irregular-form source has no directives"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(
            dictgen::BuildIrregularFormFile(Source("bad.txt", c.text), Output("bad.sdc"), why));
        // std::min keeps substr in range when the error is shorter than the expected end; the
        // whole error is then compared and the check fails.
        EXPECT_EQ(why.substr(why.size() - std::min(why.size(), c.error.size())), c.error);
        EXPECT_FALSE(Exists(Output("bad.sdc")));
    }
}

TEST_F(CommandsTest, BuildsTheLexiconWithItsPhoneticsInCodes) {
    std::string why;
    // seek has an empty phonetic; sought's IPA is expected back as font codes, the same mapping of
    // ɔ to C that IpaTableTest shows.
    ASSERT_TRUE(dictgen::BuildLexiconFile(Source("lex.txt", "seek\tnv\t\nsought\ta\tsɔt\n"),
                                          Output("lexicon.dat"), QUORIN_IPA_TABLE, why))
        << why;
    CWordLexicon lexicon;
    lexicon.SetFolder(CString(folder.path()));
    ASSERT_TRUE(lexicon.Load());
    // The class letters n and v combine as flags in one value.
    EXPECT_EQ(lexicon.ClassesOf("seek"), CWordLexicon::kNoun | CWordLexicon::kVerb);
    EXPECT_EQ(lexicon.PhoneticOf("sought"), "sCt");

    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"seek\tv\t\nSEEK\tn\t", "line 2: a word is not empty and listed once"},
        {"seek\tvx\t", "line 1: the classes are letters of \"nvar\""},
        {"seek\tv", "line 1: a line is \"word<TAB>classes<TAB>phonetic\""},
        {"seek\tv\t\u00FE", "line 1: phonetic: "},
        {"@name\tx", "line 1: the lexicon source has no directives"},
    };
    // Here the expected text may appear anywhere in the message, which lets the phonetic case
    // check only its prefix.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(dictgen::BuildLexiconFile(Source("bad.txt", c.text), Output("bad.dat"),
                                               QUORIN_IPA_TABLE, why));
        EXPECT_NE(why.find(c.error), std::string::npos) << why;
        EXPECT_FALSE(Exists(Output("bad.dat")));
    }
}

TEST_F(CommandsTest, TheProgramAnswersWithItsExitCode) {
    // QUORIN_DICTGEN is the program's path, given at compile time.
    const std::string program = QUORIN_DICTGEN;
    // The returned paths are not kept; the command lines build them again from the folder.
    Source("ok.txt", "@name\tn\n@type\t0\nword\t\tx\n");
    Source("bad.txt", "@name\tn\n");
    auto run = [&](const std::string& arguments) {
        // stderr is discarded; a program ended by a signal yields -1, which matches none of the
        // expected codes.
        const int status = std::system((program + " " + arguments + " 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Expected codes: 0 for a built dictionary, 1 for a source without @type, and 2 for a missing
    // argument, for "list a b" and for --sort-keys given to scp.
    EXPECT_EQ(run("dic " + folder / "ok.txt" + " " + folder / "ok.dic"), 0);
    EXPECT_TRUE(Exists(Output("ok.dic")));
    EXPECT_EQ(run("dic " + folder / "bad.txt" + " " + folder / "bad.dic"), 1);
    EXPECT_EQ(run("dic"), 2);
    EXPECT_EQ(run("list a b"), 2);
    EXPECT_EQ(run("scp a b --sort-keys c"), 2);
}

} // namespace
