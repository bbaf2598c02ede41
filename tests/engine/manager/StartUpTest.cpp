/*
 * Tests how CDictManager starts up from an installation folder and what it records when pieces of
 * it are missing or damaged. Each test uses the InstallationFixture helpers (AddDict, AddUserDict,
 * AddGroup, Load, Root, SystemNames, UserNames) to lay out files in a temporary folder, then
 * damages, removes or locks some of them. It then loads and compares the manager's lists with the
 * entries of GetStartUpReport, each of which holds a path, a reason and what was done instead.
 * Most reads are checked together with the bytes on disk, so that a load which should leave files
 * alone is shown to write nothing. Later tests cover finding dictionaries by direction, creating,
 * deleting, clearing and reloading dictionaries, reloading while another thread looks words up,
 * and the registered runtime classes.
 */
#include "engine/config/RemarkSetting.h"
#include "engine/dictionaries/ChineseOrder.h"
#include "engine/dictionaries/DictFile.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryListFile.h"
#include "engine/stores/HistoryRegist.h"
#include "engine/stores/PhraseFile.h"
#include "engine/stores/UserDictFile.h"
#include "engine/words/SpecialBaseWordTable.h"
#include "engine/words/WordEntry.h"
#include "platform/base/archive/Object.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/engine/InstallationFixture.h"
#include "tools/dictgen/IrregularFormBuilder.h"
#include "tools/dictgen/PhraseStoreBuilder.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace DictCodec;

using StartUpTest = InstallationFixture;

// Every file below root, relative to it (the shared block's runtime folder left out).
std::set<std::string> FilesBelow(const fs::path& root) {
    // The set compares without regard to order, so two scans taken before and after an action are
    // equal only if no file or folder was added or removed. The recursive iterator yields folders
    // as well as files, so creating an empty folder also changes the set.
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).string();
        // rfind with start position 0 only tests whether the relative path begins with "runtime".
        // That folder and everything below it are skipped, and so is any other entry whose name
        // starts the same way.
        if (relative.rfind("runtime", 0) != 0) {
            files.insert(relative);
        }
    }
    return files;
}

// The temporary stream is opened in binary mode, which truncates any existing file, and it is
// closed at the end of the statement. A failed open or write is not checked, so a test that writes
// into a missing folder only finds out later.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadWhole(const fs::path& path) {
    std::string bytes;
    // EXPECT rather than ASSERT, so a failed read marks the test failed but still returns whatever
    // bytes were read, and the caller's comparison goes on.
    EXPECT_TRUE(platform::ReadWholeFile(path.c_str(), bytes).IsOk()) << path;
    return bytes;
}

// What the start-up report says of the file at path: each problem's reason and what was done
// instead.
std::vector<std::pair<CString, CString>> Said(const CDictManager& manager, const CString& path) {
    // Problems are matched by exact path and kept in report order, so tests can compare the whole
    // sequence of reasons for one file.
    std::vector<std::pair<CString, CString>> said;
    for (const StartUpProblem& problem : manager.GetStartUpReport()) {
        if (problem.path == path) {
            said.emplace_back(problem.reason, problem.done);
        }
    }
    return said;
}

// The stores that callers use without asking answer "not found" and write nothing.
void ExpectEmptyClosedStores(CDictManager& manager) {
    // An ASSERT inside a void helper returns only from the helper. The three stores must exist as
    // objects even when nothing could be opened, because callers use them without checking.
    ASSERT_TRUE(manager.PhraseFile());
    ASSERT_TRUE(manager.SpecialBaseWords());
    ASSERT_TRUE(manager.HistoryListFile());
    unsigned char flag = 0;
    EXPECT_FALSE(manager.PhraseFile()->ContainsPhrase("look up", flag));
    CString matched;
    int count = 0;
    // The last argument is passed as 0, and the call must still report no match on a store that is
    // not open.
    EXPECT_FALSE(manager.PhraseFile()->MatchLongestPhrase({"look", "up", "to"}, matched, count, 0));
    EXPECT_FALSE(manager.SpecialBaseWords()->Lookup("went", nullptr));
    EXPECT_FALSE(manager.HistoryListFile()->Contains("a.txt"));
    // Add returns false because the list store is closed, and that is what keeps it from writing a
    // file.
    EXPECT_FALSE(manager.HistoryListFile()->Add("a.txt"));
    CWordEntry entry;
    entry.m_strWord = "books";
    // "books" still gets the base form "book" with no irregular-form table loaded. The suffix
    // rules do not depend on bwr.sdc.
    manager.FindBaseForms(&entry);
    EXPECT_EQ(entry.m_baseForms, std::vector<CString>{"book"});
}

// With an empty folder name, no path is built at all. That is why the report holds one problem
// with an empty path, and why the folder's contents stay the same.
TEST_F(StartUpTest, EmptyFolderNameLoadsNothingAndTouchesNoPath) {
    const std::set<std::string> before = FilesBelow(folder.Path());
    // LoadEnvironment still returns true. The third argument comes back from EnvironmentFlag,
    // unlike the overload without it that is used further down.
    EXPECT_TRUE(manager.LoadEnvironment("", "quorin.cfg", 1, nullptr));
    EXPECT_EQ(manager.EnvironmentFlag(), 1);
    EXPECT_TRUE(manager.InstallFolder().IsEmpty());
    EXPECT_TRUE(manager.ConfigPath().IsEmpty());
    EXPECT_TRUE(manager.SystemDicts().empty());
    EXPECT_FALSE(manager.SortKeyDict());
    ExpectEmptyClosedStores(manager);
    // Exactly one entry: the missing folder is reported once, and no file below it is tried.
    ASSERT_EQ(manager.GetStartUpReport().size(), 1U);
    EXPECT_EQ(manager.GetStartUpReport()[0].path, "");
    EXPECT_EQ(manager.GetStartUpReport()[0].reason, Cp936Text("没有安装文件夹"));
    EXPECT_EQ(FilesBelow(folder.Path()), before);
}

