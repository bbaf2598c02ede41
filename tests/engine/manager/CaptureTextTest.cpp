/*
 * Tests how the dictionary manager turns captured text into the word to look up: SplitCapturedText
 * matches text against the phrase store, CapturedEnglishWord keeps a phrase only when a dictionary
 * of the groups explains it, LeadingEnglishWord takes the first run of word characters, and
 * LookUpChinesePrefix shortens a Chinese prefix until a dictionary holds it. The fixture writes
 * two small dictionaries and a phrase store into a test folder, loads the environment, then adds
 * one group naming both dictionaries. Words and explanations pass through Cp936Text before they
 * are written, so expectations convert their literals the same way.
 */
#include "engine/config/DictGroup.h"
#include "engine/dictionaries/DictCodec.h"
#include "engine/manager/DictManager.h"
#include "engine/words/WordEntry.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/TestFolder.h"
#include "tools/dictgen/DictBuilder.h"
#include "tools/dictgen/PhraseStoreBuilder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// An English and a Chinese dictionary in one group, and a phrase store with "take off", "look
// forward to" (whose first two words are stored as a part, flag below 0x80) and "as well as".
class CaptureTextTest : public ::testing::Test {
protected:
    CaptureTextTest() {
        // Dict and User are created first because Write puts each dictionary file under Dict/.
        std::filesystem::create_directory(folder_.Path() / "Dict");
        std::filesystem::create_directory(folder_.Path() / "User");
        Write("en.dic", "EN", DictCodec::kEnglishChinese,
              {{"take", "v.拿"}, {"look", "v.看"}, {"take off", "v.起飞"}});
        Write("zh.dic", "ZH", DictCodec::kChineseEnglish, {{"狐", "fox"}, {"狐狸", "fox;vixen"}});
        std::string error;
        StoreHeader phrases;
        phrases.name = "phrases";
        phrases.type = 1;
        EXPECT_TRUE(dictgen::BuildPhraseStore(
            phrases, {{"take off", 1}, {"look forward to", 2}, {"as well as", 3}},
            CString(folder_.Prefix() + "rgp.sdc"), error))
            << error;
        // The group is added after LoadEnvironment, through the test access, straight into the
        // manager's own group list.
        EXPECT_TRUE(manager_.LoadEnvironment(CString(folder_.Prefix()), "tambel.cfg", nullptr));
        auto group = std::make_unique<CDictGroup>();
        group->m_strName = "capture";
        group->m_dictNames = {"EN", "ZH"};
        // get() is taken before the move: after std::move the unique_ptr is empty, and groups_
        // keeps a raw pointer that stays valid as long as manager_ owns the group.
        groups_.push_back(group.get());
        DictManagerTestAccess::Groups(manager_).push_back(std::move(group));
    }

    // Builds one dictionary file from word/explanation pairs, each side converted with Cp936Text
    // and the third source field left 0; a failed build fails the test with the builder's error
    // text.
    void Write(const char* file, const char* name, std::int32_t type,
               const std::vector<std::pair<const char*, const char*>>& entries) {
        DictCodec::DictHeader header;
        header.name = name;
        header.type = type;
        std::vector<dictgen::DictSourceEntry> source;
        for (const auto& [word, explanation] : entries) {
            source.push_back({Cp936Text(word), Cp936Text(explanation), 0});
        }
        std::string error;
        EXPECT_TRUE(dictgen::WriteDictionary(CString(folder_.Prefix() + "Dict/" + file), header,
                                             source, nullptr, error))
            << error;
    }

    // folder_ is declared before manager_, so it is built first and torn down last, outliving the
    // manager that works inside it.
    TestFolder folder_;
    CDictManager manager_;
    CDictGroupPtrArray groups_;
};

