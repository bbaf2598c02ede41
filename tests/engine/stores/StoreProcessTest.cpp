/*
 * Child processes share one installation folder to check that stores used by several processes at
 * once lose no change. Four children count into one history and one list of counted files, four
 * add words to one user dictionary, one writer changes a word while the parent looks it up, and
 * one child is killed while it holds the history lock. The parent and each child talk over a
 * Channel using the four message numbers below. The parent waits until every child is ready before
 * sending any go, so the children contend at the same moment. Each child returns zero on success
 * or a nonzero code for the step that failed, which the parent checks through Wait.
 */
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryListFile.h"
#include "engine/stores/HistoryRegist.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/text/MultibyteString.h"
#include "tests/support/ProcessHelpers.h"
#include "tests/support/TestFolder.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::Channel;
using testing_support::ChildProcess;

// Message numbers on a Channel: a child is ready after opening its store, the parent says go, a
// child reports its adds or its step done, and the parent lets it check.
constexpr std::uint32_t kReady = 1;
constexpr std::uint32_t kGo = 2;
constexpr std::uint32_t kAdded = 3;
constexpr std::uint32_t kCheck = 4;

// A manager over the test's installation folder, as each process of the suite holds one.
std::unique_ptr<CDictManager> OpenInstallation(const TestFolder& folder) {
    auto manager = std::make_unique<CDictManager>();
    manager->SetInstallFolder(folder.Prefix().c_str(), "quorin.cfg");
    // Histories and the history list are loaded here, before the tests call FindHistory or
    // HistoryListFile on the manager.
    manager->LoadHistories();
    manager->OpenHistoryList();
    return manager;
}

// Several processes count into one history and one list of counted files at once.
TEST(StoreProcesses, ProcessesCountingIntoOneHistoryLoseNothing) {
    TestFolder folder;
    fs::create_directory(folder.Path() / "History");
    {
        auto setup = OpenInstallation(folder);
        ASSERT_NE(setup->AddHistory("shared", "", true, true), nullptr);
        ASSERT_TRUE(setup->SaveHistoryList());
    }
    // With 4 processes of 25 texts each, "common" should end with a total of 2 × 100 = 200 over
    // 100 files.
    constexpr int kProcesses = 4;
    constexpr int kTexts = 25;
    constexpr int kAttempts = 20;
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int p = 0; p < kProcesses; ++p) {
        children.push_back(std::make_unique<ChildProcess>([&folder, p, kAttempts,
                                                           kTexts](const Channel& channel) {
            auto manager = OpenInstallation(folder);
            CHistoryRegist* history = manager->FindHistory("shared");
            // A child that cannot find the history or finish the handshake returns 1 before
            // counting anything.
            if (!history || !channel.Send(kReady) || !channel.Expect(kGo)) {
                return 1;
            }
            // A lock that times out stores nothing and says so; the caller tries again.
            for (int t = 0; t < kTexts; ++t) {
                const CString own =
                    CString("p") + std::to_string(p).c_str() + "t" + std::to_string(t).c_str();
                bool counted = false;
                // Unlock is called after every attempt, including one whose Lock failed, and it
                // must succeed either way.
                for (int attempt = 0; attempt < kAttempts && !counted; ++attempt) {
                    if (history->Lock()) {
                        // Both words are counted under one lock: "common" is shared by every
                        // process, and the own word belongs to this text alone.
                        if (!history->AddCounts("common", 2, 1) || !history->AddCounts(own, 1, 1)) {
                            return 2;
                        }
                        counted = true;
                    }
                    if (!history->Unlock()) {
                        return 3;
                    }
                }
                bool listed = false;
                for (int attempt = 0; attempt < kAttempts && !listed; ++attempt) {
                    // Adding to the list of counted files is retried with the same attempt limit,
                    // separately from the counting.
                    listed = manager->HistoryListFile()->Add("/texts/" + own);
                }
                // Either step running out of attempts ends the child with 4, which fails the
                // parent's Wait check.
                if (!counted || !listed) {
                    return 4;
                }
            }
            return 0;
        }));
    }
    for (auto& child : children) {
        ASSERT_TRUE(child->channel().Expect(kReady));
    }
    for (auto& child : children) {
        ASSERT_TRUE(child->channel().Send(kGo));
    }
    for (auto& child : children) {
        EXPECT_EQ(child->Wait(), 0);
    }

    auto manager = OpenInstallation(folder);
    manager->EditOptions().CheckHistory = 1;
    std::uint32_t total = 0;
    std::uint32_t files = 0;
    // The word is looked up as "COMMON" though it was counted as "common", so the test expects
    // case to be ignored; the same holds for "/TEXTS/" below.
    EXPECT_TRUE(manager->GetHistoryCounts("COMMON", total, files));
    EXPECT_EQ(total, 2U * kProcesses * kTexts);
    EXPECT_EQ(files, 1U * kProcesses * kTexts);
    CHistoryRegist* history = manager->FindHistory("shared");
    ASSERT_TRUE(history->LoadWords());
    // The history holds 1 + 4 × 25 = 101 words: "common" plus one own word per text.
    EXPECT_EQ(history->m_words.size(), 1U + kProcesses * kTexts);
    for (int p = 0; p < kProcesses; ++p) {
        for (int t = 0; t < kTexts; ++t) {
            const CString own =
                CString("p") + std::to_string(p).c_str() + "t" + std::to_string(t).c_str();
            EXPECT_TRUE(manager->HistoryListFile()->Contains("/TEXTS/" + own)) << own.GetString();
        }
    }
}

