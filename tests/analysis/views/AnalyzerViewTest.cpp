/*
 * Drives CWordAnalyzerView against a real CSourceRichEditView over the test installation's
 * dictionaries. The tests cover analysis filling pages and tab captions, looking up the caret
 * word, words with marks that code page 936 lacks, closing mid-analysis, reading aloud, the
 * current paragraph and counting into a history. The fixture collects the manager's groups;
 * subclasses add groups or a history before Build. Build creates the source, then an analyser
 * whose services point back at fixture members, and links the two both ways. Analysis, reading and
 * counting finish through the Qt event loop, and message boxes and dialogs are answered ahead of
 * time through ScriptedUiServices.
 */
#include "analysis/views/SourceRichEditView.h"
#include "analysis/views/StatFileWaitDialog.h"
#include "analysis/views/WordAnalyzerView.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/stores/HistoryListFile.h"
#include "engine/stores/HistoryRegist.h"
#include "engine/stores/UserDictFile.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "tests/analysis/AnalysisInstallation.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The child frame as the analyser sees it: counts the ends of analyses.
class FakeFrame : public AnalyzerFrame {
public:
    // Incremented once per finished analysis; the groups test expects 2 after its two passes.
    void OnAnalysisEnded() override { ++ended; }
    bool IsAnalysisStarted() const override { return false; }
    void OnAnalyseWords() override {}
    void OnRemarkAll() override {}
    void OnRemarkSelection() override {}

    int ended = 0;
};

// A source view above an analyser view over the analysis installation, without a frame.
class AnalyzerViewTest : public ::testing::Test {
protected:
    AnalyzerViewTest() {
        // The document is a fixture member rather than a heap object, so it must not delete itself
        // when its views go.
        document.m_bAutoDelete = false;
        for (const auto& group : installation.manager.Groups()) {
            groups.push_back(group.get());
        }
    }

    // A test may call this more than once, for example once per loop case; each call makes a fresh
    // source and analyser pair.
    void Build() {
        CSourceRichEditView::Services sourceServices;
        sourceServices.manager = &installation.manager;
        source = std::make_unique<CSourceRichEditView>();
        source->SetServices(sourceServices);
        ASSERT_TRUE(source->Create(nullptr, nullptr));
        CWordAnalyzerView::Services analyzerServices;
        analyzerServices.manager = &installation.manager;
        analyzerServices.groups = groups;
        analyzerServices.runningAnalyses = &running;
        analyzerServices.statFileWaitDialog = [this] { return &wait; };
        // Counts how often the analyser asks which history to use and answers with
        // selectedHistory, where null means none was chosen.
        analyzerServices.selectHistory = [this] {
            ++historyQuestions;
            return selectedHistory;
        };
        analyzer = std::make_unique<CWordAnalyzerView>();
        analyzer->SetServices(analyzerServices);
        CCreateContext context;
        // The analyser's document comes from this context; the history tests give it a path to
        // make the text count as saved.
        context.m_pCurrentDoc = &document;
        ASSERT_TRUE(analyzer->Create(nullptr, &context));
        analyzer->SetSource(SourceKind::Text, false, source.get(), &frame);
        source->SetAnalyzerPane(analyzer.get());
    }

