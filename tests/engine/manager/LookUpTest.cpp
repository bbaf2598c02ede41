/*
 * Tests the dictionary manager's word look-ups against a fixture installation. SetUp writes four
 * system dictionaries, two user dictionaries, an irregular-form table and a lexicon file, then
 * loads them; each test adds its own groups afterwards. Tests then call the single-hit look-ups
 * (LookUpWord, LookUpWordEx), the group walks (LookUpInGroups, LookUpInGroupsEx), MoveFoundWords
 * and PreloadGroupDicts. Group walks and MoveFoundWords take entries built by Entry, which fills
 * base forms first. A dictionary added after SetUp needs ReloadDicts before any look-up can see
 * it.
 */
#include "engine/dictionaries/DictFile.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "engine/words/SpecialBaseWordTable.h"
#include "engine/words/WordEntry.h"
#include "tests/engine/InstallationFixture.h"
#include "tools/dictgen/IrregularFormBuilder.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace DictCodec;

// Direction passed to every English look-up below; the Chinese and "any" directions are named in
// place where a test needs them.
constexpr std::int32_t kEnglish = CDictManager::kDirectionEnglish;

// Four system dictionaries and two user dictionaries, one of them named like a system one.
class LookUpTest : public InstallationFixture {
protected:
    // "Two" holds both "books" and "book", so a base-form walk over it can match a plural twice.
    // The user "One" shares its name with a system dictionary to test which one a name resolves
    // to.
    void SetUp() override {
        AddDict("Dict", "one.dic", "One", kEnglishChinese, {{"book", "one-book"}});
        // The seek entry carries the phonetic "sik" inside its encoded explanation, which later
        // tests compare against the lexicon's phonetic for "sought".
        CDictResultEntry seek;
        seek.m_strPhonetic = "sik";
        seek.m_strExplanation = "two-seek";
        AddDict("Dict", "two.dic", "Two", kEnglishChinese,
                {{"book", "two-book"},
                 {"books", "two-books"},
                 {"go", "two-go"},
                 {"seek", CDictManager::EncodeExplanation(seek)}});
        AddDict("Dict", "three.dic", "Three", kEnglishFilter, {{"rare", "three-rare"}});
        AddDict("Dict", "chinese.dic", "Chinese", kChineseEnglish, {{"book", "chinese-book"}});
        AddUserDict("User", "One", kEnglishChinese, {{"book", "user-book"}, {"pen", "user-pen"}});
        AddUserDict("User", "Mine", kEnglishChinese, {{"pen", "mine-pen"}});
        std::string table;
        std::string error;
        // The irregular table gives "sought" and "went" their base forms; without it neither word
        // would match anything.
        ASSERT_TRUE(dictgen::BuildIrregularFormTable({{"sought", "seek", 1}, {"went", "go", 2}},
                                                     table, error))
            << error;
        std::ofstream(folder.Path() / "bwr.sdc", std::ios::binary) << table;
        // The expectations below show the third tab-separated field, "sCt", coming back as the
        // phonetic of the form "sought".
        std::ofstream(folder.Path() / "lexicon.dat", std::ios::binary) << "sought\ta\tsCt\n";
        // Load comes last so that the manager sees every file written above.
        Load();
    }

    // A word entry with its base forms.
    CWordEntry Entry(const char* word) const {
        // FindBaseForms fills the base forms that the group walks and MoveFoundWords match
        // against; a bare entry would only match its own spelling.
        CWordEntry entry;
        entry.m_strWord = word;
        manager.FindBaseForms(&entry);
        return entry;
    }

    // "group/dictionary:matched word" for each record.
    static std::vector<std::string> Describe(const CWordEntryExArray& results) {
        // Records are listed in result order, so comparisons also check the order of the walk.
        std::vector<std::string> described;
        for (const auto& record : results) {
            described.push_back(std::string(record->m_strGroupName.GetString()) + "/" +
                                record->m_strDictName.GetString() + ":" +
                                record->m_strMatchedWord.GetString());
        }
        return described;
    }
};

