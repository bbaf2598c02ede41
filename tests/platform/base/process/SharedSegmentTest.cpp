/*
 * Tests SharedSegment, whose Attach opens or creates a named shared memory segment for a runtime
 * folder. The segment holds a DictSharedBlock of counters and two NamedMutex objects, DictMutex
 * and HistoryMutex. Several tests run ChildProcess bodies as other attachers. These exchange the
 * kReady and kGo words over a Channel to fix the order of steps, and exit with kAttachFailed or
 * kUnexpected when their part fails. The tests cover creating versus joining the block, resetting
 * the block after every attacher ends, recursive, owner-only and abandoned mutex behaviour,
 * removal of segments left by killed programs, and the exact attach error messages.
 */
#include "platform/base/process/SharedSegment.h"

#include "platform/base/files/FailureReason.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/support/ProcessHelpers.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

using platform::NamedMutex;
using platform::SharedSegment;
using platform::WaitResult;
using testing_support::Channel;
using testing_support::ChildProcess;
using testing_support::TempDir;

namespace {

// Messages between the test and its children.
constexpr std::uint32_t kReady = 0xAAAA0001;
constexpr std::uint32_t kGo = 0xAAAA0002;

// Exit codes of children that could not do their part.
constexpr int kAttachFailed = 10;
constexpr int kUnexpected = 11;

// A plain copy of the block's fields, so snapshots taken in different processes or at different
// times can be compared and printed in one step.
struct BlockValues {
    std::uint32_t processCount, reserved, indexUserClassDicts, dictChanges, historyChanges;
    bool operator==(const BlockValues&) const = default;
};

BlockValues Read(const DictSharedBlock& block) {
    return {block.ProcessCount.load(), block.Reserved, block.IndexUserClassDicts,
            block.DictChangeCount.load(), block.HistoryChangeCount.load()};
}

std::ostream& operator<<(std::ostream& out, const BlockValues& v) {
    return out << "{ProcessCount " << v.processCount << ", reserved " << v.reserved
               << ", IndexUserClassDicts " << v.indexUserClassDicts << ", DictChangeCount "
               << v.dictChanges << ", HistoryChangeCount " << v.historyChanges << "}";
}

// The block as the first attacher sees it: ProcessCount 1, Reserved 0, IndexUserClassDicts 1, and
// both change counters 0.
constexpr BlockValues kFreshBlock{1, 0, 1, 0, 0};

// What another thread of this process gets when it waits for mutex; it releases what it gets.
WaitResult WaitOnOtherThread(const NamedMutex& mutex, std::uint32_t timeoutMs) {
    WaitResult result = WaitResult::Failed;
    // The thread is joined before returning, so capturing result by reference is sound. A thread
    // that got the mutex releases it, so the mutex is not left owned by an ended thread, which
    // would make it abandoned.
    std::thread other([&] {
        result = mutex.Wait(timeoutMs);
        if (result == WaitResult::Signaled || result == WaitResult::Abandoned) {
            mutex.Release();
        }
    });
    other.join();
    return result;
}

class SharedSegmentTest : public ::testing::Test {
protected:
    // A killed child leaves its segment behind; the test's own name goes with the test.
    ~SharedSegmentTest() override { ::shm_unlink(SharedSegment::SegmentName(dir_.path()).c_str()); }

    // Failures are reported through gtest in the test process. The child version below exits with
    // kAttachFailed instead, because a gtest expectation inside a child never reaches the parent.
    std::unique_ptr<SharedSegment> Attach() const {
        platform::SystemFailure error;
        auto segment = SharedSegment::Attach(dir_.path(), error);
        EXPECT_NE(segment, nullptr) << error.logText;
        return segment;
    }
    // For children: attach or end the child with kAttachFailed.
    std::unique_ptr<SharedSegment> AttachInChild() const {
        platform::SystemFailure error;
        auto segment = SharedSegment::Attach(dir_.path(), error);
        // _exit ends the child at once, without running exit handlers or static destructors.
        if (segment == nullptr) {
            ::_exit(kAttachFailed);
        }
        return segment;
    }