TEST_F(StartUpTest, EmptyInstallationLoadsEmptyListsAndWritesNothing) {
    const std::set<std::string> before = FilesBelow(folder.Path());
    // Load is the fixture's loading step on its own manager; the folder holds no files at this
    // point.
    Load();
    EXPECT_TRUE(manager.SystemDicts().empty());
    EXPECT_TRUE(manager.UserDicts().empty());
    EXPECT_TRUE(manager.Groups().empty());
    EXPECT_FALSE(manager.SortKeyDict());
    EXPECT_TRUE(manager.SpecialBaseWords()->GetEntries().empty());
    ExpectEmptyClosedStores(manager);

    CWordEntryEx entry;
    entry.m_strWord = "word";
    // With no groups there is nothing to search, so the lookup fails, and it also writes nothing.
    EXPECT_FALSE(manager.LookUpWord(entry, true, nullptr, CDictManager::kDirectionEnglish, 1,
                                    kRenderPlainTextMain));
    EXPECT_EQ(FilesBelow(folder.Path()), before);

    // The missing options and annotation settings only leave the defaults; the group file and
    // the data files are missing.
    std::vector<CString> missing;
    // Every problem in an empty installation carries the same missing-file reason; only the paths
    // differ.
    for (const StartUpProblem& problem : manager.GetStartUpReport()) {
        missing.push_back(problem.path);
        EXPECT_EQ(problem.reason, Cp936Text("文件或文件夹不存在 (No such file or directory)"));
    }
    // The vector comparison fixes the order in which the pieces are loaded: group file, base-form
    // table, history list, phrase store, sort keys. quorin.cfg and remark.cfg do not appear,
    // because missing ones leave the defaults without a report.
    EXPECT_EQ(missing, (std::vector<CString>{Root() + "group.cfg", Root() + "bwr.sdc",
                                             Root() + "History/hlist.hldat", Root() + "rgp.sdc",
                                             Root() + "scp.sdc"}));
}

// Each file is broken in a different way, so each reason shows which check caught it.
TEST_F(StartUpTest, ReportsWhatFailedToLoadOrParseWithItsFile) {
    // A well-formed start tag with a different end tag, so the parser reports the stray end tag.
    WriteText(folder.Path() / "quorin.cfg", "<QUORIN></Stray>");
    // The path exists but is a folder, which gives a different reason from a missing file.
    fs::create_directory(folder.Path() / "group.cfg"); // exists, cannot be read
    // Valid XML whose root is not the one expected, so the reason names the missing <RemarkList>
    // element.
    WriteText(folder.Path() / "remark.cfg", "<Other/>");
    WriteText(folder.Path() / "bwr.sdc", "\x9E"); // base forms without their word
    // 400 bytes of 'x' are long enough to be read but fail the store's checks.
    WriteText(folder.Path() / "scp.sdc", std::string(400, 'x'));
    std::string error;
    StoreHeader phrases;
    // A valid phrase store is built and then its index rgp.sdx is removed. The report therefore
    // names the index file and not rgp.sdc.
    ASSERT_TRUE(dictgen::BuildPhraseStore(phrases, {{"look up", 1}},
                                          CString(folder.Prefix() + "rgp.sdc"), error))
        << error;
    fs::remove(folder.Path() / "rgp.sdx");
    // With the History folder present, the history list no longer shows up in the report as it
    // does in an empty installation.
    fs::create_directory(folder.Path() / "History");
    Load();

    std::vector<std::pair<CString, CString>> report;
    for (const StartUpProblem& problem : manager.GetStartUpReport()) {
        // Mid cuts the installation root off the front, leaving paths relative to it.
        report.emplace_back(problem.path.Mid(Root().GetLength()), problem.reason);
    }
    const CString damaged = Cp936Text("文件已损坏或不是这种文件");
    const std::vector<std::pair<CString, CString>> expected = {
        {"quorin.cfg", Cp936Text("结束标记 </Stray> 没有对应的开始标记")},
        {"group.cfg", Cp936Text("这是文件夹，不是文件 (Is a directory)")},
        {"remark.cfg", Cp936Text("缺少元素 <RemarkList>")},
        {"bwr.sdc", damaged},
        {"rgp.sdx", Cp936Text("文件或文件夹不存在 (No such file or directory)")},
        {"scp.sdc", damaged},
    };
    // Compared as a vector, so the order of the entries is checked as well as their contents.
    EXPECT_EQ(report, expected);
}

// Files come from Dict and then from User, and each of the two lists is sorted by display name.
// "A.DIC" is taken although its extension is in upper case. The 400-byte bad.dic, notes.txt,
// other.dicx and the folder named folder.dic are all left out. User dictionaries are found in both
// folders too, so DictU comes before UserU, and the five-byte broken.udic is dropped.
TEST_F(StartUpTest, ScansDictThenUserSortedByNameKeepingOnlyValidDictionaries) {
    AddDict("Dict", "b.dic", "DictB", kEnglishChinese, {{"b", "b"}});
    AddDict("Dict", "A.DIC", "DictA", kEnglishChinese, {{"a", "a"}});
    AddDict("User", "a.dic", "UserA", kEnglishChinese, {{"a", "a"}});
    WriteText(folder.Path() / "Dict" / "bad.dic", std::string(400, 'x'));
    WriteText(folder.Path() / "Dict" / "notes.txt", "not a dictionary");
    AddDict("Dict", "other.dicx", "Other", kEnglishChinese, {{"o", "o"}});
    fs::create_directory(folder.Path() / "Dict" / "folder.dic");
    AddUserDict("User", "UserU", kEnglishChinese, {});
    AddUserDict("Dict", "DictU", kEnglishChinese, {});
    WriteText(folder.Path() / "User" / "broken.udic", "short");
    Load();
    EXPECT_EQ(SystemNames(), (std::vector<CString>{"DictA", "DictB", "UserA"}));
    EXPECT_EQ(UserNames(), (std::vector<CString>{"DictU", "UserU"}));
}

