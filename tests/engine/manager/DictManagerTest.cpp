/*
 * Tests the shared block, mutexes and folder layout a dictionary manager sets up. The first
 * manager creates the block and later ones, in this process or a forked one, attach to it and
 * raise ProcessCount; once every manager has ended, the next starts a fresh block with zeroed
 * counters. SetInstallFolder derives every path from one folder and the config name, the two named
 * mutexes are recursive, and an unusable runtime folder leaves the manager detached with a
 * readable error. Each test first makes a TestFolder, inside which the manager keeps its runtime
 * files.
 */
#include "engine/manager/DictManager.h"

#include "platform/base/text/Utf8Text.h"
#include "tests/support/TestFolder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(DictManager, FirstManagerCreatesTheBlockAndASecondOneAttaches) {
    TestFolder folder;
    CDictManager first;
    ASSERT_TRUE(first.IsAttached()) << first.AttachError().GetString();
    const DictSharedBlock& block = *first.Context().sharedBlock;
    // A fresh block starts with one process, Reserved 0, IndexUserClassDicts 1 and both change
    // counters at 0.
    EXPECT_EQ(block.ProcessCount.load(), 1U);
    EXPECT_EQ(block.Reserved, 0);
    EXPECT_EQ(block.IndexUserClassDicts, 1);
    EXPECT_EQ(block.DictChangeCount.load(), 0U);
    EXPECT_EQ(block.HistoryChangeCount.load(), 0U);

    // Raised through the first manager so the second can show that it sees the same block, not a
    // copy of its own.
    first.Context().sharedBlock->DictChangeCount += 3;
    {
        CDictManager second;
        ASSERT_TRUE(second.IsAttached());
        EXPECT_EQ(second.Context().sharedBlock->ProcessCount.load(), 2U);
        EXPECT_EQ(second.Context().sharedBlock->DictChangeCount.load(), 3U);
        EXPECT_EQ(second.Context().sharedBlock->IndexUserClassDicts, 1);
    }
    // Destroying the second manager lowers ProcessCount back to 1 in the block still held by the
    // first.
    EXPECT_EQ(block.ProcessCount.load(), 1U);
}

TEST(DictManager, AManagerInAnotherProcessSharesTheBlock) {
    TestFolder folder;
    CDictManager parent;
    ASSERT_TRUE(parent.IsAttached());
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The child makes its own manager, raises HistoryChangeCount and sends through the pipe the
    // ProcessCount it saw; the parent expects 2 there and 1 for the history counter once the child
    // has ended.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::uint32_t seen = 0;
        {
            CDictManager manager;
            // 0 is sent when attaching failed, which the parent's check for 2 then catches.
            seen = manager.IsAttached() ? manager.Context().sharedBlock->ProcessCount.load() : 0;
            manager.Context().sharedBlock->HistoryChangeCount += 1;
        }
        // _exit skips the child's atexit handlers and gtest teardown; its exit status only reports
        // whether the pipe write went through.
        const bool written = ::write(pipeFds[1], &seen, sizeof seen) == sizeof seen;
        ::_exit(written ? 0 : 1);
    }
    std::uint32_t seenByChild = 0;
    ASSERT_EQ(::read(pipeFds[0], &seenByChild, sizeof seenByChild),
              static_cast<ssize_t>(sizeof seenByChild));
    int status = 0;
    // Waiting for the child makes sure its manager has detached before ProcessCount is read back
    // as 1.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    EXPECT_EQ(seenByChild, 2U);
    EXPECT_EQ(parent.Context().sharedBlock->ProcessCount.load(), 1U);
    EXPECT_EQ(parent.Context().sharedBlock->HistoryChangeCount.load(), 1U);
}

TEST(DictManager, AfterEveryManagerEndedTheNextOneStartsAFreshBlock) {
    TestFolder folder;
    {
        CDictManager manager;
        ASSERT_TRUE(manager.IsAttached());
        manager.Context().sharedBlock->DictChangeCount += 5;
        manager.Context().sharedBlock->HistoryChangeCount += 7;
    }
    // The first manager is gone before this one is built, so the 5 and 7 written earlier must not
    // carry over.
    CDictManager later;
    ASSERT_TRUE(later.IsAttached());
    EXPECT_EQ(later.Context().sharedBlock->ProcessCount.load(), 1U);
    EXPECT_EQ(later.Context().sharedBlock->DictChangeCount.load(), 0U);
    EXPECT_EQ(later.Context().sharedBlock->HistoryChangeCount.load(), 0U);
}

