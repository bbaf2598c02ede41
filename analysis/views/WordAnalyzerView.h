#pragma once

#include "analysis/core/AnalysisPipeline.h"
#include "analysis/core/FolderStatistics.h"
#include "analysis/views/WordListView.h"
#include "engine/support/CancelFlag.h"
#include "platform/base/text/String.h"
#include "platform/speech/SpeechEvent.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/documents/View.h"
#include "seams/AnalyzerPane.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class AnalysisSource;
class CDictGroup;
class CDocument;
class CDictManager;
class CDictWordEntryAddDlg;
class CHistoryRegist;
class CRemarkSettingDialog;
class CRemarkWaitDlg;
class CStatFileWaitDlg;
class CWordListWordEntryDlg;
class QTabWidget;

// The lower pane of a document window: one word-list page per analysis group and the page
// "未识别" in a tab control. Starts and stops the word analysis on a worker thread, reads the text
// aloud following the spoken word in the source, and finds words in the pages or in the source.
//
// The worker touches no widget and no document: it gets the text and a copy of the options when
// the analysis starts, posts its results to this view, and lowers the running-analyses counter
// itself. Destroying the view sets the stop flag and joins the worker.
class CWordAnalyzerView : public CView, public WordListHost, public AnalyzerPane {
    Q_OBJECT

public:
    // What the view needs of the application and of its frame.
    struct Services {
        CDictManager* manager = nullptr;
        // The analysis groups, in the order of the option "AnalyseGroup".
        std::vector<CDictGroup*> groups;
        std::atomic<int>* runningAnalyses = nullptr;
        // The application's busy flag of annotation runs and its list of annotating groups.
        bool* remarking = nullptr;
        std::vector<CDictGroup*>* remarkGroups = nullptr;
        std::function<CRemarkWaitDlg*()> remarkWaitDialog;
        // The style dialog of "标注选中".
        std::function<CRemarkSettingDialog*()> remarkStyleDialog;
        std::function<CWordListWordEntryDlg*()> wordEntryDialog;
        // The application's add-to-dictionary dialog.
        std::function<CDictWordEntryAddDlg*()> addWordDialog;
        // The history picked when there is no default history; null when cancelled.
        std::function<CHistoryRegist*()> selectHistory;
        // The application's wait dialog of the word counts.
        std::function<CStatFileWaitDlg*()> statFileWaitDialog;
        // What the multi-file statistics count, and the history they count into.
        std::function<FolderStatisticsSettings()> folderStatisticsSettings;
        std::function<CHistoryRegist*()> folderStatisticsHistory;
    };

    CWordAnalyzerView();
    ~CWordAnalyzerView() override;

    void SetServices(Services services);
    // The text of the upper view, or null when it has none (a statistics log).
    AnalysisSource* GetAnalysisSource() const;

    // AnalyzerPane
    CView* GetView() override { return this; }
    int GetPageCount() const override { return GetTabCount(); }
    int GetCurrentPage() const override { return GetSelectedTab(); }
    void SelectPage(int index) override { SelectTab(index); }
    bool GetTabMenuItemText(int index, CString& text) const override;
    void StartAnalysis(int selection) override;
    void StopAnalysis() override { m_bStop = 1; }
    CString GetSourceSelectedText() override;
    void ReadAloud(int mode) override;
    void PauseResumeReading() override;
    void StopReading() override;
    void FindWordInLists(const CString& word) override;
    // Hands the annotation of the source to the upper view when it is offered and none runs.
    void RemarkSource(int selection) override;
    bool Offers(UINT command) const override;
    // Command 32860: counts the source's whole text into the history under the wait dialog,
    // after asking whether to count it again.
    void OnAddToHistory() override;
    // Whether 32860 can run now: a source, the wait dialog, and no analysis or count running.
    bool CanAddToHistory() const;
    // Exports every page, in tab order: all shown rows, or with selectedOnly the checked ones.
    void ExportAllLists(int selectedOnly) override;
    // In a statistics window: counts the chosen folder's files into the chosen history on a worker,
    // logging into the log view above, and ends the wait dialog when done. Returns at once.
    void StartFolderStatistics() override;

    bool IsAnalysing() const { return m_bAnalysing; }
    bool IsCounting() const { return m_bCounting; }
    bool IsHistoryUpdated() const { return m_bHistoryUpdated; }
    bool IsReading() const { return m_bReading; }
    void FindNextInSource(const CString& word);
    CString GetSourceText() const override;
    CString GetCurrentParagraph() const override;
    int GetTabCount() const;
    void SelectTab(int index);
    int GetSelectedTab() const;
    CWordListView* GetPageView(int index) const;
    CWordListView* GetUnknownPage() const { return m_pUnknownPage; }
    void SetTabCaption(int index, const CString& caption);
    const WordList& GetWords() const { return m_words; }

    // WordListHost
    bool AutoFindSourceEnabled() const override { return IsAutoFindSource(); }
    void FindInSource(const CString& word) override;
    bool IsRemarking() const override;
    CWordListWordEntryDlg* WordEntryDialog() override;
    bool CanRemarkWords() const override;
    bool RemarkWords(const CString& groupName,
                     const std::function<std::vector<CWordEntry*>()>& makeEntries) override;
    bool AddToDictionary(const std::vector<DictionaryQueueEntry>& entries) override;
    bool CanAddToDictionary() const override;
    CDictManager* GetDictManager() const override { return m_services.manager; }

protected:
    bool OnCreate(CCreateContext* context) override;

private:
    struct GroupPage {
        CString name;
        std::vector<CString> dictNames;
        CWordListView* page = nullptr;
        int tabIndex = -1;
    };

    int AddTabPage(const CString& name, CDocument* document);
    void ResetPages();
    CHistoryRegist* ChooseHistory();
    void OnSpeechEvent(const platform::SpeechEvent& event);
    CRemarkWaitDlg* RemarkWaitDialog() const;
    CStatFileWaitDlg* StatFileWaitDialog() const;
    // The run of 32860 on the worker: text and options taken on the GUI thread.
    bool CountDocumentWords(CStatFileWaitDlg& wait, CHistoryRegist* history, const CString& path,
                            const AnalysisOptions& options, CString text);
    // The options a count reads, taken on the GUI thread.
    AnalysisOptions CountingOptions() const;
    CDictWordEntryAddDlg* AddWordDialog() const;

    Services m_services;
    QTabWidget* m_pTabs;
    std::vector<GroupPage> m_groups;
    CWordListView* m_pUnknownPage = nullptr;
    int m_nUnknownTab = -1;
    WordList m_words;
    CancelFlag m_bStop{0};
    bool m_bAnalysing = false;
    bool m_bHistoryUpdated = false;
    // The name of the history chosen when the last analysis started or by 32860; empty when none
    // was. Kept by name: the histories are rebuilt when the user edits them.
    CString m_strHistoryName;
    bool m_bCounting = false;
    CString m_strReadText;
    bool m_bReading = false;
    WorkerThread m_worker;
};
