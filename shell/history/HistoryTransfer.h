#pragma once

#include "platform/base/text/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class CHistoryRegist;
class CHistoryWordEntry;

// The word-frequency history's text files (export and import) and the three operations of the
// history settings that change or read a history's files under its lock. Texts are code page 936.

// One word of an import file with its two counts.
struct HistoryImportLine {
    CString word;
    std::uint32_t total = 0;
    std::uint32_t files = 0;

    bool operator==(const HistoryImportLine&) const = default;
};

// A count field: its leading decimal number, 0 when it has none or when the number lies outside
// 0 to 4294967295 (a sign in front counts; "-3" is 0).
std::uint32_t ParseHistoryCount(const CString& field);

// The words of an import file in file order. Lines end at "\r" or "\n" (empty lines are skipped);
// fields are separated by runs of tabs (leading tabs skipped) and trimmed of white space. The
// first field is the word: an empty word, or one containing "[" (the export's header line), makes
// no entry; then the total and the files (0 when missing); further fields are ignored.
std::vector<HistoryImportLine> ParseHistoryImport(const CString& text);

// The export file of a history's words: the header line, then "word\ttotal\tfiles" per word, each
// line ending in "\r\n", counts unsigned.
CString FormatHistoryExport(const std::vector<std::unique_ptr<CHistoryWordEntry>>& words);

// Why an operation on a history failed.
enum class HistoryFailure {
    None,
    Lock,      // the history's lock could not be had (another program or thread holds it)
    Open,      // the lock was held, but the files could not be opened
    Write,     // a write failed
    Read,      // the words could not be read
    WriteFile, // the export file could not be written
    ReadFile,  // the import file could not be read
};

// Each takes the history's lock on the calling thread and gives it back whatever the lock
// answered.
// Empties the history's two files.
HistoryFailure EmptyHistory(CHistoryRegist& history);
// Writes every word of the history with its counts to path; no file is written when the words
// cannot be read.
HistoryFailure ExportHistory(CHistoryRegist& history, const CString& path);
// Empties the history first when asked, then adds every line's counts in order, all under one
// lock. Stops at the first failure.
HistoryFailure ImportIntoHistory(CHistoryRegist& history,
                                 const std::vector<HistoryImportLine>& lines, bool emptyFirst);

// The message for a failure, naming the history (or, for the file failures, the file); empty for
// None. A failed write says its reason when one is given (the history's LastWriteFailure in
// words). Shown with the caption "错误" and an error icon.
CString HistoryFailureText(HistoryFailure failure, const CString& historyName,
                           const CString& filePath, const CString& writeReason = {});
