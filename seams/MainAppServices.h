#pragma once

#include "platform/base/text/String.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <QPointer>

class AnalyzerPane;
class CAppLog;
class CommandBars;
class CDictGroup;
class CDictManager;
class CDocTemplate;
class CDocument;
class CHistoryRegist;
class CObArray;
class QComboBox;
class QDialog;
class QWidget;
class SourceView;

// The main program's application as its views and dialogs see it. The application implements it
// and hands it to every view and dialog it makes (through the class registry), so the libraries
// of the views never include a header of the program's shell. GUI thread only, except the
// running-analyses count, which the analysis workers lower.
class MainAppServices {
public:
    // Both defined where QDialog is complete, so that the classes implementing this one need not
    // include it for the dialogs they own.
    MainAppServices();
    virtual ~MainAppServices();

    virtual CDictManager& GetDictManager() = 0;
    virtual CAppLog& GetLog() = 0;

    // Queues the entry in the add-to-dictionary dialog (word or ";"-joined forms, explanation,
    // preferred form, phonetic), shows the dialog and gives it the focus. False when there is no
    // such dialog. The caller learns nothing about whether the word is stored later.
    virtual bool AddToDictionary(const CString& word, const CString& explanation,
                                 const CString& headword, const CString& phonetic) = 0;
    // Opens the address as a new web document in browse mode; null when that failed.
    virtual CDocument* OpenWebPage(const CString& address) = 0;
    // True, once the user was told "%s 未找到!", when the address is a "file:" address of nothing:
    // such an address opens nothing, in a new window or in an open one. The default refuses none.
    virtual bool RefuseMissingLocalPage(const CString& address);
    // Shows the main frame's mini browser (made on first use) in its normal state at the address.
    // Without a main frame nothing happens.
    virtual void ShowMiniBrowser(const CString& address);
    // Puts the address at the head of the address list (an entry equal to it ignoring case goes),
    // keeps at most 100 and refills the address box.
    virtual void AddUrlHistory(const CString& address) = 0;
    // The main frame's address box (command 32930); null before the frame exists.
    virtual QComboBox* GetAddressCombo() = 0;
    // The analyser pane of the active document window, or null.
    virtual AnalyzerPane* GetActiveAnalyzerView() = 0;
    // The web-document template (133), through which a page opens a new window.
    virtual CDocTemplate* GetWebTemplate() = 0;
    // The source view that has the keyboard focus (null: none); the status bar shows its caret's
    // line and column. Set by the view when it gains the focus and cleared when it loses it.
    virtual void SetFocusedSource(SourceView* view) = 0;
    // Asks which history a text is counted into; null when the user cancels. The default
    // chooses none.
    virtual CHistoryRegist* SelectHistory();
    // The per-user installation folder, ending with '/'.
    virtual const CString& GetInstallationFolder() const = 0;
    // "Favorites/" in the installation folder (it exists once the program runs).
    virtual CString GetFavoritesFolder() const = 0;
    // The program wrote a favourite (its path): the favourites pane shows it at once.
    virtual void OnFavoriteAdded(const CString& path) = 0;

