/*
 * Tests for building a local lookup page. The fixture writes three small dictionaries into a
 * temporary installation and loads it. It then pushes three groups straight into the manager and
 * preloads their dictionaries. Each test calls LookUp, which runs BuildLocalResult over every
 * group and keeps the hits and the Chinese flag beside the returned HTML. The tests cover group
 * order, a dictionary listed twice in a group, case and blank handling, history totals,
 * unrecognised words, index entries and phrase expansion.
 */
#include "lookup/results/core/LocalResult.h"

#include "engine/dictionaries/DictCodec.h"
#include "engine/dictionaries/DictFile.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryRegist.h"
#include "engine/words/WordEntry.h"
#include "lookup/results/core/ResultTemplate.h"
#include "platform/base/text/CodePage.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/TestFolder.h"
#include "tools/dictgen/DictBuilder.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

// Converts UTF-8 literals to code page 936, so Chinese test text has the same bytes the
// dictionaries were written with.
CString Cp(std::string_view utf8) {
    return CString(platform::Utf8ToCp936(utf8));
}

// Counts overlapping matches, because each search restarts one past the last hit: "aaa" holds "aa"
// twice. An empty part matches at every position up to the end, so it counts size + 1.
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// An installation of an English dictionary "EN" (run, look up), an English "EN2" (run) and a
// Chinese "ZH" (啊), with the groups G1 (EN), G4 (type 4: EN twice, then EN2) and 汉语 (ZH).
class LocalResultTest : public ::testing::Test {
protected:
    // Dict must exist before AddDict writes into it. LoadEnvironment runs only after all three
    // files are written. The groups are added after loading and then preloaded. History checking
    // starts off, so only tests that switch it on get a history row.
    LocalResultTest() {
        std::filesystem::create_directory(folder.Path() / "Dict");
        std::filesystem::create_directory(folder.Path() / "History");
        AddDict("en.dic", "EN", DictCodec::kEnglishChinese,
                {{"run", "\x13\x89r-n\x14v.run"}, {"look up", "v.search"}});
        AddDict("en2.dic", "EN2", DictCodec::kEnglishChinese, {{"run", "n.run"}});
        AddDict("zh.dic", "ZH", DictCodec::kChineseEnglish, {{Cp("啊"), "int.ah"}});
        EXPECT_TRUE(manager.LoadEnvironment(CString(folder.Prefix()), "tambel.cfg", 1, nullptr));
        AddGroup("G1", 0, {"EN"});
        AddGroup("G4", 4, {"EN", "EN", "EN2"});
        AddGroup(Cp("汉语"), 0, {"ZH"});
        // The pointers refer to groups owned by the manager, so they stay valid as long as the
        // fixture's manager lives.
        for (const auto& group : manager.Groups()) {
            groups.push_back(group.get());
        }
        manager.PreloadGroupDicts(groups);
        manager.EditOptions().DictIntelligentize = 1;
        manager.EditOptions().CheckHistory = 0;
    }

    // Each call replaces the hits and the Chinese flag left by the previous lookup.
    std::string LookUp(const CString& word) {
        LocalResult result = BuildLocalResult(manager, resultTemplate, groups, word, nullptr);
        hits = std::move(result.hits);
        chinese = result.chinese;
        return result.page.str();
    }

    TestFolder folder;
    CDictManager manager;
    CDictGroupPtrArray groups;
    CResultTemplate resultTemplate;
    CWordEntryExArray hits;
    bool chinese = false;

private:
    // A failed write streams the builder's error text into the test failure.
    void AddDict(const char* fileName, const char* name, std::int32_t type,
                 std::vector<dictgen::DictSourceEntry> entries) {
        DictCodec::DictHeader header;
        header.name = name;
        header.type = type;
        std::string error;
        EXPECT_TRUE(dictgen::WriteDictionary(CString(folder.Prefix() + "Dict/" + fileName), header,
                                             std::move(entries), nullptr, error))
            << error;
    }

