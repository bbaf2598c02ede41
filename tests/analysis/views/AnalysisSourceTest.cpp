// The word analyser reaches the text above it only through AnalysisSource: a source that is
// neither the text view nor a web view is analysed, searched, read aloud and annotated alike.
#include "seams/AnalysisSource.h"

#include "analysis/views/WordAnalyzerView.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "remark/dialogs/RemarkSettingDialog.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "seams/CommandIds.h"
#include "seams/SourceView.h"
#include "tests/analysis/AnalysisInstallation.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <atomic>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace program_ids;

namespace {

// An upper view that records what the analyser asks of its text.
class RecordingSource : public SourceView, public AnalysisSource {
public:
    // Returning no view leaves the AnalysisSource below as the analyser's only way to the text.
    CView* GetView() override { return nullptr; }
    AnalysisSource* GetAnalysisSource() override { return this; }

    // Each override appends its name and argument to calls before answering, so tests can compare
    // the exact order of requests.
    bool GetAllText(CString& text) override {
        calls.push_back("GetAllText");
        text = wholeText;
        return true;
    }
    CString GetSelectedText() override {
        calls.push_back("GetSelectedText");
        // With the defaults this is Mid(3, 8 - 3), which gives "apple" from "An apple tree.".
        return wholeText.Mid(selectionStart, selectionEnd - selectionStart);
    }
    bool GetSelectionOffsets(int& start, int& end) override {
        calls.push_back("GetSelectionOffsets");
        start = selectionStart;
        end = selectionEnd;
        return true;
    }
    // Not recorded, so it never appears in the expected call lists.
    platform::WordSpellings SpellingsWithMarks(bool) override { return {}; }
    void PrepareAnalysisRange(bool selection) override {
        calls.push_back("PrepareAnalysisRange " + std::to_string(selection));
    }
    void FindInSource(const CString& word) override {
        calls.push_back("FindInSource " + word.str());
    }
    void PrepareReadRange(int mode) override {
        calls.push_back("PrepareReadRange " + std::to_string(mode));
    }
    void FindNextInSource(const CString& word) override {
        calls.push_back("FindNextInSource " + word.str());
    }
    void RemarkSource(int selection) override {
        calls.push_back("RemarkSource " + std::to_string(selection));
    }
    // makeEntries is called here so that the recorded line carries the entry count; the empty
    // vectors in the tests give "BatchRemarkWords G 0".
    bool BatchRemarkWords(const CString& groupText,
                          const std::function<std::vector<CWordEntry*>()>& makeEntries) override {
        calls.push_back("BatchRemarkWords " + groupText.str() + " " +
                        std::to_string(makeEntries().size()));
        return true;
    }

    // The CRLF splits the text into two paragraphs, and the selection 3..8 lies in the first.
    CString wholeText = "An apple tree.\r\nlast words";
    int selectionStart = 3;
    int selectionEnd = 8;
    std::vector<std::string> calls;
};

// A statistics log: an upper view without a text to analyse.
class LogOnlySource : public SourceView {
public:
    // Implements only SourceView, not AnalysisSource, so the analyser has no text to reach through
    // it.
    CView* GetView() override { return nullptr; }
};

// Ignores every frame notification and always reports that no analysis has started.
class NullFrame : public AnalyzerFrame {
public:
    void OnAnalysisEnded() override {}
    bool IsAnalysisStarted() const override { return false; }
    void OnAnalyseWords() override {}
    void OnRemarkAll() override {}
    void OnRemarkSelection() override {}
};

class AnalysisSourceTest : public ::testing::Test {
protected:
    // Adds a "Basic" group to the manager and gives the analyser only that group, so page 0 lists
    // the words Basic knows. It then binds the recording source as a text source with the null
    // frame.
    AnalysisSourceTest() {
        auto group = std::make_unique<CDictGroup>();
        group->m_strName = "Basic";
        group->m_dictNames.emplace_back("Basic");
        DictManagerTestAccess::Groups(installation.manager).push_back(std::move(group));
        CWordAnalyzerView::Services services;
        services.manager = &installation.manager;
        services.groups = {installation.manager.Groups().back().get()};
        services.runningAnalyses = &running;
        services.remarking = &remarking;
        services.remarkGroups = &remarkGroups;
        // The analyser gets the dialogs through callbacks that return the fixture's own members.
        services.remarkWaitDialog = [this] { return &wait; };
        services.remarkStyleDialog = [this] { return &style; };
        analyzer.SetServices(services);
        EXPECT_TRUE(analyzer.Create(nullptr, nullptr));
        analyzer.SetSource(SourceKind::Text, false, &source, &frame);
    }