TEST_F(LookUpTest, BaseFormHitSetsTheMatchedWordAndKeepsTheWord) {
    AddGroup("G", {"One"});
    CWordEntryEx entry;
    entry.m_strWord = "books";
    // Usage 1 walks the manager's own groups; "books" is not in One, so the hit comes through its
    // base form "book".
    ASSERT_TRUE(manager.LookUpWord(entry, true, nullptr, kEnglish, 1, kRenderPlainTextMain));
    EXPECT_EQ(entry.m_strWord, "books");
    EXPECT_EQ(entry.m_strMatchedWord, "book");
    EXPECT_EQ(entry.m_strExplanation, "one-book");
    EXPECT_EQ(entry.m_strGroupName, "G");
    EXPECT_EQ(entry.m_strDictName, "One");
    EXPECT_EQ(entry.m_pGroup, nullptr); // the group pointer is not copied

    CWordEntryEx irregular;
    irregular.m_strWord = "went";
    // LookUpWordEx takes an explicit group list instead of selecting groups by usage.
    const CDictGroupPtrArray groups = {AddGroup("H", {"Two"})};
    ASSERT_TRUE(
        manager.LookUpWordEx(irregular, true, nullptr, groups, kEnglish, kRenderPlainTextMain));
    EXPECT_EQ(irregular.m_strMatchedWord, "go");
    // The flag is set because "went" reached "go" through the irregular table, not a regular
    // ending.
    EXPECT_EQ(irregular.m_bIrregular, 1);
}

// The look-ups that keep one hit for a word give it its own phonetic when another form of it
// matched; the hits of every dictionary (the look-up program's result page, which shows them
// under their headwords) keep the headword's.
TEST_F(LookUpTest, AFormMatchedByItsBaseKeepsItsOwnPhonetic) {
    const CDictGroupPtrArray groups = {AddGroup("G", {"Two"})};
    CWordEntryEx entry;
    // Capitalised on purpose: the match to "seek" still goes through the irregular table.
    entry.m_strWord = "Sought";
    ASSERT_TRUE(manager.LookUpWordEx(entry, true, nullptr, groups, kEnglish, kRenderPlainTextMain));
    EXPECT_EQ(entry.m_strMatchedWord, "seek");
    // The phonetic comes from the lexicon entry for "sought", not from the dictionary's "sik".
    EXPECT_EQ(entry.m_strPhonetic, "sCt");
    CWordEntryEx base;
    base.m_strWord = "seek";
    // Looking up the base word directly keeps the dictionary's own phonetic.
    ASSERT_TRUE(manager.LookUpWord(base, true, nullptr, kEnglish, 1, kRenderPlainTextMain));
    EXPECT_EQ(base.m_strPhonetic, "sik");

    CWordEntryExArray results;
    // A group walk keeps the headword's phonetic even though the input was the form "sought".
    ASSERT_TRUE(manager.LookUpInGroupsEx(Entry("sought"), results, true, nullptr, groups, kEnglish,
                                         true, kRenderPlainTextMain));
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0]->m_strPhonetic, "sik");

    // The analysis's look-up.
    CWordEntry analysed = Entry("sought");
    std::vector<CWordEntry*> source = {&analysed};
    std::vector<CWordEntry*> found;
    // MoveFoundWords behaves like the single-hit look-ups and gives the form its lexicon phonetic.
    manager.MoveFoundWords("Two", source, found, nullptr);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(analysed.m_strMatchedWord, "seek");
    EXPECT_EQ(analysed.m_strPhonetic, "sCt");
}

TEST_F(LookUpTest, ASystemDictionaryOfANameHidesTheUserDictionaryOfThatName) {
    // "One" resolves to the system dictionary, so "user-book" never appears; "Mine" has no system
    // twin and is searched as a user dictionary.
    const CDictGroupPtrArray groups = {AddGroup("G", {"One", "Mine"})};
    CWordEntryExArray results;
    ASSERT_TRUE(manager.LookUpInGroupsEx(Entry("book"), results, true, nullptr, groups, kEnglish,
                                         true, kRenderPlainTextMain));
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0]->m_strExplanation, "one-book");

    results.clear();
    // "pens" misses in the system One and hits "pen" in Mine through its base form; the user One's
    // "user-pen" stays hidden.
    ASSERT_TRUE(manager.LookUpInGroupsEx(Entry("pens"), results, true, nullptr, groups, kEnglish,
                                         true, kRenderPlainTextMain));
    EXPECT_EQ(Describe(results), (std::vector<std::string>{"G/Mine:pen"}));
    EXPECT_EQ(results[0]->m_strExplanation, "mine-pen");
}

