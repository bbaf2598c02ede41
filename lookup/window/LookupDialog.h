#pragma once

#include "engine/support/CancelFlag.h"
#include "lookup/core/LookUpTurns.h"
#include "lookup/core/MenuTracking.h"
#include "lookup/index/LeftPaneWnd.h"
#include "lookup/panels/LookupViewHost.h"
#include "lookup/panels/PanelHost.h"
#include "lookup/skin/SkinDialog.h"
#include "lookup/skin/SplitterBar.h"
#include "lookup/window/ResultsModule.h"
#include "platform/base/text/String.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/commands/CmdTarget.h"
#include "platform/ui/commands/CommandBars.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QPoint>
#include <QRect>

class CaptureBinding;
class CGetWordDlg;
class CLookupApp;
class PointerProbe;
class ScreenTextSource;
struct PointerState;
class CTrayIcon;
class LookupLeftPanel;
class LookupResultViews;
class LookupTopPanel;
class TrayHost;

// "Tambel词典.Net": the look-up program's main window, a skinned dialog. It places the panels
// around the two result areas (one shown at a time), sends each look-up to its source (the local
// dictionaries on a worker thread, an add-on page or an online dictionary), owns the tray icon and
// takes the program's commands. Minimise, Escape and command 32796 hide it to the tray (or minimise
// it while there is none to come back from); the close box asks first; Yes and "退出" end the
// program.
//
// Children by id: splitter 1002, local result place 1004, left panel 1207, top panel 1208, local
// toolbar 1209, online toolbar 1210; each is an empty place until its piece hands in its widget.
class CLookupDlg : public CSkinDialog,
                   public CCmdTarget,
                   public LookupViewHost,
                   public LookupPanelHost,
                   public IndexPanelHost {
    Q_OBJECT

public:
    // trayHost: the desktop's tray (tests hand in a fake).
    CLookupDlg(CLookupApp& app, std::unique_ptr<TrayHost> trayHost);
    ~CLookupDlg() override; // cancels and joins a running look-up, writes the placement

    // The window's creation: the tray icon, the add-word dialog's window, the dialog's own
    // initialisation. The caller shows it (ShowAtStart).
    bool CreateWindow();
    // The first show: the saved placement (profile "Setting"/"WP"), then visible unless hide is
    // asked; a hidden window waits for a later start or the tray to show it.
    void ShowAtStart(bool hide);
    // Ends the program: writes the placement and tells the application; the first call only.
    void DestroyWindow();
    bool IsDestroyed() const { return m_bDestroyed; }
    // Told once the window was destroyed (the application ends its loop).
    void SetOnDestroyed(std::function<void()> onDestroyed) {
        m_onDestroyed = std::move(onDestroyed);
    }

    // The pieces that fill the empty places; null keeps the place.
    void SetTopPanel(LookupTopPanel* panel);
    void SetResultViews(LookupResultViews* views);
    void SetLeftPanel(LookupLeftPanel* panel);

    // Sends a look-up to the source selected in the top panel (1001 without one). A word asked
    // while a local look-up runs or a modal dialog holds the dictionaries waits and goes, to the
    // source selected then, once that ends; only the latest word waits (LookUpTurns).
    void DispatchLookUp(const CString& word);
    // DispatchLookUp, then the word goes into the top panel's word box and history.
    void LookUpWord(const CString& word) override;
    // The left panel scrolls to the text (nothing without the left panel).
    void LocateInIndex(const CString& text);
    // The left panel fills its lists again (nothing without the left panel).
    void ReloadIndexLists();
    // Shows the result area (and its toolbar) that the online flag names, hides the other.
    void ShowResultArea();
    // Shows or hides the left panel and the splitter by the left-panel flag and lays out again.
    void ApplyLeftPanel();
    // The online toolbar's progress bar at percent: shown below 100, hidden from 100 on.
    void OnLoadProgress(int percent);
    // Lays the window out again soon, the top panel included (a relayout posted with cx 0).
    void OnRelayout();
    // Lays the children out for the current client size; cx 0 lays the top panel out again.
    void OnSize(int cx);
    // The splitter bar in place 1002 (dragging it moves the left edge of the result areas).
    CSplitterBar& Splitter() { return m_splitter; }
    // Hides the window to the tray, or minimises it while hiding would leave no way back; where
    // nothing can minimise it either, the window stays as it is.
    void HideWindow();
    // Whether the window system iconifies a minimised window: not an X server without a window
    // manager, where the window would stay on the screen marked minimised and its pages would no
    // longer be drawn. Found when the window is made.
    void SetSystemMinimises(bool systemMinimises) { m_bSystemMinimises = systemMinimises; }
    // Shows the window (maximised when it was), on top of the others and active.
    void ShowActivated();

    // The panels (LookupDialogPanels.cpp): the top panel and the two toolbars made with the window,
    // and what they ask of it.
    void CreatePanels();
    bool IsLeftPanelShown() const override { return m_bLeftPanel; }
    void ShowLeftPanel(bool shown) override;
    void AddToDictionary(const CString& word, const CString& explanation, const CString& headword,
                         const CString& phonetic) override;
    CDictManager& GetDictManager() override;
    LookupResultViews* GetResultViews() override { return m_pResultViews; }
    QMenu* GetMainMenu() override;

    // Whether a local look-up runs or a modal dialog (settings, word book) holds the look-ups.
    bool IsLookUpBusy() const { return m_turns.Busy(); }
    CTrayIcon& GetTrayIcon() { return *m_pTrayIcon; }
    CommandBars& GetCommandBars() { return m_commandBars; }
    const CString& GetLookUpWord() const { return m_strLookUpWord; }

    bool m_bLeftPanel = true; // the left panel is shown; toggled by the toolbars' 1201
    bool m_bOnline = false;   // the online browser is the visible result area

    // --- Screen capture (LookupDialogCapture.cpp) ---
    // The capture's devices: the pointer, the text source (null: no capture) and the screen
    // rectangle at a point. CreateWindow makes them from the X display; tests hand in fakes.
    using ScreenAt = std::function<QRect(QPoint)>;
    void SetCaptureDevices(std::unique_ptr<PointerProbe> probe,
                           std::unique_ptr<ScreenTextSource> source, ScreenAt screenAt);
    // Timer 5 polls the pointer every 100 ms and starts captures; timer 2 ends a capture that got
    // no answer in time.
    void OnTimer(unsigned id) override;
    // The source's answer, on the GUI thread.
    void OnCaptureAnswer(unsigned id, bool hasText);
    // A capture ended: cuts the word out of its text, looks it up and shows the popup.
    void OnCaptureDone();
    // Looks the captured text up in the capture groups and fills the popup's texts.
    void FillPopup(CString text, CString display);
    CGetWordDlg& GetPopup() { return *m_pGetWordDlg; }
    CaptureBinding& GetCapture() { return *m_pCapture; }
    static constexpr unsigned kPollTimer = 5;
    static constexpr unsigned kPollPeriod = 100;
    static constexpr unsigned kCaptureTimer = 2;

    // The top panel's height; everything else lies below it.
    static constexpr int kTopHeight = 40;
    // The toolbars' height above the result areas.
    static constexpr int kToolBarHeight = 20;
    // The splitter's width and its first left edge (97 dialog units).
    static constexpr int kSplitterWidth = 4;
    static constexpr int kSplitterLeft = 170;
    static constexpr int kMinWidth = 480;
    static constexpr int kMinHeight = 360;

    // The left index panel (LookupDialogIndex.cpp): the entry of a focused index row goes to the
    // local result view, and its word into the word box, when the dictionary has that word.
    void ShowIndexEntry(CDictFile& dictionary, const CString& word) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The system menu's about item (16) posts the about command; minimising hides.
    void OnSysCommand(int command) override;

private:
    // Makes the left panel, hands it in and fills its lists (LookupDialogIndex.cpp).
    void CreateLeftPanel();
    QWidget* MakePlace(int id);
    void Place(QWidget* widget, const QRect& rect);
    void OnShowHide();
    void OnLaunchMainProgram();
    void OnHelp();
    void OnCaptureMode(UINT id);
    void OnToggleCapture(UINT id);
    void SaveCaptureOptions();
    // The dialogs of the main dialog (LookupDialogSettings.cpp): the about box (32775 and the
    // system menu's 16), the settings sheet (32779) and the word book (32806), which run with the
    // busy flag held.
    void OnAbout();
    void OnSettings();
    void OnWordBook();
    // Holds the look-ups while a modal dialog runs (LookupDialogSettings.cpp).
    class LookUpHold;
    // Dispatches the word that waited for its turn, if any, unless the window is gone.
    void LookUpWaitingWord(const std::optional<CString>& word);
    // Menu 129 also carries the tray menu's capture popup while there is no tray.
    void UpdateMainMenu();
    void SavePlacement();

    // The result views (LookupDialogViews.cpp): the local result view and the online browser,
    // which the results module makes once the window showed, and what they ask of it.
public:
    // Takes the module's views into the window's result places.
    void UseResultViews(std::unique_ptr<lookup_results_module::Views> views);
    void SpeakWord(const CString& word) override;
    bool IsMainWindowVisible() const override;
    void SetMenuTracking(bool tracking) override;
    // Both the views and the panels convert their menus through the application's CCoolMenu.
    void ConvertMenu(QMenu& menu) override;

private:
    void OnResultCommand(UINT id);
    std::unique_ptr<lookup_results_module::Views> m_pOwnResultViews;
    std::optional<MenuTrackingScope> m_menuTracking;

    CLookupApp& m_app;
    CommandBars m_commandBars;
    std::unique_ptr<CTrayIcon> m_pTrayIcon;
    CSplitterBar m_splitter;
    LookupTopPanel* m_pTopPanel = nullptr;
    LookupResultViews* m_pResultViews = nullptr;
    LookupLeftPanel* m_pLeftPanelPiece = nullptr;
    QWidget* m_pSplitter;      // 1002
    QWidget* m_pLeftPanel;     // 1207
    QWidget* m_pTopPanelWnd;   // 1208
    QWidget* m_pLocalToolBar;  // 1209
    QWidget* m_pOnlineToolBar; // 1210
    QWidget* m_pLocalView;     // 1004
    QWidget* m_pOnlineView;

    // The local look-up: one at a time, on its own thread; its end reaches m_turns on this thread.
    WorkerThread m_lookUpWorker;
    LookUpTurns m_turns;
    CancelFlag m_cancel{0};
    CString m_strLookUpWord;
    int m_nChinese = 0; // the look-up word holds a byte of 0x80 or above

    bool m_bDestroyed = false;
    bool m_bSystemMinimises = true;
    std::function<void()> m_onDestroyed;

    // Screen capture (LookupDialogCapture.cpp).
    void StartCaptureEngine();
    void StartCapture(const PointerState& pointer);
    bool IsOwnWindow(std::uint32_t window) const;
    std::unique_ptr<PointerProbe> m_pPointerProbe;
    std::unique_ptr<CaptureBinding> m_pCapture;
    ScreenAt m_screenAt;
    std::unique_ptr<CGetWordDlg> m_pGetWordDlg;
    // The text sources over the local view's and the online browser's pages.
    std::unique_ptr<ScreenTextSource> m_pLocalPageText;
    std::unique_ptr<ScreenTextSource> m_pOnlinePageText;
    void MakePageTextSources();
    QPoint m_ptLast{-1, -1};
    int m_nStillCount = 0;
    bool m_bPopupAbove = false;
};
