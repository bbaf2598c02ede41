/*
 * Exercises the file layer against a real temporary folder. It covers RandomAccessFile opening in
 * each mode, reads and writes at offsets and at the position, length changes and failure reports;
 * the whole-file read and write helpers; and ReplaceFileAtomically with its temporary files. Small
 * helpers write and read disk files through the standard library, so results are checked without
 * the code under test. Temporary names hold the target, the saving process's id and start time in
 * hex and a further number. The tests build such names to check which ones a save or
 * RemoveStaleTemporaryFiles removes, and some fork children, lower the descriptor limit or kill a
 * process mid-save.
 */
#include "platform/base/files/RandomAccessFile.h"
#include "platform/base/files/WholeFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

using platform::IoError;
using platform::RandomAccessFile;

namespace {

using Mode = RandomAccessFile::Mode;

void WriteDiskFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Sizes the string from the file's size on disk first, so embedded NUL bytes are kept;
// std::filesystem::file_size throws if the file is missing.
std::string ReadDiskFile(const std::string& path) {
    std::string bytes(std::filesystem::file_size(path), '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<long>(bytes.size()));
    return bytes;
}

// Gives the sorted plain names of one folder, without recursing, so tests can compare against an
// exact list.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Names in the order FolderNames gives them: the process ids in temporary names sort anywhere.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// A table row: opening a file that exists (holding "old") or not.
struct OpenCase {
    Mode mode;
    bool fileExists;
    int expectedErrno;       // 0: the open succeeds
    uint64_t expectedLength; // length after a successful open (or on disk after a failed one)
};

std::string DescribeOpenCase(const OpenCase& c) {
    // Indexed by the mode's integer value, so the names must stay in the enum's order; the result
    // also names each parameterised test.
    static const char* const kModeNames[] = {"Read", "ReadWrite", "OpenOrCreate", "Create",
                                             "CreateExclusive"};
    return std::string(kModeNames[static_cast<int>(c.mode)]) +
           (c.fileExists ? "OnExistingFile" : "OnMissingFile");
}

std::string OpenCaseName(const testing::TestParamInfo<OpenCase>& row) {
    return DescribeOpenCase(row.param);
}

// Lets gtest print a failing row by its name instead of its raw bytes.
void PrintTo(const OpenCase& c, std::ostream* out) {
    *out << DescribeOpenCase(c);
}

class OpenModeTest : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenModeTest, OpensCreatesOrRefusesAsTheModeSays) {
    const OpenCase& c = GetParam();
    TemporaryFolder folder;
    const std::string path = folder / "data.bin";
    if (c.fileExists) {
        WriteDiskFile(path, "old");
    }
    RandomAccessFile file;
    const platform::IoStatus status = file.Open(path.c_str(), c.mode);
    // A refused open must leave the handle closed and an existing file's "old" bytes untouched, so
    // a mode may not truncate before it fails.
    if (c.expectedErrno != 0) {
        EXPECT_EQ(status.Error(), IoError::System);
        EXPECT_EQ(status.SystemCode(), c.expectedErrno);
        EXPECT_FALSE(file.IsOpen());
        if (c.fileExists) {
            EXPECT_EQ(ReadDiskFile(path), "old");
        }
        return;
    }
    ASSERT_TRUE(status.IsOk()) << status.Message();
    // Starts at a value no row expects, so a GetLength that reports success without setting the
    // length is caught.
    uint64_t length = 99;
    ASSERT_TRUE(file.GetLength(length).IsOk());
    EXPECT_EQ(length, c.expectedLength);
}

// Create truncates an existing file to 0 while OpenOrCreate keeps its 3 bytes; CreateExclusive
// refuses an existing file with EEXIST and leaves its 3 bytes on disk.
INSTANTIATE_TEST_SUITE_P(Modes, OpenModeTest,
                         testing::Values(OpenCase{Mode::Read, false, ENOENT, 0},
                                         OpenCase{Mode::Read, true, 0, 3},
                                         OpenCase{Mode::ReadWrite, false, ENOENT, 0},
                                         OpenCase{Mode::ReadWrite, true, 0, 3},
                                         OpenCase{Mode::OpenOrCreate, false, 0, 0},
                                         OpenCase{Mode::OpenOrCreate, true, 0, 3},
                                         OpenCase{Mode::Create, false, 0, 0},
                                         OpenCase{Mode::Create, true, 0, 0},
                                         OpenCase{Mode::CreateExclusive, false, 0, 0},
                                         OpenCase{Mode::CreateExclusive, true, EEXIST, 3}),
                         OpenCaseName);

TEST(RandomAccessFileTest, ReadsAndWritesAtOffsetsAndAtThePosition) {
    TemporaryFolder folder;
    RandomAccessFile file;
    ASSERT_TRUE(file.Open((folder / "f").c_str(), Mode::Create).IsOk());
    ASSERT_TRUE(file.Write("abcdef", 6).IsOk());
    EXPECT_EQ(file.GetPosition(), 6u);
    // Writing past the end extends the file with zero bytes.
    ASSERT_TRUE(file.WriteAt(10, "xy", 2).IsOk());
    uint64_t length = 0;
    ASSERT_TRUE(file.GetLength(length).IsOk());
    EXPECT_EQ(length, 12u);

    char bytes[4] = {};
    // Bytes 6 to 9 were never written, so 4 bytes from offset 8 are two zeros then "xy".
    ASSERT_TRUE(file.ReadAt(8, bytes, 4).IsOk());
    EXPECT_EQ(std::string(bytes, 4), std::string("\0\0xy", 4));
    // Seek sets the position that Read uses: 3 bytes read from 2 give "cde" and leave the position
    // at 5.
    file.Seek(2);
    ASSERT_TRUE(file.Read(bytes, 3).IsOk());
    EXPECT_EQ(std::string(bytes, 3), "cde");
    EXPECT_EQ(file.GetPosition(), 5u);
    EXPECT_TRUE(file.Flush().IsOk());
    EXPECT_TRUE(file.Close().IsOk());
    EXPECT_EQ(ReadDiskFile(folder / "f"), std::string("abcdef\0\0\0\0xy", 12));
}

TEST(RandomAccessFileTest, ReportsAShortReadInsteadOfAShorterResult) {
    TemporaryFolder folder;
    WriteDiskFile(folder / "f", "12345");
    RandomAccessFile file;
    ASSERT_TRUE(file.Open((folder / "f").c_str(), Mode::Read).IsOk());
    char bytes[8] = {};
    // Offset 3 of a 5-byte file holds only 2 bytes, so asking for 4 fails with ShortRead, and the
    // message gives both counts and the offset.
    const platform::IoStatus atOffset = file.ReadAt(3, bytes, 4);
    EXPECT_EQ(atOffset.Error(), IoError::ShortRead);
    EXPECT_NE(atOffset.Message().find("read 2 of 4 bytes at offset 3"), std::string::npos)
        << atOffset.Message();

    file.Seek(4);
    // From position 4 only one byte remains; the read fails, yet the position still moves past
    // that byte to 5.
    EXPECT_EQ(file.Read(bytes, 2).Error(), IoError::ShortRead);
    EXPECT_EQ(file.GetPosition(), 5u);
    EXPECT_EQ(file.ReadAt(5, bytes, 1).Error(), IoError::ShortRead);
    // A zero-length read at the end succeeds, so ShortRead comes from a shortfall, not from the
    // offset alone.
    EXPECT_TRUE(file.ReadAt(5, bytes, 0).IsOk());
}

TEST(RandomAccessFileTest, TruncatesAndExtends) {
    TemporaryFolder folder;
    WriteDiskFile(folder / "f", "0123456789");
    RandomAccessFile file;
    ASSERT_TRUE(file.Open((folder / "f").c_str(), Mode::ReadWrite).IsOk());
    // Shrinking to 4 drops "456789"; growing back to 6 fills with zero bytes, not the old ones.
    ASSERT_TRUE(file.SetLength(4).IsOk());
    ASSERT_TRUE(file.SetLength(6).IsOk());
    EXPECT_TRUE(file.Close().IsOk());
    EXPECT_EQ(ReadDiskFile(folder / "f"), std::string("0123\0\0", 6));
}

TEST(RandomAccessFileTest, WritesOfOneHandleAreSeenAtOnceByAnother) {
    TemporaryFolder folder;
    RandomAccessFile writer;
    RandomAccessFile reader;
    ASSERT_TRUE(writer.Open((folder / "shared").c_str(), Mode::Create).IsOk());
    ASSERT_TRUE(reader.Open((folder / "shared").c_str(), Mode::Read).IsOk());
    // No Flush comes between the writer's WriteAt and the reader's ReadAt, so the test fails if
    // written bytes are held back in the process.
    ASSERT_TRUE(writer.WriteAt(0, "first", 5).IsOk());
    char bytes[5] = {};
    ASSERT_TRUE(reader.ReadAt(0, bytes, 5).IsOk());
    EXPECT_EQ(std::string(bytes, 5), "first");
    ASSERT_TRUE(writer.WriteAt(0, "again", 5).IsOk());
    ASSERT_TRUE(reader.ReadAt(0, bytes, 5).IsOk());
    EXPECT_EQ(std::string(bytes, 5), "again");
}

TEST(RandomAccessFileTest, EveryFailureIsReported) {
    TemporaryFolder folder;
    WriteDiskFile(folder / "f", "abc");
    RandomAccessFile readOnly;
    ASSERT_TRUE(readOnly.Open((folder / "f").c_str(), Mode::Read).IsOk());
    // A handle opened for reading refuses writes with EBADF, and SetLength fails as a system
    // error; the file keeps its content.
    EXPECT_EQ(readOnly.WriteAt(0, "x", 1).SystemCode(), EBADF);
    EXPECT_EQ(readOnly.SetLength(0).Error(), IoError::System);
    EXPECT_EQ(ReadDiskFile(folder / "f"), "abc");

    RandomAccessFile closed;
    char byte = 0;
    uint64_t length = 0;
    // A handle that was never opened reports NotOpen rather than a system code.
    EXPECT_EQ(closed.ReadAt(0, &byte, 1).Error(), IoError::NotOpen);
    EXPECT_EQ(closed.Write(&byte, 1).Error(), IoError::NotOpen);
    EXPECT_EQ(closed.GetLength(length).Error(), IoError::NotOpen);
    EXPECT_EQ(closed.Flush().Error(), IoError::NotOpen);

    RandomAccessFile folderFile;
    EXPECT_EQ(folderFile.Open(folder.path().c_str(), Mode::Read).SystemCode(), EISDIR);
    // An empty path is refused as BadPath, a file-layer failure rather than a system one.
    EXPECT_EQ(folderFile.Open("", Mode::Read).Error(), IoError::BadPath);
}

TEST(RandomAccessFileTest, ChineseNamesAreUtf8OnDisk) {
    TemporaryFolder folder;
    // "词典.txt" in code page 936, and "乗" (81 5C), whose trail byte is '\' and no separator.
    const CString name = CString(folder.path().c_str()) + "/\xB4\xCA\xB5\xE4\x81\x5C.txt";
    RandomAccessFile file;
    ASSERT_TRUE(file.Open(name, Mode::CreateExclusive).IsOk());
    EXPECT_EQ(file.GetPath(), name);
    // The folder holds exactly one entry, spelt in UTF-8, so the name was converted on its way to
    // disk while GetPath still gives the caller's bytes.
    EXPECT_EQ(FolderNames(folder.path()),
              std::vector<std::string>{"\xE8\xAF\x8D\xE5\x85\xB8\xE4\xB9\x97.txt"});
}

TEST(WholeFileTest, ReadsEveryByteOrCutsAtTheFirstNul) {
    TemporaryFolder folder;
    WriteDiskFile(folder / "f", std::string("text\0rest", 9));
    std::string bytes;
    // The default read keeps all 9 bytes, NUL included; CutAtNul stops at the NUL and gives
    // "text".
    ASSERT_TRUE(platform::ReadWholeFile((folder / "f").c_str(), bytes).IsOk());
    EXPECT_EQ(bytes, std::string("text\0rest", 9));
    ASSERT_TRUE(
        platform::ReadWholeFile((folder / "f").c_str(), bytes, platform::WholeFileRead::CutAtNul)
            .IsOk());
    EXPECT_EQ(bytes, "text");

    const platform::IoStatus missing = platform::ReadWholeFile((folder / "none").c_str(), bytes);
    EXPECT_EQ(missing.SystemCode(), ENOENT);
    EXPECT_NE(missing.Message().find(folder / "none"), std::string::npos);
    // bytes still held "text" from the previous read, so a failed read empties the output.
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(platform::ReadWholeFile(folder.path().c_str(), bytes).SystemCode(), EISDIR);
}

TEST(WholeFileTest, WritesAndReplacesWholeFiles) {
    TemporaryFolder folder;
    const std::string path = folder / "list.txt";
    ASSERT_TRUE(platform::WriteWholeFile(path.c_str(), "a long first text").IsOk());
    // The shorter second write leaves only "short", so the longer old content is truncated, not
    // overwritten in place.
    ASSERT_TRUE(platform::WriteWholeFile(path.c_str(), "short").IsOk());
    EXPECT_EQ(ReadDiskFile(path), "short");
    // A missing parent folder is not created; the write fails with ENOENT.
    EXPECT_EQ(platform::WriteWholeFile((folder / "no/such/folder").c_str(), "x").SystemCode(),
              ENOENT);

    ASSERT_TRUE(platform::ReplaceFileAtomically(path.c_str(), std::string("new\0", 4)).IsOk());
    EXPECT_EQ(ReadDiskFile(path), std::string("new\0", 4));
    // After a successful atomic replace, no temporary file stays beside the target.
    EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"list.txt"});
}

