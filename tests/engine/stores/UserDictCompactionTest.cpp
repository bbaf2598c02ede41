/*
 * Tests that compacting a user dictionary rewrites its data and index files with only the live
 * records, and that Compact writes nothing while the compaction mark is clear. Each test gets a
 * fresh folder and its own manager. Create makes dictionaries through the fixture's manager, and
 * OpenIn opens one through any manager, so a child process can act as a second process on the same
 * files. Mark sets the mark under the store lock, which Compact needs before it does any work.
 * Live renders the live entries with the key count, so the state before and after a compaction can
 * be compared as strings.
 */
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/files/WholeFile.h"
#include "tests/support/ProcessHelpers.h"
#include "tests/support/TestFolder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::Channel;
using testing_support::ChildProcess;

// Builds the entry that AddWord and UpdateWord take, with only the headword and explanation set.
CDictWordEntry Entry(const std::string& word, const std::string& explanation) {
    CDictWordEntry entry;
    entry.m_strWord = word;
    entry.m_strExplanation = explanation;
    return entry;
}

// A failed read is reported as a test failure naming the path, but what was read, possibly
// nothing, is still returned, so the comparison that follows fails too.
std::string Bytes(const fs::path& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path.c_str(), bytes).IsOk()) << path;
    return bytes;
}

class UserDictCompactionTest : public ::testing::Test {
protected:
    UserDictCompactionTest() {
        // The dictionaries live in this User folder of the test's own temporary folder, which
        // User() below also points at.
        fs::create_directory(folder_.Path() / "User");
        manager_.SetInstallFolder(folder_.Prefix().c_str(), "quorin.cfg");
    }

    // A dictionary as the manager's scan finds it, in a manager of its own (a process).
    static std::unique_ptr<CUserDictFile> OpenIn(CDictManager& manager, const char* name) {
        auto dict = std::make_unique<CUserDictFile>(&manager.Context());
        EXPECT_TRUE(dict->Open(manager.UserFolder() + name + ".udic"));
        return dict;
    }

    std::unique_ptr<CUserDictFile> Create(const char* name, std::int32_t type) {
        auto dict = std::make_unique<CUserDictFile>(&manager_.Context());
        // Create refuses a name whose files already exist, so each test uses names of its own.
        EXPECT_TRUE(dict->Create(manager_.UserFolder(), name, 2, type, 1, 0, 2, ""));
        return dict;
    }

    static void Mark(CUserDictFile& dict) {
        // SetCompactFlag is refused without the store lock; an ASSERT failing here ends only this
        // helper, not the calling test.
        ScopedStoreLock lock(dict);
        ASSERT_TRUE(lock.IsLocked());
        ASSERT_TRUE(dict.SetCompactFlag(1));
    }

    // The live entries as "word=explanation;" and the number of keys, dead ones included.
    static std::string Live(CUserDictFile& dict, int& keys) {
        // EnumerateEntries needs the lock, and GetWordCount counts dead keys as well, which is how
        // a test sees that compaction dropped them.
        ScopedStoreLock lock(dict);
        std::vector<CDictWordEntry> entries;
        EXPECT_TRUE(dict.EnumerateEntries(entries));
        keys = dict.GetWordCount();
        std::string shown;
        for (const CDictWordEntry& entry : entries) {
            shown += entry.m_strWord.str() + "=" + entry.m_strExplanation.str() + ";";
        }
        return shown;
    }

    fs::path User(const std::string& file) const { return folder_.Path() / "User" / file; }

    TestFolder folder_;
    CDictManager manager_;
};

TEST_F(UserDictCompactionTest, NothingIsWrittenWhenTheMarkIsClear) {
    // With no mark set, Compact returns NotNeeded and makes no backup copy of either file.
    auto dict = Create("clean", CUserDictFile::kEnglishChinese);
    EXPECT_EQ(dict->Compact(), CUserDictFile::CompactResult::NotNeeded);
    EXPECT_FALSE(fs::exists(User("clean.udic.bak")));
    EXPECT_FALSE(fs::exists(User("clean.udix.bak")));
}

TEST_F(UserDictCompactionTest, DeadRecordsGoAndEveryLiveWordReadsBack) {
    // Both key orders are run, since English-keyed and Chinese-keyed types order their keys
    // differently.
    for (const std::int32_t type :
         {CUserDictFile::kEnglishChinese, CUserDictFile::kChineseEnglish}) {
        const std::string name = "t" + std::to_string(type);
        auto dict = Create(name.c_str(), type);
        {
            ScopedStoreLock lock(*dict);
            bool existed = false;
            for (int i = 0; i < 50; ++i) {
                ASSERT_TRUE(dict->AddWord(Entry("w" + std::to_string(i), "short"), existed));
            }
            // Deletes w0, w3, … w48: 17 of the 50 words, leaving 33 live.
            for (int i = 0; i < 50; i += 3) {
                ASSERT_TRUE(dict->DeleteWord(CString("w" + std::to_string(i))));
            }
            // Longer explanations are appended; the old records stay behind.
            for (int i = 1; i < 50; i += 3) {
                // The 17 words w1, w4, … w49 get a longer explanation than "short", so each update
                // appends a record and leaves the old one dead.
                ASSERT_TRUE(dict->UpdateWord(Entry("w" + std::to_string(i), "a longer text")));
            }
            ASSERT_TRUE(dict->SetCompactFlag(1));
        }
        int keysBefore = 0;
        // The rendering includes explanations, so the longer texts must read back after compaction
        // as well.
        const std::string before = Live(*dict, keysBefore);
        const auto sizeBefore = fs::file_size(User(name + ".udic"));

        EXPECT_EQ(dict->Compact(), CUserDictFile::CompactResult::Compacted);
        int keysAfter = 0;
        EXPECT_EQ(Live(*dict, keysAfter), before);
        EXPECT_EQ(keysBefore, 50);
        // The 50 keys before include the 17 deleted ones; after compaction only the 33 live keys
        // remain.
        EXPECT_EQ(keysAfter, 33);
        // The file shrinks because neither the 17 deleted records nor the 17 records that the
        // updates replaced are copied.
        EXPECT_LT(fs::file_size(User(name + ".udic")), sizeBefore);
        // The backup copies are gone once compaction succeeds.
        EXPECT_FALSE(fs::exists(User(name + ".udic.bak")));
        EXPECT_FALSE(fs::exists(User(name + ".udix.bak")));
        ScopedStoreLock lock(*dict);
        EXPECT_EQ(dict->NeedsCompact(), 0);
    }
}

