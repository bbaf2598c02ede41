/*
 * Tests the word-count histories a dictionary manager keeps under its History folder: each history
 * has a .dat file of words, each followed by a u32 total and a u32 file count, and a .lst file;
 * history.inf lists the histories, and hlist.hldat holds the names of the text files already
 * counted. Counting runs between Lock and Unlock on a history; changes made under a lock reach the
 * files at the outermost Unlock, raise HistoryChangeCount once, and are seen by a second manager
 * over the same folder, as another process would see them. Group tests check that
 * AddTextsToHistory leaves the same bytes as counting texts one by one, and that a refused write
 * leaves every file as it was before.
 */
#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryListFile.h"
#include "engine/stores/HistoryRegist.h"
#include "engine/words/WordEntry.h"
#include "platform/base/archive/Archive.h"
#include "platform/base/files/FailureReason.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestFolder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A failed read fails the test but still returns the string, so comparisons go on and show what
// differs.
std::string ReadFileBytes(const fs::path& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path.c_str(), bytes).IsOk()) << path;
    return bytes;
}

// Replaces the file's whole content, creating the file when it is absent.
void WriteFileBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A manager over an installation folder of its own with an empty History folder.
class HistoryTest : public ::testing::Test {
protected:
    HistoryTest() {
        fs::create_directory(folder_.Path() / "History");
        manager_ = std::make_unique<CDictManager>();
        manager_->SetInstallFolder(folder_.Prefix().c_str(), "quorin.cfg");
        // CheckHistory is on so GetHistoryCounts consults the histories; one test turns it off to
        // show the difference.
        manager_->EditOptions().CheckHistory = 1;
    }

    fs::path HistoryFolder() const { return folder_.Path() / "History"; }

    // A second manager over the same installation, its histories loaded, as another process has.
    std::unique_ptr<CDictManager> OtherProcess() const {
        auto other = std::make_unique<CDictManager>();
        other->SetInstallFolder(folder_.Prefix().c_str(), "quorin.cfg");
        // A new manager knows no history until LoadHistories reads the folder, and callers find
        // the shared one by name.
        other->LoadHistories();
        return other;
    }

    // Counts one text (distinct words with their counts) into the history, as the word analyser
    // does.
    static void CountText(CHistoryRegist& history,
                          const std::vector<std::pair<const char*, std::uint32_t>>& words) {
        // Lock must come first: AddCounts fails on a history this thread has not locked. The third
        // argument 1 adds one file to each word's file count.
        ASSERT_TRUE(history.Lock());
        for (const auto& [word, count] : words) {
            EXPECT_TRUE(history.AddCounts(word, count, 1)) << word;
        }
        EXPECT_TRUE(history.Unlock());
    }

    static std::pair<std::uint32_t, std::uint32_t> CountsOf(CHistoryRegist& history,
                                                            const char* word) {
        // GetCounts' result is ignored, so a word that is not there reads as {0, 0} from these
        // zeroed locals.
        std::uint32_t total = 0;
        std::uint32_t files = 0;
        EXPECT_TRUE(history.Lock());
        static_cast<void>(history.GetCounts(word, total, files));
        EXPECT_TRUE(history.Unlock());
        return {total, files};
    }

    TestFolder folder_;
    std::unique_ptr<CDictManager> manager_;
};

TEST_F(HistoryTest, CountingATextTwiceDoublesTotalsAndCountsTwoFiles) {
    CHistoryRegist* history = manager_->AddHistory("reading", "novels", true, true);
    ASSERT_NE(history, nullptr);
    // Words match without case: "Apple" and "apple" share a record, and two texts give total 3 + 3
    // = 6 over 2 files.
    CountText(*history, {{"Apple", 3}, {"pear", 1}});
    CountText(*history, {{"apple", 3}, {"PEAR", 1}});

    EXPECT_EQ(CountsOf(*history, "APPLE"), std::make_pair(6U, 2U));
    EXPECT_EQ(CountsOf(*history, "pear"), std::make_pair(2U, 2U));
    ASSERT_TRUE(history->LoadWords());
    ASSERT_EQ(history->m_words.size(), 2U);
    // One record per word whatever its case, spelled as first counted.
    EXPECT_EQ(history->m_words[0]->m_strWord, "Apple");
    EXPECT_EQ(history->m_words[1]->m_strWord, "pear");
    EXPECT_EQ(history->m_words[1]->m_nTotal, 2U);
    // Data file: the words' bytes, each followed by u32 total and u32 files.
    EXPECT_EQ(ReadFileBytes(HistoryFolder() / "reading.dat"),
              std::string("Apple\x06\0\0\0\x02\0\0\0pear\x02\0\0\0\x02\0\0\0", 25));
}