TEST(AtomicReplaceTest, CreatesNewFilesWithTheGivenModeAndKeepsTheModeOfOldOnes) {
    TemporaryFolder folder;
    const std::string fresh = folder / "fresh.cfg";
    // A new file gets the given mode 0600; further down, an existing file keeps the 0640 set on it
    // even though no mode is passed.
    ASSERT_TRUE(platform::ReplaceFileAtomically(fresh.c_str(), "x", 0600).IsOk());
    struct stat info {};
    ASSERT_EQ(stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const std::string kept = folder / "kept.cfg";
    WriteDiskFile(kept, "old");
    ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
    ASSERT_TRUE(platform::ReplaceFileAtomically(kept.c_str(), "new").IsOk());
    ASSERT_EQ(stat(kept.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadDiskFile(kept), "new");
}

TEST(AtomicReplaceTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    TemporaryFolder folder;
    const std::string path = folder / "collect.dat";
    WriteDiskFile(path, "old content");
    platform::IoStatus status;
    {
        // Only this block holds the limit, so the checks after it read and list the folder without
        // it. 5000 bytes exceed the 1000-byte limit and the save fails with EFBIG.
        FileSizeLimit limit(1000);
        status = platform::ReplaceFileAtomically(path.c_str(), std::string(5000, 'n'));
    }
    EXPECT_EQ(status.SystemCode(), EFBIG);
    EXPECT_EQ(ReadDiskFile(path), "old content");
    // The old file is intact, and the partly written temporary file is gone.
    EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"collect.dat"});
}