// The empty user dictionary "shared" in the folder's User folder; its data path, or an empty
// text when it could not be made.
CString CreateSharedDictionary(const TestFolder& folder) {
    fs::create_directory(folder.Path() / "User");
    CDictManager setup;
    CUserDictFile dict(&setup.Context());
    // A failed Create returns an empty CString, which the callers assert against.
    if (!dict.Create((folder.Prefix() + "User/").c_str(), "shared", 2, 1, 1, 0, 2, "")) {
        return CString();
    }
    return dict.GetDataPath();
}

CString WordOf(int process, int index) {
    // For example, process 1 and index 7 give "p1w7".
    return CString("p") + std::to_string(process).c_str() + "w" + std::to_string(index).c_str();
}

// Several processes add to one user dictionary at once; then each finds every word of the others.
TEST(StoreProcesses, ProcessesAddingToOneUserDictionaryLoseNothing) {
    TestFolder folder;
    const CString dataPath = CreateSharedDictionary(folder);
    ASSERT_FALSE(dataPath.IsEmpty());
    constexpr int kProcesses = 4;
    constexpr int kWords = 40;
    constexpr int kAttempts = 20;
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int p = 0; p < kProcesses; ++p) {
        children.push_back(std::make_unique<ChildProcess>([&, p](const Channel& channel) {
            CDictManager manager;
            CUserDictFile dict(&manager.Context());
            if (!dict.Open(dataPath) || !channel.Send(kReady) || !channel.Expect(kGo)) {
                return 1;
            }
            for (int i = 0; i < kWords; ++i) {
                CDictWordEntry entry;
                entry.m_strWord = WordOf(p, i);
                entry.m_strExplanation = "explanation of " + entry.m_strWord;
                bool added = false;
                for (int attempt = 0; attempt < kAttempts && !added; ++attempt) {
                    bool existed = false;
                    // If Lock fails, AddWord is not called, but Unlock still runs and must
                    // succeed.
                    added = dict.Lock() && dict.AddWord(entry, existed);
                    if (!dict.Unlock()) {
                        return 2;
                    }
                }
                if (!added) {
                    return 3;
                }
            }
            if (!channel.Send(kAdded) || !channel.Expect(kCheck)) {
                return 4;
            }
            // Every process sees the words of the others.
            if (!dict.CatchUp() || dict.GetWordCount() != kProcesses * kWords) {
                return 5;
            }
            // All 160 words are read under one lock, and the loops stop at the first missing word
            // or wrong explanation.
            bool all = dict.Lock();
            CDictWordEntry read;
            for (int q = 0; all && q < kProcesses; ++q) {
                for (int i = 0; all && i < kWords; ++i) {
                    all = dict.ReadEntry(WordOf(q, i), read) &&
                          read.m_strExplanation == "explanation of " + WordOf(q, i);
                }
            }
            // The Unlock result is ignored here, and the exit code depends only on the reads.
            static_cast<void>(dict.Unlock());
            return all ? 0 : 6;
        }));
    }
    for (auto& child : children) {
        ASSERT_TRUE(child->channel().Expect(kReady));
    }
    for (auto& child : children) {
        ASSERT_TRUE(child->channel().Send(kGo));
    }
    for (auto& child : children) {
        ASSERT_TRUE(child->channel().Expect(kAdded));
    }
    for (auto& child : children) {
        ASSERT_TRUE(child->channel().Send(kCheck));
    }
    for (auto& child : children) {
        EXPECT_EQ(child->Wait(), 0);
    }

    // The index opens (its structure is checked) and lists every word once, in order.
    CDictManager manager;
    CUserDictFile dict(&manager.Context());
    ASSERT_TRUE(dict.Open(dataPath));
    ASSERT_TRUE(dict.Lock());
    CString previous;
    // Since previous starts empty, every word must compare strictly greater than the one before
    // it, ignoring case, so no word appears twice; its rank must also equal its position.
    for (int i = 0; i < kProcesses * kWords; ++i) {
        const CString word = dict.GetWordAt(i);
        EXPECT_LT(_mbsicmp(previous.GetString(), word.GetString()), 0) << i;
        EXPECT_EQ(dict.GetWordRank(word), i);
        previous = word;
    }
    // Asking for the index one past the last word gives an empty string.
    EXPECT_EQ(dict.GetWordAt(kProcesses * kWords), "");
    EXPECT_TRUE(dict.Unlock());
}

