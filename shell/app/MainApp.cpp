/*
 * Runs the main program as the application object. The constructor derives every
 * installation-relative path, loads the address history and routes command ids to handlers.
 * InitInstance keeps one instance per user, prepares the dictionary manager, builds the document
 * templates, dialogs and main frame, shows the frame and opens what the command line asked for.
 * The first idle period after the window shows then queues FinishStart, which loads the web module
 * and shows the splash screen. The destructor reverses this: it joins the workers, then removes
 * the windows and documents, then the dialogs. A single global pointer hands the object to the
 * rest of the program.
 */
#include "shell/app/MainApp.h"

#include "dictui/DictBrowseDialog.h"
#include "dictui/DictWordEntryAddDialog.h"
#include "dictui/SelectDictDialog.h"
#include "engine/stores/UserDictFile.h"
#include "engine/support/FontInstaller.h"
#include "engine/support/TextFileIO.h"
#include "platform/base/files/Path.h"
#include "platform/base/process/RuntimeDir.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/richedit/DocumentDisposal.h"
#include "platform/ui/app/CommandLineInfo.h"
#include "platform/ui/app/SingleInstance.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/commands/CommandTables.h"
#include "platform/ui/dialogs/WaitDialog.h"
#include "platform/ui/documents/ClassRegistry.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/FrameworkText.h"
#include "platform/ui/text/ShownName.h"
#include "platform/ui/text/WidgetText.h"
#include "plugin/PluginSetup.h"
#include "seams/AnalyzerPane.h"
#include "seams/CommandIds.h"
#include "shell/app/InternetShortcut.h"
#include "shell/app/ShellResources.h"
#include "shell/app/StartUp.h"
#include "shell/app/WebModuleLoader.h"
#include "shell/collection/Collection.h"
#include "shell/collection/CollectionDialogs.h"
#include "shell/folders/PaneDocLib.h"
#include "shell/folders/TreeFileCtrl.h"
#include "shell/frames/ChildFrame.h"
#include "shell/frames/DocManagement.h"
#include "shell/frames/MainFrame.h"
#include "shell/history/HistoryDialogs.h"
#include "shell/history/HistorySettingDialog.h"
#include "shell/update/CheckUpdateDialog.h"
#include "suite/ProgramStart.h"
#include "suite/StartSequence.h"

#include <cstdio>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

using namespace program_ids;

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that object;
// GetMainApp returns null before and after.
CMainApp* theMainApp = nullptr;

// A name longer than the system's longest path cannot name a file.
constexpr int kMaxNameBytes = 4095;

// Looks up a string in the command tables as Cp936 text; ChooseFile uses it for its filters.
CString TableString(UINT id) {
    return Cp936Text(CommandTables::Instance().String(id));
}

// When getcwd fails, for a folder that was removed or a path longer than the buffer, names resolve
// against the root rather than failing.
CString CurrentFolder() {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) {
        return "/";
    }
    return platform::FromDiskPath(buffer);
}

// The name made absolute against folder, unless it is an address or absolute already.
CString AbsoluteName(const CString& name, const CString& folder) {
    if (platform::IsAddress(name) || platform::IsAbsolutePath(name)) {
        return name;
    }
    return platform::JoinPath(folder, platform::NormalizeSeparators(name));
}

} // namespace

CMainApp* GetMainApp() {
    return theMainApp;
}