    void WaitForAnalysis() {
        QElapsedTimer timer;
        timer.start();
        while (analyzer->IsAnalysing() && timer.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        ASSERT_FALSE(analyzer->IsAnalysing());
    }

    // Tab captions come back in code page 936 and are converted to UTF-8 so they can be compared
    // with the literals.
    std::string Caption(int tab) const {
        CString caption;
        analyzer->GetTabMenuItemText(tab, caption);
        return platform::Cp936ToUtf8(caption.view());
    }

    ScriptedUiServices services;
    AnalysisInstallation installation;
    std::vector<CDictGroup*> groups;
    std::atomic<int> running{0};
    FakeFrame frame;
    CStatFileWaitDlg wait;
    CHistoryRegist* selectedHistory = nullptr;
    int historyQuestions = 0;
    CDocument document;
    std::unique_ptr<CSourceRichEditView> source;
    std::unique_ptr<CWordAnalyzerView> analyzer;
};

class AnalyzerGroupsTest : public AnalyzerViewTest {
protected:
    // With these two groups the analyser has three tabs: one per group, plus the last one for
    // words that no group holds.
    AnalyzerGroupsTest() {
        for (const char* name : {"Basic", "Second"}) {
            auto group = std::make_unique<CDictGroup>();
            group->m_strName = name;
            group->m_dictNames.emplace_back(name);
            DictManagerTestAccess::Groups(installation.manager).push_back(std::move(group));
            groups.push_back(installation.manager.Groups().back().get());
        }
    }
};

TEST_F(AnalyzerGroupsTest, AnalysisFillsEveryPageAndCaption) {
    installation.manager.EditOptions().PageNum = 50;
    // Both settings run the same text. With AutoSwitch on, the analyser ends on the last tab; with
    // it off, it stays on the first.
    for (const bool autoSwitch : {false, true}) {
        installation.manager.EditOptions().AutoSwitch = autoSwitch;
        Build();
        ASSERT_EQ(analyzer->GetTabCount(), 3);
        EXPECT_EQ(Caption(2), "未识别");
        source->GetBuffer().loadPlainText("An apple and a banana, an apple tree.");
        analyzer->StartAnalysis(0);
        WaitForAnalysis();
        EXPECT_EQ(running.load(), 0);
        EXPECT_EQ(Caption(0), "Basic(2)");
        EXPECT_EQ(Caption(1), "Second(1)");
        EXPECT_EQ(Caption(2), "未识别(3)");
        EXPECT_EQ(analyzer->GetPageView(0)->GetListCtrl()->GetItemText(0, 0).str(), "apple");
        // Column 2 shows 2 for "apple", which occurs twice in the text.
        EXPECT_EQ(analyzer->GetPageView(0)->GetListCtrl()->GetItemText(0, 2).str(), "2");
        EXPECT_EQ(analyzer->GetSelectedTab(), autoSwitch ? 2 : 0);

        // The word at the caret is found in the lists.
        analyzer->SelectTab(2);
        // Offset 17 lies inside "banana". Looking up that word switches to tab 1, the "Second"
        // group.
        source->GetBuffer().setSelection(17, 17);
        source->OnFindInWordList();
        EXPECT_EQ(analyzer->GetSelectedTab(), 1);
        // Two words are never looked for.
        analyzer->SelectTab(2);
        // Offsets 3..12 select "apple and". A selection of two words is not looked up, so tab 2
        // stays selected.
        source->GetBuffer().setSelection(3, 12);
        source->OnFindInWordList();
        EXPECT_EQ(analyzer->GetSelectedTab(), 2);
    }
    EXPECT_EQ(frame.ended, 2);
}

// A word whose marks code page 936 lacks is counted and looked up without them, and listed and
// exported as it was first met in the text.
TEST_F(AnalyzerViewTest, TheListShowsAWordWithTheMarksItWasFirstMetWith) {
    // Each case lists three things: the words as the list shows them, the words as rows counted in
    // code page 936, and the export, which must match the shown words.
    const struct {
        const char* text; // UTF-8
        std::vector<std::string> shown;
        std::vector<std::string> counted;
    } cases[] = {
        {"Na\u00EFve Zo\u00EB and na\u00EFve-looking r\u00E9sum\u00E9, naive",
         {"Na\u00EFve", "Zo\u00EB", "and", "na\u00EFve-looking", "r\u00E9sum\u00E9"},
         {"Naive", "Zoe", "and", "naive-looking", "r\u00E9sum\u00E9"}},
        {"naive, then na\u00EFve", {"naive", "then"}, {"naive", "then"}},
    };
    // With CheckHyphen set, the expected lists keep each hyphenated word as one entry.
    installation.manager.EditOptions().CheckHyphen = 1;
    installation.manager.EditOptions().PageNum = 50;
    // In the second case the plain "naive" comes first, so the later marked spelling is folded
    // into it and never shown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Build();
        // The text is loaded as UTF-8 so that marks outside code page 936 reach the analyser.
        source->GetBuffer().loadPlainText(c.text, platform::TextEncoding::Utf8);
        analyzer->StartAnalysis(0);
        WaitForAnalysis();
        CWordListView* page = analyzer->GetUnknownPage();
        CListCtrl* list = page->GetListCtrl();
        std::vector<std::string> shown;
        std::vector<std::string> counted;
        std::vector<std::string> exported;
        for (int item = 0; item < list->GetItemCount(); ++item) {
            // Shown words are read from the widget, counted words from m_strWord in code page 936,
            // and exported words from UTF-16.
            shown.push_back(list->topLevelItem(item)->text(0).toStdString());
        }
        for (const CWordEntry* row : page->GetRows()) {
            counted.push_back(platform::Cp936ToUtf8(row->m_strWord.view()));
        }
        for (const ExportRow& row : page->GetExportPage(false).rows) {
            exported.push_back(platform::Utf16ToUtf8(row.word));
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(counted, c.counted);
        EXPECT_EQ(exported, c.shown);
    }
}

TEST_F(AnalyzerViewTest, ClosingMidAnalysisJoinsTheWorkerAndFreesTheDictionary) {
    CDictManager& manager = installation.manager;
    {
        // The dictionary holding "apple" is written inside a scope, so it is unlocked and closed
        // before ReloadDicts picks it up.
        CUserDictFile dict(&manager.Context());
        ASSERT_TRUE(dict.Create(installation.Path("User/"), "Mine", 2, 1, 1, 0, 2, ""));
        ASSERT_TRUE(dict.Lock());
        CDictWordEntry entry;
        entry.m_strWord = "apple";
        entry.m_strExplanation = "mine";
        bool existed = false;
        ASSERT_TRUE(dict.AddWord(entry, existed));
        ASSERT_TRUE(dict.Unlock(true));
    }
    manager.ReloadDicts();
    auto group = std::make_unique<CDictGroup>();
    group->m_strName = "Mine";
    group->m_dictNames.emplace_back("Mine");
    DictManagerTestAccess::Groups(manager).push_back(std::move(group));
    groups.push_back(manager.Groups().back().get());
    Build();

    // Another thread holds the dictionary mutex, so the search of "Mine" waits for it.
    std::atomic<bool> held{false};
    // The holder thread takes the dictionary mutex within 1 s, signals, then keeps it for 300 ms.
    std::thread holder([&] {
        ASSERT_EQ(manager.Context().dictMutex.Wait(1000), platform::WaitResult::Signaled);
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        manager.Context().dictMutex.Release();
    });
    // Spinning until the mutex is held makes sure the analysis starts while the search of "Mine"
    // must wait.
    while (!held) {
        std::this_thread::yield();
    }
    source->GetBuffer().loadPlainText("apple tree");
    analyzer->StartAnalysis(0);
    // The analyser is destroyed while its worker waits. The test then expects the running count
    // back at 0 and the mutex free for another thread within 1 s.
    analyzer.reset();
    holder.join();
    EXPECT_EQ(running.load(), 0);
    std::thread other([&] {
        EXPECT_EQ(manager.Context().dictMutex.Wait(1000), platform::WaitResult::Signaled);
        manager.Context().dictMutex.Release();
    });
    other.join();
}

TEST_F(AnalyzerViewTest, ReadsAloudWithoutRemarksSelectingEachSpokenWord) {
    Build();
    // Both paragraphs are read with mode 0, and the bracketed remark is not spoken: only the four
    // plain words are selected.
    source->GetBuffer().loadPlainText("One[remark] two\r\nlast words");
    std::vector<std::string> selected;
    QObject::connect(&source->GetBuffer(), &platform::RichTextBuffer::selectionChanged, [&] {
        const platform::TextRange range = source->GetBuffer().selection();
        // Only non-empty selections are recorded, so plain caret moves are ignored.
        if (range.end > range.start) {
            selected.push_back(source->GetBuffer().text(range.start, range.end).str());
        }
    });
    analyzer->ReadAloud(0);
    QElapsedTimer timer;
    timer.start();
    while (analyzer->IsReading() && timer.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_FALSE(analyzer->IsReading());
    EXPECT_EQ(selected, (std::vector<std::string>{"One", "two", "last", "words"}));
}

TEST_F(AnalyzerViewTest, CurrentParagraphRunsToTheEndOfAnUnbrokenLastParagraph) {
    Build();
    source->GetBuffer().loadPlainText("first line\r\nthe last paragraph");
    // "first line\r\n" is 12 characters, so offset 15 falls on the "l" of "last". The paragraph is
    // returned from the caret to its end, with no line break needed after it.
    source->GetBuffer().setSelection(15, 15);
    EXPECT_EQ(analyzer->GetCurrentParagraph().str(), "last paragraph");
    source->GetBuffer().setSelection(2, 2);
    // From offset 2 it runs to the end of the first line, and the CRLF is left out.
    EXPECT_EQ(analyzer->GetCurrentParagraph().str(), "rst line");
}

} // namespace

namespace {

// Command 32860 over the analysis installation with a history "Reading".
class AddToHistoryTest : public AnalyzerViewTest {
protected:
    AddToHistoryTest() {
        // Turning on CheckHistory and opening the history list lets counting go into the "Reading"
        // history created here.
        installation.manager.EditOptions().CheckHistory = 1;
        installation.manager.EditOptions().PageNum = 50;
        EXPECT_TRUE(installation.manager.OpenHistoryList());
        history = installation.manager.AddHistory("Reading", "", false, true);
        EXPECT_NE(history, nullptr);
    }

