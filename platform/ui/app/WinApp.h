#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/app/AppProfile.h"
#include "platform/ui/commands/CmdTarget.h"

#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QWidget>

class CCommandLineInfo;
class CDocManager;
class CDocTemplate;
class CDocument;
class CMDIFrameWnd;
class CRecentFileList;

// The application object: one per program, made after the QApplication and living until the
// program ends. It keeps the program's title, its profile in the registry store, its document
// templates and recent files, takes the commands that no window took, and runs the idle work:
// when the event loop is about to wait after something happened (input, a queued call), OnIdle
// runs once; a pass that only repaints starts no further pass.
//
// With the environment variable QUORIN_START_PROBE set, the first idle time after the main window
// was shown writes "start-probe <ns>" (CLOCK_MONOTONIC) to the standard output: the start
// benchmark times a program from its launch to its shown, idle window by it. From then on a probe
// timer watches the event loop's pauses, and "start-settled <ns>" follows once the start has
// settled (SettleProbe): from that moment on no pause exceeded 50 ms.
class CWinApp : public QObject, public CCmdTarget {
public:
    // title: the program title (string 57344), also the profile's key.
    explicit CWinApp(const CString& title);
    ~CWinApp() override;

    const CString& GetTitle() const { return m_strTitle; }

    // The main window: a main frame, or a program's main dialog.
    QWidget* GetMainWnd() const { return m_pMainWnd; }
    void SetMainWnd(QWidget* window) { m_pMainWnd = window; }
    // The main window when it is a main frame.
    CMDIFrameWnd* GetMainFrame() const;

    // The profile lives under HKEY_CURRENT_USER\Software\<company>\<title>.
    void SetRegistryKey(const CString& company);
    AppProfile& GetProfile() { return m_profile; }
    CString GetProfileString(const CString& section, const CString& entry,
                             const CString& defaultValue = CString()) const;
    bool WriteProfileString(const CString& section, const CString& entry, const CString& value);
    int GetProfileInt(const CString& section, const CString& entry, int defaultValue) const;
    bool WriteProfileInt(const CString& section, const CString& entry, int value);
    bool GetProfileBinary(const CString& section, const CString& entry,
                          std::vector<unsigned char>& data) const;
    bool WriteProfileBinary(const CString& section, const CString& entry, const void* data,
                            size_t size);
    // Reads the recent-file list of maxRecentFiles entries from the profile.
    void LoadStdProfileSettings(int maxRecentFiles = 4);
    // Puts the path at the head of the recent files and writes the list to the profile.
    virtual void AddToRecentFileList(const CString& path);
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }

    // Templates are owned by the document manager (one is made on first use).
    void AddDocTemplate(CDocTemplate* docTemplate);
    CDocManager* GetDocManager();
    // Replaces the document manager (before any template is added).
    void SetDocManager(std::unique_ptr<CDocManager> manager);
    virtual CDocument* OpenDocumentFile(const CString& path);
    bool SaveAllModified();
    void CloseAllDocuments(bool endSession);

    // Commands 57600 (New), 57601 (Open) and the recent-file commands.
    void OnFileNew();
    void OnFileOpen();

    // The program's arguments after its name.
    void ParseCommandLine(CCommandLineInfo& info);
    // New runs the New command (through the route, so a program's own handler takes it), Open
    // opens the named file; false when that failed or no main window exists afterwards.
    bool ProcessShellCommand(CCommandLineInfo& info);

    // Idle work; count numbers the calls of one idle time from 0. The base updates the main
    // frame's commands and title at 0; returns whether more idle work waits.
    virtual bool OnIdle(long count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnAboutToBlock();
    // Under QUORIN_START_PROBE, after the first idle time: reports when the start settled.
    void StartSettleProbe();
    void OnOpenRecentFile(UINT id);
    void OnUpdateRecentFileMenu(CCmdUI* cmdUI);

    CString m_strTitle;
    AppProfile m_profile;
    QPointer<QWidget> m_pMainWnd;
    std::unique_ptr<CDocManager> m_pDocManager;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    bool m_bIdleDue = true;
    bool m_bInIdle = false;
    bool m_bReportStart = false; // QUORIN_START_PROBE: report the first idle time when shown
};

// The application object, or null outside its life.
CWinApp* AfxGetApp();