// Each folder is the installation folder plus a suffix. When that folder is empty every path
// becomes relative, e.g. the collection file becomes "User/collect.dat".
CMainApp::CMainApp(MainAppSettings settings)
    : CWinApp(Cp936Text("Quorin")), m_settings(std::move(settings)) {
    theMainApp = this;
    // Without a home folder the start reports the missing installation.
    if (!platform::GetInstallationFolder(m_strInstallationFolder).IsOk()) {
        m_strInstallationFolder.Empty();
    }
    m_strDictFolder = m_strInstallationFolder + "Dict/";
    m_strUserFolder = m_strInstallationFolder + "User/";
    m_strCollectFile = m_strUserFolder + "collect.dat";
    m_strMyReadingFolder = m_strInstallationFolder + "My Reading/";
    m_strUrlFile = m_strInstallationFolder + "url.dat";
    // Loaded before InitInstance knows whether this is the first instance; only the first one
    // writes it back in the destructor.
    m_urlHistory.Load(m_strUrlFile);

    // The two split commands repeat whichever new or open command was last used; see OnNewSplit
    // and OnOpenSplit.
    MapCommand(ID_NEW_TEXT, &CMainApp::OnNewText);
    MapCommand(ID_NEW_WEB_BROWSE, &CMainApp::OnNewWebBrowse);
    MapCommand(ID_NEW_WEB_EDIT, &CMainApp::OnNewWebEdit);
    MapCommand(ID_NEW_SPLIT, &CMainApp::OnNewSplit);
    MapCommand(ID_OPEN_TEXT, &CMainApp::OnOpenText);
    MapCommand(ID_OPEN_WEB_BROWSE, &CMainApp::OnOpenWebBrowse);
    MapCommand(ID_OPEN_WEB_EDIT, &CMainApp::OnOpenWebEdit);
    MapCommand(ID_OPEN_SPLIT, &CMainApp::OnOpenSplit);
    MapCommand(ID_FILE_PRINT_SETUP, &CMainApp::OnFilePrintSetup);
    MapCommand(ID_BROWSE_DICTIONARY, &CMainApp::OnBrowseDictionary);
    MapCommand(ID_BROWSE_COLLECTION, &CMainApp::OnBrowseCollection);
    MapCommand(ID_HISTORY_SETTINGS, &CMainApp::OnHistorySettings);
    MapCommand(ID_MULTI_FILE_STATISTICS, &CMainApp::OnMultiFileStatistics);
    // Enabled once both statistics dialogs are built, while no count holds the wait dialog.
    MapUpdate(ID_MULTI_FILE_STATISTICS, [this](CCmdUI* cmdUI) {
        cmdUI->Enable(DialogAs<CDialog>(m_pStatFileSettingDlg) != nullptr &&
                      DialogAs<CWaitDialog>(m_pStatFileWaitDlg) != nullptr && !IsCountingWords());
    });
    MapCommand(ID_APP_EXIT, &CMainApp::OnAppExit);
    // All four option commands call one handler with different page arguments.
    // ID_OPTIONS_FIRST_PAGE is the only one of them that gets no update handler from the loop
    // below.
    MapCommand(ID_OPTIONS, [this] { OnOptions(266); });
    MapCommand(ID_OPTIONS_FIRST_PAGE, [this] { OnOptions(0); });
    MapCommand(ID_DICT_MANAGEMENT, [this] { OnOptions(524); });
    MapCommand(ID_GROUP_MANAGEMENT, [this] { OnOptions(534); });
    for (UINT id : {ID_OPTIONS, ID_DICT_MANAGEMENT, ID_GROUP_MANAGEMENT}) {
        MapUpdate(id, &CMainApp::OnUpdateOptions);
    }
    MapCommand(ID_HELP_TOPICS, &CMainApp::OnHelp);
    MapCommand(ID_APP_ABOUT, &CMainApp::OnAppAbout);
    MapCommand(ID_DOWNLOAD_DICTIONARIES, &CMainApp::OnDownloadDictionaries);
    MapCommand(ID_FORUM, &CMainApp::OnForum);
    MapCommand(ID_CHECK_UPDATES, [this] { CheckForUpdates(true); });
    // The address bar's execute notification opens the typed address; see OnAddressBarExecute.
    MapNotify(CBN_EXECUTE, ID_ADDRESS_BAR, [this](const NMHDR& notify, LRESULT& result) {
        return OnAddressBarExecute(notify, result);
    });
}

CMainApp::~CMainApp() {
    // A running update check is aborted and waited for; its answer, if queued, goes unread.
    m_bUpdateAbort = true;
    JoinWorker(m_updateWorker);
    JoinWorker(m_phraseKeysWorker);
    // Every background task that uses m_dictManager or this object ends here, before any member it
    // could touch is destroyed.
    m_dictLoad.Wait();
    JoinWorker(m_programStartWorker);
    m_pUpdateReceiver.reset();
    // A second start, which ends at once, never writes url.dat.
    if (m_bFirstInstance) {
        m_urlHistory.Save(m_strUrlFile);
    }
    // The windows go while the manager and the dialogs they use still exist.
    delete GetMainFrameWnd();
    CloseAllDocuments(true);
    platform::FinishFreeingDocuments();
    // The dialogs go only after the windows and documents that use them are gone.
    m_pRemarkSettingDlg.reset();
    m_pRemarkWaitDlg.reset();
    m_pAddWordDlg.reset();
    m_pStatFileWaitDlg.reset();
    m_pSaveHtmlWaitDlg.reset();
    m_pRemarkNavigationDlg.reset();
    m_pWordRemarkSettingDlg.reset();
    m_pDialogWordRemark.reset();
    m_pStatFileSettingDlg.reset();
    m_pWordEntryDlg.reset();
    m_pStatTemplate.reset();
    m_pWebModule.reset();
    m_analyseGroups.clear();
    m_remarkGroups.clear();
    if (theMainApp == this) {
        theMainApp = nullptr;
    }
}

// Writes the message to stderr as UTF-8 and shows it in a box. The exit code becomes 1, and
// returning false lets callers end InitInstance with `return Fail(...)`.
bool CMainApp::Fail(const CString& message) {
    std::fprintf(stderr, "quorin: %s\n", platform::Cp936ToUtf8(message.view()).c_str());
    UiServices::Current().MessageBox(nullptr, message, {}, MB_OK | MB_ICONERROR);
    m_nExitCode = 1;
    return false;
}

