/*
 * Runs the main look-up window. The constructor fills the client area with empty placeholder
 * widgets, one per control id. SetTopPanel, SetLeftPanel and SetResultViews swap the real panels
 * in, and OnSize lays them out: a top band, an optional left panel with a splitter bar, and a
 * toolbar and result view of either the local or the online kind. DispatchLookUp sends add-on and
 * online sources straight to the result views. It runs local look-ups on a worker thread, where
 * m_turns allows one at a time and LookUpWaitingWord, posted back to the GUI thread, starts the
 * word handed back when one ends. The placement is read from the profile in ShowAtStart and
 * written by DestroyWindow.
 */
#include "lookup/window/LookupDialog.h"

#include "engine/manager/DictManager.h"
#include "lookup/app/LookupApp.h"
#include "lookup/app/LookupCommandIds.h"
#include "lookup/app/LookupResources.h"
#include "lookup/capture/CaptureBinding.h"
#include "lookup/capture/PointerProbe.h"
#include "lookup/capture/X11WindowManager.h"
#include "lookup/core/SpeakWord.h"
#include "lookup/core/WindowPlacement.h"
#include "lookup/panels/LookupPanels.h"
#include "lookup/panels/ResultCommands.h"
#include "lookup/window/GetWordDialog.h"
#include "lookup/window/TrayIcon.h"
#include "platform/base/files/Path.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/commands/CommandTables.h"
#include "platform/ui/services/SettingsWriteError.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/widgets/DialogItem.h"
#include "suite/Installation.h"
#include "suite/ProgramStart.h"

#include <optional>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QRect>
#include <QResizeEvent>
#include <QScreen>
#include <QWindowStateChangeEvent>

using namespace lookup_ids;

namespace {

// The online browser's place has the frame's first-pane id.
constexpr int kOnlineViewId = 0xE900;

// Section and entry under which the window placement is stored as bytes in the profile.
const char* const kPlacementSection = "Setting";
const char* const kPlacementEntry = "WP";

// The placement on the work area of the screen that holds its centre, else of the primary screen.
WindowPlacement OnScreen(const WindowPlacement& placement, const QSize& minimum) {
    // Each coordinate is halved before adding, so the sum cannot overflow; odd coordinates can
    // make the centre one below the exact one (101 and 301 give 200, not 201).
    const QPoint centre(placement.left / 2 + placement.right / 2,
                        placement.top / 2 + placement.bottom / 2);
    const QScreen* screen = QGuiApplication::screenAt(centre);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    // With no screen at all the placement is returned as it was saved.
    if (screen == nullptr) {
        return placement;
    }
    const QRect area = screen->availableGeometry();
    // The work area is given with exclusive right and bottom edges, left + width and top + height,
    // together with the window's minimum size.
    return placement.FittedInto(
        {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()},
        minimum.width(), minimum.height());
}

} // namespace