TEST_F(UserDictCompactionTest, AFailedCopyLeavesTheDictionaryAsItWas) {
    auto dict = Create("kept", CUserDictFile::kEnglishChinese);
    {
        ScopedStoreLock lock(*dict);
        bool existed = false;
        ASSERT_TRUE(dict->AddWord(Entry("word", "text"), existed));
        // The delete leaves a dead record, so the dictionary has something to compact.
        ASSERT_TRUE(dict->DeleteWord("word"));
    }
    Mark(*dict);
    // A directory where the data file's backup would go makes the copy fail.
    fs::create_directory(User("kept.udic.bak"));
    const std::string data = Bytes(User("kept.udic"));
    const std::string index = Bytes(User("kept.udix"));

    // Both files keep their bytes, the directory stays, and the mark stays set so a later
    // compaction can try again.
    EXPECT_EQ(dict->Compact(), CUserDictFile::CompactResult::Failed);
    EXPECT_EQ(Bytes(User("kept.udic")), data);
    EXPECT_EQ(Bytes(User("kept.udix")), index);
    EXPECT_TRUE(fs::is_directory(User("kept.udic.bak")));
    ScopedStoreLock lock(*dict);
    EXPECT_EQ(dict->NeedsCompact(), 1);
}

// Another process adds words, one lock each, while this one compacts again and again: the renamed
// files and the change counter make it write into the compacted files, so no word is lost.
TEST_F(UserDictCompactionTest, WordsThatAnotherProcessAddsMeanwhileSurvive) {
    Create("shared", CUserDictFile::kEnglishChinese);
    constexpr int kWords = 2000;
    constexpr int kCompactions = 10;
    // The message the adder sends after every 200 words (2000 / 10), one for each compaction.
    constexpr std::uint32_t kProgress = 1;
    const auto word = [](int i) { return "word" + std::to_string(i); };

    ChildProcess adder([&](const Channel& channel) {
        CDictManager manager;
        manager.SetInstallFolder(folder_.Prefix().c_str(), "quorin.cfg");
        auto dict = OpenIn(manager, "shared");
        for (int i = 0; i < kWords; ++i) {
            bool stored = false;
            // Up to five tries per word; Unlock runs even when Lock or AddWord failed, and a
            // failure of any of them fails the try.
            for (int attempt = 0; attempt < 5 && !stored; ++attempt) {
                bool existed = false;
                stored = dict->Lock() && dict->AddWord(Entry(word(i), "text"), existed);
                stored = dict->Unlock() && stored;
            }
            if (!stored) {
                // Exit codes 1 and 2 tell which step failed; Wait returns them.
                return 1;
            }
            // (i + 1) % 200 is zero after words 200, 400, … 2000, so exactly ten messages go out.
            if ((i + 1) % (kWords / kCompactions) == 0 && !channel.Send(kProgress)) {
                return 2;
            }
        }
        return 0;
    });

    auto dict = OpenIn(manager_, "shared");
    for (int i = 0; i < kCompactions; ++i) {
        // Each compaction starts only after the next 200 words, so all ten run while the adder is
        // still storing words.
        ASSERT_TRUE(adder.channel().Expect(kProgress));
        Mark(*dict);
        ASSERT_EQ(dict->Compact(), CUserDictFile::CompactResult::Compacted);
    }
    ASSERT_EQ(adder.Wait(), 0);

    // Counts the words ReadEntry cannot find under the lock; a result of 0 means all 2000
    // survived.
    const auto missing = [&](CUserDictFile& store) {
        ScopedStoreLock lock(store);
        int count = 0;
        for (int i = 0; i < kWords; ++i) {
            CDictWordEntry entry;
            count += store.ReadEntry(CString(word(i)), entry) ? 0 : 1;
        }
        return count;
    };
    EXPECT_EQ(missing(*dict), 0);
    // A fresh process reads the files as they lie on disk, so the check does not depend on this
    // store's memory.
    ChildProcess reader([&](const Channel&) {
        CDictManager manager;
        manager.SetInstallFolder(folder_.Prefix().c_str(), "quorin.cfg");
        return missing(*OpenIn(manager, "shared")) == 0 ? 0 : 1;
    });
    EXPECT_EQ(reader.Wait(), 0);
}

} // namespace