bool CMainApp::InitInstance() {
    CCommandLineInfo info;
    ::ParseCommandLine(info, m_settings.arguments);

    // One instance per user: a second start hands its file or address to the first and ends.
    m_pInstance = std::make_unique<SingleInstance>(m_settings.programName);
    switch (m_pInstance->Acquire()) {
    case SingleInstance::Start::First:
        m_bFirstInstance = true;
        break;
    case SingleInstance::Start::Second:
        // A start whose request the first instance handled ends quietly with code 0; any other
        // answer becomes an error with code 1.
        if (!HandOver(*m_pInstance, info)) {
            return Fail(Cp936Text("Quorin已在运行，但没有接收这次启动的请求。"));
        }
        m_nExitCode = 0;
        return false;
    case SingleInstance::Start::Failed:
        return Fail(Cp936Text("无法启动: ") + FromQString(m_pInstance->ErrorString()));
    }

    // An empty string means the start can go on; anything else is the message to show.
    const CString failure =
        PrepareStart(m_dictManager, m_strInstallationFolder, m_settings.pluginLibrary);
    if (!failure.IsEmpty()) {
        return Fail(failure);
    }
    m_dictManager.LoadEnvironment(m_strInstallationFolder, "quorin.cfg", &m_log);
    // The user's histories are listed from the start, whatever "CheckHistory" says (it decides
    // whether their counts are used), and before any window exists: a load after the window
    // shows would replace the list under a history dialog or an analysis already holding one.
    m_dictManager.LoadHistories();
    m_dictManager.ParseGroupList(m_dictManager.Options().AnalyseGroup, m_analyseGroups);
    m_strStartFile = ResolveStartFile(m_dictManager.DefaultFile(), m_strInstallationFolder);
    // A folder that cannot be made is not reported here.
    EnsureFolder(m_strMyReadingFolder);
    EnsureFolder(GetFavoritesFolder());

    StartTraceLog(m_log, m_dictManager, m_strInstallationFolder);

    SetRegistryKey(Cp936Text("Harvo科技"));
    LoadStdProfileSettings(4);

    SetDocManager(std::make_unique<CMultiExtDocManager>());
    // The web template's view function runs at each open and reads m_bWebEditMode. That is why
    // every web-opening path sets the flag before calling OpenDocumentFile.
    auto* text = new CMainDocTemplate(
        IDR_TEXTTYPE,
        Cp936Text("\n文本文件\nRuvo Vedazuru\n文本文件(*.rtf,*.txt,*.srt,*.ssa,*.smi)\n"
                  ".rtf;.txt;.srt;.ssa;.smi;\nquorin.Document\nquorin Document"),
        "CWordAnalyzerDoc", [] { return std::vector<CString>{"CSourceRichEditView"}; });
    AddDocTemplate(text);
    m_pTextTemplate = text;
    auto* web = new CMainDocTemplate(
        IDR_WEBTYPE,
        Cp936Text("\n网页文件\nRuvo Vedazuru\n网页文件(*.htm,*.html,*.mht,*.mhtml)\n"
                  ".htm;.html;.mht;.mhtml;\nquorin.Document\nquorin Document"),
        "CMyHtmlEditDoc", [this] {
            return std::vector<CString>{
                CChildFrame::UpperViewClass("CMyHtmlEditDoc", m_bWebEditMode)};
        });
    AddDocTemplate(web);
    m_pWebTemplate = web;
    // Not passed to AddDocTemplate, so the document manager does not know it; only
    // OnMultiFileStatistics opens it.
    m_pStatTemplate = std::make_unique<CMainDocTemplate>(
        IDR_STATTYPE,
        Cp936Text("\n多文件统计历史词频\nRuvo Vedazuru\n文本文件(*.txt)\n.txt\nquorin.Document\n"
                  "quorin Document"),
        "CStatFileDoc", [] { return std::vector<CString>{"CStatFileEditView"}; });

    // The dialogs exist before the frame, since the frame's windows use them.
    MakeDialogs();

    RegisterShellResources();
    auto* frame = new CMainFrame(*this);
    m_pMainFrame = frame;
    SetMainWnd(frame);
    if (!frame->LoadFrame(IDR_MAINFRAME)) {
        return Fail(LoadFrameworkText(FrameworkText::CommandFailed));
    }
    // Before any page opens: page renderers read the fonts once, when they start.
    InstallPhoneticFont();
    // Shown before the documents open, so that the workspace activates them as they come.
    frame->show();
    ReportStartUpProblems();

    // With no file on the command line but a start file configured, the configured default page
    // opens first (when there is one). Then the start file is opened in place of a new empty
    // document.
    if (info.m_nShellCommand == CCommandLineInfo::FileNew && !m_strStartFile.IsEmpty()) {
        if (!m_dictManager.DefaultUrl().IsEmpty()) {
            OpenWebPage(m_dictManager.DefaultUrl());
        }
        info.m_nShellCommand = CCommandLineInfo::FileOpen;
        info.m_strFileName = m_strStartFile;
    }
    // A document that cannot be opened was reported; the program runs on with its window.
    ProcessShellCommand(info);

    // Set only after the command line is processed. The frame is looked up at each request, since
    // it may already be gone.
    m_pInstance->SetHandler([this](const CString& request) {
        if (CMainFrame* window = GetMainFrameWnd()) {
            window->OnOpenRequest(request);
        }
    });
    m_pInstance->SetWindow(frame);
    frame->StartTimers();
    return true;
}

