/*
 * Hosts a tab widget with one word-list page per dictionary group plus a last "未识别" page, and runs
 * analysis, history counting, folder statistics and reading aloud for the source view above it.
 * StartAnalysis resets the pages, copies the options and text, and starts the pipeline on
 * m_worker; the pipeline reports through PostingSink, and a final posted call stores the word list
 * and clears m_bAnalysing. History counting runs under the statistics wait dialog, and folder
 * statistics run on the worker and write through LogSink. The flags m_bStop, m_bAnalysing,
 * m_bCounting and m_bReading are shared with those runs, and each run raises the runningAnalyses
 * counter when it starts and lowers it when it ends.
 */
#include "analysis/views/WordAnalyzerView.h"

#include "analysis/core/HistoryCount.h"
#include "analysis/core/SourceViewText.h"
#include "analysis/views/ExportSettingDialog.h"
#include "analysis/views/StatFileDoc.h"
#include "analysis/views/StatFileWaitDialog.h"
#include "dictui/DictWordEntryAddDialog.h"
#include "engine/config/DictGroup.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryListFile.h"
#include "engine/stores/HistoryRegist.h"
#include "engine/words/WordText.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "seams/AnalysisSource.h"
#include "seams/CommandIds.h"
#include "seams/SourceView.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace program_ids;

namespace {

// The tab widget's object name is the decimal text of this id.
constexpr int kTabControlId = 100;

// Hands the pipeline's reports to the view on its own thread; calls for a view that is gone are
// dropped.
class PostingSink : public AnalysisSink {
public:
    // One sink is built inside each worker run and lives only for that run; it keeps the view as a
    // raw pointer.
    explicit PostingSink(CWordAnalyzerView* view) : view_(view) {}

    // The caption is captured by value, so the posted call carries its own copy after this method
    // returns.
    void SetTabCaption(int tabIndex, const CString& caption) override {
        CWordAnalyzerView* view = view_;
        PostCall(view, [view, tabIndex, caption] { view->SetTabCaption(tabIndex, caption); });
    }
    // The rows are copied into the posted call; a tab index with no page (GetPageView gives null
    // for -1) shows nothing.
    void ShowPage(int tabIndex, const WordRows& rows) override {
        CWordAnalyzerView* view = view_;
        PostCall(view, [view, tabIndex, rows] {
            if (CWordListView* page = view->GetPageView(tabIndex)) {
                page->SetRows(rows);
                page->ShowPage();
            }
        });
    }
    void SelectTab(int tabIndex) override {
        CWordAnalyzerView* view = view_;
        PostCall(view, [view, tabIndex] { view->SelectTab(tabIndex); });
    }

private:
    CWordAnalyzerView* view_;
};

} // namespace

// The tabs sit at the bottom in document mode, and the zero-margin layout lets the tab widget fill
// the whole view.
CWordAnalyzerView::CWordAnalyzerView() : m_pTabs(new QTabWidget(this)) {
    m_pTabs->setObjectName(QString::number(kTabControlId));
    m_pTabs->setDocumentMode(true);
    m_pTabs->setTabPosition(QTabWidget::South);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pTabs);
}

// The stop flag is raised before JoinWorker; without it, the join would wait for a whole analysis
// to finish.
CWordAnalyzerView::~CWordAnalyzerView() {
    // The worker polls the flag between groups, dictionaries and records, releases the
    // dictionary it was searching and lowers the counter itself.
    m_bStop = 1;
    // A statistics run stops at its next file.
    if (m_bCounting && GetSourceKind() == SourceKind::StatisticsLog) {
        // Only a statistics run uses this dialog's state as its stop signal, so it is stopped only
        // while counting in a statistics-log source.
        if (CStatFileWaitDlg* wait = StatFileWaitDialog()) {
            wait->State().Stop();
        }
    }
    JoinWorker(m_worker);
    // Speech is stopped only if reading was started, and only while a manager is present.
    if (m_bReading && m_services.manager) {
        m_services.manager->StopSpeaking();
    }
}

