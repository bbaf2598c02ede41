/*
 * Counts every matching file below a folder into the word history and logs each file's outcome.
 * Run lists the files, marks those the history list already holds as skipped, and takes them in
 * order. A Preparer's threads read and cut files a window ahead through Prepare while the calling
 * thread counts. A readable file and the ready files after it, up to kGroupFiles, are counted in
 * one countGroup_ call, and the spent results go back to the reader threads to be freed.
 */
#include "analysis/core/FolderStatistics.h"

#include "analysis/core/HistoryCount.h"
#include "analysis/core/TextFileFormat.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryListFile.h"
#include "engine/support/DiskObject.h"
#include "platform/base/files/FailureReason.h"
#include "platform/base/files/FolderListing.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/PlainTextCodec.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/html/PageLoader.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

namespace {

// How far the readers may run ahead of the counting, in files per thread.
constexpr size_t kFilesAheadPerThread = 2;
// A group of files counted under one lock of the history takes at most this many: the log keeps
// moving, and other processes wait little for the history.
constexpr size_t kGroupFiles = 16;

// ASCII bytes read the same in UTF-8 and in code page 936, so such text needs no conversion.
bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// A plain text's bytes as code page 936.
CString PlainTextAsCp936(const PlainTextFile& file) {
    // Code page 936 and all-ASCII UTF-8 are taken as they are; any other encoding is decoded to
    // UTF-16 and then converted to code page 936.
    if (file.decodeAs == platform::TextEncoding::Cp936 ||
        (file.decodeAs == platform::TextEncoding::Utf8 && IsAscii(file.text))) {
        return CString(file.text);
    }
    return CString(platform::Utf16ToCp936(platform::DecodeText(file.text, file.decodeAs)));
}

// Lists folder's sub-folders depth first (each before its own), without entering links.
void ListSubFolders(const CString& folder, std::vector<CString>& folders,
                    std::vector<UnlistedFolder>& unlisted, std::set<CString>& unreadable) {
    // Only folders are listed here; their files are listed later, folder by folder.
    platform::FolderListingOptions options;
    options.files = false;
    options.folders = true;
    std::vector<platform::FolderEntry> entries;
    const platform::IoStatus listed = platform::ListFolder(folder, options, entries);
    // A folder that cannot be listed is logged here once and put in unreadable, so
    // ListStatisticsFiles skips it instead of logging it again.
    if (!listed.IsOk()) {
        unlisted.push_back({folder, platform::FailureReasonText(listed)});
        unreadable.insert(folder);
        return;
    }
    for (const platform::FolderEntry& entry : entries) {
        if (entry.isLink) {
            continue;
        }
        const CString below = entry.path + "/";
        // Each folder is added before recursing into it, so a parent comes before its children.
        folders.push_back(below);
        ListSubFolders(below, folders, unlisted, unreadable);
    }
}

// The log line of a file or folder that could not be read.
CString UnreadableLine(const CString& path, const CString& error) {
    return path + Cp936Text("  (无法读取: ") + error + ")\r\n";
}

} // namespace

// Splits on semicolons and trims each mask, dropping empty masks and case-insensitive repeats; the
// first spelling is kept. "*.txt; *.TXT;;*.htm" gives "*.txt" and "*.htm".
std::vector<CString> SplitFileMasks(const CString& fileTypes) {
    std::vector<CString> masks;
    int position = 0;
    for (CString mask = fileTypes.Tokenize(";", position); position >= 0;
         mask = fileTypes.Tokenize(";", position)) {
        mask.Trim();
        const bool repeated = std::any_of(masks.begin(), masks.end(), [&](const CString& kept) {
            return kept.CompareNoCase(mask) == 0;
        });
        if (!mask.IsEmpty() && !repeated) {
            masks.push_back(mask);
        }
    }
    return masks;
}

// The test ignores case: paths ending in .htm, .mht or .html are read as pages.
bool IsPageFilePath(const CString& path) {
    const CString four = path.Right(4);
    return four.CompareNoCase(".htm") == 0 || four.CompareNoCase(".mht") == 0 ||
           path.Right(5).CompareNoCase(".html") == 0;
}