TEST_F(LookUpTest, AUserDictionaryThatCannotBeLockedIsPassedOverAndLeftAlone) {
    const CDictGroupPtrArray groups = {AddGroup("G", {"Mine", "Two"})};
    std::promise<void> held;
    std::promise<void> done;
    // The holder takes the dictionary mutex without waiting and keeps it until the main thread
    // signals done, so the look-up runs while another thread owns the lock.
    std::thread holder([&] {
        const bool took = manager.Context().dictMutex.Wait(0) == platform::WaitResult::Signaled;
        EXPECT_TRUE(took);
        held.set_value();
        done.get_future().wait();
        // Release is expected to succeed exactly when the earlier Wait did.
        EXPECT_EQ(manager.Context().dictMutex.Release(), took);
    });
    held.get_future().wait();
    CWordEntryEx entry;
    entry.m_strWord = "go";
    EXPECT_TRUE(
        manager.LookUpWordEx(entry, false, nullptr, groups, kEnglish, kRenderPlainTextMain));
    EXPECT_EQ(entry.m_strDictName, "Two");
    // The holder still holds the mutex: the failed lock released nothing.
    EXPECT_EQ(manager.Context().dictMutex.Wait(0), platform::WaitResult::Timeout);
    done.set_value();
    holder.join();
}

TEST_F(LookUpTest, WithoutBaseFormsOnlyTheWordItselfIsFound) {
    AddGroup("G", {"One"});
    CWordEntryEx entry;
    entry.m_strWord = "books";
    // Set beforehand to show that a failed look-up clears it.
    entry.m_bIrregular = 1;
    // With base forms off, "books" matches nothing in One, which has only "book".
    EXPECT_FALSE(manager.LookUpWord(entry, false, nullptr, kEnglish, 1, kRenderPlainTextMain));
    EXPECT_EQ(entry.m_bIrregular, 0);
    EXPECT_TRUE(entry.m_strMatchedWord.IsEmpty());
}