// OnCreate builds its pages from m_services.groups, so services set after creation add no group
// pages; they also set the view's auto-find from the manager's AutoSearchSource option.
void CWordAnalyzerView::SetServices(Services services) {
    m_services = std::move(services);
    if (m_services.manager) {
        SetAutoFindSource(m_services.manager->Options().AutoSearchSource != 0);
    }
}

AnalysisSource* CWordAnalyzerView::GetAnalysisSource() const {
    SourceView* view = GetSourceView();
    return view != nullptr ? view->GetAnalysisSource() : nullptr;
}

bool CWordAnalyzerView::OnCreate(CCreateContext* context) {
    if (!CView::OnCreate(context)) {
        return false;
    }
    // The view joins its document after it is created; its pages join the same document now, so
    // that the document's commands reach them.
    CDocument* document = context != nullptr ? context->m_pCurrentDoc : nullptr;
    // Pages are added in group order, and the unknown page comes last; if AddTabPage fails it
    // gives -1, page.page is null, and every later loop skips that group.
    for (const CDictGroup* group : m_services.groups) {
        GroupPage page;
        page.name = group->m_strName;
        page.dictNames = group->m_dictNames;
        page.tabIndex = AddTabPage(page.name, document);
        page.page = GetPageView(page.tabIndex);
        m_groups.push_back(std::move(page));
    }
    m_nUnknownTab = AddTabPage(Cp936Text("未识别"), document);
    m_pUnknownPage = GetPageView(m_nUnknownTab);
    // Moves the keyboard focus into the list of whichever page becomes current.
    connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (CWordListView* page = GetPageView(index)) {
            page->GetListCtrl()->setFocus();
        }
    });
    return true;
}

// Gives the new tab's index, or -1 after deleting a page whose Create failed; the page's size
// comes from the manager's PageNum option when a manager is set.
int CWordAnalyzerView::AddTabPage(const CString& name, CDocument* document) {
    auto* page = new CWordListView;
    CCreateContext context;
    context.m_viewClass = "CWordListView";
    context.m_pCurrentDoc = document;
    if (!page->Create(m_pTabs, &context)) {
        delete page;
        return -1;
    }
    page->SetHost(this);
    page->SetPageName(name);
    if (m_services.manager) {
        page->SetPageSize(m_services.manager->Options().PageNum);
    }
    return m_pTabs->addTab(page, ToQString(name));
}

// A negative index gives null; QTabWidget::widget also gives null for an index past the end, so
// any int is a valid argument.
CWordListView* CWordAnalyzerView::GetPageView(int index) const {
    return index < 0 ? nullptr : qobject_cast<CWordListView*>(m_pTabs->widget(index));
}

int CWordAnalyzerView::GetTabCount() const {
    return m_pTabs->count();
}

// Out-of-range indexes are ignored, so posted calls that carry -1 for a page-less group do
// nothing.
void CWordAnalyzerView::SelectTab(int index) {
    if (index >= 0 && index < m_pTabs->count()) {
        m_pTabs->setCurrentIndex(index);
    }
}

int CWordAnalyzerView::GetSelectedTab() const {
    return m_pTabs->currentIndex();
}

void CWordAnalyzerView::SetTabCaption(int index, const CString& caption) {
    if (index >= 0 && index < m_pTabs->count()) {
        m_pTabs->setTabText(index, ToQString(caption));
    }
}

// Gives false and leaves text as it was for an index outside the tabs.
bool CWordAnalyzerView::GetTabMenuItemText(int index, CString& text) const {
    if (index < 0 || index >= m_pTabs->count()) {
        return false;
    }
    text = FromQString(m_pTabs->tabText(index));
    return true;
}