    TempDir dir_;
};

// The child reads the fresh block and adds 3 and 7 to the counters before sending anything. So
// when the test attaches second it must see {2, 0, 1, 3, 7}: the count raised and the child's
// changes kept.
TEST_F(SharedSegmentTest, FirstAttacherCreatesTheBlockAndASecondOnlyRaisesProcessCount) {
    ChildProcess first([&](const Channel& test) {
        auto segment = AttachInChild();
        DictSharedBlock& block = *segment->Block();
        const BlockValues seen = Read(block);
        block.DictChangeCount += 3;
        block.HistoryChangeCount += 7;
        if (!test.Send(seen.processCount) || !test.Send(seen.reserved) ||
            !test.Send(seen.indexUserClassDicts) || !test.Send(seen.dictChanges) ||
            !test.Send(seen.historyChanges) || !test.Expect(kGo)) {
            return kUnexpected;
        }
        // The child detaches before sending kReady, so the test's last check runs only after
        // ProcessCount has dropped back to 1.
        segment.reset();
        return test.Send(kReady) ? 0 : kUnexpected;
    });
    BlockValues seenByFirst{};
    const Channel child = first.channel();
    ASSERT_TRUE(child.Receive(seenByFirst.processCount) && child.Receive(seenByFirst.reserved) &&
                child.Receive(seenByFirst.indexUserClassDicts) &&
                child.Receive(seenByFirst.dictChanges) &&
                child.Receive(seenByFirst.historyChanges));
    EXPECT_EQ(seenByFirst, kFreshBlock);

    auto second = Attach();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Read(*second->Block()), (BlockValues{2, 0, 1, 3, 7}));

    ASSERT_TRUE(child.Send(kGo));
    ASSERT_TRUE(child.Expect(kReady));
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(Read(*second->Block()), (BlockValues{1, 0, 1, 3, 7}));
}

TEST_F(SharedSegmentTest, OneProcessMayAttachTwiceThroughTheRuntimeFolderOfItsEnvironment) {
    ::setenv("QUORIN_RUNTIME_DIR", dir_.path().c_str(), 1);
    platform::SystemFailure error;
    // Attach without a folder takes it from QUORIN_RUNTIME_DIR. The variable is unset right away
    // because this fixture does not restore the environment.
    auto byEnvironment = SharedSegment::Attach(error);
    ::unsetenv("QUORIN_RUNTIME_DIR");
    ASSERT_NE(byEnvironment, nullptr) << error.logText;
    auto byFolder = Attach();
    ASSERT_NE(byFolder, nullptr);
    // ProcessCount counts attachments, not processes: two attaches in one process give 2, and
    // detaching one gives 1.
    EXPECT_EQ(byFolder->Block()->ProcessCount, 2u);
    byEnvironment.reset();
    EXPECT_EQ(byFolder->Block()->ProcessCount, 1u);
}

// How the attached processes end before the next one starts.
enum class Ending { Detached, KilledHoldingTheMutex };

const char* Name(Ending ending) {
    return ending == Ending::Detached ? "Detached" : "KilledHoldingTheMutex";
}
void PrintTo(Ending ending, std::ostream* out) {
    *out << Name(ending);
}

class FreshBlockTest : public SharedSegmentTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(FreshBlockTest, NextProcessAfterAllAttachersEndedStartsFromAFreshBlock) {
    const Ending ending = GetParam();
    // Builds the body of one attacher child. Only the first child may hold DictMutex, and only
    // when it is killed.
    auto attacher = [&](bool holdMutex) {
        // holdMutex and ending are captured by value, so the child body does not refer to the
        // outer lambda's parameter after that lambda returns.
        return [this, holdMutex, ending](const Channel& test) {
            auto segment = AttachInChild();
            DictSharedBlock& block = *segment->Block();
            block.DictChangeCount += 5;
            block.HistoryChangeCount += 9;
            // IndexUserClassDicts is changed from its fresh value of 1, so the final check shows
            // that the whole block is reset, not only the counters.
            block.IndexUserClassDicts = 0;
            if (holdMutex && segment->DictMutex().Wait(1000) != WaitResult::Signaled) {
                return kUnexpected;
            }
            if (!test.Send(kReady) || !test.Expect(kGo)) {
                return kUnexpected;
            }
            if (ending == Ending::Detached && holdMutex) {
                segment->DictMutex().Release();
            }
            segment.reset();
            return 0;
        };
    };
    ChildProcess first(attacher(ending == Ending::KilledHoldingTheMutex));
    // The test waits for the first child's kReady before starting the second, so in the killed
    // case DictMutex is already held when the second attaches.
    ASSERT_TRUE(first.channel().Expect(kReady));
    ChildProcess second(attacher(false));
    ASSERT_TRUE(second.channel().Expect(kReady));
    if (ending == Ending::Detached) {
        ASSERT_TRUE(first.channel().Send(kGo) && second.channel().Send(kGo));
        EXPECT_EQ(first.Wait(), 0);
        EXPECT_EQ(second.Wait(), 0);
    } else {
        // Both children are killed while still attached, so neither detaches, and in this case the
        // first still holds DictMutex.
        first.Kill();
        second.Kill();
    }