CLookupDlg::CLookupDlg(CLookupApp& app, std::unique_ptr<TrayHost> trayHost)
    : CSkinDialog(app.GetSkinManager()), m_app(app), m_commandBars(this, this),
      m_pTrayIcon(std::make_unique<CTrayIcon>(IDR_TRAY_MENU, std::move(trayHost))) {
    setWindowTitle(QStringLiteral("Tambel词典.Net"));
    setWindowIcon(LoadLookupIcon(IDR_MAINFRAME));
    setMinimumSize(kMinWidth, kMinHeight);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    SetResizable(true);
    m_pSplitter = MakePlace(IDC_SPLITTER);
    m_pLeftPanel = MakePlace(IDC_LEFT_PANEL);
    m_pTopPanelWnd = MakePlace(IDC_TOP_PANEL);
    m_pLocalToolBar = MakePlace(IDC_LOCAL_TOOLBAR);
    m_pOnlineToolBar = MakePlace(IDC_ONLINE_TOOLBAR);
    m_pLocalView = MakePlace(IDC_LOCAL_RESULT);
    m_pOnlineView = MakePlace(kOnlineViewId);
    // Only the splitter's x matters later: OnSize reads it as the left panel's width, so
    // kSplitterLeft sets that width at the start.
    m_pSplitter->setGeometry(kSplitterLeft, kTopHeight, kSplitterWidth, kMinHeight - kTopHeight);

    MapCommand(ID_APP_EXIT, [this] { DestroyWindow(); });
    MapCommand(ID_HELP, &CLookupDlg::OnHelp);
    MapCommand(ID_APP_ABOUT, &CLookupDlg::OnAbout);
    MapCommand(ID_SETTINGS, &CLookupDlg::OnSettings);
    MapCommand(ID_WORD_BOOK, &CLookupDlg::OnWordBook);
    MapCommand(ID_LAUNCH_MAIN_PROGRAM, &CLookupDlg::OnLaunchMainProgram);
    MapCommand(ID_SHOW_HIDE, &CLookupDlg::OnShowHide);
    // The mode is the id's offset from ID_CAPTURE_OFF, so the ids from ID_CAPTURE_OFF to
    // ID_CAPTURE_SHIFT must be consecutive and in mode order.
    MapCommandRange(ID_CAPTURE_OFF, ID_CAPTURE_SHIFT, &CLookupDlg::OnCaptureMode);
    MapCommandRange(ID_CAPTURE_CHINESE, ID_CAPTURE_ENGLISH, &CLookupDlg::OnToggleCapture);
    MapCommandRange(ID_RESULT_SPEAK, ID_RESULT_LOOK_UP, &CLookupDlg::OnResultCommand);
    const CDictOptions& options = m_app.GetDictManager().Options();
    // The options are captured by reference, so each update reads their current values. Traced:
    // GetWordType 2 checks only ID_CAPTURE_OFF + 2.
    MapUpdateRange(ID_CAPTURE_OFF, ID_CAPTURE_SHIFT, [&options](CCmdUI* cmdUI) {
        cmdUI->SetCheck(
            static_cast<UINT>(options.GetWordType) == cmdUI->m_nID - ID_CAPTURE_OFF ? 1 : 0);
    });
    MapUpdate(ID_CAPTURE_CHINESE,
              [&options](CCmdUI* cmdUI) { cmdUI->SetCheck(options.GetChWord != 0 ? 1 : 0); });
    MapUpdate(ID_CAPTURE_ENGLISH,
              [&options](CCmdUI* cmdUI) { cmdUI->SetCheck(options.GetEnWord != 0 ? 1 : 0); });
}

CLookupDlg::~CLookupDlg() {
    // The look-up is cancelled and waited for, never killed; its hand-over to the GUI thread runs
    // while the join waits.
    m_cancel = 1;
    // The worker is joined before DestroyWindow, so it never runs against a destroyed window.
    // DestroyWindow does nothing if the window was already destroyed through the exit command.
    JoinWorker(m_lookUpWorker);
    DestroyWindow();
}

QWidget* CLookupDlg::MakePlace(int id) {
    auto* place = new QWidget(Client());
    SetControlId(place, id);
    return place;
}

bool CLookupDlg::CreateWindow() {
    // A window manager or a compositor maximises and restores the window; on a bare X server
    // (and offscreen) the dialog does.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    const bool onX11 = x11 != nullptr && x11->connection() != nullptr;
    const bool windowManager = onX11 && X11WindowManagerRuns(x11->connection());
    // On X11 the system maximises only when a window manager runs; elsewhere it does so only on
    // Wayland.
    SetSystemMaximises(onX11 ? windowManager
                             : QGuiApplication::platformName() == QLatin1String("wayland"));
    // Minimising is left to the system everywhere except on an X11 server with no window manager.
    SetSystemMinimises(!onX11 || windowManager);
    m_pTrayIcon->SetNotificationWnd(&m_commandBars);
    m_pTrayIcon->SetIconResource(IDR_MAINFRAME);
    if (QMenu* mainMenu = m_commandBars.Menu(IDR_MAIN_MENU)) {
        // The capture submenu's place in the main menu is checked each time that menu opens.
        connect(mainMenu, &QMenu::aboutToShow, this, &CLookupDlg::UpdateMainMenu);
    }
    for (UINT menu : {IDR_MAIN_MENU, IDR_TRAY_MENU}) {
        m_app.GetCoolMenu().ConvertMenu(m_commandBars.Menu(menu));
    }
    StartCaptureEngine();
    return Create();
}