// A process looks words up while another adds a word, deletes it and adds it again: the first
// sees each change at its next lock, however much it keeps in memory between.
TEST(StoreProcesses, ALookUpSeesEachChangeOfAnotherProcessAtItsNextLock) {
    TestFolder folder;
    const CString dataPath = CreateSharedDictionary(folder);
    ASSERT_FALSE(dataPath.IsEmpty());
    {
        CDictManager setup;
        CUserDictFile dict(&setup.Context());
        ASSERT_TRUE(dict.Open(dataPath));
        ASSERT_TRUE(dict.Lock());
        bool existed = false;
        // The parent reads all 100 filler words on each look-up, so the dictionary holds the whole
        // index in memory between locks.
        for (int i = 0; i < 100; ++i) {
            CDictWordEntry entry;
            entry.m_strWord = WordOf(0, i);
            entry.m_strExplanation = "kept";
            ASSERT_TRUE(dict.AddWord(entry, existed));
        }
        ASSERT_TRUE(dict.Unlock());
    }
    // The writer's steps, one per kGo: add "word", delete it, add it again (in place).
    const char* const steps[] = {"first", nullptr, "again"};
    ChildProcess writer([&](const Channel& channel) {
        CDictManager manager;
        CUserDictFile dict(&manager.Context());
        if (!dict.Open(dataPath)) {
            return 1;
        }
        for (const char* explanation : steps) {
            if (!channel.Expect(kGo)) {
                return 2;
            }
            bool existed = false;
            CDictWordEntry entry;
            entry.m_strWord = "word";
            // The delete step's entry gets an empty explanation, but only AddWord uses the entry.
            entry.m_strExplanation = explanation ? explanation : "";
            const bool done = dict.Lock() && (explanation ? dict.AddWord(entry, existed)
                                                          : dict.DeleteWord("word"));
            if (!dict.Unlock() || !done || !channel.Send(kAdded)) {
                return 3;
            }
        }
        return 0;
    });

    CDictManager manager;
    CUserDictFile dict(&manager.Context());
    ASSERT_TRUE(dict.Open(dataPath));
    auto lookUp = [&](CDictWordEntry& read) {
        EXPECT_TRUE(dict.Lock());
        // Every other word too, so that the whole index and its texts are in memory.
        for (int i = 0; i < 100; ++i) {
            CDictWordEntry other;
            EXPECT_TRUE(dict.ReadEntry(WordOf(0, i), other)) << i;
        }
        const bool found = dict.ReadEntry("word", read);
        EXPECT_TRUE(dict.Unlock());
        return found;
    };
    CDictWordEntry read;
    // Before the writer's first step, "word" is not found.
    EXPECT_FALSE(lookUp(read));
    for (const char* explanation : steps) {
        ASSERT_TRUE(writer.channel().Send(kGo));
        ASSERT_TRUE(writer.channel().Expect(kAdded));
        // After each step, "word" should be found exactly when the step added it, and after
        // "again" the new explanation must replace the one read after "first".
        EXPECT_EQ(lookUp(read), explanation != nullptr);
        if (explanation) {
            EXPECT_EQ(read.m_strExplanation, explanation);
        }
    }
    EXPECT_EQ(writer.Wait(), 0);
}

// A process killed while it holds the history mutex: the next one gets the mutex at once, reopens
// its files and announces a change, so every other process reopens too.
TEST(StoreProcesses, AProcessKilledHoldingTheMutexBlocksNobody) {
    TestFolder folder;
    fs::create_directory(folder.Path() / "History");
    auto manager = OpenInstallation(folder);
    CHistoryRegist* history = manager->AddHistory("h", "", false, true);
    ASSERT_NE(history, nullptr);
    ChildProcess child([&folder](const Channel& channel) {
        auto own = OpenInstallation(folder);
        CHistoryRegist* mine = own->FindHistory("h");
        // Written to the file, the lock still held.
        if (!mine || !mine->Lock() || !mine->AddCounts("written", 1, 1) || !mine->WritePending()) {
            return 1;
        }
        channel.Send(kReady);
        // Expect is left waiting because the parent never sends kGo; the return after it is never
        // reached.
        channel.Expect(kGo); // never comes: the test kills this process
        return 0;
    });
    ASSERT_TRUE(child.channel().Expect(kReady));
    child.Kill();

    // The change count is read after the kill and before this process's lock, so the +1 below
    // comes from this lock and unlock alone.
    const std::uint32_t before = manager->Context().sharedBlock->HistoryChangeCount.load();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(history->Lock());
    // Getting the lock in under 900 ms shows it was not held until a timeout ran out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    std::uint32_t total = 0;
    std::uint32_t files = 0;
    // The killed child's pending write is visible here, with a total of 1.
    EXPECT_TRUE(history->GetCounts("written", total, files));
    EXPECT_EQ(total, 1U);
    EXPECT_TRUE(history->Unlock());
    EXPECT_EQ(manager->Context().sharedBlock->HistoryChangeCount.load(), before + 1);
}

} // namespace