TEST_F(LookUpTest, CollectAllWalksEverythingWhileFirstHitStopsAtTheFirstDictionary) {
    // "Missing" names no dictionary and is skipped silently; G2 repeats Two to show each group is
    // walked on its own.
    const CDictGroupPtrArray groups = {AddGroup("G1", {"Missing", "One", "Two"}),
                                       AddGroup("G2", {"Two"})};
    struct Case {
        bool collectAll;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {true, {"G1/One:book", "G1/Two:books", "G1/Two:book", "G2/Two:books", "G2/Two:book"}},
        {false, {"G1/One:book"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collectAll ? "collect all" : "first hit");
        CWordEntryExArray results;
        EXPECT_TRUE(manager.LookUpInGroupsEx(Entry("books"), results, true, nullptr, groups,
                                             kEnglish, c.collectAll, kRenderPlainTextMain));
        EXPECT_EQ(Describe(results), c.records);
        for (const auto& record : results) {
            EXPECT_EQ(record->m_strWord, "books");
            // Group walks set the group pointer, unlike LookUpWord, which leaves it null.
            EXPECT_EQ(record->m_pGroup->m_strName, record->m_strGroupName);
        }
    }
}

TEST_F(LookUpTest, ExplanationsAreRenderedAsAsked) {
    AddDict("User", "coded.dic", "Coded", kEnglishChinese, {{"tag", "\x13\x89ph\x14\x02<b>\x06"}});
    // Without the reload the newly written dictionary is unknown to the manager.
    manager.ReloadDicts();
    const CDictGroupPtrArray groups = {AddGroup("G", {"Coded"})};
    CWordEntryExArray html;
    ASSERT_TRUE(manager.LookUpInGroupsEx(Entry("tag"), html, false, nullptr, groups, kEnglish,
                                         false, kRenderHtml));
    // HTML rendering escapes the explanation's text and wraps it in a div, while the phonetic
    // comes back separately in plain text.
    EXPECT_EQ(html[0]->m_strExplanation, "<div class=qn-explain>&lt;b&gt;</div>");
    EXPECT_EQ(html[0]->m_strPhonetic, "ph");
}

TEST_F(LookUpTest, UsageSelectsTheManagersGroups) {
    CDictGroup* first = AddGroup("First", {"One"});
    AddGroup("Second", {"Two"});
    // Per the cases below, usage 1 reads the first slot, so only First is dropped for it.
    first->m_bUsage[0] = 0; // not for usage 1
    struct Case {
        std::int32_t usage;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {1, {"Second/Two:book"}},
        {2, {"First/One:book", "Second/Two:book"}},
        {0, {"First/One:book", "Second/Two:book"}},
        {5, {"First/One:book", "Second/Two:book"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usage);
        CWordEntryExArray results;
        manager.LookUpInGroups(Entry("book"), results, true, nullptr, kEnglish, true, c.usage,
                               kRenderPlainTextMain);
        EXPECT_EQ(Describe(results), c.records);
    }
}

TEST_F(LookUpTest, DirectionSkipsDictionariesOfTheOtherDirection) {
    // Chinese is Chinese-English and Three is an English filter, so each answers only one
    // direction.
    const CDictGroupPtrArray groups = {AddGroup("G", {"Chinese", "Three"})};
    struct Case {
        const char* word;
        std::int32_t direction;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {"book", kEnglish, {}},
        {"book", CDictManager::kDirectionChinese, {"G/Chinese:book"}},
        {"rare", kEnglish, {"G/Three:rare"}},
        {"rare", CDictManager::kDirectionChinese, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.direction));
        CWordEntryExArray results;
        // The walk returns true exactly when it produced a record.
        EXPECT_EQ(manager.LookUpInGroupsEx(Entry(c.word), results, true, nullptr, groups,
                                           c.direction, true, kRenderPlainTextMain),
                  !c.records.empty());
        EXPECT_EQ(Describe(results), c.records);
    }
}

TEST_F(LookUpTest, ADictionaryThatCannotBeOpenedIsPassedOver) {
    const CDictGroupPtrArray groups = {AddGroup("G", {"One", "Two"})};
    // The group still names One, but opening its file must now fail.
    fs::remove(folder.Path() / "Dict" / "one.dic"); // listed, but its file is gone
    CWordEntryEx entry;
    entry.m_strWord = "book";
    ASSERT_TRUE(
        manager.LookUpWordEx(entry, false, nullptr, groups, kEnglish, kRenderPlainTextMain));
    EXPECT_EQ(entry.m_strDictName, "Two");
    // The failed open gave back what it took: another thread can still open the dictionary.
    std::thread([&] {
        CDictFile* one = manager.FindDictFile("One", kEnglish);
        EXPECT_FALSE(one->Open(true));
        one->Release(false);
    }).join();
}

TEST_F(LookUpTest, ASetCancelFlagStopsEveryWalkAtOnce) {
    const CDictGroupPtrArray groups = {AddGroup("G", {"One"})};
    CancelFlag cancel{1};
    CWordEntryExArray results;
    // LookUpInGroups returns false and adds nothing when cancelled before it starts.
    EXPECT_FALSE(manager.LookUpInGroups(Entry("book"), results, true, &cancel, kEnglish, true, 9,
                                        kRenderPlainTextMain));
    EXPECT_TRUE(results.empty());
    // A record placed beforehand shows that a cancelled LookUpInGroupsEx leaves existing results
    // as they are, even though it returns true.
    results.push_back(std::make_unique<CWordEntryEx>());
    EXPECT_TRUE(manager.LookUpInGroupsEx(Entry("book"), results, true, &cancel, groups, kEnglish,
                                         true, kRenderPlainTextMain));
    EXPECT_EQ(results.size(), 1U);

    CWordEntryEx entry;
    entry.m_strWord = "book";
    EXPECT_FALSE(manager.LookUpWord(entry, true, &cancel, kEnglish, 1, kRenderPlainTextMain));

    CWordEntry word = Entry("book");
    std::vector<CWordEntry*> source = {&word};
    std::vector<CWordEntry*> target;
    // A cancelled move leaves the word in the source and adds nothing to the target.
    manager.MoveFoundWords("One", source, target, &cancel);
    EXPECT_EQ(source.size(), 1U);
    EXPECT_TRUE(target.empty());

    cancel = 0;
    // With the flag cleared the same call succeeds, so the earlier false came from the cancel
    // alone.
    EXPECT_TRUE(manager.LookUpWord(entry, true, &cancel, kEnglish, 1, kRenderPlainTextMain));
}

TEST_F(LookUpTest, MoveFoundWordsMovesHitsToTheFrontInTheirOrder) {
    struct Case {
        const char* dictName;
        std::vector<const char*> source;
        std::vector<const char*> sourceAfter;
        std::vector<const char*> targetAfter; // "old" was the target's only entry
    };
    // Hits go to the front of the target in source order, ahead of the existing "old"; misses stay
    // in the source in their order.
    const Case cases[] = {
        {"Two", {"a", "books", "c", "went"}, {"a", "c"}, {"books", "went", "old"}},
        {"Two", {"a", "c"}, {"a", "c"}, {"old"}},
        {"Two", {"book", "goes"}, {}, {"book", "goes", "old"}},
        {"Two", {}, {}, {"old"}},
        {"Mine", {"a", "pens", "pen"}, {"a"}, {"pens", "pen", "old"}},
        {"One", {"pen"}, {"pen"}, {"old"}}, // the system dictionary of the name decides
        {"Missing", {"book"}, {"book"}, {"old"}},
        {"Chinese", {"book"}, {"book"}, {"old"}}, // not English-keyed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dictName + std::string(" ") + std::to_string(c.source.size()));
        std::vector<CWordEntry> words;
        for (const char* word : c.source) {
            words.push_back(Entry(word));
        }
        CWordEntry old = Entry("old");
        std::vector<CWordEntry*> source;
        for (CWordEntry& word : words) {
            source.push_back(&word);
        }
        std::vector<CWordEntry*> target = {&old};
        manager.MoveFoundWords(c.dictName, source, target, nullptr);
        auto spell = [](const std::vector<CWordEntry*>& entries) {
            std::vector<std::string> spelled;
            for (const CWordEntry* entry : entries) {
                spelled.emplace_back(entry->m_strWord.GetString());
            }
            return spelled;
        };
        EXPECT_EQ(spell(source),
                  std::vector<std::string>(c.sourceAfter.begin(), c.sourceAfter.end()));
        EXPECT_EQ(spell(target),
                  std::vector<std::string>(c.targetAfter.begin(), c.targetAfter.end()));
    }
    // A moved entry carries what the look-up found.
    CWordEntry went = Entry("went");
    std::vector<CWordEntry*> source = {&went};
    std::vector<CWordEntry*> target;
    manager.MoveFoundWords("Two", source, target, nullptr);
    EXPECT_EQ(went.m_strMatchedWord, "go");
    EXPECT_EQ(went.m_strExplanation, "two-go");
}

TEST_F(LookUpTest, PreloadOpensEveryDictionaryTheGroupsName) {
    const CDictGroupPtrArray groups = {AddGroup("G", {"One", "Missing"}),
                                       AddGroup("H", {"Chinese", "Mine"})};
    // Every name the groups list is opened, whether it resolves to a system or a user dictionary;
    // "Missing" resolves to neither and is skipped.
    manager.PreloadGroupDicts(groups);
    for (const char* name : {"One", "Chinese"}) {
        EXPECT_TRUE(manager.FindDictFile(name, CDictManager::kDirectionAny)->IsOpen()) << name;
    }
    EXPECT_TRUE(manager.FindUserDict("Mine", CDictManager::kDirectionAny)->IsOpen());
    // Two is named by no group, and the user One is hidden behind the system One, so both stay
    // closed.
    EXPECT_FALSE(manager.FindDictFile("Two", CDictManager::kDirectionAny)->IsOpen());
    EXPECT_FALSE(manager.FindUserDict("One", CDictManager::kDirectionAny)->IsOpen());
}

} // namespace