TEST(AtomicReplaceTest, AFailedRenameLeavesNoTemporaryFile) {
    TemporaryFolder folder;
    // The target is a folder that holds an entry, so replacing it fails; the folder and its
    // content must stay and no temporary file may remain beside it.
    std::filesystem::create_directories(folder / "target/inside");
    const platform::IoStatus status =
        platform::ReplaceFileAtomically((folder / "target").c_str(), "bytes");
    EXPECT_EQ(status.Error(), IoError::System);
    EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"target"});
    EXPECT_EQ(FolderNames(folder / "target"), std::vector<std::string>{"inside"});
    EXPECT_EQ(platform::ReplaceFileAtomically((folder / "missing/f").c_str(), "x").SystemCode(),
              ENOENT);
}

// This process's start time in hex, as the temporary names carry it (field 22 of its stat).
std::string OwnStartTimeHex() {
    std::string stat;
    EXPECT_TRUE(platform::ReadWholeFile("/proc/self/stat", stat).IsOk());
    // Parsing starts after the last ')' because the process name in field 2 may itself hold spaces
    // or parentheses; the next field is field 3.
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string field;
    // Reads fields 3 to 22 in turn, so field ends up holding field 22, the start time.
    for (int number = 3; number <= 22; ++number) {
        fields >> field;
    }
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llx", std::stoull(field));
    return hex;
}