bool ReadStatisticsText(const CString& path, CString& text, CString& error) {
    // text is emptied first, so a failure before any reading leaves it empty.
    text.Empty();
    // Only regular files: opening a pipe or a device could wait for ever.
    std::error_code code;
    const std::filesystem::file_status status =
        std::filesystem::status(platform::ToDiskPath(path), code);
    if (code) {
        error = platform::SystemReasonText(code.value());
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = Cp936Text("不是普通文件");
        return false;
    }
    // Page files go through HTML text extraction, whose UTF-8 error text is converted for the log.
    if (IsPageFilePath(path)) {
        std::string why;
        if (!platform::html::ExtractPageText(path, text, why)) {
            error = CString(platform::Utf8ToCp936(why));
            return false;
        }
        return true;
    }
    std::string bytes;
    const platform::IoStatus read = platform::ReadWholeFile(path, bytes);
    if (!read.IsOk()) {
        error = platform::FailureReasonText(read);
        return false;
    }
    const PlainTextFile file = ReadPlainTextFile(bytes);
    // A file that ReadPlainTextFile marks as binary is refused, not counted.
    if (file.binary) {
        error = Cp936Text("不是文本文件（含有零字节）");
        return false;
    }
    text = PlainTextAsCp936(file);
    return true;
}

std::vector<CString> ListStatisticsFiles(const FolderStatisticsSettings& settings,
                                         std::vector<UnlistedFolder>& unlisted) {
    CString top = platform::NormalizeSeparators(settings.folder);
    CDiskObject().QualifyDirectory(top);
    std::vector<CString> folders;
    std::set<CString> unreadable;
    if (settings.subFolders) {
        ListSubFolders(top, folders, unlisted, unreadable);
    }
    // The top folder is listed last, after its sub-folders, so files deeper down come first in the
    // order.
    folders.push_back(top);

    const std::vector<CString> masks = SplitFileMasks(settings.fileTypes);
    std::vector<CString> files;
    std::set<CString> seen;
    for (const CString& folder : folders) {
        // Folders that failed to list above are already logged.
        if (unreadable.count(folder) != 0) {
            continue;
        }
        std::vector<platform::FolderEntry> entries;
        const platform::IoStatus listed =
            platform::ListFolder(folder, platform::FolderListingOptions{}, entries);
        if (!listed.IsOk()) {
            unlisted.push_back({folder, platform::FailureReasonText(listed)});
            continue;
        }
        // Files are gathered mask by mask, so in one folder all files of the first mask come
        // before those of the next. seen keeps a file that matches two masks from being listed
        // twice.
        for (const CString& mask : masks) {
            for (const platform::FolderEntry& entry : entries) {
                if (platform::MatchesMasks(entry.name, mask) && seen.insert(entry.path).second) {
                    files.push_back(entry.path);
                }
            }
        }
    }
    return files;
}

// A file read and cut into words, or the reason it could not be read.
struct FolderStatistics::Prepared {
    // A default Prepared, with read false, also stands for a skipped file or for one not read
    // because of a stop.
    bool read = false;
    CString error;
    WordList words;
    std::vector<HistoryWordCount> counts; // HistoryCountsOf(words)
};

// Prepares the files on a few threads, at most a window of files ahead of the one being counted.
class FolderStatistics::Preparer {
public:
    // The window is threads × kFilesAheadPerThread: with 4 threads, readers take files up to 8
    // past the one being counted.
    Preparer(const FolderStatistics& run, const std::vector<CString>& files,
             const std::vector<bool>& skipped, unsigned threads)
        : run_(run), files_(files), skipped_(skipped), results_(files.size()),
          window_(threads * kFilesAheadPerThread) {
        for (unsigned i = 0; i < threads; ++i) {
            threads_.emplace_back([this] { Work(); });
        }
    }

    // Readers that are waiting or between files see ended_ and return; results not taken are freed
    // with the object.
    ~Preparer() {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }

    // Waits for file index and takes it; the window moves on past it.
    Prepared Take(size_t index) {
        std::unique_lock lock(mutex_);
        // Setting counting_ and notifying before the wait lets the readers reach index if the
        // window lags behind it.
        counting_ = index;
        changed_.notify_all();
        // Readers store a result for every index, an empty one for skipped files, so the wait also
        // ends for files that are never read.
        changed_.wait(lock, [&] { return results_[index].has_value(); });
        Prepared prepared = std::move(*results_[index]);
        results_[index].reset();
        // Moving counting_ to index + 1 lets the readers advance the window by one file.
        counting_ = index + 1;
        changed_.notify_all();
        return prepared;
    }

