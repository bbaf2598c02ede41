#pragma once

#include "platform/ui/documents/FrameWnd.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>

class MainAppServices;
class CSplashDialog;
class CustomBars;
class QComboBox;
class QDialog;
class QDockWidget;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
namespace platform {
class XkbLockKeyWatch;
struct LockKeyState;
} // namespace platform

// The main window of the main program: menus and toolbars, the tabbed workspace of document
// windows, the docking panes (online resources, English collection, one per add-on in use,
// folders, favourites), the status bar with the caret's line and column and the lock keys, and the
// two checks that run once after start (the plug-in's registration, the update check).
class CMainFrame : public CMDIFrameWnd {
public:
    explicit CMainFrame(MainAppServices& app);
    ~CMainFrame() override;

    // Builds the frame (resource 128): bars, panes, the windows of two of the application's
    // dialogs, dropped files.
    bool LoadFrame(UINT resourceId) override;
    // Shows the splash screen while a worker loads the dictionaries; then starts the look-up
    // program.
    void ShowSplashWhileLoading();
    // True once the start's loading behind the splash screen has ended.
    bool IsStartLoaded() const { return m_bStartLoaded; }
    // The page panes made while the web module was not loaded yet show nothing; now that it was
    // loaded (or failed to), each gets its page view (or the note of a missing content).
    void FillWaitingPanes();
    // Starts the plug-in check and the update check, each once, after its interval. Called when
    // the start is over, so that no question of the start's own runs them early.
    void StartTimers();

    // The analyser pane of the active document window, or null.
    class AnalyzerPane* GetActiveAnalyzerView() const;
    // Empties the address box's list and fills it with the addresses in order.
    void FillAddressCombo(const std::vector<CString>& addresses);
    QComboBox* GetAddressCombo() const { return m_pAddressCombo; }
    // The status bar's line and column of the focused source view's caret.
    void UpdateLineColumnPane();
    QLabel* GetLineColumnPane() const { return m_pLineColumnPane; }
    // The caps-lock, num-lock and scroll-lock panes, in the bar's order.
    const std::array<QLabel*, 3>& GetLockKeyPanes() const { return m_lockKeyPanes; }
    // Shows the lock keys' state in their panes; without a state (no X server) they show nothing.
    void UpdateLockKeyPanes(const std::optional<platform::LockKeyState>& state);
    // The plug-in check: an empty "Path" asks whether to repair the registration.
    void CheckPluginSetup();
    // A request handed over by a second start: an address or a path (empty: nothing to open).
    void OnOpenRequest(const CString& request);
    // The tab menu of the active document window: menu 131 and one item per word-list page (at
    // most 20, ids 2020 + i). The caller owns the menu.
    QMenu* BuildTabMenu();
    // Opens each file in order, as dropped on the frame.
    void OpenDroppedFiles(const std::vector<CString>& paths);
    // The mini browser: its window made once (the frame owns it), shown in its normal state and,
    // with an address, navigated there.
    void ShowMiniBrowser(const CString& address);
    QDialog* GetMiniBrowser() const;

    QToolBar* GetToolBar(UINT id) const;
    // The user's customisation of the toolbars, shortcuts and tooltips (35001).
    CustomBars* GetCustomBars() const { return m_pCustomBars; }
    QTimer* GetPluginTimer() const { return m_pPluginTimer; }
    QTimer* GetUpdateTimer() const { return m_pUpdateTimer; }

    bool OnClose() override;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The end of the dictionaries' loading: the splash screen goes, the look-up program starts.
    void EndLoading();
    void CreateBars();
    // The lock keys' panes, and their watch where the toolkit talks to an X server.
    void CreateLockKeyPanes();
    void CreatePanes();
    QWidget* MakePaneContent(UINT id);
    // The pane's page view showing address; whatItShows (UTF-8) goes on the page shown when the
    // address cannot be loaded.
    QWidget* MakeAddOnView(const CString& address, const QString& title,
                           const std::string& whatItShows);
    void TogglePane(UINT paneId);
    void OnUpdateTogglePane(CCmdUI* cmdUI, UINT paneId);
    void OnShowHide();
    void OnCaptureMode(UINT id);
    void OnUpdateCaptureMode(CCmdUI* cmdUI);

    MainAppServices& m_app;
    QComboBox* m_pAddressCombo = nullptr;
    QLabel* m_pLineColumnPane = nullptr;
    std::array<QLabel*, 3> m_lockKeyPanes{};
    std::unique_ptr<platform::XkbLockKeyWatch> m_lockKeyWatch; // null without an X server
    QTimer* m_pPluginTimer = nullptr;
    QTimer* m_pUpdateTimer = nullptr;
    QPointer<QDialog> m_pMiniBrowser;
    CustomBars* m_pCustomBars = nullptr;
    bool m_bLoading = false; // the splash screen shows while the dictionaries load
    std::unique_ptr<CSplashDialog> m_pSplash;
    bool m_bStartLoaded = false;
    // A page pane's blank content while the web module is not loaded, and what its view shows.
    struct WaitingPane {
        QPointer<QWidget> placeholder;
        CString address;
        QString title;
        std::string whatItShows;
    };
    std::vector<WaitingPane> m_waitingPanes;
};