// Each damaged file is said at the start with what failed; a dictionary that fails its checks
// is left out rather than used half-read, unless its index alone was damaged: that is made anew
// from the data file.
TEST_F(StartUpTest, ReportsDamagedDictionariesAndGroupsAndLeavesTheDictionariesOut) {
    AddDict("Dict", "basic.dic", "Basic", kEnglishChinese,
            {{"apple", "a fruit"}, {"book", "pages"}, {"cat", "an animal"}, {"door", "a way"}});
    // Integer division keeps the first half of the file, so the dictionary's later data is gone.
    fs::resize_file(folder.Path() / "Dict/basic.dic",
                    fs::file_size(folder.Path() / "Dict/basic.dic") / 2);
    AddUserDict("User", "Words", kEnglishChinese, {{"word", "a word"}});
    AddUserDict("User", "Index", kEnglishChinese, {{"index", "an index"}});
    // 600 bytes of 0x55 replace the index of an otherwise good dictionary; this is the one case
    // that can be rebuilt.
    WriteText(folder.Path() / "User/Index.udix", std::string(600, '\x55'));
    WriteText(folder.Path() / "User/Garbage.udic", std::string(600, '\x55'));
    // Bytes after the header that hold no record: nothing to make an index from.
    AddUserDict("User", "Lost", kEnglishChinese);
    // Append mode adds 100 zero bytes after the header AddUserDict wrote, giving a data file with
    // no readable record.
    std::ofstream(folder.Path() / "User/Lost.udic", std::ios::binary | std::ios::app)
        << std::string(100, '\0');
    WriteText(folder.Path() / "User/Lost.udix", std::string(600, '\x55'));
    // Taken before Load so the test can show that a failed rebuild leaves the data file byte for
    // byte as it was.
    const std::string lostData = ReadWhole(folder.Path() / "User/Lost.udic");
    const std::string groups = "<GroupList>\n<Group Describe=\"d\" Index=\"0\" Name=\"g\" "
                               "Type=\"0\">\n<Dict Name=\"Basic\"/>\n</Group>\n</GroupList>\n";
    // Half of the group text ends inside <Group>, so the reader runs out before </GroupList>.
    WriteText(folder.Path() / "group.cfg", groups.substr(0, groups.size() / 2));
    Load();

    std::map<CString, CString> report;
    for (const StartUpProblem& problem : manager.GetStartUpReport()) {
        report[problem.path.Mid(Root().GetLength())] = problem.reason;
    }
    const CString damaged = Cp936Text("文件已损坏或不是这种文件");
    EXPECT_EQ(report["Dict/basic.dic"], damaged);
    EXPECT_EQ(report["User/Garbage.udic"], damaged);
    EXPECT_EQ(report["User/Index.udix"], damaged);
    EXPECT_EQ(report["User/Lost.udix"], damaged);
    EXPECT_EQ(report["group.cfg"], Cp936Text("文件不完整，在 </GroupList> 之前就结束了"));
    // The only system dictionary was cut in half, so none is listed.
    EXPECT_TRUE(SystemNames().empty());
    // Index is listed after its rebuild and Words is untouched. Garbage and Lost are absent, and
    // sorting by name puts Index first.
    EXPECT_EQ(UserNames(), (std::vector<CString>{"Index", "Words"}));
    for (const StartUpProblem& problem : manager.GetStartUpReport()) {
        // Only the rebuilt index has a "done" text; every other problem leaves it empty, including
        // damage to basic.dic and Lost.udix.
        const CString done = problem.path.Mid(Root().GetLength()) == "User/Index.udix"
                                 ? Cp936Text("已从数据文件重建索引, 词条已修复")
                                 : CString();
        EXPECT_EQ(problem.done, done) << problem.path.str();
    }
    CDictWordEntry entry;
    CUserDictFile* repaired = manager.FindUserDict("Index", CDictManager::kDirectionAny);
    ASSERT_TRUE(repaired);
    // Entries are read between Lock and Unlock, and both must succeed.
    ASSERT_TRUE(repaired->Lock());
    EXPECT_TRUE(repaired->ReadEntry("index", entry));
    EXPECT_TRUE(repaired->Unlock());
    EXPECT_EQ(entry.m_strExplanation, "an index");
    // Lost's data and its damaged index are both byte-identical after Load, so a failed rebuild
    // writes nothing.
    EXPECT_EQ(ReadWhole(folder.Path() / "User/Lost.udic"), lostData);
    EXPECT_EQ(ReadWhole(folder.Path() / "User/Lost.udix"), std::string(600, '\x55'));
}

// Adds the used history "reading", listed, with "apple" counted 3 times in 1 text and "pear" 65
// times in 2.
void AddReadingHistory(CDictManager& manager) {
    // SaveHistoryList writes the list that names the history, so a restarted manager can find it.
    CHistoryRegist* history = manager.AddHistory("reading", "", true, true);
    ASSERT_TRUE(history);
    ASSERT_TRUE(manager.SaveHistoryList());
    ASSERT_TRUE(history->Lock());
    // These counts give the sums checked later: 3 + 65 = 68 uses in 1 + 2 = 3 texts.
    ASSERT_TRUE(history->AddCounts("apple", 3, 1));
    ASSERT_TRUE(history->AddCounts("pear", 65, 2));
    ASSERT_TRUE(history->Unlock(true));
}