// Empties every page, marks its caption as waiting, and drops the last run's word list, so m_words
// is empty until the next run ends.
void CWordAnalyzerView::ResetPages() {
    for (const GroupPage& group : m_groups) {
        if (group.page) {
            group.page->ResetRows();
            SetTabCaption(group.tabIndex, group.name + Cp936Text("(等待解析)"));
        }
    }
    if (m_pUnknownPage) {
        m_pUnknownPage->ResetRows();
        SetTabCaption(m_nUnknownTab, Cp936Text("未识别（等待解析）"));
    }
    m_words.clear();
}

// Prefers the manager's default history and only then asks through selectHistory; can give null.
// The manager must be set.
CHistoryRegist* CWordAnalyzerView::ChooseHistory() {
    if (CHistoryRegist* history = m_services.manager->GetDefaultHistory()) {
        return history;
    }
    return m_services.selectHistory ? m_services.selectHistory() : nullptr;
}

// Does nothing without a manager or source, or while a run is already going; a nonzero selection
// analyses only the selected text.
void CWordAnalyzerView::StartAnalysis(int selection) {
    AnalysisSource* source = GetAnalysisSource();
    if (!m_services.manager || !source || m_bAnalysing) {
        return;
    }
    ResetPages();
    m_bStop = 0;
    if (m_services.runningAnalyses) {
        ++*m_services.runningAnalyses;
    }
    const CDictOptions& options = m_services.manager->Options();
    AnalysisInput input;
    input.options.autoSwitch = options.AutoSwitch != 0;
    input.options.ignoreUpperCase = options.IgnoreUpperCase != 0;
    input.options.intelligentize = options.Intelligentize != 0;
    input.options.mergeBaseWord = options.MergeBaseWord != 0;
    input.options.checkHyphen = options.CheckHyphen != 0;
    input.options.checkSingleQuote = options.CheckSingleQuote != 0;
    input.options.historyAutoUpdate = options.HistoryAutoUpdate != 0;
    input.options.checkHistory = options.CheckHistory != 0;
    for (const GroupPage& group : m_groups) {
        // A group without a page passes -1 as its tab, so the pipeline's reports for it fall on
        // SetTabCaption's and GetPageView's range checks.
        input.groups.push_back({group.name, group.dictNames, group.page ? group.tabIndex : -1});
    }
    input.unknownTabIndex = m_pUnknownPage ? m_nUnknownTab : -1;
    input.sourcePath = GetDocument() ? GetDocument()->GetPathName() : CString();
    m_bHistoryUpdated = false;
    // A history is picked only when checking and auto-updating are both on and the document's path
    // is countable; otherwise input.history stays unset.
    if (input.options.checkHistory && input.options.historyAutoUpdate &&
        IsCountablePath(input.sourcePath)) {
        input.history = ChooseHistory();
    }
    m_strHistoryName = input.history ? input.history->m_strName : CString();

    CString text = selection != 0 ? source->GetSelectedText() : GetSourceText();
    // One shared, read-only spelling set is handed to every page, so the pages do not each keep a
    // copy.
    const auto spellings =
        std::make_shared<const platform::WordSpellings>(source->SpellingsWithMarks(selection != 0));
    for (const GroupPage& group : m_groups) {
        if (group.page) {
            group.page->SetSpellings(spellings);
        }
    }
    if (m_pUnknownPage) {
        m_pUnknownPage->SetSpellings(spellings);
    }
    source->PrepareAnalysisRange(selection != 0);
    m_bAnalysing = true;

    // The worker gets raw pointers and copies; the view outlives the run because its destructor
    // stops and joins m_worker.
    CWordAnalyzerView* view = this;
    CDictManager* manager = m_services.manager;
    std::atomic<int>* counter = m_services.runningAnalyses;
    const CancelFlag* stop = &m_bStop;
    m_worker.Start(
        [view, manager, counter, stop, input = std::move(input), text = std::move(text)]() mutable {
            PostingSink sink(view);
            AnalysisPipeline pipeline(*manager, std::move(input), sink, *stop);
            pipeline.AnalyseText(std::move(text));
            // The words move into a shared_ptr so the copyable posted call can carry them to the
            // GUI thread without copying the list.
            auto words = std::make_shared<WordList>(std::move(pipeline.Words()));
            const bool updated = pipeline.HistoryUpdated();
            PostCall(view, [view, words, updated] {
                view->m_words = std::move(*words);
                view->m_bHistoryUpdated = updated;
                view->m_bAnalysing = false;
                if (AnalyzerFrame* frame = view->GetFrame()) {
                    frame->OnAnalysisEnded();
                }
            });
            // The counter is lowered after the end call is posted, so it can reach zero before the
            // GUI thread has applied the results.
            if (counter) {
                --*counter;
            }
        });
}