TEST_F(CaptureTextTest, SplitCapturedTextFindsTheStoredPhraseAsItStood) {
    struct Case {
        const char* text;
        bool found;
        const char* word;
        const char* display;
    };
    // Runs of spaces or a tab between words still match. word gets the stored phrase, while
    // display keeps the text's own case and word form, so "Looking forward to" maps to "look
    // forward to".
    const Case cases[] = {
        {"Take   off now", true, "take off", "Take off"},
        {"take\toff", true, "take off", "take off"},
        {"Looking forward to it", true, "look forward to", "Looking forward to"},
        {"as well as", true, "as well as", "as well as"},
        // Two words that only begin a longer phrase are not a phrase of their own.
        {"look forward", false, "", ""},
        {"take", false, "", ""},
        {"the cat sat", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        CString word;
        CString display;
        EXPECT_EQ(manager_.SplitCapturedText(c.text, word, display), c.found) << c.text;
        // word and display are checked only when a phrase was found; for a failed split the test
        // makes no claim on them.
        if (c.found) {
            // Compared without case, since "Take   off" must still give the stored "take off".
            EXPECT_EQ(word.CompareNoCase(c.word), 0) << c.text << " -> " << word.GetString();
            EXPECT_EQ(display, CString(c.display)) << c.text;
        }
    }
}

// A phrase of the store that no dictionary of the groups explains gives way to the word under
// the pointer, the first of the text.
TEST_F(CaptureTextTest, CapturedEnglishWordIsAnExplainedPhraseOrElseTheFirstWord) {
    // Only "take off" is in the English dictionary, so it stays whole; "look forward to" and "as
    // well as" are in the store but explained nowhere, so the first word wins. Punctuation ends
    // that word: "brown, fox" gives "brown".
    const struct {
        const char* text;
        const char* word;
        const char* display;
    } cases[] = {
        {"Take   off now", "take off", "Take off"},
        {"Looking forward to it", "Looking", "Looking"},
        {"as well as", "as", "as"},
        {"take", "take", "take"},
        {"brown, fox", "brown", "brown"},
    };
    for (const auto& c : cases) {
        CString display;
        const CString word = manager_.CapturedEnglishWord(c.text, groups_, display);
        EXPECT_EQ(word.CompareNoCase(c.word), 0) << c.text << " -> " << word.GetString();
        EXPECT_EQ(display, CString(c.display)) << c.text;
    }
}

TEST(LeadingEnglishWord, TakesLettersHyphensAndApostrophes) {
    // An empty result is expected whenever the text does not begin with a letter (a space, a
    // digit, a quotation mark or nothing at all); a trailing full stop is dropped while inner
    // hyphens and apostrophes stay.
    const std::pair<const char*, const char*> cases[] = {
        {"don't stop", "don't"},
        {"well-known.", "well-known"},
        {"fox", "fox"},
        {" fox", ""},
        {"3 foxes", ""},
        {"", ""},
        {"caf\xA8\xA6 au lait", "caf\xA8\xA6"},        // "café"
        {"\xA8\xA6t\xA8\xA6, x", "\xA8\xA6t\xA8\xA6"}, // "été"
        {"\xA1\xAFword", ""},                          // a quotation mark
    };
    for (const auto& [text, word] : cases) {
        EXPECT_EQ(LeadingEnglishWord(text), CString(word)) << text;
    }
}

TEST_F(CaptureTextTest, LookUpChinesePrefixTriesTheLongestPrefixFirst) {
    struct Case {
        const char* text; // UTF-8; a trailing ASCII byte makes the length odd
        int maxLength;
        bool found;
        const char* word;
        const char* explanation;
    };
    // GetChWordMaxLen caps how many characters are tried: with 2 or 4 the two-character entry is
    // found, with 1 only the single character. When nothing matches, the call returns false and
    // m_strWord is left as the first character alone.
    const Case cases[] = {
        {"狐狸跑了", 2, true, "狐狸", "fox;vixen"},
        {"狐狸跑了", 1, true, "狐", "fox"},
        {"狐狸跑了", 4, true, "狐狸", "fox;vixen"},
        // An odd byte length is tried with its first two bytes alone.
        {"狐狸a", 4, true, "狐", "fox"},
        {"跑了", 4, false, "跑", ""},
        {"", 4, false, "", ""},
    };
    for (const Case& c : cases) {
        // The option lives on the shared manager, so every case sets it again rather than
        // inheriting the last one.
        manager_.EditOptions().GetChWordMaxLen = c.maxLength;
        CWordEntryEx entry;
        entry.m_strWord = Cp936Text(c.text);
        EXPECT_EQ(manager_.LookUpChinesePrefix(entry, false, nullptr, groups_, 1, 4), c.found)
            << c.text << " max " << c.maxLength;
        EXPECT_EQ(entry.m_strWord, Cp936Text(c.word)) << c.text << " max " << c.maxLength;
        if (c.found) {
            // Find rather than equality, because only a substring match on the explanation is
            // required.
            EXPECT_NE(entry.m_strExplanation.Find(Cp936Text(c.explanation)), -1) << c.text;
        }
    }
}

} // namespace