// Lowercase hex with no prefix, the form in which the tests spell ids and start times in temporary
// names.
std::string Hex(unsigned long long value) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llx", value);
    return hex;
}

// The id of a process that has ended.
pid_t EndedProcessId() {
    // The child exits at once and the parent reaps it, so the returned id is that of a finished
    // process.
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(0);
    }
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(AtomicReplaceTest, ASaveRemovesTheStaleTemporaryFilesOfItsOwnTarget) {
    TemporaryFolder folder;
    const std::string ended = Hex(static_cast<unsigned>(EndedProcessId()));
    const std::string own = Hex(static_cast<unsigned>(getpid()));
    const std::string started = OwnStartTimeHex();
    // Own id and own start time: the name a save in progress in this process would use, which must
    // stay.
    const std::string live = ".doc.rtf." + own + "-" + started + "-7.tmp";
    // A stale temporary file of another target, which a save of doc.rtf leaves alone.
    const std::string otherTarget = ".other.rtf." + ended + "-1f-0.tmp";
    // Lacks the id-start-number form, so it is not taken for a temporary file.
    const std::string notATemporary = ".doc.rtf.backup.tmp";
    // The first two are stale temporary files of doc.rtf: one from the ended process, one from
    // this id with a different start time.
    for (const std::string& name :
         {".doc.rtf." + ended + "-1f-0.tmp",
          // The pid now runs another process, started at another time.
          ".doc.rtf." + own + "-" + Hex(std::stoull(started, nullptr, 16) + 1) + "-0.tmp", live,
          otherTarget, notATemporary}) {
        WriteDiskFile(folder / name, "litter");
    }
    ASSERT_TRUE(platform::ReplaceFileAtomically((folder / "doc.rtf").c_str(), "saved").IsOk());
    // Only the two stale temporary files of doc.rtf are gone.
    EXPECT_EQ(FolderNames(folder.path()), Sorted({live, notATemporary, otherTarget, "doc.rtf"}));

    // At a program's start, those of every target under the folder go.
    std::filesystem::create_directory(folder / "History");
    WriteDiskFile(folder / ("History/.h.dat." + ended + "-2-3.tmp"), "litter");
    // Removes the other target's stale file and the one in History, hence 2; the live file and the
    // non-temporary name stay.
    EXPECT_EQ(platform::RemoveStaleTemporaryFiles(folder.path().c_str()), 2);
    EXPECT_EQ(FolderNames(folder.path()), Sorted({live, notATemporary, "History", "doc.rtf"}));
    EXPECT_TRUE(FolderNames(folder / "History").empty());
}

