#include "analysis/core/HistoryCount.h"

#include "engine/manager/DictManager.h"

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
    SilentSink sink;
    AnalysisInput input;
    input.options = options;
    // The stages used here poll no flag of their own.
    const CancelFlag notStopped{0};
    AnalysisPipeline pipeline(manager, std::move(input), sink, notStopped);
    if (!stopped()) {
        pipeline.CutWords(text, words);
    }
}

bool IsCountablePath(const CString& path) {
    return !path.IsEmpty() && path.CompareNoCase("about:blank") != 0;
}

bool CountWordsIntoHistory(CDictManager& manager, CHistoryRegist* history, const CString& path,
                           const WordList& words) {
    CObArray list(&CWordEntry::runtimeClass);
    for (const auto& word : words) {
        list.Add(word);
    }
    const bool counted =
        manager.AddWordsToHistory(history, IsCountablePath(path) ? path : CString(), list);
    list.RemoveAll();
    return counted;
}