bool CLookupDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    // The About item is added only when the string table has its text, and it carries its command
    // id for OnSysCommand.
    if (const char* about = CommandTables::Instance().String(IDS_ABOUT_SYSTEM_MENU)) {
        SystemMenu()->addSeparator();
        SystemMenu()->addAction(QString::fromUtf8(about))->setData(ID_ABOUT_SYSTEM_MENU);
    }
    m_app.GetCoolMenu().ConvertMenu(SystemMenu());
    ApplySkin("CDialogWithMaxMinBox");
    // The panels are made before the splitter is attached, because the splitter takes the controls
    // it moves by id.
    CreatePanels();
    CreateLeftPanel();
    ShowResultArea();
    // The bar moves the left panel's right edge and the result areas' left edge.
    m_splitter.Attach(Client(), IDC_SPLITTER);
    // Minimum widths of 30 and 100 pixels are given for the two sides of the bar.
    m_splitter.SetMinWidths(30, 100);
    m_splitter.AddRightControl(IDC_LOCAL_RESULT);
    m_splitter.AddRightControl(IDC_LOCAL_TOOLBAR);
    m_splitter.AddLeftControl(IDC_LEFT_PANEL);
    m_splitter.Relayout();
    connect(&m_splitter, &CSplitterBar::relayout, this, &CLookupDlg::OnRelayout);
    OnRelayout();
    if (m_pTopPanel != nullptr) {
        m_pTopPanel->UpdateNavButtons();
        m_pTopPanel->FocusWordBox();
    }
    return false;
}

void CLookupDlg::ShowAtStart(bool hide) {
    std::vector<unsigned char> bytes;
    std::optional<WindowPlacement> saved;
    // A missing or unreadable record leaves a default WindowPlacement, which is still fitted onto
    // a screen.
    if (m_app.GetProfileBinary(kPlacementSection, kPlacementEntry, bytes)) {
        saved = WindowPlacement::FromBytes(bytes);
    }
    const WindowPlacement placement = OnScreen(saved.value_or(WindowPlacement()), minimumSize());
    // The geometry is applied even for a hidden start, so a later show appears at the saved place.
    move(placement.left, placement.top);
    resize(placement.right - placement.left, placement.bottom - placement.top);
    // A hidden start stays hidden, with or without a tray: the main program starts us so at its own
    // start, and we must not cover it. Its look-up command, a second start or the tray shows us.
    if (hide) {
        return;
    }
    switch (placement.showCommand) {
    case WindowPlacement::kShowMinimized:
        // A saved minimised state opens normal when the system does not minimise.
        if (m_bSystemMinimises) {
            showMinimized();
        } else {
            showNormal();
        }
        break;
    case WindowPlacement::kShowMaximized:
        // The current, saved rectangle is recorded as the restored geometry before maximising, so
        // restoring returns to it.
        SetRestoredGeometry(geometry());
        showMaximized();
        break;
    default:
        showNormal();
        break;
    }
}

void CLookupDlg::SavePlacement() {
    WindowPlacement placement;
    // The record keeps the frame's position and the client's size, as ShowAtStart applies them.
    const QRect normal = RestoredGeometry();
    // The frame's offset from the client, pos() minus geometry().topLeft(), is added to the
    // restored client corner. Traced: frame at (100, 80), client at (104, 110) gives an offset of
    // (-4, -30), so a restored client at (104, 110) is stored as (100, 80), with right = 100 + the
    // client's width.
    const QPoint frame = normal.topLeft() + (pos() - geometry().topLeft());
    placement.left = frame.x();
    placement.top = frame.y();
    placement.right = frame.x() + normal.width();
    placement.bottom = frame.y() + normal.height();
    placement.showCommand = isMinimized()   ? WindowPlacement::kShowMinimized
                            : isMaximized() ? WindowPlacement::kShowMaximized
                                            : WindowPlacement::kShowNormal;
    const std::vector<unsigned char> bytes = placement.ToBytes();
    m_app.WriteProfileBinary(kPlacementSection, kPlacementEntry, bytes.data(), bytes.size());
}

void CLookupDlg::DestroyWindow() {
    // m_bDestroyed makes this run once: the placement is saved, the window hidden and the callback
    // called a single time.
    if (m_bDestroyed) {
        return;
    }
    m_bDestroyed = true;
    // Saved before the hide, while the minimised and maximised states still describe the window.
    SavePlacement();
    hide();
    if (m_onDestroyed) {
        m_onDestroyed();
    }
}