TEST_F(HistoryTest, ClearingAHistoryEmptiesBothFiles) {
    CHistoryRegist* history = manager_->AddHistory("h", "", false, true);
    ASSERT_NE(history, nullptr);
    CountText(*history, {{"apple", 2}});
    ASSERT_TRUE(history->Lock());
    EXPECT_TRUE(history->Clear());
    EXPECT_TRUE(history->Unlock());
    // Clear truncates the data file to zero bytes rather than zeroing counts in place.
    EXPECT_EQ(fs::file_size(HistoryFolder() / "h.dat"), 0U);
    // A word of the same length takes the first word's place in the file.
    CountText(*history, {{"pearl", 1}});
    EXPECT_EQ(CountsOf(*history, "apple"), std::make_pair(0U, 0U));
    EXPECT_EQ(CountsOf(*history, "pearl"), std::make_pair(1U, 1U));
}

// "word" 4 in the first history plus "Word" 1 in the second gives 5 over 2 files; a word found
// nowhere still returns true with a zero total.
TEST_F(HistoryTest, GetHistoryCountsSumsEveryHistoryOnlyWhenTheOptionIsOn) {
    CHistoryRegist* first = manager_->AddHistory("first", "", false, true);
    CHistoryRegist* second = manager_->AddHistory("second", "", false, true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    CountText(*first, {{"word", 4}});
    CountText(*second, {{"Word", 1}, {"other", 7}});

    // Both outputs start at 99 so the checks show they are overwritten, also when the option is
    // off and the call returns false.
    std::uint32_t total = 99;
    std::uint32_t files = 99;
    EXPECT_TRUE(manager_->GetHistoryCounts("word", total, files));
    EXPECT_EQ(total, 5U);
    EXPECT_EQ(files, 2U);
    EXPECT_TRUE(manager_->GetHistoryCounts("missing", total, files));
    EXPECT_EQ(total, 0U);

    manager_->EditOptions().CheckHistory = 0;
    EXPECT_FALSE(manager_->GetHistoryCounts("word", total, files));
    EXPECT_EQ(total, 0U);
    EXPECT_EQ(files, 0U);
}

TEST_F(HistoryTest, AddHistoryKeepsOneDefaultAndRefusesTakenOrUnsafeNames) {
    // The third argument makes a history the default and the fourth marks it used; only one
    // default is kept, so adding "two" takes the flag from "one".
    ASSERT_NE(manager_->AddHistory("one", "", true, true), nullptr);
    ASSERT_NE(manager_->AddHistory("two", "", true, false), nullptr);
    EXPECT_EQ(manager_->GetDefaultHistory(), manager_->FindHistory("TWO"));
    EXPECT_FALSE(manager_->FindHistory("one")->m_bDefault);
    // The files are created even for a history not marked used.
    EXPECT_TRUE(fs::exists(HistoryFolder() / "two.dat"));
    EXPECT_TRUE(fs::exists(HistoryFolder() / "two.lst"));

    // Refused: a name already taken in any case, an empty name, a path separator or "..", a tab,
    // and a 65-character name.
    for (const char* name : {"ONE", "", "../escape", "a/b", "a\\b", "..", "tab\there",
                             "12345678901234567890123456789012345678901234567890123456789012345"}) {
        EXPECT_EQ(manager_->AddHistory(name, "", true, true), nullptr) << name;
    }
    EXPECT_EQ(manager_->Histories().size(), 2U);
    EXPECT_EQ(manager_->GetDefaultHistory(), manager_->FindHistory("two"));

    // UpdateHistory finds the history without case and moves the default flag to it; an unknown
    // name returns false.
    EXPECT_TRUE(manager_->UpdateHistory("One", "changed", true, true));
    EXPECT_EQ(manager_->GetDefaultHistory(), manager_->FindHistory("one"));
    EXPECT_EQ(manager_->FindHistory("one")->m_strDescription, "changed");
    EXPECT_FALSE(manager_->UpdateHistory("three", "", false, false));

    // Deleting removes both files, and a second delete of the same name fails.
    EXPECT_TRUE(manager_->DeleteHistory("TWO"));
    EXPECT_EQ(manager_->FindHistory("two"), nullptr);
    EXPECT_FALSE(fs::exists(HistoryFolder() / "two.dat"));
    EXPECT_FALSE(fs::exists(HistoryFolder() / "two.lst"));
    EXPECT_FALSE(manager_->DeleteHistory("two"));
}

TEST_F(HistoryTest, HistoryListFileStoresTheClassNameOnceAndReadsBack) {
    ASSERT_NE(manager_->AddHistory("a", "x", false, true), nullptr);
    ASSERT_NE(manager_->AddHistory("b", "", true, false), nullptr);
    ASSERT_NE(manager_->AddHistory("c", "yz", false, false), nullptr);
    // The list holds the three histories in order with their descriptions and both flags; only the
    // first record carries the class name.
    ASSERT_TRUE(manager_->SaveHistoryList());

    const std::string expected = std::string("\x03\x00", 2) +
                                 std::string("\xFF\xFF\x02\x00\x0E\x00", 6) + "CHistoryRegist" +
                                 std::string("\x01"
                                             "a"
                                             "\x01"
                                             "x"
                                             "\x01\x00",
                                             6) +
                                 std::string("\x01\x80", 2) +
                                 std::string("\x01"
                                             "b"
                                             "\x00"
                                             "\x00\x01",
                                             5) +
                                 std::string("\x01\x80", 2) +
                                 std::string("\x01"
                                             "c"
                                             "\x02"
                                             "yz"
                                             "\x00\x00",
                                             7);
    EXPECT_EQ(ReadFileBytes(HistoryFolder() / "history.inf"), expected);

    // Reloading restores order, descriptions and the default; only the used history is opened.
    manager_->LoadHistories();
    ASSERT_EQ(manager_->Histories().size(), 3U);
    EXPECT_EQ(manager_->Histories()[2]->m_strDescription, "yz");
    EXPECT_EQ(manager_->GetDefaultHistory(), manager_->Histories()[1].get());
    EXPECT_TRUE(manager_->Histories()[0]->IsOpen()); // used histories are opened
    EXPECT_FALSE(manager_->Histories()[1]->IsOpen());
}

TEST_F(HistoryTest, LoadingMatchesTheListWithTheDataFilesOfTheFolder) {
    ASSERT_NE(manager_->AddHistory("Listed", "kept", false, true), nullptr);
    ASSERT_NE(manager_->AddHistory("gone", "", false, true), nullptr);
    ASSERT_TRUE(manager_->SaveHistoryList());
    manager_->ClearHistories();
    fs::remove(HistoryFolder() / "gone.dat");
    // A data file the list does not name, beside "gone" whose data file is removed.
    WriteFileBytes(HistoryFolder() / "stray.dat", "");
    // hlist.hldat lies in the same folder but must not become a history: the count of three checks
    // that.
    WriteFileBytes(HistoryFolder() / "hlist.hldat", "");

    manager_->LoadHistories();
    ASSERT_EQ(manager_->Histories().size(), 3U);
    CHistoryRegist* listed = manager_->FindHistory("listed");
    CHistoryRegist* gone = manager_->FindHistory("gone");
    CHistoryRegist* stray = manager_->FindHistory("stray");
    ASSERT_TRUE(listed && gone && stray);
    EXPECT_EQ(listed->m_strDescription, "kept");
    EXPECT_FALSE(listed->GetDataPath().IsEmpty());
    // A listed history without its data file stays listed but never opens.
    EXPECT_TRUE(gone->GetDataPath().IsEmpty());
    EXPECT_FALSE(gone->CatchUp());
    // A data file that the list does not name becomes a history without description or flags.
    EXPECT_EQ(stray->m_strDescription, "");
    EXPECT_FALSE(stray->m_bUsed);
    EXPECT_FALSE(stray->m_bDefault);
    EXPECT_TRUE(stray->CatchUp());
}

TEST_F(HistoryTest, DamagedHistoryListKeepsTheHistoriesReadCompletely) {
    ASSERT_NE(manager_->AddHistory("first", "", false, false), nullptr);
    ASSERT_NE(manager_->AddHistory("second", "", false, false), nullptr);
    ASSERT_TRUE(manager_->SaveHistoryList());
    const fs::path list = HistoryFolder() / "history.inf";
    const std::string good = ReadFileBytes(list);
    std::string otherClass = good;
    // The 16 bytes replaced are the two-byte length in front of the 14-character name; the other
    // class name carries its own length of 12.
    otherClass.replace(otherClass.find("CHistoryRegist") - 2, 16,
                       std::string("\x0C\x00", 2) + "CHistoryFile");
    std::string hugeCount = good;
    // A leading count raised far beyond what the following bytes can hold.
    hugeCount[0] = '\xFE';

    struct Case {
        const char* what;
        std::string bytes;
        size_t histories;
    };
    const Case cases[] = {
        {"cut inside the second history", good.substr(0, good.size() - 3), 1},
        {"another class", otherClass, 0},
        {"a count the bytes cannot hold", hugeCount, 0},
        {"empty file", "", 0},
    };
    // Each case writes its bytes, clears the histories and removes both data files, so only the
    // list can bring histories back when reloading.
    for (const Case& c : cases) {
        WriteFileBytes(list, c.bytes);
        manager_->ClearHistories();
        fs::remove(HistoryFolder() / "first.dat");
        fs::remove(HistoryFolder() / "second.dat");
        manager_->LoadHistories();
        EXPECT_EQ(manager_->Histories().size(), c.histories) << c.what;
    }
}

TEST_F(HistoryTest, CountedFilesAreFoundWhateverTheirCase) {
    ASSERT_TRUE(manager_->OpenHistoryList());
    CHistoryListFile& list = *manager_->HistoryListFile();
    EXPECT_FALSE(list.Contains("/texts/Story.txt"));
    EXPECT_TRUE(list.Add("/texts/Story.txt"));
    // Names match without case, and the file holds the names run together with no separator.
    EXPECT_TRUE(list.Add("/texts/STORY.TXT")); // held already: nothing written
    EXPECT_TRUE(list.Add("/texts/other.txt"));
    EXPECT_TRUE(list.Contains("/TEXTS/story.txt"));
    EXPECT_EQ(ReadFileBytes(HistoryFolder() / "hlist.hldat"), "/texts/Story.txt/texts/other.txt");

    // Clear truncates the file and forgets every name.
    EXPECT_TRUE(list.Clear());
    EXPECT_FALSE(list.Contains("/texts/Story.txt"));
    EXPECT_EQ(fs::file_size(HistoryFolder() / "hlist.hldat"), 0U);
    // A name of the same length takes the first name's place in the file.
    EXPECT_TRUE(list.Add("/texts/other.txt"));
    EXPECT_FALSE(list.Contains("/texts/Story.txt"));
    EXPECT_TRUE(list.Contains("/texts/other.txt"));
    // An empty name is refused.
    EXPECT_FALSE(list.Add(""));
}

TEST_F(HistoryTest, ChangeCounterRisesOncePerChangingLockAndNeverForReading) {
    CHistoryRegist* history = manager_->AddHistory("h", "", false, true);
    ASSERT_NE(history, nullptr);
    std::atomic<std::uint32_t>& counter = manager_->Context().sharedBlock->HistoryChangeCount;
    const std::uint32_t before = counter.load();

    // Three words within one lock raise the counter once; GetCounts and LoadWords raise it not at
    // all.
    CountText(*history, {{"a", 1}, {"b", 1}, {"c", 1}});
    EXPECT_EQ(counter.load(), before + 1);
    CountsOf(*history, "a");
    EXPECT_TRUE(history->LoadWords());
    EXPECT_EQ(counter.load(), before + 1);
    // Nested locks announce once, at the outermost Unlock.
    ASSERT_TRUE(history->Lock());
    CountText(*history, {{"d", 1}});
    EXPECT_EQ(counter.load(), before + 1);
    EXPECT_TRUE(history->Unlock());
    EXPECT_EQ(counter.load(), before + 2);
}

TEST_F(HistoryTest, WithoutTheLockNothingIsStoredOrFound) {
    CHistoryRegist* history = manager_->AddHistory("h", "", false, true);
    ASSERT_NE(history, nullptr);
    CountText(*history, {{"kept", 1}});
    std::uint32_t total = 0;
    std::uint32_t files = 0;
    // Not locked by this thread.
    EXPECT_FALSE(history->AddCounts("lost", 1, 1));
    EXPECT_FALSE(history->GetCounts("kept", total, files));
    EXPECT_FALSE(history->Clear());

    // Another thread holds the history mutex: the wait times out, and this thread's operations
    // fail while the holder's files stay open for it.
    std::atomic<bool> held = false;
    std::atomic<bool> done = false;
    // The holder stores its count only after done is set, so the main thread's failed calls all
    // come while the mutex is surely held by the other thread.
    std::thread holder([&] {
        ASSERT_TRUE(history->Lock());
        held = true;
        while (!done) {
            std::this_thread::yield();
        }
        EXPECT_TRUE(history->AddCounts("holder", 1, 1));
        EXPECT_TRUE(history->Unlock());
    });
    while (!held) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(history->Lock());
    EXPECT_FALSE(history->AddCounts("lost", 1, 1));
    EXPECT_TRUE(history->Unlock()); // releases nothing
    done = true;
    holder.join();

    // After join the holder's count is stored, the refused one is not, and the earlier one is
    // untouched.
    EXPECT_EQ(CountsOf(*history, "holder"), std::make_pair(1U, 1U));
    EXPECT_EQ(CountsOf(*history, "lost"), std::make_pair(0U, 0U));
    EXPECT_EQ(CountsOf(*history, "kept"), std::make_pair(1U, 1U));
}

TEST_F(HistoryTest, AStoreReopensBothFilesWhenAnotherChangedAStoreOfItsKind) {
    CHistoryRegist* mine = manager_->AddHistory("shared", "", false, true);
    ASSERT_NE(mine, nullptr);
    CountText(*mine, {{"before", 1}});

    // Another manager (as another process would) counts into the same files...
    std::unique_ptr<CDictManager> other = OtherProcess();
    CHistoryRegist* theirs = other->FindHistory("shared");
    ASSERT_NE(theirs, nullptr);
    CountText(*theirs, {{"after", 2}});
    // Counts written by the other manager are seen here with no reload: 2 over 1 file.
    EXPECT_EQ(CountsOf(*mine, "after"), std::make_pair(2U, 1U));

    // ...and then replaces both files by renaming others over them: an open descriptor would
    // still read the old files.
    CHistoryRegist* fresh = other->AddHistory("fresh", "", false, true);
    ASSERT_NE(fresh, nullptr);
    CountText(*fresh, {{"renamed", 5}});
    fs::rename(HistoryFolder() / "fresh.dat", HistoryFolder() / "shared.dat");
    fs::rename(HistoryFolder() / "fresh.lst", HistoryFolder() / "shared.lst");
    CountText(*theirs, {{"renamed", 1}});
    // The renamed files carry "renamed" 5 from "fresh", plus 1 counted by "theirs", giving 6 over
    // 2 files; "before" went with the replaced files.
    EXPECT_EQ(CountsOf(*mine, "renamed"), std::make_pair(6U, 2U));
    EXPECT_EQ(CountsOf(*mine, "before"), std::make_pair(0U, 0U));
}

// A history finds the words it met again without its index and writes their counts when the lock
// is given back; what another process counted meanwhile, a Clear, and a read of every word within
// the same lock all see the counts as the files hold them.
TEST_F(HistoryTest, AWordCountedAgainAfterAnotherProcessCountedItAddsToTheirCounts) {
    CHistoryRegist* mine = manager_->AddHistory("shared", "", false, true);
    ASSERT_NE(mine, nullptr);
    CountText(*mine, {{"word", 1}});
    std::unique_ptr<CDictManager> other = OtherProcess();
    CHistoryRegist* theirs = other->FindHistory("shared");
    ASSERT_NE(theirs, nullptr);
    CountText(*theirs, {{"Word", 2}, {"new", 1}});

    CountText(*mine, {{"word", 4}});
    // 1 + 2 + 4 = 7 over 3 files, whichever manager counted.
    EXPECT_EQ(CountsOf(*theirs, "WORD"), std::make_pair(7U, 3U));
    // The spelling first written, "word", is kept; 23 bytes are "word" 4 + 8 and "new" 3 + 8.
    EXPECT_EQ(ReadFileBytes(HistoryFolder() / "shared.dat"),
              std::string("word\x07\0\0\0\x03\0\0\0new\x01\0\0\0\x01\0\0\0", 23));
}

TEST_F(HistoryTest, CountsWaitingInALockAreReadWithinItAndGoWithAClear) {
    CHistoryRegist* history = manager_->AddHistory("h", "", false, true);
    ASSERT_NE(history, nullptr);
    CountText(*history, {{"apple", 2}});
    ASSERT_TRUE(history->Lock());
    // Inside the lock: 2 already stored, + 3 + 1 gives 6, and files 1 + 1 + 0 gives 2.
    EXPECT_TRUE(history->AddCounts("Apple", 3, 1));
    EXPECT_TRUE(history->AddCounts("APPLE", 1, 0));
    ASSERT_TRUE(history->LoadWords());
    ASSERT_EQ(history->m_words.size(), 1U);
    EXPECT_EQ(history->m_words[0]->m_nTotal, 6U);
    EXPECT_EQ(history->m_words[0]->m_nFiles, 2U);

    // Clear drops the waiting counts too, so after one more count and Unlock only 1 over 1 file
    // remains, 13 bytes in the data file.
    EXPECT_TRUE(history->Clear());
    EXPECT_TRUE(history->AddCounts("Apple", 1, 1));
    EXPECT_TRUE(history->Unlock());
    EXPECT_EQ(CountsOf(*history, "apple"), std::make_pair(1U, 1U));
    EXPECT_EQ(ReadFileBytes(HistoryFolder() / "h.dat"),
              std::string("Apple\x01\0\0\0\x01\0\0\0", 13));
}

// A sync that fails is a failure with its reason, as a write that fails is.
TEST_F(HistoryTest, ASyncThatFailsIsAFailureWithItsReason) {
    // The null device takes every write and refuses every sync.
    fs::create_symlink("/dev/null", HistoryFolder() / "null.dat");
    // Opened directly on the manager's context, without AddHistory, so the data path can be the
    // symlink.
    CHistoryRegist history;
    history.Open((HistoryFolder() / "null.lst").c_str(), (HistoryFolder() / "null.dat").c_str(),
                 &manager_->Context());
    ASSERT_TRUE(history.Lock());
    ASSERT_TRUE(history.AddCounts("word", 1, 1));
    // The write succeeds but the sync is refused, so Unlock returns false and LastWriteFailure
    // keeps errno EINVAL.
    EXPECT_FALSE(history.Unlock());
    EXPECT_EQ(history.LastWriteFailure().SystemCode(), EINVAL);
    EXPECT_EQ(platform::FailureReasonText(history.LastWriteFailure()),
              Cp936Text("参数无效 (Invalid argument)"));
}

TEST_F(HistoryTest, AddWordsToHistoryCountsATextAndRecordsItsFile) {
    ASSERT_TRUE(manager_->OpenHistoryList());
    CHistoryRegist* history = manager_->AddHistory("h", "", true, true);
    ASSERT_NE(history, nullptr);
    CWordEntry go;
    go.m_strWord = "go";
    // "go" counts 3 per text, so two texts give 6 over 2 files; "stop", its count left unset, adds
    // 1 per text.
    go.m_nCount = 3;
    CWordEntry stop;
    stop.m_strWord = "stop";
    CObArray words;
    words.Add(&go);
    words.Add(&stop);

    EXPECT_TRUE(manager_->AddWordsToHistory(history, "/texts/a.txt", words));
    EXPECT_TRUE(manager_->AddWordsToHistory(history, "/texts/b.txt", words));
    EXPECT_EQ(CountsOf(*history, "GO"), std::make_pair(6U, 2U));
    EXPECT_EQ(CountsOf(*history, "stop"), std::make_pair(2U, 2U));
    // Recorded file names are found without case.
    EXPECT_TRUE(manager_->HistoryListFile()->Contains("/texts/B.txt"));

    EXPECT_FALSE(manager_->AddWordsToHistory(nullptr, "/texts/c.txt", words));
    // A history that cannot be opened counts nothing, and the file is not recorded as counted.
    CHistoryRegist closed;
    // Empty paths give a history that cannot open, for the failing call that follows.
    closed.Open("", "", &manager_->Context());
    EXPECT_FALSE(manager_->AddWordsToHistory(&closed, "/texts/d.txt", words));
    EXPECT_FALSE(manager_->HistoryListFile()->Contains("/texts/c.txt"));
    EXPECT_FALSE(manager_->HistoryListFile()->Contains("/texts/d.txt"));
}

// An empty word among a text's words is passed over: the text is counted once, whole, and
// recorded, so that it is not counted again.
TEST_F(HistoryTest, AddWordsToHistoryPassesOverAnEmptyWord) {
    ASSERT_TRUE(manager_->OpenHistoryList());
    CHistoryRegist* history = manager_->AddHistory("h", "", true, true);
    ASSERT_NE(history, nullptr);
    CWordEntry before;
    before.m_strWord = "before";
    CWordEntry empty;
    CWordEntry after;
    after.m_strWord = "after";
    CObArray words;
    words.Add(&before);
    words.Add(&empty);
    words.Add(&after);

    EXPECT_TRUE(manager_->AddWordsToHistory(history, "/texts/a.txt", words));
    EXPECT_EQ(CountsOf(*history, "before"), std::make_pair(1U, 1U));
    EXPECT_EQ(CountsOf(*history, "after"), std::make_pair(1U, 1U));
    EXPECT_TRUE(manager_->HistoryListFile()->Contains("/texts/a.txt"));
}

// The words of a few texts that share words, repeat them in another case and hold enough new
// ones to split index nodes, each text's records owned by the fixture.
class HistoryGroupTest : public HistoryTest {
protected:
    static constexpr int kTexts = 4;

    HistoryGroupTest() {
        for (int t = 0; t < kTexts; ++t) {
            for (int w = 0; w < 60; ++w) {
                auto entry = std::make_unique<CWordEntry>();
                // Word numbers (7w + 23t) mod 100 stay distinct within a text, since 7 and 100
                // share no factor; e.g. text 1 meets "WORD0" at w = 11, with count 1 + 11 mod 3 +
                // 1 = 4.
                const int word = (w * 7 + t * 23) % 100;
                entry->m_strWord = CString((t % 2 == 0 ? "word" : "WORD") + std::to_string(word));
                entry->m_nCount = t + w % 3 + 1;
                words_[t].Add(entry.get());
                counts_[t].emplace_back(entry->m_strWord.view(),
                                        static_cast<std::uint32_t>(entry->m_nCount));
                // entries_ owns the entries, keeping the raw pointers in words_ valid for the
                // fixture's lifetime.
                entries_.push_back(std::move(entry));
            }
        }
    }

    static CString FileName(int text) { return CString("/texts/" + std::to_string(text) + ".txt"); }

    std::vector<CDictManager::HistoryText> Texts() const {
        std::vector<CDictManager::HistoryText> texts;
        for (int t = 0; t < kTexts; ++t) {
            // Each text points at its counts in the fixture, so the vector is only usable while
            // the fixture lives.
            texts.push_back({FileName(t), &counts_[t]});
        }
        return texts;
    }

    // The bytes of the history "h" and of the counted-file list under folder.
    static std::vector<std::string> StoredBytes(const fs::path& folder) {
        std::vector<std::string> bytes;
        for (const char* name : {"h.dat", "h.lst", "hlist.hldat", "hlist.hlinx"}) {
            bytes.push_back(ReadFileBytes(folder / name));
        }
        return bytes;
    }

    std::vector<std::unique_ptr<CWordEntry>> entries_;
    CObArray words_[kTexts];
    std::vector<HistoryWordCount> counts_[kTexts];
};

TEST_F(HistoryGroupTest, AGroupLeavesTheBytesOfCountingItsTextsOneByOne) {
    ASSERT_TRUE(manager_->OpenHistoryList());
    CHistoryRegist* history = manager_->AddHistory("h", "", true, true);
    ASSERT_NE(history, nullptr);
    std::atomic<std::uint32_t>& counter = manager_->Context().sharedBlock->HistoryChangeCount;
    const std::uint32_t before = counter.load();
    // Every text is let through, and each is reported as counted.
    EXPECT_EQ(manager_->AddTextsToHistory(history, Texts(), [](std::size_t) { return true; }),
              std::vector<bool>(kTexts, true));
    // One durable write of the history, one of the list.
    EXPECT_EQ(counter.load(), before + 2);

    // A second folder and manager count the same texts one at a time with AddWordsToHistory, for a
    // byte-for-byte comparison of all four files.
    TestFolder oneByOne;
    fs::create_directory(oneByOne.Path() / "History");
    CDictManager other;
    other.SetInstallFolder(oneByOne.Prefix().c_str(), "quorin.cfg");
    ASSERT_TRUE(other.OpenHistoryList());
    CHistoryRegist* single = other.AddHistory("h", "", true, true);
    ASSERT_NE(single, nullptr);
    for (int t = 0; t < kTexts; ++t) {
        EXPECT_TRUE(other.AddWordsToHistory(single, FileName(t), words_[t]));
    }
    EXPECT_EQ(StoredBytes(HistoryFolder()), StoredBytes(oneByOne.Path() / "History"));
}

// Asked before each text, a stop before the third leaves exactly the first two counted and
// recorded.
TEST_F(HistoryGroupTest, AGroupStoppedBeforeATextRecordsExactlyTheTextsCounted) {
    ASSERT_TRUE(manager_->OpenHistoryList());
    CHistoryRegist* history = manager_->AddHistory("h", "", true, true);
    ASSERT_NE(history, nullptr);
    std::vector<std::size_t> asked;
    // Returning false for text 2 stops the group there: text 3 is never asked about, and the
    // result holds only two flags.
    const auto begin = [&](std::size_t text) {
        asked.push_back(text);
        return text < 2;
    };
    EXPECT_EQ(manager_->AddTextsToHistory(history, Texts(), begin),
              (std::vector<bool>{true, true}));
    EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1, 2}));
    for (int t = 0; t < kTexts; ++t) {
        EXPECT_EQ(manager_->HistoryListFile()->Contains(FileName(t)), t < 2) << t;
    }
    // "word0" 1 time in the first text, "WORD0" 4 times in the second.
    EXPECT_EQ(CountsOf(*history, "word0"), std::make_pair(5U, 2U));
}

