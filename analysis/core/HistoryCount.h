#pragma once

#include "analysis/core/AnalysisPipeline.h"
#include "engine/support/CancelFlag.h"
#include "platform/base/CString.h"

class CDictManager;
class CHistoryRegist;

// Counting texts into a word-frequency history, apart from any analysis on show.

// Stages 3 to 5 of the analysis over text: words and phrases cut out, contractions split when
// options.checkSingleQuote, repeats merged. words belongs to the caller; stop ends the stages.
void CollectDocumentWords(CDictManager& manager, const AnalysisOptions& options, CString text,
                          const CancelFlag& stop, WordList& words);

// True when path names a file that a history records as counted: not empty, not "about:blank".
bool IsCountablePath(const CString& path);

// Counts every word into history under its lock and records path as counted when
// IsCountablePath; false when nothing could be counted or stored.
bool CountWordsIntoHistory(CDictManager& manager, CHistoryRegist* history, const CString& path,
                           const WordList& words);