void CLookupDlg::SetTopPanel(LookupTopPanel* panel) {
    // A null panel clears the pointer but keeps the widget in place. Otherwise the placeholder is
    // deleted and the panel's widget takes its id in the client area.
    m_pTopPanel = panel;
    if (panel != nullptr) {
        QWidget* widget = panel->Widget();
        widget->setParent(Client());
        SetControlId(widget, IDC_TOP_PANEL);
        delete m_pTopPanelWnd;
        m_pTopPanelWnd = widget;
        widget->show();
    }
    // OnSize(0) makes the new top panel lay its controls out at the current width.
    OnSize(0);
}

void CLookupDlg::SetLeftPanel(LookupLeftPanel* panel) {
    m_pLeftPanelPiece = panel;
    if (panel != nullptr) {
        QWidget* widget = panel->Widget();
        widget->setParent(Client());
        SetControlId(widget, IDC_LEFT_PANEL);
        delete m_pLeftPanel;
        m_pLeftPanel = widget;
    }
    ApplyLeftPanel();
}

void CLookupDlg::SetResultViews(LookupResultViews* views) {
    // Only on the first call are the places still the placeholders from MakePlace, which are
    // deleted. Later, the old views are only hidden and lose their object name, and each new
    // widget takes that name over.
    const bool emptyPlaces = m_pResultViews == nullptr;
    m_pResultViews = views;
    if (views != nullptr) {
        for (auto [place, widget] : {std::pair{&m_pLocalView, views->LocalView()},
                                     std::pair{&m_pOnlineView, views->OnlineView()}}) {
            widget->setParent(Client());
            widget->setObjectName((*place)->objectName());
            // Views handed in before belong to their owner: they only step aside.
            if (emptyPlaces) {
                delete *place;
            } else {
                (*place)->hide();
                (*place)->setObjectName(QString());
            }
            *place = widget;
        }
    }
    MakePageTextSources();
    ShowResultArea();
    OnSize(Client()->width());
}

void CLookupDlg::ShowResultArea() {
    // Exactly one of the two pairs, view and toolbar, is visible at a time.
    m_pOnlineView->setVisible(m_bOnline);
    m_pOnlineToolBar->setVisible(m_bOnline);
    m_pLocalView->setVisible(!m_bOnline);
    m_pLocalToolBar->setVisible(!m_bOnline);
}

void CLookupDlg::ApplyLeftPanel() {
    m_pLeftPanel->setVisible(m_bLeftPanel);
    m_pSplitter->setVisible(m_bLeftPanel);
    OnRelayout();
}

void CLookupDlg::LocateInIndex(const CString& text) {
    if (m_pLeftPanelPiece != nullptr) {
        m_pLeftPanelPiece->LocateWord(text);
    }
}

void CLookupDlg::ReloadIndexLists() {
    if (m_pLeftPanelPiece != nullptr) {
        m_pLeftPanelPiece->ReloadIndexLists();
    }
}

void CLookupDlg::OnRelayout() {
    // Queued, so the layout runs after the splitter's or panel's current handling has finished.
    QMetaObject::invokeMethod(
        this, [this] { OnSize(0); }, Qt::QueuedConnection);
}

void CLookupDlg::resizeEvent(QResizeEvent* event) {
    CSkinDialog::resizeEvent(event);
    OnSize(Client()->width());
}

void CLookupDlg::Place(QWidget* widget, const QRect& rect) {
    widget->setGeometry(rect);
}

void CLookupDlg::OnSize(int cx) {
    const int w = Client()->width();
    const int h = Client()->height();
    const int t = kTopHeight;
    // cx is only compared with 0. A zero first places the top panel one pixel narrower, so its
    // width always changes; at width 600 it goes to 599 and then to 600.
    if (cx == 0) {
        // A relayout: a change of width makes the panel lay its controls out again.
        Place(m_pTopPanelWnd, QRect(0, 0, w - 1, t));
    }
    Place(m_pTopPanelWnd, QRect(0, 0, w, t));
    if (m_bLeftPanel) {
        // The left panel takes the width up to the splitter's x, and the result area starts right
        // after the bar.
        const int l = m_pSplitter->x();
        Place(m_pSplitter, QRect(l, t, kSplitterWidth, h - t));
        Place(m_pLeftPanel, QRect(0, t, l, h - t));
        const int right = l + kSplitterWidth;
        // Both toolbars and both views are placed even though one of each is hidden, so
        // ShowResultArea can switch between them without a relayout.
        for (QWidget* toolBar : {m_pLocalToolBar, m_pOnlineToolBar}) {
            Place(toolBar, QRect(right, t, w - right, kToolBarHeight));
        }
        for (QWidget* view : {m_pLocalView, m_pOnlineView}) {
            Place(view, QRect(right, t + kToolBarHeight, w - right, h - t - kToolBarHeight));
        }
    } else {
        for (QWidget* toolBar : {m_pLocalToolBar, m_pOnlineToolBar}) {
            Place(toolBar, QRect(0, t, w, kToolBarHeight));
        }
        for (QWidget* view : {m_pLocalView, m_pOnlineView}) {
            Place(view, QRect(0, t + kToolBarHeight, w, h - t - kToolBarHeight));
        }
    }
}