// The first group whose page holds the word wins and the unknown page is searched last; with no
// match, the selection stays as it was.
void CWordAnalyzerView::FindWordInLists(const CString& word) {
    for (const GroupPage& group : m_groups) {
        if (!group.page) {
            continue;
        }
        const int row = group.page->FindRow(word);
        if (row >= 0) {
            SelectTab(group.tabIndex);
            group.page->SelectRow(row);
            return;
        }
    }
    if (m_pUnknownPage) {
        const int row = m_pUnknownPage->FindRow(word);
        if (row >= 0) {
            SelectTab(m_nUnknownTab);
            m_pUnknownPage->SelectRow(row);
        }
    }
}

void CWordAnalyzerView::FindInSource(const CString& word) {
    if (AnalysisSource* source = GetAnalysisSource()) {
        source->FindInSource(word);
    }
}

void CWordAnalyzerView::FindNextInSource(const CString& word) {
    if (AnalysisSource* source = GetAnalysisSource()) {
        source->FindNextInSource(word);
    }
}

bool CWordAnalyzerView::IsRemarking() const {
    return m_services.remarking != nullptr && *m_services.remarking;
}

CRemarkWaitDlg* CWordAnalyzerView::RemarkWaitDialog() const {
    return m_services.remarkWaitDialog ? m_services.remarkWaitDialog() : nullptr;
}

// The two remark commands need every remark service; export is always offered; any other command
// goes to AnalyzerPane.
bool CWordAnalyzerView::Offers(UINT command) const {
    switch (command) {
    case ID_REMARK_ALL:       // annotate the whole text
    case ID_REMARK_SELECTION: // annotate the selection
        return GetAnalysisSource() != nullptr && m_services.manager != nullptr &&
               m_services.remarking != nullptr && m_services.remarkGroups != nullptr &&
               RemarkWaitDialog() != nullptr;
    case ID_DELETE_REMARKS: // the upper view removes its remarks
        return GetSourceView() != nullptr;
    case ID_ADD_TO_HISTORY: // count into the history
        return CanAddToHistory();
    case ID_EXPORT_ALL:      // export every page
    case ID_EXPORT_SELECTED: // export the ticked words
        return true;
    default:
        return AnalyzerPane::Offers(command);
    }
}

CStatFileWaitDlg* CWordAnalyzerView::StatFileWaitDialog() const {
    return m_services.statFileWaitDialog ? m_services.statFileWaitDialog() : nullptr;
}

// Counting is refused while the statistics dialog runs modally or while this view is counting or
// analysing.
bool CWordAnalyzerView::CanAddToHistory() const {
    const CStatFileWaitDlg* wait = StatFileWaitDialog();
    return GetAnalysisSource() != nullptr && m_services.manager != nullptr && wait != nullptr &&
           !wait->IsRunningModal() && !m_bCounting && !m_bAnalysing;
}

