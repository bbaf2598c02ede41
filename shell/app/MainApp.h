#pragma once

#include "dictui/DictionaryLoad.h"
#include "engine/manager/DictManager.h"
#include "engine/support/AppLog.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/app/WinApp.h"
#include "seams/MainAppServices.h"
#include "shell/app/UrlHistory.h"
#include "shell/update/UpdateCheck.h"
#include "suite/WebAddresses.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

class CChildFrame;
class CommandBars;
class CDocTemplate;
class CMainFrame;
class CMultiDocTemplate;
class CObArray;
class QComboBox;
class SingleInstance;
class WebModuleLoader;

// What a start of the main program may change; tests shorten the timers and name the program.
struct MainAppSettings {
    QString programName = QStringLiteral("quorin"); // names the single-instance lock
    int pluginCheckMs = 1000;                       // the plug-in question after start
    // The browser plug-in's library beside the program (a path on disk), the only one it loads
    // and registers; empty when there is none.
    std::string pluginLibrary;
    int updateCheckMs = 30000;     // the update check after start
    int handOverTimeoutMs = 20000; // how long a second start waits for the first to take it
    bool showSplash = true;
    std::vector<std::string> arguments; // after the program's name, UTF-8
    std::string updateAddress = suite_web::Addresses().updateDescription;
    platform::HttpLimits updateLimits = UpdateCheckLimits();
};

// The application object of the main program: owns the dictionary manager, the trace log, the
// address list and the application's dialogs; starts the program (InitInstance), takes the
// commands that need no document and hands every named open to the right template.
class CMainApp : public CWinApp, public MainAppServices {
public:
    explicit CMainApp(MainAppSettings settings = {});
    ~CMainApp() override;

    // The start-up sequence: false when the program is to end at once (ExitCode says with what:
    // 0 for a second start that handed over its request, else a failure that was shown).
    bool InitInstance();
    int ExitCode() const { return m_nExitCode; }

    // --- Named opens: command line, hand-over, recent files, dropped files ---
    CDocument* OpenDocumentFile(const CString& name) override;
    bool OnIdle(long count) override;

    // --- MainAppServices ---
    CDictManager& GetDictManager() override { return m_dictManager; }
    CAppLog& GetLog() override { return m_log; }
    bool AddToDictionary(const CString& word, const CString& explanation, const CString& headword,
                         const CString& phonetic) override;
    CDocument* OpenWebPage(const CString& address) override;
    bool RefuseMissingLocalPage(const CString& address) override;
    void ShowMiniBrowser(const CString& address) override;
    void AddUrlHistory(const CString& address) override;
    QComboBox* GetAddressCombo() override;
    AnalyzerPane* GetActiveAnalyzerView() override;
    CDocTemplate* GetWebTemplate() override;
    void SetFocusedSource(SourceView* view) override { m_pFocusedSource = view; }
    CHistoryRegist* SelectHistory() override;
    const CString& GetInstallationFolder() const override { return m_strInstallationFolder; }
    CString GetFavoritesFolder() const override;
    void OnFavoriteAdded(const CString& path) override;
    QWidget* GetMainWnd() const override { return CWinApp::GetMainWnd(); }
    CommandBars* GetFrameCommandBars() override;
    CDocTemplate* GetTextTemplate() override;
    CString GetDocLibFolder() const override;
    CString GetCollectFile() const override { return m_strCollectFile; }
    // "collect.dat" of the English collection (see Collection.h).
    bool LoadCollection(CObArray& records) override;
    bool SaveCollection(CObArray& records) override;
    // True while the statistics wait dialog runs: a count (32860 or 32962) holds it.
    bool IsCountingWords() const override;
    SourceView* GetFocusedSource() const override { return m_pFocusedSource; }
    const std::vector<CString>& GetUrlHistory() const override { return m_urlHistory.Entries(); }
    void ClearUrlHistory() override;
    int GetPluginCheckDelayMs() const override { return m_settings.pluginCheckMs; }
    int GetUpdateCheckDelayMs() const override { return m_settings.updateCheckMs; }
    bool ShowsSplash() const override { return m_settings.showSplash; }
    // Loading at start, behind the splash screen: on a worker the analysis groups' dictionaries
    // (unless "RapidStarUp"), after which loaded runs on the GUI thread; meanwhile another worker
    // reads the phrase store's keys. The histories were loaded before the window showed.
    void LoadDictionariesAtStart(std::function<void()> loaded) override;
    // Starts the look-up program, hidden ("-hide") or not; a missing program is only logged.
    void StartLookupProgram(bool hide) override;
    // Writes the browser plug-in's registry entries (its "Path": the installation folder).
    // Writes "Path" and the context-menu keys, and registers the plug-in's library.
    void RepairPluginRegistration() override;
    // Whether the plug-in's setup wants repairing: "Path" is empty, or a class of the plug-in's
    // library is not registered with that library as its server.
    bool PluginNeedsRepair() override;
    // The silent check 30 s after start.
    void StartUpdateCheckThread() override;
    // Opens the target of an Internet shortcut file (".url") as a new web page in browse mode and
    // records its address; the page's document.
    CDocument* OpenInternetShortcut(const CString& fileName) override;