void CLookupDlg::DispatchLookUp(const CString& word) {
    // When Ask refuses, nothing starts here; LookUpWaitingWord later dispatches whatever word
    // m_turns.Ended() hands back.
    if (!m_turns.Ask(word)) {
        return;
    }
    const int source = m_pTopPanel != nullptr ? m_pTopPanel->SelectedSource() : kSourceLocal;
    // Sources at kSourceAddOnFirst and above are passed on by index. Traced: kSourceOnlineFirst +
    // 2 asks OnlineDict(2). These look-ups never call Started, so they take no turn.
    if (source >= kSourceAddOnFirst) {
        if (m_pResultViews == nullptr) {
            return;
        }
        if (source >= kSourceOnlineFirst) {
            const COnlineDictRecord* dictionary =
                m_pTopPanel->OnlineDict(source - kSourceOnlineFirst);
            if (dictionary == nullptr) {
                return;
            }
            m_pResultViews->LookUpOnline(*dictionary, word);
        } else {
            const CAddOnRecord* addOn = m_pTopPanel->AddOn(source - kSourceAddOnFirst);
            if (addOn == nullptr) {
                return;
            }
            m_pResultViews->LookUpAddOn(*addOn, word);
        }
        if (!m_bOnline) {
            m_bOnline = true;
            ShowResultArea();
        }
        return;
    }
    m_turns.Started();
    m_strLookUpWord = word;
    m_nChinese = CDictManager::IsChineseText(word) ? 1 : 0;
    if (m_bOnline) {
        m_bOnline = false;
        ShowResultArea();
    }
    // The word is copied into the worker. Ended() is called inside the posted call, on the GUI
    // thread, after the local result is built or cancelled.
    m_lookUpWorker.Start([this, word] {
        if (m_pResultViews != nullptr) {
            m_pResultViews->BuildLocalResult(word, m_cancel);
        }
        PostCall(this, [this] { LookUpWaitingWord(m_turns.Ended()); });
    });
}

void CLookupDlg::LookUpWaitingWord(const std::optional<CString>& word) {
    // After the window is destroyed, a word handed back is dropped.
    if (word.has_value() && !m_bDestroyed) {
        DispatchLookUp(*word);
    }
}

void CLookupDlg::LookUpWord(const CString& word) {
    DispatchLookUp(word);
    if (m_pTopPanel != nullptr) {
        m_pTopPanel->SetWord(word);
        m_pTopPanel->AddToHistory(word);
        m_pTopPanel->UpdateNavButtons();
    }
}

void CLookupDlg::HideWindow() {
    // With a tray the window hides; otherwise it minimises only when the system minimises, and
    // else stays as it is.
    if (m_pTrayIcon->CanHideToTray()) {
        hide();
    } else if (m_bSystemMinimises) {
        showMinimized();
    }
}

// The OK command leaves the window as it is.
void CLookupDlg::OnOK() {}

void CLookupDlg::OnCancel() {
    HideWindow();
}

void CLookupDlg::OnClose() {
    // The window is destroyed only when the answer is yes.
    if (UiServices::Current().MessageBox(this, Cp936Text("是否要关闭Tambel词典?"),
                                         Cp936Text("提示"), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        DestroyWindow();
    }
}

void CLookupDlg::OnSysCommand(int command) {
    // The low four bits of a system command are masked off before comparing. The About command is
    // posted, so it runs after this handler returns.
    if ((command & 0xFFF0) == ID_ABOUT_SYSTEM_MENU) {
        PostCall(this, [this] { RouteCommand(ID_APP_ABOUT); });
        return;
    }
    if (command == SC_MINIMIZE) {
        HideWindow();
        return;
    }
    CSkinDialog::OnSysCommand(command);
}

void CLookupDlg::changeEvent(QEvent* event) {
    CSkinDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() &&
        m_pTrayIcon->CanHideToTray()) {
        // Minimising hides to the tray; the window comes back in its normal state. The hide
        // waits until the minimise that is under way has shown the window.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Clearing the minimised bit makes the window come back in its normal state when
                // it is shown from the tray.
                setWindowState(windowState() & ~Qt::WindowMinimized);
                hide();
            },
            Qt::QueuedConnection);
    }
}