    auto next = Attach();
    ASSERT_NE(next, nullptr);
    // Once every attacher has ended, by detaching or being killed, the next attach starts from a
    // fresh block instead of the old counts.
    EXPECT_EQ(Read(*next->Block()), kFreshBlock);
    // Wait(0) returns Signaled, not Abandoned, so a mutex held by a killed attacher does not carry
    // over into the fresh segment.
    EXPECT_EQ(next->DictMutex().Wait(0), WaitResult::Signaled);
    EXPECT_TRUE(next->DictMutex().Release());
}

INSTANTIATE_TEST_SUITE_P(Endings, FreshBlockTest,
                         ::testing::Values(Ending::Detached, Ending::KilledHoldingTheMutex),
                         [](const auto& test) { return std::string(Name(test.param)); });

TEST_F(SharedSegmentTest, TimedWaitTimesOutWhileAnotherProcessHoldsTheMutex) {
    ChildProcess holder([&](const Channel& test) {
        auto segment = AttachInChild();
        // The holder releases the mutex before it returns. So after holder.Wait the test gets
        // Signaled, not Abandoned.
        if (segment->DictMutex().Wait(1000) != WaitResult::Signaled || !test.Send(kReady) ||
            !test.Expect(kGo) || !segment->DictMutex().Release()) {
            return kUnexpected;
        }
        return 0;
    });
    auto segment = Attach();
    ASSERT_NE(segment, nullptr);
    ASSERT_TRUE(holder.channel().Expect(kReady));

    const auto start = std::chrono::steady_clock::now();
    // A timed wait must block for at least its full timeout before it returns Timeout.
    EXPECT_EQ(segment->DictMutex().Wait(150), WaitResult::Timeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    // Wait(0) does not block; it returns Timeout at once while another process holds the mutex.
    EXPECT_EQ(segment->DictMutex().Wait(0), WaitResult::Timeout);
    // The two mutexes are independent.
    EXPECT_EQ(segment->HistoryMutex().Wait(0), WaitResult::Signaled);
    EXPECT_TRUE(segment->HistoryMutex().Release());

    ASSERT_TRUE(holder.channel().Send(kGo));
    EXPECT_EQ(holder.Wait(), 0);
    EXPECT_EQ(segment->DictMutex().Wait(1000), WaitResult::Signaled);
    EXPECT_TRUE(segment->DictMutex().Release());
}

TEST_F(SharedSegmentTest, OwnerMayWaitAgainAndHoldsUntilEveryWaitIsReleased) {
    auto segment = Attach();
    ASSERT_NE(segment, nullptr);
    // The copied NamedMutex still acts on the segment's DictMutex, as the waits and releases below
    // show.
    const NamedMutex mutex = segment->DictMutex();
    ASSERT_EQ(mutex.Wait(1000), WaitResult::Signaled);
    ASSERT_EQ(mutex.Wait(1000), WaitResult::Signaled);
    // The owner may wait again, even with a timeout of 0, and each wait succeeds at once. After
    // three waits, three releases are needed.
    ASSERT_EQ(mutex.Wait(0), WaitResult::Signaled);

    EXPECT_TRUE(mutex.Release());
    EXPECT_TRUE(mutex.Release());
    // After two of the three releases the mutex is still owned, so another thread times out.
    EXPECT_EQ(WaitOnOtherThread(mutex, 50), WaitResult::Timeout);
    EXPECT_TRUE(mutex.Release());
    EXPECT_EQ(WaitOnOtherThread(mutex, 50), WaitResult::Signaled);
    // The other thread took the mutex and released it, so no one owns it now and this release must
    // fail.
    EXPECT_FALSE(mutex.Release()) << "released more often than acquired";
}

TEST_F(SharedSegmentTest, ReleaseByAThreadOrProcessThatDoesNotOwnTheMutexDoesNothing) {
    auto segment = Attach();
    ASSERT_NE(segment, nullptr);
    const NamedMutex mutex = segment->DictMutex();
    // Release returns false when no one owns the mutex.
    EXPECT_FALSE(mutex.Release()) << "nobody owns it";
    ASSERT_EQ(mutex.Wait(1000), WaitResult::Signaled);

    bool releasedByOtherThread = true;
    // A release from another thread fails, and the mutex stays with this thread, as the timed-out
    // wait on the next line shows.
    std::thread([&] { releasedByOtherThread = mutex.Release(); }).join();
    EXPECT_FALSE(releasedByOtherThread);
    EXPECT_EQ(WaitOnOtherThread(mutex, 50), WaitResult::Timeout);

    // A child process with its own attachment can neither release the mutex the test holds nor get
    // it within 50 ms.
    ChildProcess other([&](const Channel&) {
        auto own = AttachInChild();
        if (own->DictMutex().Release()) {
            return kUnexpected;
        }
        return own->DictMutex().Wait(50) == WaitResult::Timeout ? 0 : kUnexpected;
    });
    EXPECT_EQ(other.Wait(), 0);

    EXPECT_TRUE(mutex.Release());
    EXPECT_EQ(WaitOnOtherThread(mutex, 50), WaitResult::Signaled);
}

// How the owner of the mutex goes away without releasing it.
enum class Vanishing { ProcessKilled, ThreadEnded };

const char* Name(Vanishing vanishing) {
    return vanishing == Vanishing::ProcessKilled ? "ProcessKilled" : "ThreadEnded";
}
void PrintTo(Vanishing vanishing, std::ostream* out) {
    *out << Name(vanishing);
}

class AbandonedMutexTest : public SharedSegmentTest,
                           public ::testing::WithParamInterface<Vanishing> {};

TEST_P(AbandonedMutexTest, NextWaiterGetsTheMutexReportedAsAbandonedAndThenAsUsual) {
    auto segment = Attach();
    ASSERT_NE(segment, nullptr);
    const NamedMutex mutex = segment->DictMutex();
    // Either a killed child process or an ended thread of this process leaves DictMutex owned
    // without a release.
    if (GetParam() == Vanishing::ProcessKilled) {
        ChildProcess holder([&](const Channel& test) {
            auto own = AttachInChild();
            if (own->DictMutex().Wait(1000) != WaitResult::Signaled || !test.Send(kReady)) {
                return kUnexpected;
            }
            test.Expect(kGo); // never sent: the test kills the child
            return kUnexpected;
        });
        ASSERT_TRUE(holder.channel().Expect(kReady));
        // Kill is expected to report the child's end as 128 plus the signal number.
        EXPECT_EQ(holder.Kill(), 128 + SIGKILL);
    } else {
        // The thread gets the mutex and ends without releasing it.
        std::thread([&] { ASSERT_EQ(mutex.Wait(1000), WaitResult::Signaled); }).join();
    }

    // The next waiter gets the mutex and sees Abandoned once. It owns the mutex then, so the
    // Release below succeeds.
    EXPECT_EQ(mutex.Wait(1000), WaitResult::Abandoned);
    EXPECT_TRUE(mutex.Release());
    // Taking it twice more shows that it was made consistent again, here and in another process.
    EXPECT_EQ(mutex.Wait(1000), WaitResult::Signaled);
    EXPECT_TRUE(mutex.Release());
    EXPECT_EQ(mutex.Wait(1000), WaitResult::Signaled);
    EXPECT_TRUE(mutex.Release());
    // A fresh process must get both mutexes as usual, which shows the recovery is held in the
    // shared segment and not only in this process.
    ChildProcess next([&](const Channel&) {
        auto own = AttachInChild();
        const bool ok =
            own->DictMutex().Wait(1000) == WaitResult::Signaled && own->DictMutex().Release() &&
            own->HistoryMutex().Wait(1000) == WaitResult::Signaled && own->HistoryMutex().Release();
        return ok ? 0 : kUnexpected;
    });
    EXPECT_EQ(next.Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Vanishings, AbandonedMutexTest,
                         ::testing::Values(Vanishing::ProcessKilled, Vanishing::ThreadEnded),
                         [](const auto& test) { return std::string(Name(test.param)); });

TEST_F(SharedSegmentTest, ChangeCounterRisesByExactlyOnePerChangingLockedOperation) {
    // With 4 processes of 200 operations each, and a change on every even operation, the counter
    // must end at 4 * 200 / 2 = 400.
    constexpr int kProcesses = 4;
    constexpr int kOperations = 200; // half of them change something
    auto segment = Attach();
    ASSERT_NE(segment, nullptr);

    std::vector<std::unique_ptr<ChildProcess>> workers;
    for (int i = 0; i < kProcesses; ++i) {
        // The lambda captures by reference, and each worker calls AttachInChild through the
        // fixture.
        workers.push_back(std::make_unique<ChildProcess>([&](const Channel&) {
            // Each worker also attaches and detaches while the others run.
            auto own = AttachInChild();
            const NamedMutex mutex = own->DictMutex();
            for (int operation = 0; operation < kOperations; ++operation) {
                if (mutex.Wait(3000) != WaitResult::Signaled) {
                    return kUnexpected;
                }
                if (operation % 2 == 0) {
                    // A plain read and write: only the mutex keeps increments from being lost.
                    const std::uint32_t seen = own->Block()->DictChangeCount.load();
                    // The yield widens the gap between reading and writing the counter, so an
                    // increment lost through a missing lock would show in the total.
                    sched_yield();
                    own->Block()->DictChangeCount.store(seen + 1);
                }
                mutex.Release();
            }
            return 0;
        }));
    }
    for (auto& worker : workers) {
        EXPECT_EQ(worker->Wait(), 0);
    }
    // The workers have detached, so only the test's own attachment is counted. HistoryChangeCount
    // was never touched.
    EXPECT_EQ(Read(*segment->Block()), (BlockValues{1, 0, 1, kProcesses * kOperations / 2, 0}));
}

// A segment counts as present when it can be opened read-only. The descriptor is closed at once.
bool SegmentExists(const std::string& name) {
    const int fd = ::shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

// A program killed while attached through another runtime folder leaves its segment: the next
// attach removes it, also when that folder is gone, and keeps the segment of a running program.
TEST_F(SharedSegmentTest, AttachRemovesTheSegmentsOfKilledProgramsOfOtherFolders) {
    // A separate temporary folder, so the other segments' names differ from the one the fixture's
    // destructor removes.
    TempDir others;
    const std::string killed = others.path() + "/killed";
    const std::string gone = others.path() + "/gone";
    const std::string running = others.path() + "/running";
    for (const std::string& folder : {killed, gone, running}) {
        ASSERT_TRUE(std::filesystem::create_directory(folder));
    }
    for (const std::string& folder : {killed, gone}) {
        ChildProcess child([&folder](const Channel& test) {
            platform::SystemFailure error;
            auto segment = SharedSegment::Attach(folder, error);
            return segment && test.Send(kReady) && test.Expect(kGo) ? 0 : kAttachFailed;
        });
        ASSERT_TRUE(child.channel().Expect(kReady));
        // Checked while its owner lives: once it is killed, any other attach of this user (a
        // test running beside this one) may already remove the segment.
        ASSERT_TRUE(SegmentExists(SharedSegment::SegmentName(folder)));
        // Killing the child keeps it from detaching, so its segment stays behind.
        child.Kill();
    }
    // Removing the folder shows that cleanup does not need the dead program's runtime folder to
    // exist.
    std::filesystem::remove_all(gone);
    platform::SystemFailure error;
    // The test itself stays attached through "running", so that segment belongs to a live attacher
    // when the next attach runs.
    auto runningSegment = SharedSegment::Attach(running, error);
    ASSERT_NE(runningSegment, nullptr) << error.logText;

    // Attaching through the test folder is what removes the segments of the killed programs.
    auto segment = Attach();
    EXPECT_FALSE(SegmentExists(SharedSegment::SegmentName(killed)));
    EXPECT_FALSE(SegmentExists(SharedSegment::SegmentName(gone)));
    EXPECT_TRUE(SegmentExists(SharedSegment::SegmentName(running)));
    runningSegment.reset();
    // Detaching the last attacher removes the segment itself.
    EXPECT_FALSE(SegmentExists(SharedSegment::SegmentName(running)));
}

TEST_F(SharedSegmentTest, AttachReportsAMissingRuntimeFolder) {
    const std::string missing = dir_.path() + "/missing";
    platform::SystemFailure error;
    EXPECT_EQ(SharedSegment::Attach(missing, error), nullptr);
    // Attach first locks QuorinSharedMem.init in the folder. A missing folder fails there, with
    // the reason text for ENOENT.
    EXPECT_EQ(error.message, Cp936Text("无法锁定文件 ") + CString(missing) +
                                 "/QuorinSharedMem.init" + Cp936Text("：") +
                                 platform::SystemReasonText(ENOENT));
}

// Sets up what the test's runtime folder holds before a process attaches.
struct AttachFailure {
    const char* name;
    // Runs after the liveness lock is taken and before Attach, to leave in place the segment that
    // the case needs, or none.
    std::function<void(const std::string& segmentName)> prepare;
    const char* message; // UTF-8; before it, what failed and the segment's name
};

void PrintTo(const AttachFailure& failure, std::ostream* out) {
    *out << failure.name;
}

class AttachFailureTest : public SharedSegmentTest,
                          public ::testing::WithParamInterface<AttachFailure> {};

TEST_P(AttachFailureTest, AttachReportsWhyItCannotProvideTheSegment) {
    // Both the liveness file and the segment name come from the fixture's folder, so the fixture's
    // destructor also removes any segment that prepare made.
    const std::string segmentName = SharedSegment::SegmentName(dir_.path());
    // An attached process is simulated by a shared lock on the liveness file.
    const int liveness =
        ::open((dir_.path() + "/QuorinSharedMem.live").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(liveness, 0);
    ASSERT_EQ(::flock(liveness, LOCK_SH), 0);
    // Because another attacher seems to be alive, Attach has to open the existing segment rather
    // than create a new one, and it fails on what prepare left.
    GetParam().prepare(segmentName);

    platform::SystemFailure error;
    EXPECT_EQ(SharedSegment::Attach(dir_.path(), error), nullptr);
    CString expected = Cp936Text(GetParam().message);
    // NAME in the expected text becomes the segment's real name.
    expected.Replace("NAME", segmentName.c_str());
    EXPECT_EQ(error.message, expected);
    ::close(liveness);
}

void MakeSegment(const std::string& name, mode_t mode, off_t size) {
    // O_EXCL makes the helper fail if a segment of that name already exists, rather than reuse it.
    const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
    ASSERT_GE(fd, 0);
    // fchmod sets the mode exactly, because the umask may have cleared bits at creation; this
    // matters for the 0644 case.
    ASSERT_EQ(::fchmod(fd, mode), 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

// The third case also has the wrong size of 16, yet gets the message about other users, so
// permissions are checked before size.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttachFailureTest,
    ::testing::Values(
        AttachFailure{"SegmentOfTheRunningProcessesGone", [](const std::string&) {},
                      "无法打开正在运行的程序的共用内存 NAME：文件或文件夹不存在 (No such file or "
                      "directory)"},
        AttachFailure{"SegmentOfAnotherSize",
                      [](const std::string& name) { MakeSegment(name, 0600, 16); },
                      "无法使用共用内存 NAME：它的大小不对，可能由另一版本的程序创建"},
        AttachFailure{"SegmentOpenToOthers",
                      [](const std::string& name) { MakeSegment(name, 0644, 16); },
                      "无法使用共用内存 NAME：它属于其他用户，或其他用户也能访问它"}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