// While it lives, this process has one free file descriptor: every lower one is taken (the
// lowest free one is what open returns) and the limit stops above it.
class OneFreeDescriptor {
public:
    // Opening /dev/null gives the lowest free descriptor d; the soft limit becomes d + 1 and d is
    // closed again, so d is the only descriptor that can be opened. For example, with d = 5 the
    // limit is 6 and only descriptor 5 is free.
    OneFreeDescriptor() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        const int lowestFree = open("/dev/null", O_RDONLY | O_CLOEXEC);
        EXPECT_GE(lowestFree, 0);
        const rlimit lowered{static_cast<rlim_t>(lowestFree) + 1, saved_.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
        close(lowestFree);
    }
    // Restores the saved limit so later code can open files again; copying is deleted so the limit
    // is restored only once.
    ~OneFreeDescriptor() { setrlimit(RLIMIT_NOFILE, &saved_); }
    OneFreeDescriptor(const OneFreeDescriptor&) = delete;
    OneFreeDescriptor& operator=(const OneFreeDescriptor&) = delete;

private:
    rlimit saved_{};
};

// Out of descriptors, /proc cannot tell whether a temporary file's process runs: the file stays
// until a later look can tell.
TEST(AtomicReplaceTest, ATemporaryFileStaysWhileItsProcessCannotBeLookedUp) {
    TemporaryFolder folder;
    const std::string gone =
        ".doc.rtf." + Hex(static_cast<unsigned>(EndedProcessId())) + "-1f-0.tmp";
    const std::string live =
        ".doc.rtf." + Hex(static_cast<unsigned>(getpid())) + "-" + OwnStartTimeHex() + "-7.tmp";
    for (const std::string& name : {gone, live}) {
        WriteDiskFile(folder / name, "litter");
    }
    {
        // The folder's listing takes the free descriptor; reading /proc finds none.
        OneFreeDescriptor descriptors;
        // Nothing is removed, not even the ended process's file, since its process could not be
        // looked up.
        EXPECT_EQ(platform::RemoveStaleTemporaryFiles(folder.path().c_str()), 0);
    }
    std::vector<std::string> both{gone, live};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(FolderNames(folder.path()), both);
    // With the limit restored, the ended process's file is found stale and removed; the live one
    // stays.
    EXPECT_EQ(platform::RemoveStaleTemporaryFiles(folder.path().c_str()), 1);
    EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{live});
}

