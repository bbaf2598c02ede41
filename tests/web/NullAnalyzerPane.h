#pragma once

#include "seams/AnalyzerPane.h"

namespace web_test {

// An analyser pane without pages, analysis, source text or reading: tests override what they
// watch.
class NullAnalyzerPane : public AnalyzerPane {
public:
    CView* GetView() override { return nullptr; }
    int GetPageCount() const override { return 0; }
    int GetCurrentPage() const override { return -1; }
    void SelectPage(int) override {}
    bool GetTabMenuItemText(int, CString& text) const override {
        text.Empty();
        return false;
    }
    void StartAnalysis(int) override {}
    void StopAnalysis() override {}
    CString GetSourceSelectedText() override { return {}; }
    void ReadAloud(int) override {}
    void PauseResumeReading() override {}
    void StopReading() override {}
    void FindWordInLists(const CString&) override {}
};

} // namespace web_test
