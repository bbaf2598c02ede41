/*
 * Sets up, for the dictionary add-and-browse tests, an installation holding four user
 * dictionaries, three groups and one history, and offers two reads: a dictionary's live entries
 * and its raw files. The dictionaries are written to disk before Load, and the groups, the option
 * and the history are added on the loaded manager after it. LockHolder runs a child process that
 * opens and locks one dictionary. A message channel orders the handshake: the child reports that
 * it holds the lock, the test later tells it to let go, and the child confirms before it exits.
 */
#pragma once

#include "engine/config/DictGroup.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryRegist.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/support/ProcessHelpers.h"
#include "tests/support/TestInstallation.h"
#include "tests/support/TextHelpers.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// An installation for adding and browsing words. In
// "User/": "Words" (English-keyed: "cherry", "apple", "banana", and "gone", deleted), "Words2"
// (English-keyed, empty), "Zh" (Chinese-keyed: "苹果", "abc", and "去", deleted) and "Other".
// Groups "G1" (Words2, Words) and "G2" (Words) have their usage flags, "G3" (Other) has none.
// The history "h" counts "apple" 7 times in 3 files; "CheckHistory" is on.
class AddBrowseInstallation : public ::testing::Test, public TestInstallation {
protected:
    // One row for CreateUserDict: headword, explanation and phonetic, each stored as given; an
    // empty phonetic stays empty.
    struct Word {
        const char* word;
        const char* explanation;
        const char* phonetic;
    };

    AddBrowseInstallation() {
        std::filesystem::create_directory(folder.Path() / "History");
        CreateUserDict("Words", CUserDictFile::kEnglishChinese,
                       {{"cherry", "樱桃", "'tFeri"},
                        {"apple", "苹果", "'Apl"},
                        {"banana", "香蕉", ""},
                        {"gone", "去", ""}},
                       "gone");
        CreateUserDict("Words2", CUserDictFile::kEnglishChinese, {}, nullptr);
        CreateUserDict("Zh", CUserDictFile::kChineseEnglish,
                       {{"苹果", "apple", ""}, {"abc", "letters", ""}, {"去", "go", ""}}, "去");
        CreateUserDict("Other", CUserDictFile::kEnglishChinese, {}, nullptr);
        EXPECT_TRUE(Load());
        AddGroup("G1", {"Words2", "Words"});
        AddGroup("G2", {"Words"});
        // AddGroup hands back the group it added, so G3's usage flags are cleared in place
        // afterwards.
        CDictGroup* unused = AddGroup("G3", {"Other"});
        std::fill(std::begin(unused->m_bUsage), std::end(unused->m_bUsage), 0);
        manager.EditOptions().CheckHistory = 1;
        // Counts are written only between Lock and Unlock. If AddHistory fails, the failure is
        // recorded and the fixture goes on without the history.
        CHistoryRegist* history = manager.AddHistory("h", "", true, true);
        EXPECT_NE(history, nullptr);
        if (history != nullptr) {
            EXPECT_TRUE(history->Lock());
            EXPECT_TRUE(history->AddCounts("apple", 7, 3));
            EXPECT_TRUE(history->Unlock());
        }
    }

    // Looks the name up in either direction, so English-keyed and Chinese-keyed dictionaries are
    // both found; callers pass only names the constructor created.
    CUserDictFile* Dict(const char* name) const {
        return manager.FindUserDict(name, CDictManager::kDirectionAny);
    }

    // The live entries of a dictionary: headword, explanation (editable form) and phonetic.
    std::vector<std::vector<CString>> Stored(const char* name) const {
        std::vector<std::vector<CString>> rows;
        // Entries are enumerated under the lock, which is released with UnlockAfterReading before
        // parsing. Each entry is then split back into explanation and phonetic; for example,
        // Words' apple gives {"apple", Cp936Text("苹果"), "'Apl"}. The order of the rows is the
        // order EnumerateEntries returns.
        CUserDictFile* dict = Dict(name);
        std::vector<CDictWordEntry> entries;
        EXPECT_TRUE(dict->Lock());
        EXPECT_TRUE(dict->EnumerateEntries(entries));
        dict->UnlockAfterReading();
        for (const CDictWordEntry& entry : entries) {
            CDictResultEntry result;
            CDictManager::ParseExplanation(entry, result, kRenderTags);
            rows.push_back({entry.m_strWord, result.m_strExplanation, result.m_strPhonetic});
        }
        return rows;
    }

