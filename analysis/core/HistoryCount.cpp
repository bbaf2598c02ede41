/*
 * Counts words into a history apart from any view. CollectDocumentWords runs the pipeline's word
 * cutting with a sink that discards all display calls. HistoryCountsOf turns a word list into
 * history counts. CountWordsIntoHistory wraps one file's words as a one-element batch for
 * CountTextsIntoHistory, which blanks paths that are not countable and passes the batch to
 * CDictManager::AddTextsToHistory. HistoryWriteFailureText builds the failure message from the
 * manager's last history failure.
 */
#include "analysis/core/HistoryCount.h"

#include "engine/manager/DictManager.h"
#include "platform/base/files/FailureReason.h"
#include "platform/base/text/Utf8Text.h"

#include <algorithm>

namespace {

// The counting reports nothing on the way.
class SilentSink : public AnalysisSink {
public:
    void SetTabCaption(int, const CString&) override {}
    void ShowPage(int, const WordRows&) override {}
    void SelectTab(int) override {}
};

} // namespace

void CollectDocumentWords(CDictManager& manager, const AnalysisOptions& options, CString text,
                          const std::function<bool()>& stopped, WordList& words) {
    // The pipeline needs a sink; this one ignores tab captions, pages and tab selection.
    SilentSink sink;
    AnalysisInput input;
    input.options = options;
    // The stages used here poll no flag of their own.
    const CancelFlag notStopped{0};
    AnalysisPipeline pipeline(manager, std::move(input), sink, notStopped);
    // stopped() is polled once, before cutting; a stop that arrives during CutWords is not seen
    // here.
    if (!stopped()) {
        pipeline.CutWords(text, words);
    }
}

CString HistoryWriteFailureText(const CDictManager& manager, const CString& historyName) {
    CString reason = platform::FailureReasonText(manager.LastHistoryFailure());
    // An empty reason falls back to a fixed message.
    if (reason.IsEmpty()) {
        reason = Cp936Text("历史词频正被其他程序使用");
    }
    return Cp936Text("写入历史词频 ") + historyName + Cp936Text(" 失败: ") + reason;
}

bool IsCountablePath(const CString& path) {
    // The comparison ignores case, so "About:Blank" is also not countable.
    return !path.IsEmpty() && path.CompareNoCase("about:blank") != 0;
}

std::vector<HistoryWordCount> HistoryCountsOf(const WordList& words) {
    std::vector<HistoryWordCount> counts;
    counts.reserve(words.size());
    for (const CWordEntry* word : words) {
        if (!word->m_strWord.IsEmpty()) {
            // A negative m_nCount is clamped to 0 before the unsigned cast, so -3 is stored as 0.
            counts.emplace_back(word->m_strWord.view(),
                                static_cast<std::uint32_t>(std::max(word->m_nCount, 0)));
        }
    }
    return counts;
}

bool CountWordsIntoHistory(CDictManager& manager, CHistoryRegist* history, const CString& path,
                           const WordList& words) {
    // counts is local and TextToCount only points at words and counts, so both must outlive the
    // CountTextsIntoHistory call. begin answers true for the only text, and front() is its result.
    const std::vector<HistoryWordCount> counts = HistoryCountsOf(words);
    return CountTextsIntoHistory(manager, history, {{path, &words, &counts}},
                                 [](std::size_t) { return true; })
        .front();
}

std::vector<bool> CountTextsIntoHistory(CDictManager& manager, CHistoryRegist* history,
                                        const std::vector<TextToCount>& texts,
                                        const std::function<bool(std::size_t)>& begin) {
    std::vector<CDictManager::HistoryText> counted;
    for (const TextToCount& text : texts) {
        // A path that is not countable is passed as an empty string.
        counted.push_back({IsCountablePath(text.path) ? text.path : CString(), text.counts});
    }
    return manager.AddTextsToHistory(history, counted, begin);
}
