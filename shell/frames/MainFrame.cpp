/*
 * Builds and runs the main window. The constructor only maps command ids to handlers. LoadFrame
 * then adds the status panes, the toolbars, the document tabs' style and tooltip filter, and the
 * docking panes, whose contents come from factories handed to AddPane. Page panes made before the
 * web module loads get blank placeholders, queued in m_waitingPanes until FillWaitingPanes swaps
 * in real views. ShowSplashWhileLoading sets m_bLoading, and the one-shot timers of StartTimers
 * check it and restart themselves until EndLoading clears it.
 */
#include "shell/frames/MainFrame.h"

#include "engine/config/DictOptions.h"
#include "engine/manager/DictManager.h"
#include "engine/support/AppLog.h"
#include "platform/base/files/Path.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/keyboard/LockKeyState.h"
#include "platform/keyboard/XkbLockKeyWatch.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/commands/CommandTables.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/documents/ClassRegistry.h"
#include "platform/ui/documents/View.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DeferredIcon.h"
#include "seams/AddOnPageView.h"
#include "seams/AnalyzerPane.h"
#include "seams/CommandIds.h"
#include "seams/MainAppServices.h"
#include "seams/SourceView.h"
#include "shell/app/SplashDialog.h"
#include "shell/app/StartUp.h"
#include "shell/bars/CustomBars.h"
#include "shell/frames/ChildFrame.h"
#include "suite/UnreachablePage.h"
#include "suite/WebAddresses.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QUrl>

using namespace program_ids;

namespace {

// Tabs at most about 32 average characters wide: a longer title is cut on its tab.
class NarrowTabStyle : public QProxyStyle {
public:
    // Only tab sizes change, and the widget is needed for its font: with an average character
    // width of 7 pixels, a tab is at most 224 pixels wide.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_TabBarTab && widget != nullptr) {
            result.setWidth(
                std::min(result.width(), widget->fontMetrics().averageCharWidth() * 32));
        }
        return result;
    }
};

// The command table's text for an id, read as UTF-8.
QString TableString(UINT id) {
    return QString::fromUtf8(CommandTables::Instance().String(id));
}

// A file or address named by the options: an address or an absolute path as it is, anything
// else below the installation folder.
CString ResolveAgainst(const CString& folder, const CString& name) {
    // A relative name such as "addons/page.html" becomes that path below folder, with its
    // separators normalised before the join.
    if (platform::IsAddress(name) || platform::IsAbsolutePath(name)) {
        return name;
    }
    return platform::JoinPath(folder, platform::NormalizeSeparators(name));
}