// Counts that cannot reach the disk record none of the group's files.
TEST_F(HistoryGroupTest, AGroupWhoseCountsCannotBeMadeDurableRecordsNoneOfItsFiles) {
    ASSERT_TRUE(manager_->OpenHistoryList());
    CHistoryRegist* history = manager_->AddHistory("h", "", true, true);
    ASSERT_NE(history, nullptr);
    CountText(*history, {{"before", 1}});
    const std::uint64_t dataLength = fs::file_size(HistoryFolder() / "h.dat");

    // RLIMIT_FSIZE is set to the data file's current size so any growth fails; ignoring SIGXFSZ
    // makes an oversized write return an error instead of ending the process.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = dataLength;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::vector<bool> counted =
        manager_->AddTextsToHistory(history, Texts(), [](std::size_t) { return true; });
    // The limit and the handler are put back before any ASSERT could leave them in place.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(counted, std::vector<bool>(kTexts, false));
    for (int t = 0; t < kTexts; ++t) {
        EXPECT_FALSE(manager_->HistoryListFile()->Contains(FileName(t))) << t;
    }
    // The data file keeps its earlier length, and the earlier count is still readable.
    EXPECT_EQ(fs::file_size(HistoryFolder() / "h.dat"), dataLength);
    EXPECT_EQ(CountsOf(*history, "before"), std::make_pair(1U, 1U));
}