// A used history and the counted-file list whose indexes were damaged are made anew at the start
// with every word and name, and the report says so.
TEST_F(StartUpTest, DamagedHistoryIndexesAreMadeAnewAndSaid) {
    fs::create_directory(folder.Path() / "History");
    Load();
    AddReadingHistory(manager);
    // ASSERT failures inside the helper only return from it, so the test checks for them here
    // before going on.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(manager.HistoryListFile()->Add(std::vector<CString>{"a.txt", "b.txt"}));
    // Removing reading.lst leaves only the data file, from which the index must be rebuilt.
    fs::remove(folder.Path() / "History/reading.lst");
    // The root leaf's slot cut short right after its two key entries.
    WriteText(folder.Path() / "History/hlist.hlinx",
              ReadWhole(folder.Path() / "History/hlist.hlinx").substr(0, 16 + 9 + 2 * 8));

    // A second manager reads the folder afresh, so nothing carries over from the first one's
    // memory.
    CDictManager restarted;
    ASSERT_TRUE(restarted.LoadEnvironment(Root(), "quorin.cfg", nullptr));
    // Histories are read only by this call, not by LoadEnvironment.
    restarted.LoadHistories();
    std::map<CString, CString> done;
    for (const StartUpProblem& problem : restarted.GetStartUpReport()) {
        done[problem.path.Mid(Root().GetLength())] = problem.done;
    }
    const CString rebuilt = Cp936Text("已从数据文件重建索引, 词条已修复");
    EXPECT_EQ(done["History/reading.lst"], rebuilt);
    EXPECT_EQ(done["History/hlist.hlinx"], rebuilt);
    std::uint32_t total = 0;
    std::uint32_t files = 0;
    CHistoryRegist* repaired = restarted.FindHistory("reading");
    ASSERT_TRUE(repaired);
    ASSERT_TRUE(repaired->Lock());
    // GetCounts adds into total and files rather than overwriting them: after both calls they hold
    // 65 + 3 = 68 and 2 + 1 = 3.
    EXPECT_TRUE(repaired->GetCounts("pear", total, files));
    EXPECT_TRUE(repaired->GetCounts("apple", total, files));
    EXPECT_TRUE(repaired->Unlock());
    EXPECT_EQ(total, 68U);
    EXPECT_EQ(files, 3U);
    EXPECT_TRUE(restarted.HistoryListFile()->Contains("a.txt"));
    EXPECT_TRUE(restarted.HistoryListFile()->Contains("b.txt"));
}

// A used history whose data file holds no readable record is said to be damaged, and both its
// files stay as they were.
TEST_F(StartUpTest, AHistoryWithoutReadableRecordsIsSaidAndLeftAlone) {
    fs::create_directory(folder.Path() / "History");
    Load();
    AddReadingHistory(manager);
    ASSERT_FALSE(HasFatalFailure());
    const fs::path data = folder.Path() / "History/reading.dat";
    const fs::path index = folder.Path() / "History/reading.lst";
    // The data file keeps its length but every byte becomes zero, and its index is cut to 100
    // bytes.
    WriteText(data, std::string(ReadWhole(data).size(), '\0'));
    WriteText(index, ReadWhole(index).substr(0, 100));
    // The snapshots are taken after the damage, so the later comparisons show that Load changed
    // neither file.
    const std::string dataBytes = ReadWhole(data);
    const std::string indexBytes = ReadWhole(index);

    CDictManager restarted;
    ASSERT_TRUE(restarted.LoadEnvironment(Root(), "quorin.cfg", nullptr));
    restarted.LoadHistories();
    std::map<CString, CString> reasons;
    for (const StartUpProblem& problem : restarted.GetStartUpReport()) {
        reasons[problem.path.Mid(Root().GetLength())] = problem.reason;
    }
    // Reported under the index path, even though it is the data file that has no record left.
    EXPECT_EQ(reasons["History/reading.lst"], Cp936Text("文件已损坏或不是这种文件"));
    EXPECT_EQ(ReadWhole(data), dataBytes);
    EXPECT_EQ(ReadWhole(index), indexBytes);
}