    // Analysis and reading finish through Qt events, so this pumps the event loop in 10 ms slices
    // for up to 10 s. It returns the final state, so a timeout fails the caller's assertion.
    bool WaitUntil(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return done();
    }

    ScriptedUiServices services_;
    AnalysisInstallation installation;
    std::atomic<int> running{0};
    bool remarking = false;
    std::vector<CDictGroup*> remarkGroups;
    CRemarkWaitDlg wait;
    CRemarkSettingDialog style{&installation.manager};
    NullFrame frame;
    RecordingSource source;
    // Declared last, so it is destroyed first, while the source, the frame and the objects in its
    // services still exist.
    CWordAnalyzerView analyzer;
};

TEST_F(AnalysisSourceTest, TheSelectionIsAnalysedFoundAndReadThroughTheSource) {
    analyzer.StartAnalysis(1);
    ASSERT_TRUE(WaitUntil([&] { return !analyzer.IsAnalysing(); }));
    EXPECT_EQ(source.calls,
              (std::vector<std::string>{"GetSelectedText", "PrepareAnalysisRange 1"}));
    // FindRow gives a negative index for an absent word, and "tree" lies outside the selected
    // range.
    EXPECT_GE(analyzer.GetPageView(0)->FindRow("apple"), 0);
    EXPECT_LT(analyzer.GetPageView(0)->FindRow("tree"), 0);

    source.calls.clear();
    analyzer.FindInSource("apple");
    EXPECT_EQ(source.calls, (std::vector<std::string>{"FindInSource apple"}));

    // Reading from the selection on: the paragraph from the selection's offsets in the whole
    // text, then each spoken word found in the source.
    source.calls.clear();
    analyzer.ReadAloud(2);
    ASSERT_TRUE(WaitUntil([&] { return !analyzer.IsReading(); }));
    // Only "apple" and "tree" are spoken: reading starts at offset 3 in the first paragraph, so
    // "An" and the words after the CRLF are not read.
    EXPECT_EQ(source.calls,
              (std::vector<std::string>{"GetSelectionOffsets", "GetAllText", "PrepareReadRange 2",
                                        "FindNextInSource apple", "FindNextInSource tree"}));
}

TEST_F(AnalysisSourceTest, AnnotationIsHandedToTheSourceWhenOfferedAndNoneRuns) {
    EXPECT_TRUE(analyzer.Offers(ID_REMARK_ALL));
    analyzer.RemarkSource(1);
    EXPECT_TRUE(analyzer.RemarkWords("G", [] { return std::vector<CWordEntry*>{}; }));
    // While another annotation runs, both the source remark and the batch remark are refused, so
    // calls holds only the two entries from before.
    remarking = true;
    analyzer.RemarkSource(0);
    EXPECT_FALSE(analyzer.RemarkWords("G", [] { return std::vector<CWordEntry*>{}; }));
    EXPECT_EQ(source.calls, (std::vector<std::string>{"RemarkSource 1", "BatchRemarkWords G 0"}));
}

TEST_F(AnalysisSourceTest, AViewWithoutATextIsNeitherAnalysedNorAnnotated) {
    LogOnlySource log;
    // The same analyser is rebound to a source without AnalysisSource. Every text operation is
    // then a no-op, and the text queries come back empty.
    analyzer.SetSource(SourceKind::StatisticsLog, false, &log, &frame);
    EXPECT_FALSE(analyzer.Offers(ID_REMARK_ALL));
    EXPECT_FALSE(analyzer.CanRemarkWords());
    analyzer.StartAnalysis(0);
    EXPECT_FALSE(analyzer.IsAnalysing());
    EXPECT_TRUE(analyzer.GetSourceText().IsEmpty());
    EXPECT_TRUE(analyzer.GetCurrentParagraph().IsEmpty());
    analyzer.ReadAloud(0);
    EXPECT_FALSE(analyzer.IsReading());
}

} // namespace