// Counts the group of texts 1 to 3 into the history "h" of a copy of the files in from, with
// files limited to limit bytes (none: no limit); gives the counted flags and the files' bytes.
std::pair<std::vector<bool>, std::vector<std::string>>
CountGroupIntoCopy(const std::vector<std::string>& from,
                   const std::vector<CDictManager::HistoryText>& texts, std::optional<rlim_t> limit,
                   CString* failure = nullptr) {
    // The same order as StoredBytes, so from[i] lands in the file it was read from.
    static const char* const kNames[] = {"h.dat", "h.lst", "hlist.hldat", "hlist.hlinx"};
    TemporaryFolder copy;
    fs::create_directory(copy / "History");
    for (std::size_t i = 0; i < from.size(); ++i) {
        WriteFileBytes(fs::path(copy / "History") / kNames[i], from[i]);
    }
    CDictManager manager;
    manager.SetInstallFolder(copy.Prefix().c_str(), "quorin.cfg");
    manager.LoadHistories();
    EXPECT_TRUE(manager.OpenHistoryList());
    CHistoryRegist* history = manager.FindHistory("h");
    EXPECT_NE(history, nullptr);
    rlimit saved{};
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (limit) {
        rlimit limited = saved;
        limited.rlim_cur = *limit;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    // Texts from the second on: the first is already in the bytes copied from.
    std::vector<bool> counted = manager.AddTextsToHistory(
        history, std::vector<CDictManager::HistoryText>(texts.begin() + 1, texts.end()),
        [](std::size_t) { return true; });
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);
    if (failure) {
        *failure = CString(manager.LastHistoryFailure().Message());
    }
    std::vector<std::string> bytes;
    for (const char* name : kNames) {
        bytes.push_back(ReadFileBytes(fs::path(copy / "History") / name));
    }
    return {counted, bytes};
}