    // The group's dictionaries are named by their header names (EN, EN2, ZH), not their file
    // names.
    void AddGroup(const CString& name, std::int32_t type, std::vector<CString> dicts) {
        auto group = std::make_unique<CDictGroup>();
        group->m_strName = name;
        group->m_nType = type;
        group->m_dictNames = std::move(dicts);
        DictManagerTestAccess::Groups(manager).push_back(std::move(group));
    }
};

TEST_F(LocalResultTest, HitsShowInGroupOrderWithTheirLabelsAndABaseFormAsRefword) {
    std::string page = LookUp("running");
    size_t first = page.find("<tr><td>G1:EN</td></tr>");
    size_t second = page.find("<tr><td>G4:EN</td></tr>");
    size_t third = page.find("<tr><td>G4:EN2</td></tr>");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // G4 lists EN twice: its second hit of EN's "run" shows no more.
    EXPECT_EQ(hits.size(), 4U);
    EXPECT_EQ(Count(page, "<tr><td>G4:EN</td></tr>"), 1U);
    // Each shown hit's headword "run" differs from the typed "running", so it is marked as a
    // refword once per shown hit: G1:EN, G4:EN and G4:EN2 make 3.
    EXPECT_EQ(Count(page, "<span class = \"refword\">run</span>"), 3U);
    EXPECT_NE(page.find("<span class = \"phone\">[r-n]</span><br>"), std::string::npos);
    EXPECT_FALSE(chinese);
    EXPECT_EQ(Count(page, "<tr><td>"), 12U); // three hits: the label, the hit, its two rows
}

TEST_F(LocalResultTest, AHeadwordThatDiffersOnlyInCaseIsTheWord) {
    // The headwords differ from "RUN" only in case, so all three shown hits use the word span
    // rather than the refword span.
    std::string page = LookUp("RUN");
    EXPECT_EQ(Count(page, "<span class = \"word\">run</span>"), 3U);
}

TEST_F(LocalResultTest, APhraseIsLookedUpWithItsBlanksAndAFullWidthBlankIsABlank) {
    // Leading and trailing full-width blanks are dropped and the tab counts as the phrase's blank,
    // so the entry "look up" is found.
    std::string page = LookUp(Cp("　look\tup　"));
    EXPECT_NE(page.find("<tr><td>G1:EN</td></tr>"), std::string::npos);
    EXPECT_NE(page.find("v.search"), std::string::npos);
}

TEST_F(LocalResultTest, AChineseWordWithAFullWidthBlankBehindIsLookedUpWithoutHistoryRow) {
    manager.EditOptions().CheckHistory = 1;
    // 啊 is B0 A1: its trail byte and the blank's first byte make A1 A1 without being a blank.
    std::string page = LookUp(Cp("啊　"));
    EXPECT_TRUE(chinese);
    ASSERT_EQ(hits.size(), 1U);
    EXPECT_EQ(hits[0]->m_strWord, Cp("啊"));
    EXPECT_NE(page.find(platform::Utf8ToCp936("<tr><td>汉语:ZH</td></tr>")), std::string::npos);
    // No history is registered here, and the page has no history text even though checking is on.
    EXPECT_EQ(page.find(platform::Utf8ToCp936("历史")), std::string::npos);
}

TEST_F(LocalResultTest, TheHistoryRowSumsEveryHistory) {
    manager.EditOptions().CheckHistory = 1;
    // The two histories hold 1000 and 234 lookups of "run". Their sum 1234 shows as "1,234", with
    // a file count of 2.
    const std::pair<const char*, std::uint32_t> counts[] = {{"first", 1000}, {"second", 234}};
    for (const auto& [name, count] : counts) {
        CHistoryRegist* history = manager.AddHistory(name, "", false, true);
        ASSERT_NE(history, nullptr);
        // AddCounts runs between Lock and Unlock on each history.
        ASSERT_TRUE(history->Lock());
        EXPECT_TRUE(history->AddCounts("run", count, 1));
        EXPECT_TRUE(history->Unlock());
    }
    std::string page = LookUp("run");
    EXPECT_NE(page.find(platform::Utf8ToCp936(
                  "<tr><td><hr>【历史总次数】:1,234\r\n【历史文件次数】:2\r\n</td></tr></table>")),
              std::string::npos);
    // With checking off, the row disappears although both histories still hold their counts.
    manager.EditOptions().CheckHistory = 0;
    EXPECT_EQ(LookUp("run").find(platform::Utf8ToCp936("历史")), std::string::npos);
}