// A group the file ends inside would be used with a short member list: it is left out and named.
// A missing file leaves no group at all: the report says what that means and how to get the
// sample's groups back.
TEST_F(StartUpTest, AGroupFileCutShortOrMissingIsSaidAndNoGroupIsUsedHalfRead) {
    // The Chinese group names are turned into code page 936 bytes before they are written.
    const std::string whole =
        Cp936Text("<GroupList>\n"
                  "<Group Describe=\"\" Index=\"0\" Name=\"基础\" Type=\"0\">\n"
                  "<Dict Name=\"Basic\"/>\n"
                  "</Group>\n"
                  "<Group Describe=\"\" Index=\"1\" Name=\"英语\" Type=\"0\">\n"
                  "<Dict Name=\"Words\"/>\n"
                  "<Dict Name=\"Net\"/>\n"
                  "</Group>\n"
                  "</GroupList>\n")
            .str();
    // A nullopt file stands for no group.cfg at all; the expected reports are compared in full,
    // including the empty second text.
    const struct {
        const char* name;
        std::optional<std::string> file;
        std::vector<CString> groups;
        std::vector<std::pair<CString, CString>> said; // reason and what was done instead
    } cases[] = {
        {"whole", whole, {Cp936Text("基础"), Cp936Text("英语")}, {}},
        {"cut inside a group",
         whole.substr(0, whole.find("<Dict Name=\"Net\"")),
         {Cp936Text("基础")},
         {{Cp936Text("文件不完整，在 </Group> 之前就结束了"), ""},
          {Cp936Text("词典组 英语 不完整，文件在组内就结束了"), Cp936Text("未使用该组")}}},
        {"missing",
         std::nullopt,
         {},
         {{Cp936Text("文件或文件夹不存在 (No such file or directory)"),
           Cp936Text("没有词典组，每个单词都是未识别；从样例安装复制 group.cfg "
                     "到安装文件夹可恢复样例的词典组")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed on every pass so each case starts clean. Load runs again on the same
        // manager, and the exact comparisons show that the groups and the report are replaced
        // rather than added to.
        fs::remove(folder.Path() / "group.cfg");
        if (c.file) {
            WriteText(folder.Path() / "group.cfg", *c.file);
        }
        Load();
        std::vector<CString> groups;
        for (const auto& group : manager.Groups()) {
            groups.push_back(group->m_strName);
        }
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(Said(manager, Root() + "group.cfg"), c.said);
    }
}

// A remark.cfg read in part would leave the groups it lost unannotated without a word: each group
// it does not name annotates in the style of a new setting, and the report names them.
TEST_F(StartUpTest, ARemarkFileCutShortOrMissingNamesTheGroupsItLostWhichStillAnnotate) {
    // Three groups, but whole remark.cfg below names only two of them.
    WriteText(folder.Path() / "group.cfg", Cp936Text("<GroupList>\n"
                                                     "<Group Index=\"0\" Name=\"基础\"/>\n"
                                                     "<Group Index=\"1\" Name=\"英语\"/>\n"
                                                     "<Group Index=\"2\" Name=\"汉语\"/>\n"
                                                     "</GroupList>\n")
                                               .str());
    const std::string whole =
        Cp936Text("<RemarkList>\n"
                  "<Remark MaxExplainLen=\"32\" Name=\"基础\" bRemark=\"false\"/>\n"
                  "<Remark MaxExplainLen=\"32\" Name=\"英语\" bRemark=\"true\"/>\n"
                  "</RemarkList>\n")
            .str();
    // A default-built setting supplies the expected longest explanation for groups that get a
    // fresh setting.
    const CRemarkSetting fresh;
    const struct {
        const char* name;
        std::optional<std::string> file;
        // Each setting's group, whether it annotates and its longest explanation.
        std::vector<std::tuple<CString, bool, int>> settings;
        std::vector<std::pair<CString, CString>> said; // reason and what was done instead
    } cases[] = {
        {"whole", whole, {{Cp936Text("基础"), false, 32}, {Cp936Text("英语"), true, 32}}, {}},
        {"cut inside the second setting",
         whole.substr(0, whole.find(Cp936Text("英语").str())),
         {{Cp936Text("基础"), false, 32},
          {Cp936Text("英语"), true, fresh.m_nMaxExplainLen},
          {Cp936Text("汉语"), true, fresh.m_nMaxExplainLen}},
         {{Cp936Text("文件不完整，在 </RemarkList> 之前就结束了"), ""},
          {Cp936Text("没有词典组 英语、汉语 的标注设置"),
           Cp936Text("按新设置的默认样式标注这些组；从样例安装复制 remark.cfg "
                     "到安装文件夹可恢复样例的标注设置")}}},
        {"missing",
         std::nullopt,
         {{Cp936Text("基础"), true, fresh.m_nMaxExplainLen},
          {Cp936Text("英语"), true, fresh.m_nMaxExplainLen},
          {Cp936Text("汉语"), true, fresh.m_nMaxExplainLen}},
         {{Cp936Text("没有词典组 基础、英语、汉语 的标注设置"),
           Cp936Text("按新设置的默认样式标注这些组；从样例安装复制 remark.cfg "
                     "到安装文件夹可恢复样例的标注设置")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(folder.Path() / "remark.cfg");
        if (c.file) {
            WriteText(folder.Path() / "remark.cfg", *c.file);
        }
        Load();
        std::vector<std::tuple<CString, bool, int>> settings;
        for (const auto& setting : manager.RemarkSettings()) {
            settings.emplace_back(setting->m_strName, setting->m_bRemark != 0,
                                  setting->m_nMaxExplainLen);
        }
        EXPECT_EQ(settings, c.settings);
        CDictGroupPtrArray groups;
        // One group for each setting, so the number of groups matches the settings list in every
        // case.
        manager.GetRemarkGroups(groups);
        EXPECT_EQ(groups.size(), c.settings.size());
        EXPECT_EQ(Said(manager, Root() + "remark.cfg"), c.said);
    }
}

// A store that changes but cannot be written is said with the reason it cannot, not as damaged.
TEST_F(StartUpTest, AStoreThatCannotBeWrittenIsSaidWithItsReason) {
    AddUserDict("User", "Words", kEnglishChinese, {{"word", "a word"}});
    fs::remove(folder.Path() / "User/Words.udix");
    // A folder takes the place of the user dictionary's index, so it can be neither read nor
    // rebuilt.
    fs::create_directory(folder.Path() / "User/Words.udix");
    // create_directories also makes History, and hlist.hlinx becomes a folder in place of the
    // list's index.
    fs::create_directories(folder.Path() / "History/hlist.hlinx");
    Load();

    std::map<CString, CString> report;
    for (const StartUpProblem& problem : manager.GetStartUpReport()) {
        report[problem.path.Mid(Root().GetLength())] = problem.reason;
    }
    const CString folderReason = Cp936Text("这是文件夹，不是文件 (Is a directory)");
    EXPECT_EQ(report["User/Words.udix"], folderReason);
    EXPECT_EQ(report["History/hlist.hlinx"], folderReason);
    // Words is left out because its index could not be written.
    EXPECT_TRUE(UserNames().empty());
}

// In an installation the user may not write to, the user dictionary and the list of counted files
// are said as such (the superuser writes anywhere, so there is nothing to see for it).
TEST_F(StartUpTest, AReadOnlyInstallationIsSaidAsOne) {
    // For the superuser, removing the write bits changes nothing, so the test is skipped.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser writes anywhere";
    }
    AddUserDict("User", "Words", kEnglishChinese, {{"word", "a word"}});
    fs::create_directory(folder.Path() / "History");
    // The write bits for owner, group and others are removed from both dictionary files and from
    // the History folder.
    const auto readOnly = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const char* path : {"User/Words.udic", "User/Words.udix", "History"}) {
        fs::permissions(folder.Path() / path, readOnly, fs::perm_options::remove);
    }
    Load();
    for (const char* path : {"User/Words.udic", "User/Words.udix", "History"}) {
        // The bits are given back after Load; the report already holds what Load found.
        fs::permissions(folder.Path() / path, readOnly, fs::perm_options::add);
    }

    std::map<CString, CString> report;
    for (const StartUpProblem& problem : manager.GetStartUpReport()) {
        report[problem.path.Mid(Root().GetLength())] = problem.reason;
    }
    const CString denied = Cp936Text("没有访问权限 (Permission denied)");
    EXPECT_EQ(report["User/Words.udic"], denied);
    // A read-only History folder is reported under the path of the list's data file hlist.hldat.
    EXPECT_EQ(report["History/hlist.hldat"], denied);
}

TEST_F(StartUpTest, FolderIsTheSameWithOrWithoutATrailingSeparator) {
    AddDict("Dict", "e.dic", "English", kEnglishChinese, {{"a", "a"}});
    const std::string bare = folder.Path().string();
    // Three spellings of the same folder: bare, with "/" and with "\\".
    for (const std::string& given : {bare, bare + "/", bare + "\\"}) {
        SCOPED_TRACE(given);
        CDictManager other;
        other.SetEnglishVoice(SilentVoice());
        other.SetChineseVoice(SilentVoice());
        // The configuration file does not exist, and LoadEnvironment still returns true.
        ASSERT_TRUE(other.LoadEnvironment(CString(given), "tambel.cfg", nullptr));
        // A bare path gets "/" added, while a given trailing "/" or "\\" is kept as it is; the
        // folder and config paths are built on that root.
        const CString root = given == bare ? CString(bare + "/") : CString(given);
        EXPECT_EQ(other.InstallFolder(), root);
        EXPECT_EQ(other.DictFolder(), root + "Dict/");
        EXPECT_EQ(other.UserFolder(), root + "User/");
        EXPECT_EQ(other.ConfigPath(), root + "tambel.cfg");
        ASSERT_EQ(other.SystemDicts().size(), 1U);
        EXPECT_EQ(other.SystemDicts()[0]->GetName(), "English");
    }
}

TEST_F(StartUpTest, LoadsEveryPieceOfTheInstallation) {
    // DictLevel1 is the option that later shows up as the dictionary's depth limit.
    WriteText(folder.Path() / "quorin.cfg", R"(<QUORIN><Option DictLevel1="3"/></QUORIN>)");
    WriteText(folder.Path() / "group.cfg",
              R"(<GroupList><Group Name="Basic" Index="0" Type="0" Describe="">)"
              R"(<Dict Name="English"/></Group></GroupList>)");
    WriteText(folder.Path() / "remark.cfg", R"(<RemarkList><Remark Name="Basic"/></RemarkList>)");
    std::string table;
    std::string error;
    ASSERT_TRUE(dictgen::BuildIrregularFormTable({{"went", "go", 1}}, table, error)) << error;
    WriteText(folder.Path() / "bwr.sdc", table);
    // An empty folder argument puts the file in the installation root, where the sort keys are
    // read.
    AddDict("", "scp.sdc", "keys", kEnglishFilter, {{"\xB0\xA1", "1"}, {"\xB0\xA2", "2"}});
    // More entries than a dictionary reads whole, so that it builds a tree of the option's depth.
    std::vector<std::pair<CString, CString>> entries;
    // Keys run from w10000 to w11999: all the same length and in increasing order.
    for (int i = 0; i < 2000; ++i) {
        entries.emplace_back(CString("w" + std::to_string(10000 + i)), "x");
    }
    AddDict("Dict", "e.dic", "English", kEnglishChinese, entries);
    StoreHeader phrases;
    phrases.name = "phrases";
    ASSERT_TRUE(dictgen::BuildPhraseStore(phrases, {{"look up", 1}},
                                          CString(folder.Prefix() + "rgp.sdc"), error))
        << error;
    fs::create_directory(folder.Path() / "History");
    Load();

    ASSERT_EQ(manager.Groups().size(), 1U);
    EXPECT_EQ(manager.Groups()[0]->m_dictNames, (std::vector<CString>{"English"}));
    ASSERT_EQ(manager.RemarkSettings().size(), 1U);
    EXPECT_EQ(manager.RemarkSettings()[0]->m_strName, "Basic");
    std::vector<CString> forms;
    EXPECT_TRUE(manager.SpecialBaseWords()->Lookup("went", &forms));
    ASSERT_TRUE(manager.SortKeyDict());
    EXPECT_TRUE(manager.Context().chineseOrder);
    unsigned char flag = 0;
    ASSERT_TRUE(manager.PhraseFile());
    EXPECT_TRUE(manager.PhraseFile()->ContainsPhrase("look up", flag));
    ASSERT_TRUE(manager.HistoryListFile());
    EXPECT_TRUE(manager.HistoryListFile()->IsOpen());
    // No history is loaded until LoadHistories is called.
    EXPECT_TRUE(manager.Histories().empty()); // read only when the program asks
    // The options were read before the dictionary built its index.
    ASSERT_EQ(manager.SystemDicts().size(), 1U);
    CDictFile& dict = *manager.SystemDicts()[0];
    // The index is built by Open and released with Release(false). Its depth of 3 shows that
    // quorin.cfg was read before the dictionary was opened.
    ASSERT_TRUE(dict.Open(true));
    dict.Release(false);
    EXPECT_EQ(dict.GetDepthLimit(), 3);
}

// Rewrites the type field of a dictionary's header.
void SetStoredType(const CString& path, std::int32_t type) {
    // The header is changed in place. The stream is opened for reading and writing, so the rest of
    // the file is kept.
    std::fstream file(path.GetString(), std::ios::in | std::ios::out | std::ios::binary);
    HeaderBytes bytes;
    file.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    // The type field is only readable after the header has been descrambled, and it has to be
    // scrambled again before writing.
    DescrambleHeader(bytes);
    // Written least significant byte first: type -1 becomes 0xFFFFFFFF, so all four bytes are
    // 0xFF, and type 2 becomes 02 00 00 00.
    for (size_t i = 0; i < 4; ++i) {
        bytes[kTypeOffset + i] =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(type) >> (8 * i));
    }
    ScrambleHeader(bytes);
    // Back to the start, so the header overwrites the bytes it was read from.
    file.seekp(0);
    file.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST_F(StartUpTest, FindersFilterByDirection) {
    AddDict("Dict", "1.dic", "Filter", kEnglishFilter, {{"a", "a"}});
    AddDict("Dict", "2.dic", "EnCh", kEnglishChinese, {{"a", "a"}});
    AddDict("Dict", "3.dic", "ChEn", kChineseEnglish, {{"a", "a"}});
    AddDict("Dict", "4.dic", "Both", kBothDirections, {{"a", "a"}});
    // Type -1: a dictionary whose type is not known.
    SetStoredType(AddDict("Dict", "5.dic", "Unknown", kEnglishChinese, {{"a", "a"}}), -1);
    Load();
    struct Case {
        const char* name;
        std::int32_t direction;
        bool found;
        bool foundEx;
    };
    // The two finders agree except for the dictionary of unknown type. FindDictFile returns it
    // only for direction 2, while FindDictFileEx returns it for every direction tried. The
    // lower-case "both" finds nothing while "Both" is listed.
    const Case cases[] = {
        {"Filter", 0, true, true},   {"Filter", 1, false, false},  {"Filter", 2, true, true},
        {"EnCh", 0, true, true},     {"EnCh", 1, false, false},    {"EnCh", 7, true, true},
        {"ChEn", 0, false, false},   {"ChEn", 1, true, true},      {"ChEn", 2, true, true},
        {"Both", 0, true, true},     {"Both", 1, true, true},      {"Both", -1, true, true},
        {"Unknown", 0, false, true}, {"Unknown", 1, false, true},  {"Unknown", 2, true, true},
        {"both", 2, false, false},   {"Missing", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " direction " + std::to_string(c.direction));
        EXPECT_EQ(manager.FindDictFile(c.name, c.direction) != nullptr, c.found);
        EXPECT_EQ(manager.FindDictFileEx(c.name, c.direction) != nullptr, c.foundEx);
    }
}

// Two dictionaries share the name X; the one in Dict is listed first.
TEST_F(StartUpTest, TheFirstDictionaryOfANameDecidesEvenWhenItFailsTheFilter) {
    AddDict("Dict", "x.dic", "X", kChineseEnglish, {{"a", "a"}});
    AddDict("User", "x.dic", "X", kEnglishChinese, {{"a", "a"}});
    Load();
    ASSERT_EQ(manager.SystemDicts().size(), 2U);
    // The first X is Chinese-English, so the English lookup returns null even though the second X
    // would pass the filter.
    EXPECT_EQ(manager.FindDictFile("X", CDictManager::kDirectionEnglish), nullptr);
    EXPECT_EQ(manager.FindDictFile("X", CDictManager::kDirectionChinese),
              manager.SystemDicts()[0].get());
    EXPECT_EQ(manager.FindDictFile("X", CDictManager::kDirectionAny),
              manager.SystemDicts()[0].get());
}

TEST_F(StartUpTest, DeletesOnlyTheSystemDictionaryChosen) {
    const CString upper = AddDict("Dict", "upper.dic", "ABC", kEnglishChinese, {{"a", "a"}});
    const CString lower = AddDict("User", "lower.dic", "abc", kEnglishChinese, {{"a", "a"}});
    Load();
    // "ab" is only part of "ABC", so nothing is deleted.
    EXPECT_FALSE(manager.DeleteDict("ab", CDictManager::DictKind::System));
    EXPECT_EQ(manager.SystemDicts().size(), 2U);

    // Names compare ignoring case: the first one listed goes, and only it.
    EXPECT_TRUE(manager.DeleteDict("aBc", CDictManager::DictKind::System));
    EXPECT_EQ(SystemNames(), (std::vector<CString>{"abc"}));
    // Only the first dictionary's file is removed from disk; the lower-case dictionary's file
    // stays.
    EXPECT_FALSE(fs::exists(upper.GetString()));
    EXPECT_TRUE(fs::exists(lower.GetString()));

    // Deleting by pointer works like deleting by name. After deletion the pointer is only used as
    // a value to compare, and a second call finds nothing.
    CDictFile* dict = manager.SystemDicts()[0].get();
    EXPECT_TRUE(manager.DeleteDict(dict));
    EXPECT_TRUE(manager.SystemDicts().empty());
    EXPECT_FALSE(fs::exists(lower.GetString()));
    EXPECT_FALSE(manager.DeleteDict(dict)); // no longer listed
}

TEST_F(StartUpTest, ADictionaryWhoseFileCannotBeRemovedStaysListed) {
    const CString path = AddDict("Dict", "a.dic", "A", kEnglishChinese, {{"a", "a"}});
    Load();
    // A folder with something in it where the file was: removing the file fails.
    fs::remove(path.GetString());
    fs::create_directories(fs::path(path.GetString()) / "inside");
    EXPECT_FALSE(manager.DeleteDict("A", CDictManager::DictKind::System));
    EXPECT_EQ(SystemNames(), (std::vector<CString>{"A"}));

    // A file that is gone already counts as deleted.
    fs::remove_all(path.GetString());
    EXPECT_TRUE(manager.DeleteDict("A", CDictManager::DictKind::System));
    EXPECT_TRUE(manager.SystemDicts().empty());
}

TEST_F(StartUpTest, CreatesAUserDictionaryOnlyUnderAFreeSafeName) {
    AddDict("Dict", "s.dic", "ABC", kEnglishChinese, {{"a", "a"}});
    AddUserDict("User", "Mine", kEnglishChinese, {});
    WriteText(folder.Path() / "User" / "Stray.udic", "not ours"); // not listed, not overwritten
    Load();
    const std::set<std::string> before = FilesBelow(folder.Path());
    // Each name is refused: a system name in any case, a user name in any case, the unlisted
    // Stray.udic, names with path parts, and the empty name. The scan afterwards shows that none
    // of them wrote a file.
    for (const char* name : {"ABC", "abc", "MINE", "Stray", "../up", "a/b", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(manager.CreateUserDict(name, 2, kEnglishChinese, 1, 0, 2, ""), nullptr);
    }
    EXPECT_EQ(FilesBelow(folder.Path()), before);
    EXPECT_FALSE(fs::exists(folder.Path() / "up.udic"));
    EXPECT_EQ(UserNames(), (std::vector<CString>{"Mine"}));

    // Creating a dictionary lists it at once and writes both its data and index files.
    CUserDictFile* created =
        manager.CreateUserDict("New", 2, kChineseEnglish, 1, 0, 2, "description");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(manager.FindUserDict("New", CDictManager::kDirectionChinese), created);
    EXPECT_EQ(created->GetType(), kChineseEnglish);
    EXPECT_TRUE(fs::exists(folder.Path() / "User" / "New.udic"));
    EXPECT_TRUE(fs::exists(folder.Path() / "User" / "New.udix"));
    // The reload finds New on disk without listing it twice.
    manager.ReloadDicts();
    EXPECT_EQ(UserNames(), (std::vector<CString>{"Mine", "New"}));
}

TEST_F(StartUpTest, DeletesOnlyTheUserDictionaryChosen) {
    AddDict("Dict", "s.dic", "ABC", kEnglishChinese, {{"a", "a"}});
    AddUserDict("User", "abc", kEnglishChinese, {});
    AddUserDict("User", "Other", kEnglishChinese, {});
    Load();
    // A name that is only part of another is refused here too. "ABC" with DictKind::User removes
    // the user dictionary "abc", and the system "ABC" stays.
    EXPECT_FALSE(manager.DeleteDict("ab", CDictManager::DictKind::User));
    EXPECT_TRUE(manager.DeleteDict("ABC", CDictManager::DictKind::User));
    EXPECT_EQ(SystemNames(), (std::vector<CString>{"ABC"}));
    EXPECT_EQ(UserNames(), (std::vector<CString>{"Other"}));
    EXPECT_FALSE(fs::exists(folder.Path() / "User" / "abc.udic"));
    EXPECT_FALSE(fs::exists(folder.Path() / "User" / "abc.udix"));

    EXPECT_TRUE(manager.DeleteDict(manager.FindUserDict("Other", CDictManager::kDirectionAny)));
    EXPECT_TRUE(manager.UserDicts().empty());
    // The last deletion leaves the User folder empty, so both files of every user dictionary are
    // gone.
    EXPECT_EQ(FilesBelow(folder.Path() / "User"), std::set<std::string>{});
}

TEST_F(StartUpTest, ClearingEmptiesTheListsAndKeepsTheFiles) {
    AddDict("Dict", "s.dic", "S", kEnglishChinese, {{"a", "a"}});
    AddUserDict("User", "U", kEnglishChinese, {});
    fs::create_directory(folder.Path() / "History");
    Load();
    ASSERT_NE(manager.AddHistory("H", "", true, true), nullptr);
    // Taken after AddHistory, so the check below covers only what clearing does.
    const std::set<std::string> files = FilesBelow(folder.Path());

    // Clearing empties the lists in memory, and FindDictFile no longer finds S, but the files
    // stay. ReloadDicts brings the dictionaries back from disk.
    manager.ClearDictionaries();
    manager.ClearHistories();
    EXPECT_TRUE(manager.SystemDicts().empty());
    EXPECT_TRUE(manager.UserDicts().empty());
    EXPECT_TRUE(manager.Histories().empty());
    EXPECT_EQ(manager.FindDictFile("S", CDictManager::kDirectionAny), nullptr);
    EXPECT_EQ(FilesBelow(folder.Path()), files);
    manager.ReloadDicts();
    EXPECT_EQ(SystemNames(), std::vector<CString>{"S"});
    EXPECT_EQ(UserNames(), std::vector<CString>{"U"});
}

TEST_F(StartUpTest, ReloadFindsNewFilesAndDropsRemovedOnes) {
    const CString first = AddDict("Dict", "a.dic", "A", kEnglishChinese, {{"a", "a"}});
    Load();
    AddDict("User", "b.dic", "B", kEnglishChinese, {{"b", "b"}});
    // The reload scans both folders again: the removed Dict/a.dic is dropped and the new
    // User/b.dic is added.
    fs::remove(first.GetString());
    manager.ReloadDicts();
    EXPECT_EQ(SystemNames(), (std::vector<CString>{"B"}));
}

TEST_F(StartUpTest, LookUpsOnAWorkerSeeWholeListsWhileTheListsAreReloaded) {
    AddDict("Dict", "a.dic", "A", kEnglishChinese, {{"book", "a book"}});
    Load();
    // The group is added after Load so that lookups have a group to search.
    AddGroup("G", {"A"});
    std::atomic<bool> stop{false};
    std::atomic<int> misses{0};
    // The worker keeps looking up "books", which is found through its base form in A, until the
    // main thread sets stop.
    std::thread worker([&] {
        while (!stop) {
            CWordEntryEx entry;
            entry.m_strWord = "books";
            if (!manager.LookUpWord(entry, true, nullptr, CDictManager::kDirectionEnglish, 1,
                                    kRenderPlainTextMain)) {
                ++misses;
            }
        }
    });
    // 200 reloads running alongside the lookups; no miss means each lookup saw a complete
    // dictionary list.
    for (int i = 0; i < 200; ++i) {
        manager.ReloadDicts();
    }
    stop = true;
    worker.join();
    EXPECT_EQ(misses, 0);
}

TEST(EngineRuntimeClasses, AreRegisteredByName) {
    std::vector<std::string> names;
    // The expected list is compared in order, and each class must be found again by its own name
    // through FromName.
    for (const CRuntimeClass* runtimeClass : CDictManager::EngineRuntimeClasses()) {
        names.emplace_back(runtimeClass->GetName());
        EXPECT_EQ(CRuntimeClass::FromName(runtimeClass->GetName()), runtimeClass);
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "CDictResultEntry", "CDictWordEntry", "CDictWordIndex", "CHistoryFile",
                         "CHistoryRegist", "CHistoryWordEntry", "CSpecialBaseWordEntry",
                         "CWordEntry", "CWordEntryEx", "CAttribute", "CXML"}));
}

} // namespace