    // --- What the main program's frames, folder panes, collection and option page ask of it.
    // The defaults are those of an application without windows: nothing happens, and the
    // answers are null, empty or false. ---
    // The main window, the owner of the application's messages; null before it exists.
    virtual QWidget* GetMainWnd() const;
    // The main frame's command bars, whose actions the document frames' bars share; null without
    // a main frame.
    virtual CommandBars* GetFrameCommandBars();
    // Opens a named file or address in the document kind its name calls for; null when nothing
    // opened.
    virtual CDocument* OpenDocumentFile(const CString& name);
    // Opens the target of an Internet shortcut file (".url") as a web page in browse mode.
    virtual CDocument* OpenInternetShortcut(const CString& fileName);
    // The text-document template (129); null before the templates exist.
    virtual CDocTemplate* GetTextTemplate();
    // The documents folder the folder pane shows, ending in '/': the manager's "DocLibPath",
    // which alone holds it, resolved against the installation folder.
    virtual CString GetDocLibFolder() const;
    // The English collection: its file, and its records read from and written to it. False when
    // the file is damaged or cannot be written.
    virtual CString GetCollectFile() const;
    virtual bool LoadCollection(CObArray& records);
    virtual bool SaveCollection(CObArray& records);
    // True while the multi-file statistics count words.
    virtual bool IsCountingWords() const;
    // The source view that has the keyboard focus, as SetFocusedSource left it.
    virtual SourceView* GetFocusedSource() const;
    // The address list, most recent first, and its emptying (the address box too).
    virtual const std::vector<CString>& GetUrlHistory() const;
    virtual void ClearUrlHistory();
    // What the start leaves until the main window shows: how long after the start the plug-in
    // question and the silent update check wait, whether the splash screen shows while the
    // dictionaries load, the loading itself, the update check and the look-up program.
    virtual int GetPluginCheckDelayMs() const;
    virtual int GetUpdateCheckDelayMs() const;
    virtual bool ShowsSplash() const;
    // The loading calls loaded on the GUI thread when it ends; without dictionaries, at once.
    virtual void LoadDictionariesAtStart(std::function<void()> loaded);
    virtual void StartUpdateCheckThread();
    virtual void StartLookupProgram(bool hide);
    // The browser plug-in's setup: whether it wants repairing, and the repair.
    virtual bool PluginNeedsRepair();
    virtual void RepairPluginRegistration();

    // A dialog of the application as its own class, or null when that class is not built.
    template <class T>
    static T* DialogAs(const std::unique_ptr<QDialog>& dialog) {
        return dynamic_cast<T*>(dialog.get());
    }

    // The analysis groups (option "AnalyseGroup", in its order); the groups are the manager's.
    std::vector<CDictGroup*> m_analyseGroups;
    // The annotating groups, filled by an annotation driver before each run; the manager's.
    std::vector<CDictGroup*> m_remarkGroups;
    // Analyses running; while above 0 the options and the dictionary browser refuse to open.
    std::atomic<int> m_nRunningAnalyses{0};
    // Set by the annotation drivers while a run lasts; no window closes meanwhile.
    bool m_bRemarking = false;
    // The history the multi-file statistics count into; not owned.
    CHistoryRegist* m_pChosenHistory = nullptr;
    // The next web document opens in edit mode (true) or browse mode (false).
    bool m_bWebEditMode = false;
    // The address or file the next browse view loads in its initial update.
    CString m_strUrlToOpen;
    // The next completed navigation of a browse view (other than "about:blank") is added to the
    // address list, and the flag cleared.
    bool m_bRecordNextUrl = false;
    // The web edit view's find-and-replace dialog, null when none is open (it deletes itself).
    QPointer<QDialog> m_pFindReplaceDlg;

    // The application's modeless dialogs, made without parent at start from the class registry
    // (null while a class is not built) and deleted at exit. DialogAs gives their own classes.
    std::unique_ptr<QDialog> m_pRemarkSettingDlg;    // "CRemarkSettingDialog"
    std::unique_ptr<QDialog> m_pRemarkWaitDlg;       // "CRemarkWaitDlg"
    std::unique_ptr<QDialog> m_pAddWordDlg;          // "CDictWordEntryAddDlg"
    std::unique_ptr<QDialog> m_pStatFileWaitDlg;     // "CStatFileWaitDlg"
    std::unique_ptr<QDialog> m_pStatFileSettingDlg;  // "CStatFileSettingDlg"
    std::unique_ptr<QDialog> m_pWordEntryDlg;        // "CWordListWordEntryDlg"
    std::unique_ptr<QDialog> m_pSaveHtmlWaitDlg;     // "CSaveHtmlWaitDlg"
    std::unique_ptr<QDialog> m_pRemarkNavigationDlg; // "CDlgDelRemarkNavigation"
    std::unique_ptr<QDialog>
        m_pWordRemarkSettingDlg;                  // "CRemarkSettingDialog", of the one-word dialog
    std::unique_ptr<QDialog> m_pDialogWordRemark; // "CDialogWordRemark"
};
