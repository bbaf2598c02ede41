/*
 * Turns import text into words and counts and writes a history's words as export text. It runs the
 * three operations that take a history's lock: empty, export and import. Each operation locks,
 * works, then unlocks and reports a HistoryFailure, which HistoryFailureText turns into a message.
 * FailedLock makes sure that a lock that failed is still given back.
 */
#include "shell/history/HistoryTransfer.h"

#include "engine/stores/HistoryRegist.h"
#include "engine/support/TextFileIO.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"

#include <charconv>
#include <limits>

namespace {

// The failure of a Lock that answered false: the calling thread holds the lock when only the
// files could not be opened.
HistoryFailure FailedLock(CHistoryRegist& history) {
    // This reads whether the thread holds the lock before UnlockAfterReading runs, since unlocking
    // would change the answer.
    const HistoryFailure failure =
        history.IsLockedByCallingThread() ? HistoryFailure::Open : HistoryFailure::Lock;
    history.UnlockAfterReading();
    return failure;
}

} // namespace

std::uint32_t ParseHistoryCount(const CString& field) {
    const std::string_view text = field.view();
    size_t digits = 0;
    bool negative = false;
    // The sign is handled here because from_chars into an unsigned type takes neither "+" nor "-".
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        digits = 1;
    }
    std::uint64_t value = 0;
    // The leading digits count, as the C library reads a number; what follows them is ignored.
    const std::from_chars_result read =
        std::from_chars(text.data() + digits, text.data() + text.size(), value);
    // Examples: "+12abc" gives 12, "-0" gives 0, "4294967296" gives 0, and an empty field gives 0
    // because from_chars finds no digits.
    if (read.ec != std::errc() || value > std::numeric_limits<std::uint32_t>::max() ||
        (negative && value != 0)) {
        return 0;
    }
    return static_cast<std::uint32_t>(value);
}

std::vector<HistoryImportLine> ParseHistoryImport(const CString& text) {
    std::vector<HistoryImportLine> lines;
    int lineStart = 0;
    while (lineStart >= 0) {
        const CString line = text.Tokenize("\r\n", lineStart);
        // Tokenize gives -1 once no line is left, so that last empty token is not parsed.
        if (lineStart < 0) {
            break;
        }
        int fieldStart = 0;
        CString fields[3];
        for (CString& field : fields) {
            field = line.Tokenize("\t", fieldStart);
            // Fields after the last one found stay empty and count as 0. "word\t5" gives {word, 5,
            // 0}.
            if (fieldStart < 0) {
                break;
            }
            field.Trim();
        }
        if (fields[0].IsEmpty() || fields[0].Find('[') >= 0) {
            continue;
        }
        lines.push_back({fields[0], ParseHistoryCount(fields[1]), ParseHistoryCount(fields[2])});
    }
    return lines;
}

CString FormatHistoryExport(const std::vector<std::unique_ptr<CHistoryWordEntry>>& words) {
    // The header's words contain "[", so importing an exported file skips its header.
    CString text = Cp936Text("[单词]\t[历史总次数]\t[历史文件次数]\r\n");
    for (const auto& entry : words) {
        text += entry->m_strWord;
        text.AppendFormat("\t%u\t%u\r\n", entry->m_nTotal, entry->m_nFiles);
    }
    return text;
}

HistoryFailure EmptyHistory(CHistoryRegist& history) {
    if (!history.Lock()) {
        return FailedLock(history);
    }
    const bool cleared = history.Clear();
    // Unlock runs even when Clear failed, so the lock is always given back. Either failure is
    // reported as Write.
    const bool flushed = history.Unlock();
    return cleared && flushed ? HistoryFailure::None : HistoryFailure::Write;
}

HistoryFailure ExportHistory(CHistoryRegist& history, const CString& path) {
    if (!history.Lock()) {
        return FailedLock(history);
    }
    const bool read = history.LoadWords();
    // The text is built and the words are dropped while the lock is held. The file is written only
    // after unlocking.
    const CTextFileIO file(read ? FormatHistoryExport(history.m_words) : CString());
    history.m_words.clear();
    history.UnlockAfterReading();
    if (!read) {
        return HistoryFailure::Read;
    }
    return file.WriteFile(path).IsOk() ? HistoryFailure::None : HistoryFailure::WriteFile;
}

HistoryFailure ImportIntoHistory(CHistoryRegist& history,
                                 const std::vector<HistoryImportLine>& lines, bool emptyFirst) {
    if (!history.Lock()) {
        return FailedLock(history);
    }
    // Without emptyFirst, Clear is never called. The loop ends at the first AddCounts that fails.
    bool stored = !emptyFirst || history.Clear();
    for (size_t i = 0; stored && i < lines.size(); ++i) {
        stored = history.AddCounts(lines[i].word, lines[i].total, lines[i].files);
    }
    // Unlock always runs, even after a failure. Its result is folded into the same Write failure.
    const bool flushed = history.Unlock();
    return stored && flushed ? HistoryFailure::None : HistoryFailure::Write;
}

CString HistoryFailureText(HistoryFailure failure, const CString& historyName,
                           const CString& filePath, const CString& writeReason) {
    // Names are put in as they are, never read as a format.
    switch (failure) {
    // None falls through to an empty text.
    case HistoryFailure::None:
        break;
    case HistoryFailure::Lock:
        return Cp936Text("历史词频 ") + historyName + Cp936Text(" 正被其他程序使用,请稍后再试!");
    case HistoryFailure::Open:
        return Cp936Text("无法打开历史词频 ") + historyName + Cp936Text(" 的文件!");
    case HistoryFailure::Write:
        // An empty reason falls back to the shorter message.
        if (!writeReason.IsEmpty()) {
            return Cp936Text("写入历史词频 ") + historyName + Cp936Text(" 失败：") + writeReason;
        }
        return Cp936Text("写入历史词频 ") + historyName + Cp936Text(" 失败!");
    case HistoryFailure::Read:
        return Cp936Text("读取历史词频 ") + historyName + Cp936Text(" 失败!");
    case HistoryFailure::WriteFile:
        return Cp936Text("无法写入文件 ") + filePath + Cp936Text("!");
    case HistoryFailure::ReadFile:
        return Cp936Text("无法读取文件 ") + filePath + Cp936Text("!");
    }
    return {};
}
