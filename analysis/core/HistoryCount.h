#pragma once

#include "analysis/core/AnalysisPipeline.h"
#include "engine/stores/HistoryRegist.h"
#include "platform/base/text/String.h"

#include <cstddef>
#include <functional>
#include <vector>

class CDictManager;
class CHistoryRegist;

// Counting texts into a word-frequency history, apart from any analysis on show.

// Stages 3 to 5 of the analysis over text in one pass (AnalysisPipeline::CutWords): words and
// phrases cut out, contractions split when options.checkSingleQuote, repeats merged. words
// belongs to the caller; nothing runs when stopped() answers true at the start, and a caller that
// sees it true afterwards drops the words.
void CollectDocumentWords(CDictManager& manager, const AnalysisOptions& options, CString text,
                          const std::function<bool()>& stopped, WordList& words);

// "写入历史词频 <name> 失败: <reason>": the message of a count that stored nothing, with the
// reason of the manager's LastHistoryFailure (or a lock not had).
CString HistoryWriteFailureText(const CDictManager& manager, const CString& historyName);

// True when path names a file that a history records as counted: not empty, not "about:blank".
bool IsCountablePath(const CString& path);

// Counts every word into history under its lock and records path as counted when
// IsCountablePath; false when nothing could be counted or stored.
bool CountWordsIntoHistory(CDictManager& manager, CHistoryRegist* history, const CString& path,
                           const WordList& words);

// The history counts of the words, empty ones passed over: made where the words were cut, so
// that the counting thread only looks them up. They point into words.
std::vector<HistoryWordCount> HistoryCountsOf(const WordList& words);

// A file's words to count into a history.
struct TextToCount {
    CString path;
    const WordList* words = nullptr;
    const std::vector<HistoryWordCount>* counts = nullptr; // HistoryCountsOf(*words)
};

// Counts the texts into history in order under one lock, then records the paths that
// IsCountablePath, all with one durable write once the counts are durable
// (CDictManager::AddTextsToHistory: begin(i) says before each text whether to count it now).
// Returns, for each text begun, whether it was counted and stored.
std::vector<bool> CountTextsIntoHistory(CDictManager& manager, CHistoryRegist* history,
                                        const std::vector<TextToCount>& texts,
                                        const std::function<bool(std::size_t)>& begin);