void CMainApp::ReportStartUpProblems() {
    const CString message = LogStartUpReport(m_log, m_dictManager);
    if (!message.IsEmpty()) {
        UiServices::Current().MessageBox(GetMainFrameWnd(), message, Cp936Text("提示"),
                                         MB_OK | MB_ICONWARNING);
    }
}

// Only an open command sends a name. It is made absolute here because the first instance resolves
// names against its own current folder, not this one's. Any other command sends an empty request.
bool CMainApp::HandOver(SingleInstance& instance, const CCommandLineInfo& info) {
    CString request;
    if (info.m_nShellCommand == CCommandLineInfo::FileOpen) {
        request = AbsoluteName(UnquoteName(info.m_strFileName), CurrentFolder());
    }
    return instance.SendRequest(request, m_settings.handOverTimeoutMs) ==
           SingleInstance::Answer::Handled;
}

// A class the registry cannot make leaves its member empty. Every user reaches the dialogs through
// DialogAs and checks for null. Two members get separate instances of CRemarkSettingDialog.
void CMainApp::MakeDialogs() {
    UiClassRegistry& registry = UiClassRegistry::Instance();
    const auto make = [&registry](std::unique_ptr<QDialog>& dialog, const char* className) {
        if (QDialog* made = registry.CreateDialog(className)) {
            dialog = std::unique_ptr<QDialog>(made);
        }
    };
    make(m_pRemarkSettingDlg, "CRemarkSettingDialog");
    make(m_pRemarkWaitDlg, "CRemarkWaitDlg");
    make(m_pAddWordDlg, "CDictWordEntryAddDlg");
    // The open documents' word lists were made before the word was added; say when it shows.
    if (auto* addWord = DialogAs<CDictWordEntryAddDlg>(m_pAddWordDlg)) {
        QObject::connect(addWord, &CDictWordEntryAddDlg::wordsStored, addWord, [this] {
            if (CMDIFrameWnd* frame = GetMainFrame()) {
                frame->statusBar()->showMessage(
                    QStringLiteral("已添加到词典；重新分析后显示在单词列表中。"));
            }
        });
    }
    make(m_pStatFileWaitDlg, "CStatFileWaitDlg");
    make(m_pStatFileSettingDlg, "CStatFileSettingDlg");
    make(m_pWordEntryDlg, "CWordListWordEntryDlg");
    make(m_pSaveHtmlWaitDlg, "CSaveHtmlWaitDlg");
    make(m_pRemarkNavigationDlg, "CDlgDelRemarkNavigation");
    make(m_pWordRemarkSettingDlg, "CRemarkSettingDialog");
    make(m_pDialogWordRemark, "CDialogWordRemark");
}

void CMainApp::InstallPhoneticFont() {
    InstallPhoneticFontWhenMissing();
}

