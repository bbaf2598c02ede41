#pragma once

#include "analysis/core/AnalysisPipeline.h"
#include "analysis/core/HistoryCount.h"
#include "platform/base/loop/WaitState.h"
#include "platform/base/text/String.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

class CDictManager;
class CHistoryRegist;

// The multi-file word-frequency statistics without widgets: the files of a folder that match a
// list of masks, each read, cut into words and counted into a history, with a log line per file.

// What the user chose in the statistics settings.
struct FolderStatisticsSettings {
    CString folder;
    CString fileTypes; // ';'-separated masks
    bool subFolders = false;
    bool skipCounted = true;
};

// The masks of a ';'-separated list: blanks around each trimmed, empty ones and repeats (ignoring
// case) dropped, in their order.
std::vector<CString> SplitFileMasks(const CString& fileTypes);

// True when path ends in ".htm", ".mht" or ".html" (ignoring case): such files are read as pages.
bool IsPageFilePath(const CString& path);

// The text of one file as the statistics count it (code page 936): a page's body and frame texts,
// or a plain text by its encoding. False with the reason when the file is no regular file, cannot
// be read or is binary.
bool ReadStatisticsText(const CString& path, CString& text, CString& error);

// A folder of the walk that could not be listed, with the reason.
struct UnlistedFolder {
    CString folder;
    CString error;
};

// The files to count, in order: folder by folder (with sub-folders: every folder below, depth
// first, then the folder itself), mask by mask, each folder's names in listing order; a path that
// several masks match comes once, at its first place. Links to folders are not entered.
std::vector<CString> ListStatisticsFiles(const FolderStatisticsSettings& settings,
                                         std::vector<UnlistedFolder>& unlisted);

// Where the statistics report, from the thread they run on.
class FolderStatisticsSink {
public:
    virtual ~FolderStatisticsSink() = default;
    virtual void ClearLog() = 0;
    // One line of the log, with its "\r\n".
    virtual void AppendLog(const CString& line) = 0;
    // The message of the wait dialog.
    virtual void SetWaitText(const CString& text) = 0;
};

// One statistics run. Files are read and cut into words ahead on a few threads, while counting
// into the history and logging keep the list's order on the calling thread. The files cut by the
// time one is to be counted are counted together, in order, under one lock of the history, made
// durable once and recorded as counted with one write, then logged. The run stops at the next file
// once wait is stopped; a file whose words were cut by then is not counted, a file whose counting
// began is counted and logged.
class FolderStatistics {
public:
    // The two steps that touch files, replaceable for tests.
    struct Steps {
        std::function<bool(const CString& path, CString& text, CString& error)> read =
            ReadStatisticsText;
        // Counts a file's words into the history and records it; false when nothing was stored.
        // When set, the files are counted one at a time through it.
        std::function<bool(const CString& path, const WordList& words)> count;
    };

    FolderStatistics(CDictManager& manager, const AnalysisOptions& options, CHistoryRegist* history,
                     WaitState& wait, FolderStatisticsSink& sink);

    // Threads that read and cut ahead; 1 reads each file right before it is counted.
    void SetThreads(unsigned threads) { threads_ = threads == 0 ? 1 : threads; }
    void SetSteps(Steps steps);

    // Counts the files of settings; returns how many were counted.
    int Run(const FolderStatisticsSettings& settings);

private:
    struct Prepared;
    class Preparer;
    // Counts texts in order, each only when begin(i) says so before it; what CountTextsIntoHistory
    // returns.
    using CountGroup = std::function<std::vector<bool>(
        const std::vector<TextToCount>& texts, const std::function<bool(std::size_t)>& begin)>;

    Prepared Prepare(const CString& path) const;
    // Counts the prepared files from files[first] on as one group and logs them; returns how many
    // of them, from the first, it is done with (counted or not).
    std::size_t CountGroupOf(const std::vector<CString>& files, std::size_t first,
                             std::deque<Prepared>& prepared, int& counted);
    void ShowFile(const CString& path);
    bool Stopped() const { return wait_.IsStopped(); }

    CDictManager& manager_;
    AnalysisOptions options_;
    WaitState& wait_;
    FolderStatisticsSink& sink_;
    Steps steps_;
    CountGroup countGroup_;
    unsigned threads_;
};