// A save killed while it writes leaves its temporary file; the next save removes it.
TEST(AtomicReplaceTest, KilledSavesLeaveNothingAfterTheNextSave) {
    TemporaryFolder folder;
    const std::string path = folder / "doc.rtf";
    // A 1 MiB content keeps each save writing long enough for the parent to catch its temporary
    // file.
    const std::string bytes(1 << 20, 'x');
    const auto temporaryOf = [&](pid_t pid) {
        // The trailing '-' ends the id, so an id whose hex begins with another id's hex does not
        // match.
        const std::string mark = ".doc.rtf." + Hex(static_cast<unsigned>(pid)) + "-";
        return std::any_of(std::filesystem::directory_iterator(folder.path()),
                           std::filesystem::directory_iterator(), [&](const auto& entry) {
                               return entry.path().filename().string().starts_with(mark);
                           });
    };
    constexpr int kKills = 5;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = fork();
        if (child == 0) {
            for (;;) {
                // The child saves forever and only leaves through the SIGKILL below.
                static_cast<void>(platform::ReplaceFileAtomically(path.c_str(), bytes));
            }
        }
        // Stopped while its temporary file is there, then killed: a save killed mid-write.
        for (;;) {
            // Spins until the child's temporary file appears, then stops the child and waits until
            // the stop has taken effect.
            while (!temporaryOf(child)) {
                std::this_thread::yield();
            }
            ::kill(child, SIGSTOP);
            waitpid(child, nullptr, WUNTRACED);
            // The save may have renamed its temporary file between the check and the stop. The
            // loop ends only if the file is still there; otherwise the child resumes and the wait
            // repeats.
            if (temporaryOf(child)) {
                break;
            }
            ::kill(child, SIGCONT);
        }
        ::kill(child, SIGKILL);
        // Reaps the killed child, so its id is that of an ended process when the next child saves.
        waitpid(child, nullptr, 0);
        // The save of this process removed those of the processes killed before.
        const std::vector<std::string> names = FolderNames(folder.path());
        // Exactly one temporary file remains, the just-killed child's; each earlier one was
        // removed by a later child's saves.
        EXPECT_EQ(std::count_if(names.begin(), names.end(),
                                [](const std::string& name) { return name.ends_with(".tmp"); }),
                  1)
            << kill;
    }
    // This save removes the last killed child's temporary file, leaving only the target.
    ASSERT_TRUE(platform::ReplaceFileAtomically(path.c_str(), "saved").IsOk());
    EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"doc.rtf"});
}

} // namespace