    // Takes file index when it is read and cut already, and readable; nothing otherwise.
    std::optional<Prepared> TakeIfReady(size_t index) {
        std::unique_lock lock(mutex_);
        // Failed and skipped results stay for Take, so Run logs them in order and a group never
        // spans them.
        if (!results_[index] || !results_[index]->read) {
            return std::nullopt;
        }
        std::optional<Prepared> prepared = std::move(results_[index]);
        results_[index].reset();
        counting_ = index + 1;
        changed_.notify_all();
        return prepared;
    }

    // Takes files that were counted: the reading threads free them, not the counting one.
    void Discard(std::vector<Prepared> spent) {
        {
            std::lock_guard lock(mutex_);
            // Freeing the large word lists is moved off the counting thread.
            std::move(spent.begin(), spent.end(), std::back_inserter(spent_));
        }
        changed_.notify_all();
    }

private:
    void Work() {
        for (;;) {
            size_t index = 0;
            std::vector<Prepared> spent;
            {
                std::unique_lock lock(mutex_);
                // ended_ is checked first: on ending, spent results are not freed here but by the
                // destructor.
                changed_.wait(lock, [&] {
                    return ended_ || !spent_.empty() ||
                           (next_ < files_.size() && next_ < counting_ + window_);
                });
                if (ended_) {
                    return;
                }
                // The spent list is swapped out under the lock and freed when spent leaves scope,
                // after the lock is released.
                if (!spent_.empty()) {
                    spent.swap(spent_);
                    continue;
                }
                index = next_++;
            }
            Prepared prepared;
            // A skipped file, and any file taken after a stop, gets an empty result at once, so
            // Take does not wait on it.
            if (!skipped_[index] && !run_.Stopped()) {
                prepared = run_.Prepare(files_[index]);
            }
            {
                std::lock_guard lock(mutex_);
                results_[index] = std::move(prepared);
            }
            changed_.notify_all();
        }
    }

    const FolderStatistics& run_;
    const std::vector<CString>& files_;
    const std::vector<bool>& skipped_;
    std::vector<std::optional<Prepared>> results_;
    const size_t window_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Prepared> spent_; // counted, to be freed
    size_t next_ = 0;
    size_t counting_ = 0;
    bool ended_ = false;
    std::vector<std::thread> threads_;
};

FolderStatistics::FolderStatistics(CDictManager& manager, const AnalysisOptions& options,
                                   CHistoryRegist* history, WaitState& wait,
                                   FolderStatisticsSink& sink)
    : manager_(manager), options_(options), wait_(wait), sink_(sink),
      threads_(std::clamp(std::thread::hardware_concurrency(), 1U, 8U)) {
    // By default a group is counted by CountTextsIntoHistory into the history chosen at
    // construction.
    countGroup_ = [&manager, history](const std::vector<TextToCount>& texts,
                                      const std::function<bool(std::size_t)>& begin) {
        return CountTextsIntoHistory(manager, history, texts, begin);
    };
}

void FolderStatistics::SetSteps(Steps steps) {
    steps_.read = std::move(steps.read);
    // A count step replaces the group count with a loop over the files: begin(i) runs before each
    // file and a false ends the loop, so fewer results than texts may come back.
    if (steps.count) {
        countGroup_ = [count =
                           std::move(steps.count)](const std::vector<TextToCount>& texts,
                                                   const std::function<bool(std::size_t)>& begin) {
            std::vector<bool> counted;
            for (size_t i = 0; i < texts.size() && begin(i); ++i) {
                counted.push_back(count(texts[i].path, *texts[i].words));
            }
            return counted;
        };
    }
}

FolderStatistics::Prepared FolderStatistics::Prepare(const CString& path) const {
    Prepared prepared;
    CString text;
    prepared.read = steps_.read(path, text, prepared.error);
    if (prepared.read) {
        // The word collection is given the stop test, so it can see a stop while the file is cut.
        CollectDocumentWords(
            manager_, options_, std::move(text), [this] { return Stopped(); }, prepared.words);
        prepared.counts = HistoryCountsOf(prepared.words);
    }
    return prepared;
}

void FolderStatistics::ShowFile(const CString& path) {
    sink_.SetWaitText(Cp936Text("正在统计文件:") + CDiskObject().GetFileName(path) +
                      Cp936Text("\r\n请等待..."));
}

