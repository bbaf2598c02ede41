#include "analysis/core/HistoryCount.h"

#include "engine/manager/DictManager.h"

#include <memory>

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
    return CountTextsIntoHistory(manager, history, {{path, &words}},
                                 [](std::size_t) { return true; })
        .front();
}

std::vector<bool> CountTextsIntoHistory(CDictManager& manager, CHistoryRegist* history,
                                        const std::vector<TextToCount>& texts,
                                        const std::function<bool(std::size_t)>& begin) {
    // The arrays only point at the words; they own none of them.
    std::vector<std::unique_ptr<CObArray>> lists;
    std::vector<CDictManager::HistoryText> counted;
    for (const TextToCount& text : texts) {
        auto& list = lists.emplace_back(std::make_unique<CObArray>(&CWordEntry::runtimeClass));
        for (CWordEntry* word : *text.words) {
            list->Add(word);
        }
        counted.push_back({IsCountablePath(text.path) ? text.path : CString(), list.get()});
    }
    return manager.AddTextsToHistory(history, counted, begin);
}
