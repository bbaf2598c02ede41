/*
 * Exercises the file logger CAppLog against a fresh temporary folder per test. Each test checks
 * one behaviour: the enable flags, the version lines a new log starts with, size-based rotation
 * into a backup file, optional time stamps, the cut of over-long formatted text, how the folder is
 * joined to the file names, concurrent writers and an unwritable folder. The helpers read the log
 * back and split it into lines, so each test compares only the text after each line's time stamp.
 */
#include "engine/support/AppLog.h"

#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"
#include "tests/support/TestFolder.h"

#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string Read(const std::filesystem::path& path) {
    std::string bytes;
    // The read status is discarded, so a missing or unreadable log shows up as wrong content in
    // the caller's assertion rather than as a separate failure.
    static_cast<void>(platform::ReadWholeFile(platform::FromDiskPath(path.string()), bytes).IsOk());
    return bytes;
}

void Fill(const std::filesystem::path& path, std::size_t size, char byte) {
    // The temporary stream truncates the file and closes at the end of the statement, so the bytes
    // are on disk before the log opens the file.
    std::ofstream(path, std::ios::binary) << std::string(size, byte);
}

// True when the text has the shape of a time stamp, "YYYY-MM-DD HH:MM:SS".
bool IsTimeStamp(std::string_view text) {
    constexpr std::string_view kShape = "0000-00-00 00:00:00"; // '0' stands for any digit
    if (text.size() != kShape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // Where the shape has '0', a digit is required; anywhere else the exact separator is
        // required, so a letter in a digit slot or a '/' in place of '-' fails.
        if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) {
            return false;
        }
    }
    return true;
}

// The lines of a log without their time stamps, checking that every line has one and ends with
// CR LF.
std::vector<std::string> Texts(const std::string& log) {
    std::vector<std::string> texts;
    std::string_view rest = log;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        const std::size_t tab = line.find('\t');
        // A last line with no CR LF, no tab, a malformed stamp or a stray lone CR or LF is
        // reported; breaking out keeps the count assertions in the callers meaningful.
        if (end == std::string_view::npos || tab == std::string_view::npos ||
            !IsTimeStamp(line.substr(0, tab)) || line.find_first_of("\r\n") != line.npos) {
            ADD_FAILURE() << "a line without a time stamp: " << rest;
            break;
        }
        texts.emplace_back(line.substr(tab + 1));
        // Skips the CR LF pair as well as the line.
        rest.remove_prefix(end + 2);
    }
    return texts;
}

class AppLogTest : public ::testing::Test {
protected:
    // Each test gets its own folder and logger, so log.txt and log_bak.txt never carry over
    // between tests.
    AppLogTest() { log.SetFiles("log.txt", "log_bak.txt", folder.Prefix().c_str()); }
    std::filesystem::path LogFile() const { return folder.Path() / "log.txt"; }
    std::filesystem::path BackupFile() const { return folder.Path() / "log_bak.txt"; }

    TestFolder folder;
    CAppLog log;
};

// Without Enable, neither Start nor either write call may touch the disk.
TEST_F(AppLogTest, TracingOffCreatesNoFile) {
    log.Start();
    log.Write("event");
    log.Format("%d", 1);
    EXPECT_FALSE(std::filesystem::exists(LogFile()));
}

TEST_F(AppLogTest, NewLogStartsWithTheVersionLines) {
    // With both flags set, lines carry time stamps; LinesWithoutTimeStamps shows that a second
    // argument of 0 drops them.
    log.Enable(1, 1);
    log.SetBrowserVersion("6.4.2");
    log.Start();
    log.Write("Started the application");
    const std::vector<std::string> texts = Texts(Read(LogFile()));
    // Start on a missing file writes an OS line and an IE line before the first text line.
    ASSERT_EQ(texts.size(), 3U);
    EXPECT_EQ(texts[0], log.GetSystemVersionText().str());
    EXPECT_EQ(texts[0].rfind("OS:", 0), 0U);
    EXPECT_GT(texts[0].size(), 3U);
    EXPECT_EQ(texts[1], "IE:6.4.2");
    EXPECT_EQ(texts[2], "Started the application");
}

