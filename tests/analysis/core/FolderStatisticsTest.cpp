/*
 * Tests FolderStatistics and its helpers on a folder texts/ beside an AnalysisInstallation. The
 * folder holds .txt, .htm, .HTML and .mhtml files, a UTF-16 .srt, a subfolder and a dangling
 * symlink. The fixture's Run builds a FolderStatistics over the manager, the Reading history, a
 * shared WaitState and a RecordingSink, with an optional thread count and replacement read and
 * count steps. Cases compare the logged lines and the growth of history totals, on one and on four
 * threads, and stop runs through the WaitState at chosen points.
 */
#include "analysis/core/FolderStatistics.h"

#include "analysis/core/HistoryCount.h"
#include "engine/stores/HistoryListFile.h"
#include "tests/analysis/AnalysisInstallation.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The expectations are UTF-8 literals, so each CString is converted from code page 936 before it
// is stored or compared.
std::string Utf8(const CString& text) {
    return platform::Cp936ToUtf8(text.view());
}

// The log and the wait texts of a run, as the run reported them.
class RecordingSink : public FolderStatisticsSink {
public:
    // Because the sink is reused across runs, the log holds only what was appended since the last
    // ClearLog.
    void ClearLog() override { log.clear(); }
    void AppendLog(const CString& line) override { log.push_back(Utf8(line)); }
    void SetWaitText(const CString& text) override { waitTexts.push_back(Utf8(text)); }

    std::vector<std::string> log;
    std::vector<std::string> waitTexts;
};

// A fixture folder "texts/" beside the analysis installation, and a history "Reading".
class FolderStatisticsTest : public ::testing::Test {
protected:
    // History checking is turned on and the counted-file list opened before the Reading history is
    // added.
    FolderStatisticsTest() {
        manager().EditOptions().CheckHistory = 1;
        EXPECT_TRUE(manager().OpenHistoryList());
        history = manager().AddHistory("Reading", "", false, true);
        EXPECT_NE(history, nullptr);
        // The folder path ends in '/', so file names are appended directly.
        folder = installation.folder.Prefix() + "texts/";
        std::filesystem::create_directories(folder + "sub");
        Write("a.txt", "apple tree apple");
        Write("b.htm", "<html><body><p>banana</p><p>look after it</p></body></html>");
        Write("page.HTML", "<html><body><b>tree</b></body></html>");
        // Read as text: the tags are words too.
        Write("page.mhtml", "<b>tree</b>");
        Write("sub/c.txt", "go went");
        // UTF-16 little-endian with its mark.
        Write("sub.srt", std::string("\xFF\xFE"
                                     "a\0p\0p\0l\0e\0 \0b\0a\0n\0a\0n\0a\0",
                                     26));
        // x.txt points to a file that is never created, so every *.txt run meets one unreadable
        // entry.
        std::filesystem::create_symlink(folder + "missing.txt", folder + "x.txt");
    }

    CDictManager& manager() { return installation.manager; }

    void Write(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(platform::WriteWholeFile(CString(folder + name), bytes).IsOk());
    }

    std::uint32_t Total(const char* word) {
        std::uint32_t total = 0;
        std::uint32_t files = 0;
        manager().GetHistoryCounts(word, total, files);
        return total;
    }

    FolderStatisticsSettings Settings(const char* fileTypes, bool subFolders,
                                      bool skipCounted = true) {
        FolderStatisticsSettings settings;
        settings.folder = CString(folder);
        settings.fileTypes = fileTypes;
        settings.subFolders = subFolders;
        settings.skipCounted = skipCounted;
        return settings;
    }

    // Each call builds a new FolderStatistics but reuses the sink; wait texts are cleared here,
    // while the log is cleared by the run through ClearLog.
    int Run(const FolderStatisticsSettings& settings, unsigned threads = 1,
            FolderStatistics::Steps steps = {}) {
        FolderStatistics run(manager(), AnalysisOptions{}, history, wait, sink);
        run.SetThreads(threads);
        run.SetSteps(std::move(steps));
        sink.waitTexts.clear();
        return run.Run(settings);
    }

    AnalysisInstallation installation;
    CHistoryRegist* history = nullptr;
    std::string folder;
    WaitState wait;
    RecordingSink sink;
};