// A name goes through unquoting, a length check, absolutizing and classification. For example,
// "\"a.url\"" becomes "a.url", is joined to the current folder, is found as a file and opens as a
// shortcut. An empty name opens nothing and shows no message.
CDocument* CMainApp::OpenDocumentFile(const CString& given) {
    const CString name = UnquoteName(given);
    if (name.IsEmpty()) {
        return nullptr;
    }
    // Refused before any file-system call sees the name.
    if (name.GetLength() > kMaxNameBytes) {
        UiServices::Current().MessageBox(GetMainWnd(),
                                         LoadFrameworkText(FrameworkText::FailedToOpenDocument), {},
                                         MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    const CString absolute = AbsoluteName(name, CurrentFolder());
    switch (ClassifyName(absolute)) {
    case NameKind::File:
        // A shortcut, as the favourites are saved, opens its address.
        if (absolute.GetLength() >= 4 && absolute.Right(4).CompareNoCase(".url") == 0) {
            return OpenInternetShortcut(absolute);
        }
        // Set before the manager opens the file, as OpenWebPage does, so that the web template's
        // view function does not pick the edit view left by an earlier command.
        m_strUrlToOpen = CanonicalName(absolute);
        m_bWebEditMode = false;
        return GetDocManager()->OpenDocumentFile(m_strUrlToOpen);
    case NameKind::Address:
        // AbsoluteName leaves an address unchanged, so the name as given is the same address.
        return OpenWebPage(name);
    case NameKind::Missing:
        break;
    }
    ShowNotFound(name);
    return nullptr;
}

// Uses Replace rather than a format call, so a '%' in the file name is shown as it is.
void CMainApp::ShowNotFound(const CString& name) {
    CString text = Cp936Text("%s 未找到!");
    text.Replace("%s", ShownName(name));
    UiServices::Current().MessageBox(GetMainWnd(), text, {}, MB_OK | MB_ICONERROR);
}

// The flag makes FinishStart be queued only once, at the first idle call after the frame becomes
// visible.
bool CMainApp::OnIdle(long count) {
    CMainFrame* frame = GetMainFrameWnd();
    if (!m_bStartFinishing && frame != nullptr && frame->isVisible()) {
        // Queued, so that this idle time, the window's first, passes before the loading.
        m_bStartFinishing = true;
        QMetaObject::invokeMethod(
            this, [this] { FinishStart(); }, Qt::QueuedConnection);
    }
    // Count 0 is the first call of each idle period, so the panes update once per period, not on
    // every call.
    if (count == 0 && frame != nullptr) {
        frame->UpdateLineColumnPane();
        if (auto* child = dynamic_cast<CChildFrame*>(frame->MDIGetActive())) {
            child->UpdateFormatBar();
        }
    }
    return CWinApp::OnIdle(count);
}

// Returns false only when the dialog could not be made. The dialog is modeless: it is shown and
// focused, and this returns at once.
bool CMainApp::AddToDictionary(const CString& word, const CString& explanation,
                               const CString& headword, const CString& phonetic) {
    auto* dialog = DialogAs<CDictWordEntryAddDlg>(m_pAddWordDlg);
    if (dialog == nullptr) {
        return false;
    }
    // The dialog takes the preferred form before the explanation.
    dialog->QueueWord(word, headword, explanation, phonetic);
    dialog->show();
    dialog->activateWindow();
    dialog->setFocus();
    return true;
}

void CMainApp::OnBrowseDictionary() {
    // Refused while any analysis runs.
    if (m_nRunningAnalyses > 0) {
        UiServices::Current().MessageBox(GetMainWnd(),
                                         Cp936Text("请先停止\"单词分析\"或者\"即时词典\"操作!"),
                                         Cp936Text("提示"), MB_ICONWARNING);
        return;
    }
    // The browser runs only on a store this program holds; the lock stays until it closes.
    CUserDictFile* store =
        ChooseUserDictToBrowse(&m_dictManager, UiServices::Current(), GetMainWnd());
    if (store == nullptr) {
        return;
    }
    CDictBrowseDlg browser(&m_dictManager, UiServices::Current(), GetMainWnd());
    browser.m_pStore = store;
    browser.m_bEditable = true;
    // The browser's icon is the style's detailed-list icon.
    browser.m_icon = QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    browser.DoModal();
    // Runs after the modal browser closes and ends the browse of that store.
    EndBrowsing(*store, UiServices::Current(), GetMainWnd());
}

void CMainApp::OnBrowseCollection() {
    CCollectBrowserDlg browser(*this, GetMainWnd());
    browser.DoModal();
}

// The chosen history is cleared after each reload because the reload replaces the history it
// pointed to.
void CMainApp::OnHistorySettings() {
    // Reloading replaces every history, while a running analysis counts into one.
    if (m_nRunningAnalyses > 0) {
        UiServices::Current().MessageBox(GetMainWnd(),
                                         Cp936Text("正在查找词典,请稍后再执行此操作!"),
                                         Cp936Text("提示"), MB_ICONWARNING);
        return;
    }
    m_dictManager.LoadHistories();
    m_pChosenHistory = nullptr;
    CHistorySettingDlg dialog(&m_dictManager, GetMainWnd());
    dialog.DoModal();
    m_dictManager.LoadHistories();
    m_pChosenHistory = nullptr;
}

// The steps are: settings dialog, history choice, then the modal wait dialog. Cancelling either
// dialog ends it before anything is counted. A count already running makes it return at once.
void CMainApp::OnMultiFileStatistics() {
    auto* settings = DialogAs<CDialog>(m_pStatFileSettingDlg);
    auto* wait = DialogAs<CWaitDialog>(m_pStatFileWaitDlg);
    if (settings == nullptr || wait == nullptr || IsCountingWords() ||
        settings->DoModal() != IDOK) {
        return;
    }
    wait->State().Reset();
    CSelectHistoryDlg select(&m_dictManager, GetMainWnd());
    if (select.DoModal() != IDOK) {
        return;
    }
    m_pChosenHistory = select.m_pChosenHistory;
    // The statistics document's window starts the counting, which ends the wait dialog. It opens
    // once the dialog's flags are cleared and its run has begun, so that no end of the counting
    // comes before them; without a document nothing would end the dialog.
    QTimer::singleShot(0, wait, [this, wait] {
        if (m_pStatTemplate->OpenDocumentFile(CString()) == nullptr) {
            wait->EndDialog(IDCANCEL);
        }
    });
    // Blocks in the wait dialog's modal loop until the counting ends it.
    StatFileWaitThread();
}

// True exactly while the wait dialog runs modally; the menu update and OnMultiFileStatistics both
// rely on it.
bool CMainApp::IsCountingWords() const {
    const auto* wait = DialogAs<CWaitDialog>(m_pStatFileWaitDlg);
    return wait != nullptr && wait->IsRunningModal();
}

void CMainApp::StatFileWaitThread() {
    if (auto* wait = DialogAs<CWaitDialog>(m_pStatFileWaitDlg)) {
        wait->State().Reset();
        wait->setWindowModality(Qt::ApplicationModal);
        wait->DoModal();
    }
}

// The global qualifier is needed because this member's name hides the free function.
CString CMainApp::ParseInternetShortcut(const CString& text) {
    return ::ParseInternetShortcut(text);
}

CDocument* CMainApp::OpenInternetShortcut(const CString& fileName) {
    // A file that cannot be read has no target: an empty page opens.
    CTextFileIO file;
    // When the read fails m_strText stays as read, and an empty target opens an empty page.
    static_cast<void>(file.ReadFile(fileName));
    CDocument* page = OpenWebPage(ParseInternetShortcut(file.m_strText));
    // Only a shortcut that opened a page asks for the next address to be recorded.
    m_bRecordNextUrl = page != nullptr;
    return page;
}

// Returns true only when it has already shown the not-found message.
bool CMainApp::RefuseMissingLocalPage(const CString& address) {
    if (!IsMissingLocalFile(address)) {
        return false;
    }
    ShowNotFound(address);
    return true;
}

CDocument* CMainApp::OpenWebPage(const CString& address) {
    // A local page that is not there gets a message, not an empty window.
    if (RefuseMissingLocalPage(address)) {
        return nullptr;
    }
    m_bWebEditMode = false;
    m_strUrlToOpen = address;
    // The address reaches the new document through m_strUrlToOpen, not as a file name. Without a
    // web template nothing opens.
    return m_pWebTemplate != nullptr ? m_pWebTemplate->OpenDocumentFile(CString()) : nullptr;
}

void CMainApp::ShowMiniBrowser(const CString& address) {
    if (CMainFrame* frame = GetMainFrameWnd()) {
        frame->ShowMiniBrowser(address);
    }
}

// Unlike the statistics path, this dialog is given no parent window.
CHistoryRegist* CMainApp::SelectHistory() {
    CSelectHistoryDlg dialog(&m_dictManager);
    return dialog.DoModal() == IDOK ? dialog.m_pChosenHistory : nullptr;
}

// The address bar's list is refilled from the whole history after each change.
void CMainApp::AddUrlHistory(const CString& address) {
    m_urlHistory.Add(address);
    if (CMainFrame* frame = GetMainFrameWnd()) {
        frame->FillAddressCombo(m_urlHistory.Entries());
    }
}

void CMainApp::ClearUrlHistory() {
    m_urlHistory.Clear();
    if (CMainFrame* frame = GetMainFrameWnd()) {
        frame->FillAddressCombo(m_urlHistory.Entries());
    }
}

CMainFrame* CMainApp::GetMainFrameWnd() const {
    return m_pMainFrame.data();
}

QComboBox* CMainApp::GetAddressCombo() {
    CMainFrame* frame = GetMainFrameWnd();
    return frame != nullptr ? frame->GetAddressCombo() : nullptr;
}

AnalyzerPane* CMainApp::GetActiveAnalyzerView() {
    CMainFrame* frame = GetMainFrameWnd();
    return frame != nullptr ? frame->GetActiveAnalyzerView() : nullptr;
}

CDocTemplate* CMainApp::GetWebTemplate() {
    return m_pWebTemplate;
}

CDocTemplate* CMainApp::GetTextTemplate() {
    return m_pTextTemplate;
}

CommandBars* CMainApp::GetFrameCommandBars() {
    CMainFrame* frame = GetMainFrameWnd();
    return frame != nullptr ? &frame->GetCommandBars() : nullptr;
}

// Worked out again from the current options on every call, so a changed DocLibPath takes effect at
// once.
CString CMainApp::GetDocLibFolder() const {
    return ResolveDocLibFolder(m_dictManager.DocLibPath(), m_strInstallationFolder,
                               m_strMyReadingFolder);
}

CString CMainApp::GetFavoritesFolder() const {
    return m_strInstallationFolder + "Favorites/";
}

// The name is not used; every favourites pane in the frame reloads its tree.
void CMainApp::OnFavoriteAdded(const CString&) {
    // The pane's folder watch is for changes from outside; what the program adds shows now.
    CMainFrame* frame = GetMainFrameWnd();
    if (frame == nullptr) {
        return;
    }
    for (CView* view : frame->findChildren<CView*>()) {
        if (auto* pane = dynamic_cast<CPaneFavorite*>(view)) {
            pane->Tree().RefreshTree();
        }
    }
}

// Runs once per start. Without a web module the registry loads its modules here on the GUI thread.
// The splash screen is queued, so it comes only after this call returns.
void CMainApp::FinishStart() {
    // The web module's libraries are mapped on one worker while the dictionaries load on another;
    // each ends on the GUI thread: the module fills the panes' pages, the splash screen goes.
    if (m_pWebModule != nullptr) {
        m_pWebModule->LoadInBackground();
    } else {
        UiClassRegistry::Instance().LoadModules();
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (CMainFrame* frame = GetMainFrameWnd()) {
                frame->ShowSplashWhileLoading();
            }
        },
        Qt::QueuedConnection);
}

// The load callback looks the frame up when it is called and queues FillWaitingPanes to it, so the
// panes are filled on the frame's thread. Classes are promised at once, before any loading starts.
void CMainApp::UseWebModule(std::string modulePath) {
    m_pWebModule = std::make_unique<WebModuleLoader>(
        *this, std::move(modulePath), m_settings.pluginLibrary, [this] {
            if (CMainFrame* frame = GetMainFrameWnd()) {
                QMetaObject::invokeMethod(
                    frame, [frame] { frame->FillWaitingPanes(); }, Qt::QueuedConnection);
            }
        });
    m_pWebModule->PromiseClasses();
}

bool CMainApp::IsWebModuleLoaded() const {
    return m_pWebModule != nullptr && m_pWebModule->IsLoaded();
}

// Group dictionary names are collected only when option RapidStarUp is 0; otherwise the loader
// gets an empty list.
void CMainApp::LoadDictionariesAtStart(std::function<void()> loaded) {
    m_phraseKeysWorker.Start([this] { m_dictManager.PreparePhraseKeys(); });
    // The worker gets the names: the group list belongs to this thread.
    std::vector<CString> names;
    if (m_dictManager.Options().RapidStarUp == 0) {
        names = CDictManager::GroupDictNames(m_analyseGroups);
    }
    m_dictLoad.Start(std::move(names), this, std::move(loaded));
}

// Ends silently when the program's own folder is unknown. A missing look-up program is only
// logged.
void CMainApp::StartLookupProgram(bool hide) {
    CString programsFolder;
    if (!platform::GetExecutableFolder(programsFolder).IsOk()) {
        return;
    }
    const std::vector<CString> command =
        SuiteProgramCommand(m_dictManager.Options().TambelFileName, programsFolder,
                            hide ? std::vector<CString>{"-hide"} : std::vector<CString>{});
    if (command.empty()) {
        m_log.Format("Look-up program not found: %s",
                     m_dictManager.Options().TambelFileName.GetString());
        return;
    }
    // Starting a process waits until it runs its program, which takes the longer the larger this
    // process is: a worker waits, not the window.
    m_programStartWorker.Start([command] { UiServices::Current().StartProgram(command); });
}

// The failure code is logged in hexadecimal, e.g. 80004005.
void CMainApp::RepairPluginRegistration() {
    const HRESULT registered =
        plugin::RegisterPlugin(m_strInstallationFolder, m_settings.pluginLibrary);
    if (FAILED(registered)) {
        m_log.Format("Plug-in registration failed: %08X", static_cast<unsigned>(registered));
    }
}

bool CMainApp::PluginNeedsRepair() {
    return plugin::PluginNeedsRegistration(m_settings.pluginLibrary);
}

// An automatic check passes false, so a failure or an up-to-date answer is logged only and never
// shown.
void CMainApp::StartUpdateCheckThread() {
    CheckForUpdates(false);
}

// The asked flag only ever turns on while a check is pending. If an automatic check is running
// when the user asks, no second check starts, but the running one's answer is then shown as if
// asked.
void CMainApp::CheckForUpdates(bool asked) {
    m_bUpdateAsked = m_bUpdateAsked || asked;
    if (m_bUpdateCheckRunning) {
        return;
    }
    m_bUpdateCheckRunning = true;
    // Made once and kept until the destructor; the posted result is delivered through it.
    if (m_pUpdateReceiver == nullptr) {
        m_pUpdateReceiver = std::make_unique<QObject>();
    }
    UpdateCheckRequest request;
    request.address = m_settings.updateAddress;
    request.limits = m_settings.updateLimits;
    std::string runtime;
    platform::SystemFailure error;
    // Without a runtime folder the store folder stays empty, and the check still runs.
    if (platform::RuntimeDir(runtime, error)) {
        request.storeFolder = platform::FromDiskPath(runtime);
    } else {
        m_log.Format("Update description not kept: %s", error.logText.c_str());
    }
    m_updateWorker.Start([this, request] { UpdateCheckThread(request); });
}

void CMainApp::UpdateCheckThread(const UpdateCheckRequest& request) {
    // Runs on the worker. The result is moved into the posted call, so OnUpdateChecked runs on the
    // receiver's thread, not here.
    UpdateCheckResult result = RunUpdateCheck(request, [this] { return m_bUpdateAbort.load(); });
    PostCall(m_pUpdateReceiver.get(),
             [this, result = std::move(result)] { OnUpdateChecked(result); });
}

// Both flags are cleared first, so a new check can start while this answer's dialog is open.
void CMainApp::OnUpdateChecked(const UpdateCheckResult& result) {
    const bool asked = m_bUpdateAsked;
    m_bUpdateAsked = false;
    m_bUpdateCheckRunning = false;
    if (!result.stored.empty()) {
        m_log.Format("Update description not kept: %s", result.stored.c_str());
    }
    if (!result.ok) {
        m_log.Format("Update check failed: %s", result.error.c_str());
        if (asked) {
            UiServices::Current().MessageBox(GetMainWnd(), Cp936Text("检查更新失败!"),
                                             Cp936Text("提示"), MB_ICONWARNING);
        }
        return;
    }
    const UpdateDescription& description = result.description;
    if (IsNewerRelease(description)) {
        CCheckUpdateDlg dialog(GetMainWnd());
        dialog.m_strDescribe = description.describe;
        dialog.m_strURL = description.url;
        dialog.DoModal();
    } else if (asked) {
        UiServices::Current().MessageBox(GetMainWnd(), Cp936Text("本程序已经是最新版本!"),
                                         Cp936Text("提示"), MB_ICONWARNING);
    }
    // Checked whether or not a newer release was found; a changed start page is saved to the
    // options at once.
    if (TakesStartPage(description, m_dictManager.DefaultUrl())) {
        m_dictManager.SetDefaultUrl(description.url2);
        const platform::IoStatus saved = m_dictManager.SaveOptions();
        if (!saved.IsOk()) {
            m_log.Format("Start page not saved: %s", saved.Message().c_str());
        }
    }
}

bool CMainApp::LoadCollection(CObArray& records) {
    return ::LoadCollection(records, m_strCollectFile);
}

bool CMainApp::SaveCollection(CObArray& records) {
    return ::SaveCollection(records, m_strCollectFile);
}

// New kinds are 0 for text, 1 for web edit and 2 for web browse; OnNewSplit repeats the last one.
void CMainApp::OnNewText() {
    m_nLastNewKind = 0;
    m_pTextTemplate->OpenDocumentFile(CString());
}

void CMainApp::OnNewWebBrowse() {
    m_nLastNewKind = 2;
    m_bWebEditMode = false;
    m_strUrlToOpen = "about:blank";
    m_pWebTemplate->OpenDocumentFile(CString());
}

void CMainApp::OnNewWebEdit() {
    m_nLastNewKind = 1;
    m_bWebEditMode = true;
    m_pWebTemplate->OpenDocumentFile(CString());
}

void CMainApp::OnNewSplit() {
    switch (m_nLastNewKind) {
    case 0:
        OnNewText();
        break;
    case 1:
        OnNewWebEdit();
        break;
    case 2:
        OnNewWebBrowse();
        break;
    default:
        break;
    }
}

// There is no parent window, and the default extension is "htm" for text filters too. On success
// the path is made canonical.
bool CMainApp::ChooseFile(UINT filterId, const char* title, CString& path) {
    FileDialogRequest request;
    request.open = true;
    request.filter = TableString(filterId);
    request.defaultExtension = "htm";
    request.title = Cp936Text(title);
    request.fileMustExist = true;
    if (!UiServices::Current().ChooseFile(nullptr, request, path)) {
        return false;
    }
    path = CanonicalName(path);
    return true;
}

// Open kinds are 0 for web browse, 1 for web edit and 2 for text, which differs from the new
// kinds.
void CMainApp::OnOpenText() {
    m_nLastOpenKind = 2;
    CString path;
    if (ChooseFile(IDS_TEXT_FILTER, "文本文件", path)) {
        m_pTextTemplate->OpenDocumentFile(path);
    }
}

void CMainApp::OnOpenWebBrowse() {
    m_nLastOpenKind = 0;
    CString path;
    if (ChooseFile(IDS_WEB_FILTER, "网页浏览", path)) {
        m_bWebEditMode = false;
        m_strUrlToOpen = path;
        m_pWebTemplate->OpenDocumentFile(path);
    }
}

void CMainApp::OnOpenWebEdit() {
    m_nLastOpenKind = 1;
    CString path;
    if (ChooseFile(IDS_WEB_FILTER, "网页编辑", path)) {
        m_bWebEditMode = true;
        m_pWebTemplate->OpenDocumentFile(path);
    }
}

void CMainApp::OnOpenSplit() {
    switch (m_nLastOpenKind) {
    case 0:
        OnOpenWebBrowse();
        break;
    case 1:
        OnOpenWebEdit();
        break;
    case 2:
        OnOpenText();
        break;
    default:
        break;
    }
}

// Always marks the notification handled with result 1. A notification that is not an execute, or
// has no combo, opens nothing. Only an address that opened asks for itself to be recorded.
bool CMainApp::OnAddressBarExecute(const NMHDR& notify, LRESULT& result) {
    result = 1;
    const auto* execute = dynamic_cast<const NMCOMBOEXECUTE*>(&notify);
    if (execute == nullptr || execute->combo == nullptr) {
        return true;
    }
    if (OpenWebPage(execute->text) != nullptr) {
        m_bRecordNextUrl = true;
    }
    return true;
}

void CMainApp::OnFilePrintSetup() {
    UiServices::Current().PrintSetup(GetMainWnd());
}

// Exit goes through closing the main window; with no window it does nothing.
void CMainApp::OnAppExit() {
    if (CMainFrame* frame = GetMainFrameWnd()) {
        frame->close();
    }
}