TEST(DictManager, ConstructionLeavesEverythingElseEmptyAndTouchesNoFile) {
    TestFolder folder;
    CDictManager manager;
    ASSERT_TRUE(manager.IsAttached());
    // Besides the shared block, a new manager has no install folder, dictionaries, groups,
    // histories, phrase file, voices or log.
    EXPECT_TRUE(manager.InstallFolder().IsEmpty());
    EXPECT_TRUE(manager.SystemDicts().empty());
    EXPECT_TRUE(manager.UserDicts().empty());
    EXPECT_TRUE(manager.Groups().empty());
    EXPECT_TRUE(manager.RemarkSettings().empty());
    EXPECT_TRUE(manager.Histories().empty());
    EXPECT_FALSE(manager.PhraseFile());
    EXPECT_FALSE(manager.SortKeyDict());
    EXPECT_FALSE(manager.EnglishVoice());
    EXPECT_FALSE(manager.IsSpeaking());
    EXPECT_EQ(manager.Log(), nullptr);
    // Only the runtime folder with its lock files exists.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        EXPECT_EQ(entry.path().filename(), "runtime");
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(DictManager, InstallationLayout) {
    TestFolder folder;
    CDictManager manager;
    // With or without a trailing slash the folder ends in exactly one '/', and every path is built
    // on it.
    for (const char* given : {"/opt/q", "/opt/q/"}) {
        manager.SetInstallFolder(given, "tambel.cfg");
        EXPECT_EQ(manager.InstallFolder(), "/opt/q/");
        EXPECT_EQ(manager.DictFolder(), "/opt/q/Dict/");
        EXPECT_EQ(manager.UserFolder(), "/opt/q/User/");
        EXPECT_EQ(manager.HistoryFolder(), "/opt/q/History/");
        EXPECT_EQ(manager.HistoryListPath(), "/opt/q/History/history.inf");
        EXPECT_EQ(manager.ConfigPath(), "/opt/q/tambel.cfg");
        EXPECT_EQ(manager.GroupPath(), "/opt/q/group.cfg");
        EXPECT_EQ(manager.RemarkPath(), "/opt/q/remark.cfg");
    }
    EXPECT_TRUE(manager.SetInstallFolder("C:\\Q\\", "quorin.cfg"));
    // Subfolders are appended with '/' even after a folder written with backslashes.
    EXPECT_EQ(manager.DictFolder(), "C:\\Q\\Dict/");
    // The plug-in may pass an empty folder: refused, the layout stays.
    EXPECT_FALSE(manager.SetInstallFolder("", "tambel.cfg"));
    // The refused empty folder leaves the earlier layout, including the other config name, in
    // place.
    EXPECT_EQ(manager.ConfigPath(), "C:\\Q\\quorin.cfg");
}

TEST(DictManager, MutexesAreOpenAndRecursive) {
    TestFolder folder;
    CDictManager manager;
    ASSERT_TRUE(manager.IsAttached());
    for (const platform::NamedMutex& mutex :
         {manager.Context().dictMutex, manager.Context().historyMutex}) {
        // Two waits from the same thread both succeed, so two releases are needed; a third release
        // fails because nothing is held any more.
        EXPECT_EQ(mutex.Wait(0), platform::WaitResult::Signaled);
        EXPECT_EQ(mutex.Wait(0), platform::WaitResult::Signaled);
        EXPECT_TRUE(mutex.Release());
        EXPECT_TRUE(mutex.Release());
        EXPECT_FALSE(mutex.Release());
    }
}

TEST(DictManager, UnusableRuntimeFolderIsReportedNotHidden) {
    TestFolder folder;
    const std::string notAFolder = folder.Prefix() + "file";
    std::FILE* file = std::fopen(notAFolder.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    ::setenv("QUORIN_RUNTIME_DIR", notAFolder.c_str(), 1);
    CDictManager manager;
    EXPECT_FALSE(manager.IsAttached());
    EXPECT_EQ(manager.AttachError(),
              Cp936Text("无法使用文件夹 ") + CString(notAFolder) + Cp936Text("：这不是文件夹"));
    EXPECT_EQ(manager.Context().sharedBlock, nullptr);
}

} // namespace