    // GetHistoryCounts fills a total and a file count, and only the total is returned.
    std::uint32_t Count(const char* word) {
        std::uint32_t total = 0;
        std::uint32_t files = 0;
        installation.manager.GetHistoryCounts(word, total, files);
        return total;
    }

    // The wait dialog may end before it waits.
    void Count() {
        // Registering the handler as optional means the test still passes when the dialog never
        // shows. The checks after the call expect counting and the running count to be finished
        // once OnAddToHistory returns.
        services.HandleDialogIfShown([](QDialog&) {});
        analyzer->OnAddToHistory();
        EXPECT_FALSE(analyzer->IsCounting());
        EXPECT_EQ(running.load(), 0);
    }

    CHistoryRegist* history = nullptr;
};

TEST_F(AddToHistoryTest, WithoutAHistoryTheUserIsAskedAndACancelCountsNothing) {
    Build();
    source->GetBuffer().loadPlainText("apple apple tree");
    // selectedHistory is null, so no history is chosen; the OK answers the resulting notice, and
    // nothing is counted.
    services.AnswerMessageBox(IDOK);
    analyzer->OnAddToHistory();
    EXPECT_EQ(historyQuestions, 1);
    ASSERT_EQ(services.messageBoxes.size(), 1U);
    EXPECT_EQ(Utf8(services.messageBoxes[0].caption), "提示");
    EXPECT_EQ(Count("apple"), 0U);
    EXPECT_FALSE(analyzer->IsHistoryUpdated());
}

// Twice on a saved text: first whether to count the document again, then whether to add the
// file again; both answered Yes, the text is counted twice.
TEST_F(AddToHistoryTest, TwiceOnASavedTextAsksBothQuestionsInOrder) {
    const CString path = installation.Path("story.txt");
    document.SetPathName(path, false);
    selectedHistory = history;
    Build();
    source->GetBuffer().loadPlainText("An apple and a banana, an apple tree.");
    // The first run asks nothing and counts "apple" twice, and it records the document's path in
    // the history list.
    Count();
    EXPECT_TRUE(services.messageBoxes.empty());
    EXPECT_EQ(Count("apple"), 2U);
    EXPECT_TRUE(installation.manager.HistoryListFile()->Contains(path));
    EXPECT_TRUE(analyzer->IsHistoryUpdated());

    // The two answers are used in order, one for each question. historyQuestions stays 1, so the
    // history chosen on the first run is reused.
    services.AnswerMessageBox(IDYES);
    services.AnswerMessageBox(IDYES);
    Count();
    ASSERT_EQ(services.messageBoxes.size(), 2U);
    EXPECT_EQ(Utf8(services.messageBoxes[0].text), "本文档已经统计过.是否再次执行统计？");
    EXPECT_EQ(Utf8(services.messageBoxes[1].text),
              "文件:" + Utf8(path) + ".\r\n历史词频中已经包含该文件的统计信息.是否要再次添加？");
    EXPECT_EQ(Count("apple"), 4U);
    EXPECT_EQ(historyQuestions, 1);

    // A single No to the first question ends the run, and the counts stay at 4.
    services.AnswerMessageBox(IDNO);
    Count();
    EXPECT_EQ(Count("apple"), 4U);
}

// An unsaved text is counted without a path; the pages keep showing the analysis.
TEST_F(AddToHistoryTest, AnUnsavedTextIsCountedAndThePagesKeepTheAnalysis) {
    Build();
    source->GetBuffer().loadPlainText("An apple and a banana, an apple tree.");
    // The text is analysed first so the page can be compared before and after counting.
    analyzer->StartAnalysis(0);
    WaitForAnalysis();
    const CString shown = analyzer->GetUnknownPage()->GetListCtrl()->GetItemText(0, 0);
    ASSERT_FALSE(shown.IsEmpty());
    selectedHistory = history;
    Count();
    EXPECT_EQ(Count("banana"), 1U);
    // No entry with an empty path is added for the unsaved text.
    EXPECT_FALSE(installation.manager.HistoryListFile()->Contains(""));
    EXPECT_EQ(analyzer->GetUnknownPage()->GetListCtrl()->GetItemText(0, 0), shown);
    const ExportPage page = analyzer->GetUnknownPage()->GetExportPage(false);
    ASSERT_FALSE(page.rows.empty());
    EXPECT_EQ(platform::Utf16ToCp936(page.rows.front().word), shown.str());
}

TEST_F(AddToHistoryTest, IsOfferedOnlyWhileNothingRuns) {
    Build();
    EXPECT_TRUE(analyzer->Offers(32860));
    // Reset begins a new run on the wait dialog. While the dialog is modal the command is not
    // offered, and EndWork lets DoModal return.
    wait.State().Reset();
    services.HandleDialog([this](QDialog&) {
        EXPECT_FALSE(analyzer->Offers(32860));
        wait.EndWork();
    });
    wait.DoModal();
    EXPECT_TRUE(analyzer->Offers(32860));
}

// Escape, the close box and the button all ask to stop; the dialog stays until the work ends.
TEST_F(AddToHistoryTest, TheWaitDialogCancelsAndStaysUntilTheWorkEnds) {
    // Way 0 is Escape through reject, way 1 is the close box, and way 2 is the button with id
    // IDOK.
    for (int way = 0; way < 3; ++way) {
        wait.State().Reset();
        services.HandleDialog([this, way](QDialog& dialog) {
            if (way == 0) {
                dialog.reject();
            } else if (way == 1) {
                dialog.close();
            } else {
                qobject_cast<QPushButton*>(GetDlgItem(&dialog, IDOK))->click();
            }
            // A stop is requested at once, but the dialog stays visible with its cancel text until
            // EndWork; DoModal then returns IDOK in every way.
            EXPECT_TRUE(wait.State().IsStopped());
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(Utf8(wait.GetText()), "正在取消操作...");
            wait.EndWork();
        });
        EXPECT_EQ(wait.DoModal(), IDOK);
    }
    // A run that ended before the dialog showed closes it at once.
    wait.State().Reset();
    // EndWork comes before DoModal here, so the handler fails the test if the dialog is ever
    // shown.
    wait.EndWork();
    services.HandleDialogIfShown([](QDialog&) { ADD_FAILURE() << "the dialog waited"; });
    EXPECT_EQ(wait.DoModal(), IDOK);
}

} // namespace