// Masks are split on ';' and trimmed, empties are dropped, and a repeat that differs only in case
// is dropped, keeping the first spelling: " *.srt ; ;*.SRT;;" gives only "*.srt".
TEST_F(FolderStatisticsTest, MasksAreTrimmedAndTheirRepeatsDropped) {
    const struct {
        const char* masks;
        std::vector<std::string> expected;
    } cases[] = {
        {"*.txt;*.htm", {"*.txt", "*.htm"}},
        {" *.srt ; ;*.SRT;;", {"*.srt"}},
        {"*.txt;*.TXT;*.*", {"*.txt", "*.*"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> masks;
        for (const CString& mask : SplitFileMasks(c.masks)) {
            masks.push_back(mask.str());
        }
        EXPECT_EQ(masks, c.expected) << c.masks;
    }
}

// The extension check ignores case but must match exactly: .mhtml and .htmx are not pages, and
// "htm" alone has no extension.
TEST_F(FolderStatisticsTest, PagesAreTheFilesEndingInHtmMhtOrHtml) {
    for (const char* page : {"a.htm", "b.HTM", "c.mht", "page.HTML"}) {
        EXPECT_TRUE(IsPageFilePath(page)) << page;
    }
    for (const char* text : {"page.mhtml", "a.txt", "htm", "a.htmx"}) {
        EXPECT_FALSE(IsPageFilePath(text)) << text;
    }
}

// Each case runs read ahead on four threads and file by file: the same log and counts.
TEST_F(FolderStatisticsTest, CountsTheMatchingFilesInListOrder) {
    // The line for the dangling symlink x.txt.
    const std::string unreadable =
        folder + "x.txt  (无法读取: 文件或文件夹不存在 (No such file or directory))\r\n";
    // The number in a log line is the file's distinct words: "apple tree apple" in a.txt gives
    // (2), and banana, look after and it in b.htm give (3).
    const struct {
        const char* masks;
        bool subFolders;
        std::vector<std::string> log;
        int counted;
        std::uint32_t apples;
    } cases[] = {
        {"*.txt;*.htm",
         false,
         {folder + "a.txt  (2)\r\n", unreadable, folder + "b.htm  (3)\r\n"},
         2,
         2},
        {"*.txt;*.htm",
         true,
         {folder + "sub/c.txt  (2)\r\n", folder + "a.txt  (2)\r\n", unreadable,
          folder + "b.htm  (3)\r\n"},
         3,
         2},
        // page.HTML through the page reader (one word), page.mhtml as text ("b" and "tree").
        {"*.txt;*.TXT;*.*",
         false,
         {folder + "a.txt  (2)\r\n", unreadable, folder + "b.htm  (3)\r\n",
          folder + "page.HTML  (1)\r\n", folder + "page.mhtml  (2)\r\n",
          folder + "sub.srt  (2)\r\n"},
         5,
         3},
    };
    // skipCounted is off, so files counted by earlier runs are counted again. The log must follow
    // list order whether four threads read ahead or one does.
    for (const auto& c : cases) {
        for (const unsigned threads : {4U, 1U}) {
            const std::uint32_t appleBefore = Total("apple");
            // The history list would skip the files of the earlier runs.
            EXPECT_EQ(Run(Settings(c.masks, c.subFolders, false), threads), c.counted)
                << c.masks << " threads " << threads;
            EXPECT_EQ(sink.log, c.log) << c.masks << " threads " << threads;
            // The first wait text comes from initialisation. a.txt's wait text is second, or third
            // when subfolders are searched, because sub/c.txt is counted first.
            ASSERT_GE(sink.waitTexts.size(), 2U);
            EXPECT_EQ(sink.waitTexts[0], "初始化...");
            EXPECT_EQ(sink.waitTexts[c.subFolders ? 2 : 1], "正在统计文件:a.txt\r\n请等待...");
            // Measured as growth over the earlier total: two apples from a.txt, plus one from
            // sub.srt in the last case.
            EXPECT_EQ(Total("apple") - appleBefore, c.apples) << c.masks;
        }
    }
    // sub/c.txt entered the counted-file list; the unreadable x.txt never did.
    EXPECT_TRUE(manager().HistoryListFile()->Contains(CString(folder + "sub/c.txt")));
    EXPECT_FALSE(manager().HistoryListFile()->Contains(CString(folder + "x.txt")));
}

// The counting cuts a phrase out as one word.
TEST_F(FolderStatisticsTest, TheCountingCutsPhrasesOut) {
    WordList list;
    // A stop callback that always answers false, so the whole text is cut.
    CollectDocumentWords(
        manager(), AnalysisOptions{}, "look after it", [] { return false; }, list);
    std::vector<std::string> cut;
    for (const auto& word : list) {
        cut.push_back(word->m_strWord.str() + "*" + std::to_string(word->m_nCount));
    }
    EXPECT_EQ(cut, (std::vector<std::string>{"look after*1", "it*1"}));
}

// With skipCounted on, the second run logs a skip for each file counted by the first and adds no
// apples; x.txt is still reported unreadable because it never entered the list.
TEST_F(FolderStatisticsTest, ASecondRunSkipsEveryCountedFile) {
    EXPECT_EQ(Run(Settings("*.txt;*.htm", false)), 2);
    const std::uint32_t apples = Total("apple");
    EXPECT_EQ(Run(Settings("*.txt;*.htm", false)), 0);
    EXPECT_EQ(sink.log,
              (std::vector<std::string>{
                  folder + "a.txt  (跳过)\r\n",
                  folder + "x.txt  (无法读取: 文件或文件夹不存在 (No such file or directory))\r\n",
                  folder + "b.htm  (跳过)\r\n"}));
    EXPECT_EQ(Total("apple"), apples);
}

// A missing folder yields one error line for the folder itself, with its trailing slash.
TEST_F(FolderStatisticsTest, AMissingFolderGivesOneLine) {
    FolderStatisticsSettings settings = Settings("*.txt", true);
    settings.folder = CString(folder + "gone");
    EXPECT_EQ(Run(settings), 0);
    EXPECT_EQ(
        sink.log,
        (std::vector<std::string>{
            folder + "gone/  (无法读取: 文件或文件夹不存在 (No such file or directory))\r\n"}));
}

// Stopped while the third file is read: two files counted. Stopped while the third is counted
// into the history: three.
TEST_F(FolderStatisticsTest, AStopEndsTheRunAtTheNextFile) {
    // With masks *.htm then *.txt, the files come as b.htm, a.txt, d.txt, then x.txt. b.htm holds
    // one banana and d.txt two.
    Write("d.txt", "banana banana");
    for (const bool duringCount : {false, true}) {
        wait.Reset();
        int reads = 0;
        FolderStatistics::Steps steps;
        // Stopping during the third read: d.txt is read, but the run ends before counting it, so
        // the result is 2 with one banana.
        steps.read = [&](const CString& path, CString& text, CString& error) {
            if (++reads == 3 && !duringCount) {
                wait.Stop();
            }
            return ReadStatisticsText(path, text, error);
        };
        // Stopping during the third file's count: that count still completes, so d.txt is counted
        // and logged, giving 3 and three bananas.
        steps.count = [&](const CString& path, const WordList& words) {
            if (reads == 3 && duringCount) {
                wait.Stop();
            }
            return CountWordsIntoHistory(manager(), history, path, words);
        };
        const std::uint32_t bananas = Total("banana");
        // On a single thread, reads and counts alternate file by file, which makes the third read
        // and the third count predictable.
        EXPECT_EQ(Run(Settings("*.htm;*.txt", false, false), 1, steps), duringCount ? 3 : 2);
        std::vector<std::string> log = {folder + "b.htm  (3)\r\n", folder + "a.txt  (2)\r\n"};
        if (duringCount) {
            log.push_back(folder + "d.txt  (1)\r\n");
        }
        EXPECT_EQ(sink.log, log);
        EXPECT_EQ(Total("banana") - bananas, duringCount ? 3U : 1U);
    }
}

// Files cut ahead are counted in groups; a stop shown at a file of a group leaves the files
// before it counted, recorded and logged, and nothing after. (That a group goes under one lock is
// checked where the groups are counted: which files are cut by the time the first is counted
// depends on the threads.)
TEST_F(FolderStatisticsTest, AStopInsideAGroupRecordsExactlyTheFilesCountedBeforeIt) {
    Write("d.txt", "banana banana");
    const struct {
        const char* stopAt; // the file whose wait text stops the run; none when empty
        int counted;
    } cases[] = {{"", 4}, {"d.txt", 2}};
    const std::vector<std::string> names = {"a.txt", "b.htm", "d.txt", "sub.srt"};
    const std::vector<std::string> lines = {"  (2)\r\n", "  (3)\r\n", "  (1)\r\n", "  (2)\r\n"};
    for (const auto& c : cases) {
        // Emptying the counted-file list makes Contains reflect only this case.
        ASSERT_TRUE(manager().HistoryListFile()->Clear());
        wait.Reset();
        // The first file is read last, so that the others are read (and mostly cut) when it is
        // counted.
        std::mutex mutex;
        std::condition_variable allRead;
        int reads = 0;
        FolderStatistics::Steps steps;
        steps.read = [&](const CString& path, CString& text, CString& error) {
            // a.txt's read waits until the other three files are read, and each other read wakes
            // it. So by the time a.txt, the first in list order, is counted, the rest are read.
            std::unique_lock lock(mutex);
            if (path.Right(5) == "a.txt") {
                allRead.wait(lock, [&] { return reads == 3; });
            } else {
                ++reads;
                allRead.notify_all();
            }
            return ReadStatisticsText(path, text, error);
        };
        // Stops the run when the wait text for stopAt is reported, after recording that text.
        class StoppingSink : public RecordingSink {
        public:
            StoppingSink(WaitState& wait, std::string stopAt)
                : wait_(wait), stopAt_("正在统计文件:" + stopAt + "\r\n请等待...") {}
            void SetWaitText(const CString& text) override {
                RecordingSink::SetWaitText(text);
                if (waitTexts.back() == stopAt_) {
                    wait_.Stop();
                }
            }

        private:
            WaitState& wait_;
            std::string stopAt_;
        } stopping(wait, c.stopAt);
        FolderStatistics run(manager(), AnalysisOptions{}, history, wait, stopping);
        run.SetThreads(4);
        run.SetSteps(steps);
        EXPECT_EQ(run.Run(Settings("a.txt;b.htm;d.txt;sub.srt", false, false)), c.counted);
        std::vector<std::string> log;
        for (size_t i = 0; i < names.size(); ++i) {
            // The first c.counted names are counted. Stopping at d.txt leaves a.txt and b.htm
            // counted, logged and listed, while d.txt and sub.srt are none of these.
            const bool counted = static_cast<int>(i) < c.counted;
            if (counted) {
                log.push_back(folder + names[i] + lines[i]);
            }
            EXPECT_EQ(manager().HistoryListFile()->Contains(CString(folder + names[i])), counted)
                << names[i] << " " << c.stopAt;
        }
        EXPECT_EQ(stopping.log, log) << c.stopAt;
    }
}

// A file with a zero byte, a FIFO, a directory and a missing file are each refused with their own
// message and leave the text empty; the UTF-16 file with its mark reads as "apple banana".
TEST_F(FolderStatisticsTest, FilesThatAreNoTextAreRefused) {
    Write("binary.txt", std::string("ab\0cd", 5));
    // A POSIX named pipe, which is not a regular file.
    ASSERT_EQ(mkfifo((folder + "pipe.txt").c_str(), 0600), 0);
    const struct {
        const char* name;
        const char* error;
    } cases[] = {
        {"binary.txt", "不是文本文件（含有零字节）"},
        {"pipe.txt", "不是普通文件"},
        {"sub", "不是普通文件"},
        {"x.txt", "文件或文件夹不存在 (No such file or directory)"},
    };
    for (const auto& c : cases) {
        CString text;
        CString error;
        EXPECT_FALSE(ReadStatisticsText(CString(folder + c.name), text, error)) << c.name;
        EXPECT_EQ(Utf8(error), c.error) << c.name;
        EXPECT_TRUE(text.IsEmpty());
    }
    CString text;
    CString error;
    ASSERT_TRUE(ReadStatisticsText(CString(folder + "sub.srt"), text, error));
    EXPECT_EQ(text.str(), "apple banana");
}

} // namespace