std::size_t FolderStatistics::CountGroupOf(const std::vector<CString>& files, std::size_t first,
                                           std::deque<Prepared>& prepared, int& counted) {
    // texts[i] belongs to files[first + i] and points into prepared[i], so prepared must not
    // change until countGroup_ returns.
    std::vector<TextToCount> texts;
    for (size_t i = 0; i < prepared.size(); ++i) {
        texts.push_back({files[first + i], &prepared[i].words, &prepared[i].counts});
    }
    const std::vector<bool> stored = countGroup_(texts, [&](std::size_t i) {
        // The first file's wait text is up already.
        if (i > 0) {
            // The callback also shows progress and tells the group count to stop once the run is
            // stopped.
            ShowFile(files[first + i]);
        }
        return !Stopped();
    });
    // Only files the group reached have results, and the returned size tells Run how many to
    // consume: a stop after 3 of 5 files leaves 2 in prepared.
    for (size_t i = 0; i < stored.size(); ++i) {
        const CString& path = files[first + i];
        if (stored[i]) {
            ++counted;
            CString line;
            line.Format("%s  (%d)\r\n", path.GetString(),
                        static_cast<int>(prepared[i].words.size()));
            sink_.AppendLog(line);
        } else {
            // A failed store is logged with the manager's last history failure, or with no reason
            // when that text is empty.
            const CString reason = platform::FailureReasonText(manager_.LastHistoryFailure());
            sink_.AppendLog(path + Cp936Text("  (无法写入历史词频") +
                            (reason.IsEmpty() ? CString() : Cp936Text(": ") + reason) +
                            Cp936Text(")\r\n"));
        }
    }
    return stored.size();
}

// Returns the number of files stored into the history.
int FolderStatistics::Run(const FolderStatisticsSettings& settings) {
    sink_.SetWaitText(Cp936Text("初始化..."));
    std::vector<UnlistedFolder> unlisted;
    const std::vector<CString> files = ListStatisticsFiles(settings, unlisted);
    sink_.ClearLog();
    for (const UnlistedFolder& folder : unlisted) {
        sink_.AppendLog(UnreadableLine(folder.folder, folder.error));
    }
    std::vector<bool> skipped(files.size(), false);
    // Skipping needs the history list; without it every file is counted.
    if (settings.skipCounted && manager_.HistoryListFile()) {
        for (size_t i = 0; i < files.size(); ++i) {
            skipped[i] = manager_.HistoryListFile()->Contains(files[i]);
        }
    }

    std::optional<Preparer> ahead;
    // With a single thread or a single file, files are read inline without reader threads.
    if (threads_ > 1 && files.size() > 1) {
        ahead.emplace(*this, files, skipped, threads_);
    }
    int counted = 0;
    // The files taken from the readers and not counted yet, files[i] first.
    std::deque<Prepared> prepared;
    for (size_t i = 0; i < files.size() && !Stopped();) {
        const CString& path = files[i];
        ShowFile(path);
        // prepared still holds files when a group counted fewer than it was given; those are
        // counted first.
        if (prepared.empty()) {
            if (ahead) {
                prepared.push_back(ahead->Take(i));
            } else if (!skipped[i]) {
                prepared.push_back(Prepare(path));
            } else {
                // A skipped file on the inline path gets an empty placeholder, so the front of
                // prepared is always files[i].
                prepared.emplace_back();
            }
        }
        if (skipped[i]) {
            sink_.AppendLog(path + Cp936Text("  (跳过)\r\n"));
            prepared.pop_front();
            ++i;
            continue;
        }
        // Stopped while the file was read or cut: it is not counted.
        if (Stopped()) {
            break;
        }
        if (!prepared.front().read) {
            sink_.AppendLog(UnreadableLine(path, prepared.front().error));
            prepared.pop_front();
            ++i;
            continue;
        }
        // The files after it that are ready to count join it.
        while (ahead && prepared.size() < kGroupFiles && i + prepared.size() < files.size()) {
            std::optional<Prepared> next = ahead->TakeIfReady(i + prepared.size());
            if (!next) {
                break;
            }
            prepared.push_back(std::move(*next));
        }
        const auto done = static_cast<std::ptrdiff_t>(CountGroupOf(files, i, prepared, counted));
        // Counted results leave prepared; with reader threads they are freed there, otherwise here
        // when spent goes out of scope.
        std::vector<Prepared> spent(std::make_move_iterator(prepared.begin()),
                                    std::make_move_iterator(prepared.begin() + done));
        prepared.erase(prepared.begin(), prepared.begin() + done);
        if (ahead) {
            ahead->Discard(std::move(spent));
        }
        // When the group counted nothing, i does not move, and the loop's stop test ends the run.
        i += static_cast<size_t>(done);
    }
    return counted;
}