    CMainFrame* GetMainFrameWnd() const;
    const MainAppSettings& Settings() const { return m_settings; }
    // The web module at modulePath (a path on disk) brings the web classes; it loads when one of
    // them is first made, at the latest once the main window was first shown and idle.
    void UseWebModule(std::string modulePath);
    bool IsWebModuleLoaded() const;
    // The check for a newer release: fetched on a worker, answered on the GUI thread. Asked, it
    // reports failure and "no newer release" too. A check asked for while one runs makes that
    // one asked; none starts beside it.
    void CheckForUpdates(bool asked);
    static CString ParseInternetShortcut(const CString& text);
    // Clears the statistics wait dialog's flags and runs it, application-modal, until the counting
    // ends it or the user stops it. Nothing without that dialog.
    void StatFileWaitThread();
    bool IsUpdateCheckRunning() const { return m_bUpdateCheckRunning; }

    // Paths, ending with '/' for folders.
    CString m_strInstallationFolder; // the per-user installation folder
    CString m_strDictFolder;
    CString m_strUserFolder;
    CString m_strCollectFile;
    CString m_strMyReadingFolder;
    CString m_strUrlFile;
    CString m_strStartFile;

    int m_nLastNewKind = 0;  // 0 text, 1 web page for editing, 2 web page for browsing
    int m_nLastOpenKind = 0; // 0 web page for browsing, 1 web page for editing, 2 text file
    bool m_bOptionsOpen = false;

    CMultiDocTemplate* m_pTextTemplate = nullptr;       // 129, owned by the document manager
    CMultiDocTemplate* m_pWebTemplate = nullptr;        // 133, owned by the document manager
    std::unique_ptr<CMultiDocTemplate> m_pStatTemplate; // 130, not registered

private:
    // "%s 未找到!" for the name.
    void ShowNotFound(const CString& name);
    bool Fail(const CString& message);
    bool HandOver(SingleInstance& instance, const CCommandLineInfo& info);
    // What the environment could not load or read at start-up: once, in one message over the
    // main window, and into the trace log.
    void ReportStartUpProblems();
    void MakeDialogs();
    void InstallPhoneticFont();
    // What the start leaves until the main window was shown and idle once: the web module (its
    // libraries mapped on a worker) and, behind the splash screen, the dictionaries (on another),
    // then the look-up program.
    void FinishStart();

    // New and Open commands.
    void OnNewText();
    void OnNewWebBrowse();
    void OnNewWebEdit();
    void OnNewSplit();
    void OnOpenText();
    void OnOpenWebBrowse();
    void OnOpenWebEdit();
    void OnOpenSplit();
    bool ChooseFile(UINT filterId, const char* title, CString& path);
    bool OnAddressBarExecute(const NMHDR& notify, LRESULT& result);
    void OnFilePrintSetup();
    void OnBrowseDictionary();
    void OnBrowseCollection();
    void OnHistorySettings();
    void OnMultiFileStatistics();
    void OnAppExit();
    // The options sheet "设置", first on the page of that template (524, 534, 266 or 536; any
    // other value: the first page).
    void OnOptions(int firstPage);
    void OnUpdateOptions(CCmdUI* cmdUI);
    // After the groups were replaced: the analysis groups found again by name, the annotating
    // groups emptied (each annotation run finds them again).
    void RebuildGroupLists();
    void OnHelp();
    void OnAppAbout();
    void OnDownloadDictionaries();
    void OnForum();
    // The worker's part of the update check: fetch and read, then hand the result over.
    void UpdateCheckThread(const UpdateCheckRequest& request);
    // The GUI thread's part: the update dialog or the messages, then the new start page.
    void OnUpdateChecked(const UpdateCheckResult& result);

    MainAppSettings m_settings;
    CDictManager m_dictManager;
    CAppLog m_log;
    UrlHistory m_urlHistory;
    std::unique_ptr<SingleInstance> m_pInstance;
    QPointer<CMainFrame> m_pMainFrame; // deletes itself when closed
    SourceView* m_pFocusedSource = nullptr;
    int m_nExitCode = 0;
    bool m_bFirstInstance = false;            // only the first instance writes "url.dat" at exit
    bool m_bStartFinishing = false;           // FinishStart is queued or done
    WorkerThread m_phraseKeysWorker;          // reads the phrase store's keys at start
    DictionaryLoad m_dictLoad{m_dictManager}; // opens the analysis groups' dictionaries at start
    WorkerThread m_programStartWorker;        // starts the look-up program
    std::unique_ptr<WebModuleLoader> m_pWebModule;

    // The update check. The flags belong to the GUI thread; the worker reads only the abort.
    WorkerThread m_updateWorker;
    std::atomic<bool> m_bUpdateAbort{false};
    std::unique_ptr<QObject> m_pUpdateReceiver; // the result's queued call goes with it
    bool m_bUpdateCheckRunning = false;
    bool m_bUpdateAsked = false;
};

// The application object, or null outside its life.
CMainApp* GetMainApp();