TEST_F(AppLogTest, SizeThresholdsAtStart) {
    struct Case {
        std::size_t size;
        bool versionLines;
        bool rotated;
    };
    // Below 256 bytes the file counts as new and gets version lines. From 256 through
    // kRotateAbove, lines are appended to it. Above kRotateAbove the old log replaces the 3-byte
    // backup and the new log holds only "next", with no version lines.
    const Case cases[] = {
        {0, true, false},
        {255, true, false},
        {256, false, false},
        {CAppLog::kRotateAbove, false, false},
        {CAppLog::kRotateAbove + 1, false, true},
    };
    log.Enable(1, 1);
    for (const Case& c : cases) {
        // Both files are rewritten on every pass, so the cases do not depend on each other even
        // though the same logger is started repeatedly.
        Fill(LogFile(), c.size, 'x');
        Fill(BackupFile(), 3, 'o'); // an older backup
        log.Start();
        log.Write("next");
        const std::string content = Read(LogFile());
        // Skipping the filler leaves only what the logger added; after rotation the whole file is
        // new.
        const std::string written = content.substr(c.rotated ? 0 : c.size);
        const std::vector<std::string> texts = Texts(written);
        ASSERT_EQ(texts.size(), c.versionLines ? 3U : 1U) << c.size;
        EXPECT_EQ(texts.back(), "next");
        EXPECT_EQ(std::filesystem::file_size(BackupFile()), c.rotated ? c.size : 3U) << c.size;
    }
}

TEST_F(AppLogTest, LinesWithoutTimeStamps) {
    log.Enable(1, 0);
    log.Write("plain");
    log.Format("%s=%d", "n", 5);
    // Writing works without a prior Start, and an unstamped line is just its text followed by CR
    // LF.
    EXPECT_EQ(Read(LogFile()), "plain\r\nn=5\r\n");
}

TEST_F(AppLogTest, FormattedTextIsCutToTheBufferAtACharacterBoundary) {
    log.Enable(1, 0);
    // 1030 bytes of text are kept as 1023.
    log.Format("%s", std::string(1030, 'a').c_str());
    // 1022 ASCII bytes and a two-byte character that would end at byte 1024.
    log.Format("%s\xD6\xD0", std::string(1022, 'b').c_str());
    // The two-byte character would need bytes 1023 and 1024, so it is dropped whole rather than
    // leaving its first byte alone.
    EXPECT_EQ(Read(LogFile()), std::string(1023, 'a') + "\r\n" + std::string(1022, 'b') + "\r\n");
}

TEST_F(AppLogTest, SetFilesJoinsTheFolder) {
    struct Case {
        const char* folder;
        const char* path;
    };
    const Case cases[] = {
        {"/var/x", "/var/x/a.txt"},
        {"/var/x/", "/var/x/a.txt"},
        {"C:\\x\\", "C:\\x\\a.txt"},
    };
    for (const Case& c : cases) {
        log.SetFiles("a.txt", "b.txt", c.folder);
        EXPECT_EQ(log.GetLogPath(), c.path);
    }
    CString executableFolder;
    ASSERT_TRUE(platform::GetExecutableFolder(executableFolder).IsOk());
    // An empty folder falls back to the executable's folder, which must already end in a separator
    // because the name is appended directly.
    log.SetFiles("a.txt", "b.txt", "");
    EXPECT_EQ(log.GetLogPath(), executableFolder + "a.txt");
    EXPECT_EQ(log.GetBackupPath(), executableFolder + "b.txt");
}

TEST_F(AppLogTest, LinesOfConcurrentWritersNeverMix) {
    log.Enable(1, 1);
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([this, t] {
            for (int i = 0; i < kLines; ++i) {
                // Each line is over 200 bytes, so any interleaving would break a line's stamp or
                // CR LF shape in Texts, or change the line count.
                log.Format("writer %d line %d %s", t, i, std::string(200, 'z').c_str());
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    const std::vector<std::string> texts = Texts(Read(LogFile()));
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(kThreads * kLines));
    // Each (writer, line) pair is distinct, so equal sizes mean no line was duplicated.
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), texts.size());
}

TEST_F(AppLogTest, UnwritableLogLosesTheLineQuietly) {
    // The folder does not exist; Start and Write must neither create it nor fail the test.
    log.SetFiles("log.txt", "log_bak.txt", (folder.Prefix() + "missing/").c_str());
    log.Enable(1, 1);
    log.Start();
    log.Write("lost");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
}

} // namespace