// Whatever write of a group's counts or files the disk refuses (here a file-size limit at each
// size the files pass through), the history and the list read back as before the group or, when
// nothing was refused, as after it: never with the counts but without their files.
TEST_F(HistoryGroupTest, AGroupLandsWholeOrNotAtAllWhereverTheDiskFills) {
    ASSERT_TRUE(manager_->OpenHistoryList());
    CHistoryRegist* history = manager_->AddHistory("h", "", true, true);
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(
        manager_->AddTextsToHistory(history, {Texts().front()}, [](std::size_t) { return true; })
            .front());
    const std::vector<std::string> before = StoredBytes(HistoryFolder());
    const auto [allCounted, after] = CountGroupIntoCopy(before, Texts(), std::nullopt);
    ASSERT_EQ(allCounted, std::vector<bool>(kTexts - 1, true));
    ASSERT_NE(after, before);

    std::size_t smallest = SIZE_MAX;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        smallest = std::min(smallest, before[i].size());
        largest = std::max(largest, after[i].size());
    }
    int refused = 0;
    // Limits step by 16 from the smallest file before to the largest file after; each run must
    // land either exactly after, with all texts counted, or exactly before, with none and a "File
    // too large" message.
    for (std::size_t limit = smallest; limit <= largest; limit += 16) {
        CString failure;
        const auto [counted, bytes] = CountGroupIntoCopy(before, Texts(), limit, &failure);
        if (bytes == after) {
            EXPECT_EQ(counted, std::vector<bool>(kTexts - 1, true)) << limit;
            continue;
        }
        ++refused;
        EXPECT_EQ(bytes, before) << "limit " << limit;
        EXPECT_EQ(counted, std::vector<bool>(kTexts - 1, false)) << limit;
        EXPECT_NE(failure.str().find("File too large"), std::string::npos)
            << limit << ": " << failure.GetString();
    }
    // At least one limit must be refused, or the sweep showed nothing about failing writes.
    EXPECT_GT(refused, 0);
}

TEST(HistoryRegistClass, WordEntriesAndHistoriesArchiveTheirFields) {
    CHistoryWordEntry word;
    word.m_strWord = "go";
    word.m_nTotal = 0x01020304;
    word.m_nFiles = 5;
    CArchive store;
    word.Serialize(store);
    // A length byte and "go", then total 0x01020304 low byte first and files 5 as a u32.
    EXPECT_EQ(store.GetStoredBytes(), std::string("\x02go\x04\x03\x02\x01\x05\0\0\0", 11));

    // Any non-zero flag byte reads as set.
    CArchive load(std::string("\x01n\x00\x07\x00", 5));
    CHistoryRegist history;
    history.Serialize(load);
    EXPECT_TRUE(load.IsOk());
    EXPECT_EQ(history.m_strName, "n");
    EXPECT_EQ(history.m_bUsed, 1);
    EXPECT_EQ(history.m_bDefault, 0);
    // CHistoryFile is a registered class name of its own, the one the damaged-list case puts in
    // place of CHistoryRegist.
    EXPECT_NE(CRuntimeClass::FromName("CHistoryFile"), nullptr);
}

} // namespace