    // Both files of a user dictionary, byte for byte.
    std::string FileBytes(const char* name) const {
        std::string data;
        std::string index;
        // The data file comes first and the index second, so a single comparison catches a change
        // in either file.
        const std::string base = folder.Prefix() + "User/" + name;
        EXPECT_TRUE(platform::ReadWholeFile(CString(base + ".udic"), data).IsOk());
        EXPECT_TRUE(platform::ReadWholeFile(CString(base + ".udix"), index).IsOk());
        return data + index;
    }

private:
    // Creates the dictionary under the installation's User/ folder and adds every word under one
    // lock. It deletes `deleted` only after all the adds, so the file keeps a deleted record; null
    // means nothing is deleted. The ASSERTs return only from this helper, so a failed Create or
    // Lock skips the rest of this dictionary while the constructor goes on.
    void CreateUserDict(const char* name, std::int32_t type, std::initializer_list<Word> words,
                        const char* deleted) {
        CUserDictFile dict(&manager.Context());
        ASSERT_TRUE(dict.Create(CString(folder.Prefix() + "User/"), name, 2, type, 1, 0, 2, ""));
        ASSERT_TRUE(dict.Lock());
        for (const Word& word : words) {
            CDictResultEntry result;
            result.m_strExplanation = Cp936Text(word.explanation);
            result.m_strPhonetic = word.phonetic;
            CDictWordEntry entry;
            entry.m_strWord = Cp936Text(word.word);
            // EncodeExplanation packs the explanation and phonetic into the stored explanation,
            // and Stored reverses it with ParseExplanation.
            entry.m_strExplanation = CDictManager::EncodeExplanation(result);
            // The existed flag is not checked because the words of each dictionary are distinct.
            bool existed = false;
            EXPECT_TRUE(dict.AddWord(entry, existed));
        }
        if (deleted != nullptr) {
            EXPECT_TRUE(dict.DeleteWord(Cp936Text(deleted)));
        }
        EXPECT_TRUE(dict.Unlock(true));
    }
};

// A second process that holds a user dictionary's lock until told to let go.
class LockHolder {
public:
    // The constructor returns only after the child reports the lock held, or after kPatienceMs has
    // passed with the failure recorded. The child's exit codes are: 1 if open or lock failed, 2 if
    // no release message came in time, and 0 otherwise. In the last two cases the lock is released
    // before the child exits.
    LockHolder(const TestFolder& folder, const char* name)
        : child_([&folder, name](const testing_support::Channel& channel) {
              CDictManager manager;
              // The child builds its own manager on the same installation folder and config file
              // name.
              manager.SetInstallFolder(CString(folder.Prefix()), "quorin.cfg");
              CUserDictFile dict(&manager.Context());
              if (!dict.Open(manager.UserFolder() + name + ".udic") || !dict.Lock()) {
                  return 1;
              }
              channel.Send(kLocked);
              const bool told = channel.Expect(kRelease, kPatienceMs);
              dict.UnlockAfterReading();
              channel.Send(kReleased);
              return told ? 0 : 2;
          }) {
        EXPECT_TRUE(child_.channel().Expect(kLocked, kPatienceMs));
    }
    // Releasing here lets the child exit at once rather than wait out the full kPatienceMs.
    ~LockHolder() {
        if (!released_) {
            Release();
        }
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // The order is release, then the child's confirmation, then its exit code. Once Release
    // returns, the child no longer holds the lock. released_ guards only the destructor.
    void Release() {
        released_ = true;
        EXPECT_TRUE(child_.channel().Send(kRelease));
        EXPECT_TRUE(child_.channel().Expect(kReleased, kPatienceMs));
        EXPECT_EQ(child_.Wait(), 0);
    }

private:
    // How long either side waits for the other while the test runs into the lock's 3 s timeout.
    static constexpr int kPatienceMs = 60000;
    // The three values are distinct, so each Expect matches only its own step of the handshake.
    static constexpr std::uint32_t kLocked = 1;
    static constexpr std::uint32_t kRelease = 2;
    static constexpr std::uint32_t kReleased = 3;
    testing_support::ChildProcess child_;
    bool released_ = false;
};