void CWordAnalyzerView::OnAddToHistory() {
    if (!CanAddToHistory()) {
        return;
    }
    CDictManager& manager = *m_services.manager;
    const CString path = GetDocument() ? GetDocument()->GetPathName() : CString();
    const auto ask = [this](const CString& question) {
        return UiServices::Current().MessageBox(this, question, Cp936Text("提示"),
                                                MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    // Asks before counting again a document already counted in this view, except for web pages,
    // which are counted again without asking.
    if (m_bHistoryUpdated && GetSourceKind() != SourceKind::WebPage &&
        !ask(Cp936Text("本文档已经统计过.是否再次执行统计？"))) {
        return;
    }
    if (IsCountablePath(path) && manager.HistoryListFile() &&
        manager.HistoryListFile()->Contains(path)) {
        if (!ask(Cp936Text("文件:") + path +
                 Cp936Text(".\r\n历史词频中已经包含该文件的统计信息.是否要再次添加？"))) {
            return;
        }
    }
    // Reuses the history of the last analysis if the manager still finds it by name; otherwise it
    // falls back to ChooseHistory.
    CHistoryRegist* history =
        m_strHistoryName.IsEmpty() ? nullptr : manager.FindHistory(m_strHistoryName);
    if (history == nullptr) {
        history = ChooseHistory();
    }
    if (history == nullptr) {
        UiServices::Current().MessageBox(this, Cp936Text("没有选择历史词频,本文档未统计."),
                                         Cp936Text("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_strHistoryName = history->m_strName;
    const AnalysisOptions options = CountingOptions();
    CString text = GetSourceText();
    CStatFileWaitDlg& wait = *StatFileWaitDialog();
    m_bCounting = true;
    if (m_services.runningAnalyses) {
        ++*m_services.runningAnalyses;
    }
    bool counted = false;
    // The counter and m_bCounting are restored after RunWithWorker returns, and counted is read
    // only after that.
    wait.setWindowModality(Qt::ApplicationModal);
    wait.RunWithWorker(
        [&] { counted = CountDocumentWords(wait, history, path, options, std::move(text)); });
    if (m_services.runningAnalyses) {
        --*m_services.runningAnalyses;
    }
    m_bCounting = false;
    if (counted) {
        m_bHistoryUpdated = true;
    } else if (!wait.State().IsStopped()) {
        ShowError(UiServices::Current(), this,
                  HistoryWriteFailureText(manager, history->m_strName));
    }
}

// Collects the words while polling the dialog's stop state, and counts them into the history only
// if no stop came; EndWork is called on every path.
bool CWordAnalyzerView::CountDocumentWords(CStatFileWaitDlg& wait, CHistoryRegist* history,
                                           const CString& path, const AnalysisOptions& options,
                                           CString text) {
    wait.SetText(Cp936Text("正在统计单词..."));
    // The run's own list: the pages' rows point into the analysis's list, which stays as it is.
    WordList words;
    CollectDocumentWords(
        *m_services.manager, options, std::move(text), [&wait] { return wait.State().IsStopped(); },
        words);
    const bool counted = !wait.State().IsStopped() &&
                         CountWordsIntoHistory(*m_services.manager, history, path, words);
    wait.EndWork();
    return counted;
}

// Only the hyphen and single-quote options come from the manager; every other option keeps its
// default.
AnalysisOptions CWordAnalyzerView::CountingOptions() const {
    AnalysisOptions options;
    options.checkHyphen = m_services.manager->Options().CheckHyphen != 0;
    options.checkSingleQuote = m_services.manager->Options().CheckSingleQuote != 0;
    return options;
}

namespace {

// Hands the statistics' log lines to the log view on its thread; lines for a view that is gone
// are dropped. The wait dialog takes its text from any thread.
class LogSink : public FolderStatisticsSink {
public:
    // The sink holds the wait dialog by reference, so the dialog must outlive the statistics run.
    LogSink(CStatFileEditView* log, CStatFileWaitDlg& wait) : log_(log), wait_(wait) {}

    void ClearLog() override {
        CStatFileEditView* log = log_;
        PostCall(log, [log] { log->ClearLog(); });
    }
    void AppendLog(const CString& line) override {
        CStatFileEditView* log = log_;
        PostCall(log, [log, line] { log->AppendLog(line); });
    }
    void SetWaitText(const CString& text) override { wait_.SetText(text); }

private:
    CStatFileEditView* log_;
    CStatFileWaitDlg& wait_;
};

} // namespace

void CWordAnalyzerView::StartFolderStatistics() {
    auto* log = dynamic_cast<CStatFileEditView*>(GetSourceView());
    CStatFileWaitDlg* wait = StatFileWaitDialog();
    if (wait == nullptr) {
        return;
    }
    const FolderStatisticsSettings settings = m_services.folderStatisticsSettings
                                                  ? m_services.folderStatisticsSettings()
                                                  : FolderStatisticsSettings{};
    CHistoryRegist* history =
        m_services.folderStatisticsHistory ? m_services.folderStatisticsHistory() : nullptr;
    // Without a folder or a history there is nothing to count: the wait dialog ends at once.
    if (GetSourceKind() != SourceKind::StatisticsLog || log == nullptr ||
        m_services.manager == nullptr || settings.folder.IsEmpty() || history == nullptr ||
        m_bCounting) {
        wait->EndWork();
        return;
    }
    // m_bCounting is cleared later by a posted call on the GUI thread; the counter is lowered on
    // the worker, and EndWork comes last.
    m_bCounting = true;
    if (m_services.runningAnalyses) {
        ++*m_services.runningAnalyses;
    }
    CWordAnalyzerView* view = this;
    CDictManager* manager = m_services.manager;
    std::atomic<int>* counter = m_services.runningAnalyses;
    m_worker.Start(
        [view, manager, counter, log, wait, options = CountingOptions(), settings, history] {
            LogSink sink(log, *wait);
            FolderStatistics(*manager, options, history, wait->State(), sink).Run(settings);
            PostCall(view, [view] { view->m_bCounting = false; });
            if (counter) {
                --*counter;
            }
            wait->EndWork();
        });
}

// Pages are gathered only when the export calls back, one per group and then the unknown page; a
// nonzero selectedOnly exports only ticked words.
void CWordAnalyzerView::ExportAllLists(int selectedOnly) {
    ExportWordLists(
        this,
        [this, selectedOnly] {
            std::vector<ExportPage> pages;
            for (const GroupPage& group : m_groups) {
                pages.push_back(group.page->GetExportPage(selectedOnly != 0));
            }
            if (m_pUnknownPage) {
                pages.push_back(m_pUnknownPage->GetExportPage(selectedOnly != 0));
            }
            return pages;
        },
        true);
}

// Both selection modes are gated on Offers(ID_REMARK_ALL), and nothing starts while a remark is
// already running.
void CWordAnalyzerView::RemarkSource(int selection) {
    // The upper view runs the settings, the wait dialog and its annotation itself.
    if (AnalysisSource* source = GetAnalysisSource();
        source != nullptr && Offers(ID_REMARK_ALL) && !IsRemarking()) {
        source->RemarkSource(selection);
    }
}

// The style dialog factory is called here just to see whether it yields a dialog.
bool CWordAnalyzerView::CanRemarkWords() const {
    return GetAnalysisSource() != nullptr && m_services.remarking != nullptr &&
           RemarkWaitDialog() != nullptr && m_services.remarkStyleDialog &&
           m_services.remarkStyleDialog() != nullptr;
}

bool CWordAnalyzerView::RemarkWords(const CString& groupName,
                                    const std::function<std::vector<CWordEntry*>()>& makeEntries) {
    if (!CanRemarkWords() || IsRemarking()) {
        return false;
    }
    // The upper view runs the style dialog, the wait dialog and its annotation itself.
    return GetAnalysisSource()->BatchRemarkWords(groupName, makeEntries);
}

CDictWordEntryAddDlg* CWordAnalyzerView::AddWordDialog() const {
    return m_services.addWordDialog ? m_services.addWordDialog() : nullptr;
}

// Gives false with no dialog; otherwise queues each entry in the given order before showing it.
bool CWordAnalyzerView::AddToDictionary(const std::vector<DictionaryQueueEntry>& entries) {
    CDictWordEntryAddDlg* dialog = AddWordDialog();
    if (dialog == nullptr) {
        return false;
    }
    for (const DictionaryQueueEntry& entry : entries) {
        dialog->QueueWord(entry.forms, entry.preferred, entry.explanation, entry.phonetic);
    }
    // A dialog that shows already keeps its word and shows the queued ones after it.
    dialog->show();
    dialog->activateWindow();
    dialog->setFocus();
    return true;
}

bool CWordAnalyzerView::CanAddToDictionary() const {
    return AddWordDialog() != nullptr;
}

CWordListWordEntryDlg* CWordAnalyzerView::WordEntryDialog() {
    return m_services.wordEntryDialog ? m_services.wordEntryDialog() : nullptr;
}

CString CWordAnalyzerView::GetSourceText() const {
    CString text;
    if (AnalysisSource* source = GetAnalysisSource()) {
        source->GetAllText(text);
    }
    return text;
}

CString CWordAnalyzerView::GetSourceSelectedText() {
    AnalysisSource* source = GetAnalysisSource();
    return source != nullptr ? source->GetSelectedText() : CString();
}

// Gives an empty string when there is no source or the selection offsets cannot be read; otherwise
// the paragraph around start..end of the whole text.
CString CWordAnalyzerView::GetCurrentParagraph() const {
    AnalysisSource* source = GetAnalysisSource();
    int start = -1;
    int end = -1;
    if (source == nullptr || !source->GetSelectionOffsets(start, end)) {
        return {};
    }
    return CurrentParagraph(GetSourceText(), start, end);
}

// Mode 1 reads the selection, mode 2 the current paragraph, and any other value the whole text;
// remarks are stripped first, so speech positions index into the stripped text.
void CWordAnalyzerView::ReadAloud(int mode) {
    AnalysisSource* source = GetAnalysisSource();
    if (!m_services.manager || !source) {
        return;
    }
    m_strReadText = mode == 1   ? GetSourceSelectedText()
                    : mode == 2 ? GetCurrentParagraph()
                                : GetSourceText();
    StripRemarks(m_strReadText);
    source->PrepareReadRange(mode);
    CWordAnalyzerView* view = this;
    // Speech events are posted to the GUI thread before they touch the view.
    m_services.manager->Speak(m_strReadText, [view](const platform::SpeechEvent& event) {
        PostCall(view, [view, event] { view->OnSpeechEvent(event); });
    });
    m_bReading = true;
}

// Events that arrive after reading stops are dropped. A word boundary at position 4 with length 5
// in "The quick fox" takes Mid(4, 5) = "quick" and finds its next match in the source.
void CWordAnalyzerView::OnSpeechEvent(const platform::SpeechEvent& event) {
    if (!m_bReading) {
        return;
    }
    if (event.type == platform::SpeechEventType::EndInputStream) {
        m_services.manager->StopSpeaking();
        m_bReading = false;
        m_strReadText.Empty();
    } else if (event.type == platform::SpeechEventType::WordBoundary) {
        FindNextInSource(m_strReadText.Mid(event.position, event.length));
    }
}

// Toggles between pause and resume from the manager's own paused state.
void CWordAnalyzerView::PauseResumeReading() {
    if (!m_services.manager) {
        return;
    }
    if (!m_services.manager->IsPaused()) {
        m_services.manager->PauseSpeaking();
    } else {
        m_services.manager->ResumeSpeaking();
    }
}

// Clears m_bReading so that speech events already posted are ignored.
void CWordAnalyzerView::StopReading() {
    if (m_services.manager) {
        m_services.manager->StopSpeaking();
    }
    m_bReading = false;
    m_strReadText.Empty();
}