// A word that no group knows is shown as such, as the capture's popup shows it.
TEST_F(LocalResultTest, AWordNoGroupKnowsShowsAsUnrecognised) {
    // This template has only a head "H" and a tail "T", so the page is the head, one table row and
    // the tail. The unknown word's "<" is escaped.
    resultTemplate.Cut("H<!--%/head%--><!--%end%-->T");
    EXPECT_EQ(LookUp("z<z"),
              platform::Utf8ToCp936("H<table border=\"0\" width=\"100%\"><tr><td><span class = "
                                    "\"word\">z&lt;z</span> &lt;未识别&gt;</td></tr></table>T"));
    // A Chinese word with no entry gets the same unrecognised marker.
    EXPECT_NE(LookUp(Cp("跑")).find(platform::Utf8ToCp936("跑</span> &lt;未识别&gt;")),
              std::string::npos);
    EXPECT_EQ(LookUp("run").find(platform::Utf8ToCp936("未识别")), std::string::npos);
}

TEST_F(LocalResultTest, AnIndexEntryShowsWithoutDictionaryRow) {
    CDictFile* dict = manager.FindDictFileEx("EN", CDictManager::kDirectionAny);
    ASSERT_NE(dict, nullptr);
    // BuildIndexEntry renders one dictionary's entry without a label row.
    std::optional<CString> page = BuildIndexEntry(manager, resultTemplate, *dict, "run");
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->Find("EN</td>"), -1);
    EXPECT_NE(page->Find("<span class = \"word\">run</span>"), -1);
    EXPECT_NE(page->Find("v.run"), -1);
    // "runs" has no exact entry in EN, and no base-form fallback gives it one here.
    EXPECT_FALSE(BuildIndexEntry(manager, resultTemplate, *dict, "runs").has_value());
}

TEST_F(LocalResultTest, ExpandPhraseEntryMakesThePhraseTheWordAndItsVariantsBaseForms) {
    CWordEntry entry;
    entry.m_strWord = "looked\tup";
    // The tab in the phrase becomes a blank, the entry is flagged as a phrase, and its variants
    // gain "look up" as a base form.
    manager.ExpandPhraseEntry(entry);
    EXPECT_EQ(entry.m_strWord, "looked up");
    EXPECT_EQ(entry.m_bPhrase, 1);
    EXPECT_NE(std::find(entry.m_baseForms.begin(), entry.m_baseForms.end(), CString("look up")),
              entry.m_baseForms.end());

    CWordEntry single;
    single.m_strWord = "looked";
    single.m_baseForms = {"look"};
    // A single word keeps its word, its phrase flag of 0 and its existing base forms.
    manager.ExpandPhraseEntry(single);
    EXPECT_EQ(single.m_strWord, "looked");
    EXPECT_EQ(single.m_bPhrase, 0);
    EXPECT_EQ(single.m_baseForms, std::vector<CString>{"look"});
}

TEST(DictManager, IsChineseTextLooksForAByteOf0x80OrAbove) {
    // The empty string has no high byte, so it is not Chinese.
    EXPECT_FALSE(CDictManager::IsChineseText("run away"));
    EXPECT_FALSE(CDictManager::IsChineseText(""));
    EXPECT_TRUE(CDictManager::IsChineseText(Cp("a啊")));
}

} // namespace
