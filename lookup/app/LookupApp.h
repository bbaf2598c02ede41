#pragma once

#include "dictui/DictionaryLoad.h"
#include "engine/manager/DictManager.h"
#include "engine/support/AppLog.h"
#include "lookup/app/LookupCommandLineInfo.h"
#include "lookup/skin/CoolMenu.h"
#include "lookup/skin/LookAndFeel.h"
#include "lookup/skin/SkinManager.h"
#include "platform/ui/app/TrayHost.h"
#include "platform/ui/app/WinApp.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>

class CDictWordEntryAddDlg;
class CLookupDlg;
class ModuleLoader;
class SingleInstance;

// What a start of the look-up program may change; tests name the program and hand in a tray.
struct LookupAppSettings {
    QString programName = QStringLiteral("tambel"); // names the single-instance lock
    std::vector<std::string> arguments;             // after the program's name, UTF-8
    // Where the suite's programs are, ending in '/'; empty: this program's own folder.
    CString programsFolder;
    // The result views' module on disk (lookup/window/ResultsModule.h), loaded once the program
    // was first idle; empty: none, the window keeps its empty result places.
    std::string resultsModule;
    std::function<std::unique_ptr<TrayHost>()> makeTrayHost = CreateSystemTrayHost;
};

// The look-up program's application object: owns the dictionary manager, the trace log, the
// add-word dialog and the main dialog; starts the program (InitInstance).
class CLookupApp : public CWinApp {
public:
    explicit CLookupApp(LookupAppSettings settings = {});
    ~CLookupApp() override;

    // The start-up: false when the program is to end at once (ExitCode says with what: 0 for a
    // second start, 1 for a failure that was shown); true when the main dialog exists and the
    // event loop is to run until it is destroyed.
    bool InitInstance();
    int ExitCode() const { return m_nExitCode; }

    // Queues a word in the add-word dialog, made at the first call, and shows it with the focus.
    bool AddToDictionary(const CString& word, const CString& explanation, const CString& headword,
                         const CString& phonetic);

    CDictManager& GetDictManager() { return m_dictManager; }
    CAppLog& GetLog() { return m_log; }
    CLookupDlg* GetLookupDlg() const { return m_pMainDlg.get(); }
    // Null until the first AddToDictionary.
    CDictWordEntryAddDlg* GetAddWordDlg() const { return m_pAddWordDlg.get(); }
    const CLookupCommandLineInfo& CommandLine() const { return m_cmdInfo; }
    const LookupAppSettings& Settings() const { return m_settings; }
    CLookAndFeel& GetLookAndFeel() { return m_lookAndFeel; }
    CSkinManager& GetSkinManager() { return m_skinManager; }
    CCoolMenu& GetCoolMenu() { return m_coolMenu; }
    // Ends the program's event loop once the main dialog is destroyed.
    void OnMainDialogDestroyed();
    bool HasEnded() const { return m_bEnded; }

    // "DefaultFont" and "FontSize" (section "Fonts") into the look and feel, "LanguageRTL"
    // (section "Settings") into the skin's right-to-left flag.
    void LoadFontSettings();

    CString m_strInstallationFolder;    // the per-user installation folder, ending in '/'
    CString m_strProgramsFolder;        // where the suite's programs are, ending in '/'
    CString m_strResultTemplateFile;    // empty without a template
    CString m_strResultTemplateUrl;     // "about:blank" without a template
    CDictGroupPtrArray m_lookUpGroups;  // "LookUpGroup", into the manager's groups
    CDictGroupPtrArray m_captureGroups; // "GetWordGroup"

protected:
    // The first idle time opens the index lists' dictionaries on a worker, then fills the lists,
    // and loads the result views' module, its libraries mapped on another.
    bool OnIdle(long count) override;

private:
    bool Fail(const CString& message);
    // The module's start: its views go to the main dialog, or its failure to standard error and
    // the trace log.
    void UseResultsModule(QFunctionPointer start, const std::string& error);
    void ShowStartUpReport();
    void InstallFontsOnFirstRun();
    void LoadSkin();
    // Takes the result template file when it reads as a template; else reports it and leaves
    // the built-in template to the result view.
    void CheckResultTemplate();

    LookupAppSettings m_settings;
    // The process's look and skin, used by every window of the program.
    CLookAndFeel m_lookAndFeel;
    CSkinManager m_skinManager;
    // The flat menus' style; outlives every menu of the windows below.
    CCoolMenu m_coolMenu{m_lookAndFeel};
    CDictManager m_dictManager;
    DictionaryLoad m_dictLoad{m_dictManager}; // the index lists' dictionaries, after the window
    bool m_bDictLoadStarted = false;
    CAppLog m_log;
    CLookupCommandLineInfo m_cmdInfo;
    std::unique_ptr<SingleInstance> m_pInstance;
    std::unique_ptr<CDictWordEntryAddDlg> m_pAddWordDlg;
    std::unique_ptr<CLookupDlg> m_pMainDlg;
    std::unique_ptr<ModuleLoader> m_pResultsModule; // null without a module
    bool m_bResultsModuleLoading = false;           // its background load began
    int m_nExitCode = 0;
    bool m_bEnded = false;
    // The program's own files that did not load at the start (the skin, the result template),
    // reported with the manager's.
    std::vector<StartUpProblem> m_startUpProblems;
};