// A pane whose content is not built yet shows its title and a note.
QWidget* MissingContent(const QString& title) {
    auto* label = new QLabel(title + QStringLiteral("\n\n") +
                             QString::fromUtf8("这个窗格的内容还没有提供。"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

CMainFrame::CMainFrame(MainAppServices& app) : m_app(app) {
    setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<UINT, UINT> toggles[] = {
        {ID_VIEW_COLLECT, ID_PANE_COLLECT},
        {ID_VIEW_FOLDERS, ID_PANE_FOLDERS},
        {ID_VIEW_FAVORITES, ID_PANE_FAVORITES},
    };
    // Each view toggle shows or hides its pane through TogglePane, and keeps its menu check in
    // step with the pane's visibility.
    for (const auto& [command, pane] : toggles) {
        MapCommand(command, [this, pane] { TogglePane(pane); });
        MapUpdate(command, [this, pane](CCmdUI* cmdUI) { OnUpdateTogglePane(cmdUI, pane); });
    }
    // Unlike the favourites toggle, this command only shows and raises the pane and never hides
    // it.
    MapCommand(ID_OPEN_FAVORITES, [this] {
        if (QDockWidget* pane = FindPane(ID_PANE_FAVORITES)) {
            pane->show();
            pane->raise();
        }
    });
    MapCommand(ID_MINI_BROWSER, [this] { ShowMiniBrowser({}); });
    // The mini browser command is enabled only while its dialog class is registered.
    MapUpdate(ID_MINI_BROWSER, [](CCmdUI* cmdUI) {
        cmdUI->Enable(UiClassRegistry::Instance().HasDialog("CMiniBrowserDlg"));
    });
    MapCommand(ID_SHOW_HIDE, [this] { OnShowHide(); });
    MapCommand(ID_LOOKUP_PROGRAM, [this] { m_app.StartLookupProgram(false); });
    MapCommand(ID_CUSTOMIZE, [this] {
        if (m_pCustomBars != nullptr) {
            m_pCustomBars->Customize();
        }
    });
    // Each capture id selects the mode equal to its offset from ID_CAPTURE_FIRST, so the third id
    // gives mode 2.
    MapCommandRange(ID_CAPTURE_FIRST, ID_CAPTURE_LAST, [this](UINT id) { OnCaptureMode(id); });
    MapUpdateRange(ID_CAPTURE_FIRST, ID_CAPTURE_LAST,
                   [this](CCmdUI* cmdUI) { OnUpdateCaptureMode(cmdUI); });
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::StartTimers() {
    // Both timers are single-shot and parented to the frame, so each fires once per start and is
    // deleted with the window.
    m_pPluginTimer = new QTimer(this);
    m_pPluginTimer->setSingleShot(true);
    // A check that comes while the splash screen shows waits for the loading's end: its question
    // would hold the loading up.
    connect(m_pPluginTimer, &QTimer::timeout, this, [this] {
        if (m_bLoading) {
            // start() with no argument reuses the interval given below, so the check retries after
            // the same delay until loading ends.
            m_pPluginTimer->start();
            return;
        }
        CheckPluginSetup();
    });
    m_pPluginTimer->start(m_app.GetPluginCheckDelayMs());
    m_pUpdateTimer = new QTimer(this);
    m_pUpdateTimer->setSingleShot(true);
    connect(m_pUpdateTimer, &QTimer::timeout, this, [this] {
        if (m_bLoading) {
            m_pUpdateTimer->start();
            return;
        }
        m_app.StartUpdateCheckThread();
    });
    m_pUpdateTimer->start(m_app.GetUpdateCheckDelayMs());
}

bool CMainFrame::LoadFrame(UINT resourceId) {
    // If the base frame fails, nothing else is built and the failure is returned.
    if (!CMDIFrameWnd::LoadFrame(resourceId)) {
        return false;
    }
    // The pane starts with the table's text for its indicator and is named by its id, so it can be
    // found by object name.
    m_pLineColumnPane = new QLabel(TableString(ID_INDICATOR_LINE_COLUMN), this);
    m_pLineColumnPane->setObjectName(QString::number(ID_INDICATOR_LINE_COLUMN));
    statusBar()->addPermanentWidget(m_pLineColumnPane);
    CreateLockKeyPanes();
    CreateBars();
    // Only the first tab bar found in the MDI area is handled; when none is found, the tooltip
    // filter and the narrow style are not installed.
    if (auto* tabBar = GetMdiArea()->findChild<QTabBar*>()) {
        tabBar->installEventFilter(this);
        // A long title is cut on its tab; the tab's tooltip shows the whole.
        tabBar->setElideMode(Qt::ElideRight);
        tabBar->setExpanding(false);
        // setStyle does not take ownership, so the style is parented to the tab bar and deleted
        // with it.
        auto* style = new NarrowTabStyle;
        style->setParent(tabBar);
        tabBar->setStyle(style);
    }
    // Panes come after the bars because CreatePanes restores the saved bar state, which places
    // both.
    CreatePanes();

    // The dialogs whose windows the frame makes; they stay hidden until used.
    for (QDialog* dialog : {m_app.m_pAddWordDlg.get(), m_app.m_pRemarkNavigationDlg.get()}) {
        // Only dialogs that are CDialog get their window made here; null or other dialogs are
        // skipped.
        if (auto* modeless = dynamic_cast<CDialog*>(dialog)) {
            modeless->Create();
        }
    }
    setAcceptDrops(true);

    activateWindow();
    return true;
}

void CMainFrame::CreateBars() {
    CommandBars& bars = GetCommandBars();
    bars.AddToolBar(IDR_MAINFRAME, Cp936Text("标准按钮"));
    // "单词" sits hidden on the same row, right of the standard buttons.
    if (QToolBar* word = bars.AddToolBar(IDR_TOOLBAR_WORD, Cp936Text("单词"))) {
        word->hide();
    }
    // The break puts the browser bar on a row of its own.
    addToolBarBreak();
    bars.AddToolBar(IDR_TOOLBAR_BROWSER, Cp936Text("IE导航栏"));
    m_pAddressCombo = bars.Combo(ID_ADDRESS_BAR);
    // The address box exists only if the browser bar carries ID_ADDRESS_BAR; without it the
    // history is not loaded.
    if (m_pAddressCombo != nullptr) {
        // The drop-down list is at least 400 pixels wide, whatever the width of the box itself.
        m_pAddressCombo->view()->setMinimumWidth(400);
        FillAddressCombo(m_app.GetUrlHistory());
    }
    // Every shortcut works from the start, also one whose command only a context menu lists.
    for (const auto& [id, keys] : CommandTables::Instance().Shortcuts()) {
        bars.Action(id);
    }
    // Customisation is made after every bar and shortcut action exists, so Restore can apply the
    // saved changes to them.
    m_pCustomBars =
        new CustomBars(*this, bars, {IDR_MAINFRAME, IDR_TOOLBAR_WORD, IDR_TOOLBAR_BROWSER});
    m_pCustomBars->Restore();
}

QToolBar* CMainFrame::GetToolBar(UINT id) const {
    // Toolbars are matched by their id as object name among the frame's direct children; the
    // result is null when there is none.
    return findChild<QToolBar*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void CMainFrame::CreatePanes() {
    QDockWidget* online = AddPane(ID_PANE_ONLINE, Cp936Text("在线资源"), Qt::RightDockWidgetArea,
                                  [this] { return MakePaneContent(ID_PANE_ONLINE); });
    QDockWidget* collect = AddPane(ID_PANE_COLLECT, Cp936Text("英文收集"), Qt::RightDockWidgetArea,
                                   [this] { return MakePaneContent(ID_PANE_COLLECT); });
    collect->setWindowIcon(DeferredStandardIcon(QStyle::SP_FileDialogContentsView));

    // One pane for each add-on in use, as tabs beside the online resources.
    CAddOnArray addOns;
    m_app.GetDictManager().Options().CopyAddOns(addOns, true);
    // Add-ons past kMaxAddOnPanes get no pane, since their ids run from ID_PANE_ADDON_FIRST. With
    // 5 add-ons and a limit of 3, only ids FIRST to FIRST+2 are used.
    const int count = std::min(static_cast<int>(addOns.size()), kMaxAddOnPanes);
    for (int i = 0; i < count; ++i) {
        const CAddOnRecord& addOn = *addOns[static_cast<size_t>(i)];
        const UINT id = ID_PANE_ADDON_FIRST + static_cast<UINT>(i);
        const CString address = ResolveAgainst(m_app.GetInstallationFolder(), addOn.m_strURL);
        const CString name = addOn.m_strName;
        // The factory copies address and name, so it does not depend on addOns, which ends with
        // this function.
        QDockWidget* pane = AddPane(id, name, Qt::RightDockWidgetArea, [this, address, name] {
            const QString title = ToQString(name);
            return MakeAddOnView(address, title,
                                 "这里显示插件“" + title.toStdString() + "”的页面。");
        });
        // An icon given as an address is not used; a relative icon path is resolved like the page
        // address.
        if (!addOn.m_strIcon.IsEmpty() && !platform::IsAddress(addOn.m_strIcon)) {
            const CString icon = ResolveAgainst(m_app.GetInstallationFolder(), addOn.m_strIcon);
            pane->setWindowIcon(QIcon(QString::fromStdString(platform::ToDiskPath(icon))));
        }
        tabifyDockWidget(online, pane);
    }

    QDockWidget* folders =
        AddPane(ID_PANE_FOLDERS, Cp936Text("文件夹\n文件夹"), Qt::LeftDockWidgetArea,
                [this] { return MakePaneContent(ID_PANE_FOLDERS); });
    folders->setWindowIcon(DeferredStandardIcon(QStyle::SP_DirIcon));
    QDockWidget* favorites =
        AddPane(ID_PANE_FAVORITES, Cp936Text("IE收藏夹\n收藏夹"), Qt::LeftDockWidgetArea,
                [this] { return MakePaneContent(ID_PANE_FAVORITES); });
    favorites->setWindowIcon(DeferredStandardIcon(QStyle::SP_DirLinkIcon));
    // Favourites become a tab beside folders on the left, as the add-on panes do beside the online
    // resources.
    tabifyDockWidget(folders, favorites);

    // The saved layout places the bars and panes and shows the panes that were shown; without
    // one the online resources show, the English collection, folders and favourites are closed.
    if (!LoadBarState("CommandBars")) {
        online->show();
        online->raise();
        for (QDockWidget* closed : {collect, folders, favorites}) {
            closed->hide();
        }
    }
    LoadWindowPlacement("MainFrame");
}

QWidget* CMainFrame::MakePaneContent(UINT id) {
    switch (id) {
    case ID_PANE_ONLINE:
        return MakeAddOnView(suite_web::Addresses().onlineResources.c_str(),
                             ToQString(Cp936Text("在线资源")),
                             "这里显示Quorin词典网站上的在线资源：更多词典的下载、"
                             "学习资料和使用技巧。");
    case ID_PANE_COLLECT:
    case ID_PANE_FOLDERS:
    case ID_PANE_FAVORITES: {
        // Each built-in pane maps to the registered view class that fills it.
        const char* className = id == ID_PANE_COLLECT   ? "CCollectHelperView"
                                : id == ID_PANE_FOLDERS ? "CPaneDocLib"
                                                        : "CPaneFavorite";
        // When the class is not registered, the pane shows a note under its own title instead.
        CView* view = UiClassRegistry::Instance().CreateView(className);
        if (view != nullptr) {
            view->OnInitialUpdate();
            return view;
        }
        return MissingContent(FindPane(id)->windowTitle());
    }
    default:
        // Other ids have no content made here.
        return nullptr;
    }
}

QWidget* CMainFrame::MakeAddOnView(const CString& address, const QString& title,
                                   const std::string& whatItShows) {
    UiClassRegistry& registry = UiClassRegistry::Instance();
    // The window shows before the web module loads; the pane gets its view once it did.
    if (registry.WaitsForModule("CAddOnHtmlView")) {
        // The placeholder becomes the pane's widget; its QPointer in m_waitingPanes turns null if
        // the pane deletes it first.
        auto* placeholder = new QWidget;
        m_waitingPanes.push_back({placeholder, address, title, whatItShows});
        return placeholder;
    }
    CView* view = registry.CreateView("CAddOnHtmlView");
    auto* page = dynamic_cast<AddOnPageView*>(view);
    // A registered class that is not an AddOnPageView is deleted, and the note is shown instead.
    if (page == nullptr) {
        delete view;
        return MissingContent(title);
    }
    view->OnInitialUpdate();
    // The page for an unreachable address is set before navigating, so it is in place if the first
    // load fails.
    page->SetUnreachablePage(UnreachablePaneHtml(title.toStdString(), whatItShows));
    page->NavigatePage(address);
    return view;
}

void CMainFrame::FillWaitingPanes() {
    std::vector<WaitingPane> waiting;
    // The list is swapped out first, so a view that still waits is queued afresh in m_waitingPanes
    // instead of being added to the list being walked.
    waiting.swap(m_waitingPanes);
    for (const WaitingPane& pane : waiting) {
        auto* dock = pane.placeholder != nullptr
                         ? qobject_cast<QDockWidget*>(pane.placeholder->parentWidget())
                         : nullptr;
        // A placeholder that was already deleted, or is no longer inside a dock, is skipped.
        if (dock == nullptr) {
            continue;
        }
        QWidget* content = MakeAddOnView(pane.address, pane.title, pane.whatItShows);
        dock->setWidget(content);
        content->show();
        // The placeholder is deleted only once its replacement is in the dock.
        delete pane.placeholder;
    }
}

void CMainFrame::ShowSplashWhileLoading() {
    // m_bLoading is set before any work starts, so timers that fire from now on wait.
    m_bLoading = true;
    if (m_app.ShowsSplash()) {
        m_pSplash = std::make_unique<CSplashDialog>(this);
        m_pSplash->ShowCentred();
    }
    // The callback holds a QPointer, so it does nothing if the frame is destroyed before loading
    // ends.
    m_app.LoadDictionariesAtStart([frame = QPointer<CMainFrame>(this)] {
        if (frame != nullptr) {
            frame->EndLoading();
        }
    });
}

void CMainFrame::EndLoading() {
    // The splash goes before the look-up program starts. m_bLoading is cleared afterwards, so the
    // waiting timers run their checks on their next expiry.
    m_pSplash.reset();
    m_app.StartLookupProgram(true);
    m_bLoading = false;
    m_bStartLoaded = true;
}

AnalyzerPane* CMainFrame::GetActiveAnalyzerView() const {
    auto* child = dynamic_cast<CChildFrame*>(MDIGetActive());
    // Null when no window is active or the active one is not a CChildFrame.
    return child != nullptr ? child->GetAnalyzerView() : nullptr;
}

void CMainFrame::FillAddressCombo(const std::vector<CString>& addresses) {
    if (m_pAddressCombo == nullptr) {
        return;
    }
    // The typed text is read before the list is emptied and put back afterwards, because removing
    // items can change the edit text.
    const QString text = m_pAddressCombo->currentText();
    for (int i = m_pAddressCombo->count() - 1; i >= 0; --i) {
        m_pAddressCombo->removeItem(i);
    }
    for (const CString& address : addresses) {
        m_pAddressCombo->addItem(ToQString(address));
    }
    m_pAddressCombo->setEditText(text);
}

void CMainFrame::UpdateLineColumnPane() {
    if (m_pLineColumnPane == nullptr) {
        return;
    }
    QString text = TableString(ID_INDICATOR_LINE_COLUMN);
    int line = 0;
    int column = 0;
    SourceView* source = m_app.GetFocusedSource();
    if (source != nullptr && source->GetCaretLineColumn(line, column)) {
        // String 131, "   行 %0d, 列 %d", with the line from 1 and the column.
        text = QString::fromUtf8("   行 %1, 列 %2").arg(line + 1).arg(column);
    }
    // The label is set only when its text changes, so an unchanged position causes no update.
    if (m_pLineColumnPane->text() != text) {
        m_pLineColumnPane->setText(text);
    }
}

void CMainFrame::CreateLockKeyPanes() {
    constexpr std::pair<UINT, platform::LockKey> kPanes[] = {
        {ID_INDICATOR_CAPS, platform::LockKey::Caps},
        {ID_INDICATOR_NUM, platform::LockKey::Num},
        {ID_INDICATOR_SCRL, platform::LockKey::Scroll},
    };
    // kPanes and m_lockKeyPanes both hold three entries, matched by index.
    for (size_t i = 0; i < m_lockKeyPanes.size(); ++i) {
        auto* pane = new QLabel(this);
        pane->setObjectName(QString::number(kPanes[i].first));
        pane->setAlignment(Qt::AlignCenter);
        // Sized for the indicator's name, so that a key going on or off moves no other pane.
        const QString name =
            QString::fromStdString(platform::LockKeyIndicatorName(kPanes[i].second));
        // Minimum width: the name's width plus two average characters.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(name) +
                              2 * pane->fontMetrics().averageCharWidth());
        statusBar()->addPermanentWidget(pane);
        m_lockKeyPanes[i] = pane;
    }
    // The state is the X server's: on X11 and XWayland the toolkit's platform is xcb. A native
    // Wayland session has no X server to ask, and its panes stay empty.
    std::optional<platform::LockKeyState> state;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        std::string error;
        m_lockKeyWatch = platform::XkbLockKeyWatch::Start(
            "",
            [this](const platform::LockKeyState& changed) {
                // The watch's callback is queued to the frame's thread, so the panes are only
                // touched there.
                QMetaObject::invokeMethod(
                    this, [this, changed] { UpdateLockKeyPanes(changed); }, Qt::QueuedConnection);
            },
            error);
        // If the watch cannot start, state stays empty and the panes show nothing.
        if (m_lockKeyWatch != nullptr) {
            state = m_lockKeyWatch->Current();
        }
    }
    UpdateLockKeyPanes(state);
}

void CMainFrame::UpdateLockKeyPanes(const std::optional<platform::LockKeyState>& state) {
    // kKeys must keep the order of kPanes in CreateLockKeyPanes (caps, num, scroll), since panes
    // are matched by index.
    constexpr platform::LockKey kKeys[] = {platform::LockKey::Caps, platform::LockKey::Num,
                                           platform::LockKey::Scroll};
    for (size_t i = 0; i < m_lockKeyPanes.size(); ++i) {
        m_lockKeyPanes[i]->setText(
            QString::fromStdString(platform::LockKeyPaneText(kKeys[i], state)));
    }
}

void CMainFrame::CheckPluginSetup() {
    // The user is asked only when a repair is needed; any answer other than yes leaves the
    // registration as it is.
    if (!m_app.PluginNeedsRepair()) {
        return;
    }
    if (UiServices::Current().MessageBox(this, Cp936Text("Kornavelle词典未正确配置，是否修复?"),
                                         Cp936Text("提示"), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        m_app.RepairPluginRegistration();
    }
}

void CMainFrame::OnOpenRequest(const CString& request) {
    if (!request.IsEmpty()) {
        m_app.OpenDocumentFile(request);
    }
}

QMenu* CMainFrame::BuildTabMenu() {
    // The menu is parented to the frame, yet the caller owns it and must delete it.
    auto* menu = new QMenu(this);
    CommandBars& bars = GetCommandBars();
    if (QMenu* fixed = bars.Menu(IDR_TABMENU)) {
        // The fixed menu's actions are shared with this menu, not copied.
        menu->addActions(fixed->actions());
    }
    if (AnalyzerPane* pane = GetActiveAnalyzerView()) {
        // Pages beyond the ID_TAB_PAGE range get no item: with 25 pages and 20 ids, only pages 0
        // to 19 are listed.
        const int count = std::min(pane->GetPageCount(),
                                   static_cast<int>(ID_TAB_PAGE_LAST - ID_TAB_PAGE_FIRST + 1));
        for (int i = 0; i < count; ++i) {
            CString caption;
            pane->GetTabMenuItemText(i, caption);
            // Each item is the shared command action for its id, renamed to the page's caption
            // every time the menu is built.
            QAction* action = bars.Action(ID_TAB_PAGE_FIRST + static_cast<UINT>(i));
            action->setText(ToQString(caption));
            menu->addAction(action);
        }
    }
    // Enables and checks the items as the command handlers report.
    bars.UpdateMenu(menu);
    return menu;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    auto* tabBar = qobject_cast<QTabBar*>(watched);
    // Over a tab, the tooltip shows its full title, since the style may cut the title; over empty
    // space any tooltip is hidden. The event is consumed either way.
    if (tabBar != nullptr && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int index = tabBar->tabAt(help->pos());
        if (index >= 0) {
            QToolTip::showText(help->globalPos(), tabBar->tabText(index), tabBar);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    if (tabBar != nullptr && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The tab index is used as the sub-window's index in the MDI area's list; a click off a
        // tab, or at an index the list lacks, falls through.
        const int index = tabBar->tabAt(mouse->position().toPoint());
        const QList<QMdiSubWindow*> windows = GetMdiArea()->subWindowList();
        if (index < 0 || index >= windows.size()) {
            return false;
        }
        // The clicked window is made active first, so the menu is built for it.
        GetMdiArea()->setActiveSubWindow(windows[index]);
        // The menu is deleted when exec returns.
        std::unique_ptr<QMenu> menu(BuildTabMenu());
        menu->exec(mouse->globalPosition().toPoint());
        return true;
    }
    return CMDIFrameWnd::eventFilter(watched, event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    std::vector<CString> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Only local files are kept; other URLs are dropped silently, yet the drop is still
        // accepted.
        if (url.isLocalFile()) {
            paths.push_back(platform::FromDiskPath(url.toLocalFile().toStdString()));
        }
    }
    event->acceptProposedAction();
    // The frame is activated before the files open.
    activateWindow();
    OpenDroppedFiles(paths);
}

void CMainFrame::OpenDroppedFiles(const std::vector<CString>& paths) {
    for (const CString& path : paths) {
        m_app.OpenDocumentFile(path);
    }
}

void CMainFrame::TogglePane(UINT paneId) {
    QDockWidget* pane = FindPane(paneId);
    if (pane == nullptr) {
        return;
    }
    // A visible pane is closed, which sends it a close event; a hidden one is shown and brought to
    // the front.
    if (pane->isVisible()) {
        pane->close();
    } else {
        pane->show();
        pane->raise();
    }
}

void CMainFrame::OnUpdateTogglePane(CCmdUI* cmdUI, UINT paneId) {
    QDockWidget* pane = FindPane(paneId);
    // A pane that does not exist disables its command and shows unchecked.
    cmdUI->Enable(pane != nullptr);
    cmdUI->SetCheck(pane != nullptr && pane->isVisible());
}

QDialog* CMainFrame::GetMiniBrowser() const {
    return m_pMiniBrowser;
}

void CMainFrame::ShowMiniBrowser(const CString& address) {
    // The dialog is made on first use as a top-level window owned by the frame, and nothing
    // happens when its class is not registered. m_pMiniBrowser is a QPointer, so once the window
    // is deleted the next call makes a new one.
    if (m_pMiniBrowser == nullptr) {
        QDialog* browser = UiClassRegistry::Instance().CreateDialog("CMiniBrowserDlg");
        if (browser == nullptr) {
            return;
        }
        browser->setParent(this, browser->windowFlags() | Qt::Window);
        m_pMiniBrowser = browser;
    }
    m_pMiniBrowser->showNormal();
    m_pMiniBrowser->raise();
    auto* miniBrowser = dynamic_cast<MiniBrowser*>(m_pMiniBrowser.data());
    // Navigation needs the MiniBrowser interface; an empty address only shows the window.
    if (!address.IsEmpty() && miniBrowser != nullptr) {
        miniBrowser->Navigate(address);
    }
}

void CMainFrame::OnShowHide() {
    // A visible frame is hidden; a hidden one is restored, raised and activated.
    if (isVisible()) {
        hide();
        return;
    }
    showNormal();
    raise();
    activateWindow();
}

void CMainFrame::OnCaptureMode(UINT id) {
    CDictManager& manager = m_app.GetDictManager();
    // The mode is the id's offset from ID_CAPTURE_FIRST. It is saved at once, and a failed write
    // is logged rather than shown.
    manager.EditOptions().GetWordType = static_cast<std::int32_t>(id - ID_CAPTURE_FIRST);
    const platform::IoStatus saved = manager.SaveOptions();
    if (!saved.IsOk()) {
        m_app.GetLog().Write(CString(saved.Message()));
    }
}

void CMainFrame::OnUpdateCaptureMode(CCmdUI* cmdUI) {
    cmdUI->Enable(true);
    // Only the item whose offset equals the current mode is checked.
    cmdUI->SetCheck(m_app.GetDictManager().Options().GetWordType ==
                    static_cast<std::int32_t>(cmdUI->m_nID - ID_CAPTURE_FIRST));
}

bool CMainFrame::OnClose() {
    // Nothing closes while a text or page is being annotated or words are counted.
    if (m_app.m_bRemarking || m_app.IsCountingWords()) {
        return false;
    }
    SaveBarState("CommandBars");
    SaveWindowPlacement("MainFrame");
    return CMDIFrameWnd::OnClose();
}