void CLookupDlg::OnShowHide() {
    // A visible, non-minimised window is hidden; a hidden or minimised one is shown and activated.
    if (isVisible() && !isMinimized()) {
        HideWindow();
        return;
    }
    ShowActivated();
}

void CLookupDlg::ShowActivated() {
    // A maximised window comes back maximised.
    if (isMaximized()) {
        showMaximized();
    } else {
        showNormal();
    }
    raise();
    activateWindow();
}

void CLookupDlg::OnLaunchMainProgram() {
    std::vector<CString> arguments;
    if (m_bOnline && m_pResultViews != nullptr) {
        // While the online view is shown, its location is passed to the main program.
        arguments.push_back(m_pResultViews->OnlineLocation());
    }
    const CString& option = m_app.GetDictManager().Options().QuorinFileName;
    const std::vector<CString> command =
        SuiteProgramCommand(option, m_app.m_strProgramsFolder, arguments);
    // An empty command or a failed start is only logged, with the configured file name; the user
    // sees no message.
    if (command.empty() || !UiServices::Current().StartProgram(command)) {
        m_app.GetLog().Format("Main program not started: %s", option.GetString());
    }
}

void CLookupDlg::OnHelp() {
    // The installation's help page, as the main program's help topics, in the desktop's browser.
    CString page;
    if (!FindInstalledHelpPage(m_app.m_strInstallationFolder, page)) {
        // The message gets the page as FindInstalledHelpPage left it.
        UiServices::Current().MessageBox(this, MissingHelpPageText(page), Cp936Text("提示"),
                                         MB_OK | MB_ICONWARNING);
        return;
    }
    UiServices::Current().OpenWithDefaultApplication(page);
}

void CLookupDlg::OnCaptureMode(UINT id) {
    // Traced: ID_CAPTURE_OFF + 1 sets GetWordType to 1. The change is saved at once.
    m_app.GetDictManager().EditOptions().GetWordType =
        static_cast<std::int32_t>(id - ID_CAPTURE_OFF);
    SaveCaptureOptions();
}

void CLookupDlg::OnToggleCapture(UINT id) {
    CDictOptions& options = m_app.GetDictManager().EditOptions();
    std::int32_t& flag = id == ID_CAPTURE_CHINESE ? options.GetChWord : options.GetEnWord;
    // Any nonzero flag becomes 0, and 0 becomes 1.
    flag = flag != 0 ? 0 : 1;
    SaveCaptureOptions();
}

void CLookupDlg::SaveCaptureOptions() {
    CDictManager& manager = m_app.GetDictManager();
    const platform::IoStatus saved = manager.SaveOptions();
    if (!saved.IsOk()) {
        // When saving fails the error names the configuration path, and the edited option stays in
        // memory.
        ShowSettingsWriteError(this, manager.ConfigPath(), saved);
    }
}

void CLookupDlg::UpdateMainMenu() {
    QMenu* mainMenu = m_commandBars.Menu(IDR_MAIN_MENU);
    QMenu* trayMenu = m_commandBars.Menu(IDR_TRAY_MENU);
    if (mainMenu == nullptr || trayMenu == nullptr) {
        return;
    }
    QAction* capture = nullptr;
    // The capture item is the last tray-menu action with a submenu. The same QAction is shared
    // with the main menu rather than copied.
    for (QAction* action : trayMenu->actions()) {
        if (action->menu() != nullptr) {
            capture = action;
        }
    }
    if (capture == nullptr) {
        return;
    }
    // The main menu holds the capture submenu only while the window cannot hide to the tray. It is
    // inserted before the Settings action and removed again once a tray can take the window.
    const bool wanted = !m_pTrayIcon->CanHideToTray();
    const bool present = mainMenu->actions().contains(capture);
    if (wanted && !present) {
        mainMenu->insertAction(m_commandBars.Action(ID_SETTINGS), capture);
    } else if (!wanted && present) {
        mainMenu->removeAction(capture);
    }
}
