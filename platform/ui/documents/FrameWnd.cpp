/*
 * Builds the window structure around documents. CFrameWnd keeps the active view and routes
 * commands from it to the frame and on to the application. CMDIChildWnd is a borderless tab of the
 * main frame's QMdiArea holding one document's views. LoadFrame builds those views through
 * OnCreateClient and CreateView, InitialUpdateFrame then readies them, and a close asks the
 * document through CanCloseFrame. CMDIFrameWnd owns the workspace, command bars and dock panes; it
 * follows tab activation to notify frames and views and swap menus, follows the focus to pick the
 * active view, and keeps layout and placement in the application's profile.
 */
#include "platform/ui/documents/FrameWnd.h"

#include "platform/ui/app/WinApp.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/commands/CommandTables.h"
#include "platform/ui/documents/ClassRegistry.h"
#include "platform/ui/documents/DocTemplate.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/documents/View.h"
#include "platform/ui/text/FrameworkText.h"
#include "platform/ui/text/WidgetText.h"

#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QMdiArea>
#include <QStatusBar>
#include <QStatusTipEvent>

namespace {

// The size a docking pane starts with across its dock area.
constexpr int kPaneWidth = 200;
constexpr int kPaneHeight = 120;

// False when there is no application or the write fails; the bytes are stored as the entry's
// binary value.
bool WriteProfileBytes(const CString& section, const CString& entry, const QByteArray& bytes) {
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->WriteProfileBinary(section, entry, bytes.constData(),
                                                     static_cast<size_t>(bytes.size()));
}

// bytes changes only when the entry was read.
bool ReadProfileBytes(const CString& section, const CString& entry, QByteArray& bytes) {
    CWinApp* app = AfxGetApp();
    std::vector<unsigned char> data;
    if (app == nullptr || !app->GetProfileBinary(section, entry, data)) {
        return false;
    }
    bytes =
        QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    return true;
}

} // namespace

CFrameWnd::~CFrameWnd() = default;

void CFrameWnd::SetActiveView(CView* view, bool notify) {
    CView* old = m_pViewActive;
    // Setting the same view again notifies nobody.
    if (view == old) {
        return;
    }
    m_pViewActive = view;
    if (notify && old != nullptr) {
        // The old view hears the deactivation before the new one hears the activation; both calls
        // get the new and the old view.
        old->OnActivateView(false, view, old);
    }
    if (notify && view != nullptr) {
        view->OnActivateView(true, view, old);
    }
}

CDocument* CFrameWnd::GetActiveDocument() {
    return m_pViewActive != nullptr ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::OnViewDestroyed(CView* view) {
    if (m_pViewActive == view) {
        // No other view is picked; the frame has no active view until the focus or SetActiveView
        // gives it one.
        m_pViewActive = nullptr;
    }
}

bool CFrameWnd::OnCmdMsg(CommandMessage& message) {
    // A handler in the view's route wins over the frame's and the application's handlers for the
    // same command.
    if (m_pViewActive != nullptr && m_pViewActive->OnCmdMsg(message)) {
        return true;
    }
    if (CCmdTarget::OnCmdMsg(message)) {
        return true;
    }
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(message);
}

CMDIChildWnd::CMDIChildWnd() {
    // An accepted close deletes the frame, so its destructor deletes the views.
    setAttribute(Qt::WA_DeleteOnClose);
}

CMDIChildWnd::~CMDIChildWnd() {
    // The views go first, while the frame they ask about is still whole; the document goes with
    // its last view.
    m_pViewActive = nullptr;
    delete widget();
}

bool CMDIChildWnd::LoadFrame(UINT resourceId, CMDIFrameWnd* mainFrame, CCreateContext* context) {
    m_nResourceId = resourceId;
    m_pMainFrame = mainFrame;
    // Without a context there is no template and CreateView returns null, so the load fails.
    m_pDocTemplate = context != nullptr ? context->m_pNewDocTemplate : nullptr;
    // OnCreateClient runs before the frame joins the workspace, so a failure returns before any
    // tab exists.
    if (mainFrame == nullptr || !OnCreateClient(context)) {
        return false;
    }
    QMdiArea* area = mainFrame->GetMdiArea();
    area->addSubWindow(this, Qt::FramelessWindowHint);
    // The viewport's rectangle becomes the frame's normal geometry; the frame is not shown here.
    setGeometry(area->viewport()->rect());
    return true;
}

void CMDIChildWnd::changeEvent(QEvent* event) {
    QMdiSubWindow::changeEvent(event);
    // A frame maximized before the workspace was resized comes back at the area's former size.
    if (event->type() == QEvent::WindowStateChange && !isMaximized() && !isMinimized() &&
        mdiArea() != nullptr && geometry() != mdiArea()->viewport()->rect()) {
        // Only on a change into the normal state, and only when the geometry differs, so
        // setGeometry is not repeated.
        setGeometry(mdiArea()->viewport()->rect());
    }
}

bool CMDIChildWnd::OnCreateClient(CCreateContext* context) {
    CView* view = CreateView(context, this);
    if (view == nullptr) {
        return false;
    }
    setWidget(view);
    return true;
}

CView* CMDIChildWnd::CreateView(CCreateContext* context, QWidget* parent) {
    if (context == nullptr) {
        return nullptr;
    }
    // The registry makes the view from the context's class name; null for a class it does not
    // know.
    CView* view = UiClassRegistry::Instance().CreateView(context->m_viewClass);
    if (view == nullptr) {
        return nullptr;
    }
    if (!view->Create(parent, context)) {
        // No widget owns the view yet, so it is deleted here.
        delete view;
        return nullptr;
    }
    return view;
}

void CMDIChildWnd::InitialUpdateFrame(CDocument* document, bool makeVisible) {
    std::vector<CView*> views;
    // findChildren searches all depths, so views nested inside other widgets of the frame count
    // too.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (auto* view = dynamic_cast<CView*>(child)) {
            views.push_back(view);
        }
    }
    if (m_pViewActive == nullptr && !views.empty()) {
        // Without notification: no view is active yet to hand over from.
        SetActiveView(views.front(), false);
    }
    for (CView* view : views) {
        // Every view gets its initial update before the frame shows.
        view->OnInitialUpdate();
    }
    if (makeVisible) {
        ActivateFrame();
    }
    if (document != nullptr) {
        // Numbers and titles every frame of the document, this one included.
        document->UpdateFrameCounts();
    }
    // Also titles the frame when no document was given.
    OnUpdateFrameTitle();
}

void CMDIChildWnd::ActivateFrame() {
    show();
    if (mdiArea() != nullptr) {
        mdiArea()->setActiveSubWindow(this);
    }
}

void CMDIChildWnd::OnUpdateFrameTitle() {
    CDocument* document = GetActiveDocument();
    // Without an active view's document the title stays as it is.
    if (document == nullptr) {
        return;
    }
    CString title = document->GetTitle();
    if (m_nWindow > 0) {
        // Title "Notes" with m_nWindow 2 gives "Notes:2".
        title.AppendFormat(":%d", m_nWindow);
    }
    setWindowTitle(ToQString(title));
    // The main frame's title carries the current tab's title, so it is refreshed only for that
    // tab.
    if (m_pMainFrame != nullptr && m_pMainFrame->MDIGetActive() == this) {
        m_pMainFrame->OnUpdateFrameTitle();
    }
}

void CMDIChildWnd::OnMDIActivate(bool, CMDIChildWnd*, CMDIChildWnd*) {}

void CMDIChildWnd::DestroyWindow() {
    // Runs the destructor, which deletes the views; the caller must not use the frame afterwards.
    delete this;
}

void CMDIChildWnd::closeEvent(QCloseEvent* event) {
    CDocument* document = GetActiveDocument();
    if (document != nullptr && !document->CanCloseFrame(this)) {
        // The frame stays open; an accepted close deletes it through WA_DeleteOnClose.
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

CMDIFrameWnd::CMDIFrameWnd()
    : m_pMdiArea(new QMdiArea(this)), m_pCommandBars(new CommandBars(this, this)) {
    m_pMdiArea->setViewMode(QMdiArea::TabbedView);
    m_pMdiArea->setDocumentMode(true);
    // A tab's close button closes its subwindow, so it also goes through the child frame's
    // closeEvent.
    m_pMdiArea->setTabsClosable(true);
    m_pMdiArea->setTabsMovable(true);
    setCentralWidget(m_pMdiArea);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* window) { OnSubWindowActivated(window); });
    // focusChanged reports focus moves in every window of the application; OnFocusChanged keeps
    // only those in this one.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old, QWidget* now) { OnFocusChanged(old, now); });
}

CMDIFrameWnd::~CMDIFrameWnd() {
    // The window's own close in ~QWidget moves the focus, when this frame is no longer whole.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Child frames and pane views go while this frame is still whole.
    m_pViewActive = nullptr;
    for (const auto& [id, pane] : m_panes) {
        delete pane;
    }
    delete m_pMdiArea;
}

bool CMDIFrameWnd::LoadFrame(UINT resourceId) {
    m_nResourceId = resourceId;
    const char* strings = CommandTables::Instance().String(resourceId);
    if (strings != nullptr) {
        const QString title = QString::fromUtf8(strings);
        // The program title is the text before the first '\n', or the whole string without one:
        // "Editor\nmore" gives "Editor".
        m_strTitle = FromQString(title.left(title.indexOf(u'\n')));
    } else {
        m_strTitle = LoadFrameworkText(FrameworkText::ProgramTitle);
    }
    // This menu also serves whenever the current child frame brings none.
    m_pCommandBars->SetMenuBar(resourceId);
    statusBar()->showMessage(ToQString(LoadFrameworkText(FrameworkText::IdleMessage)));
    OnUpdateFrameTitle();
    return true;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
    // The workspace's current frame stays current while another window has the activation.
    return dynamic_cast<CMDIChildWnd*>(m_pMdiArea->currentSubWindow());
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* frame) {
    // Activation emits subWindowActivated, which runs OnSubWindowActivated.
    m_pMdiArea->setActiveSubWindow(frame);
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
    CMDIChildWnd* child = MDIGetActive();
    // With no current tab, the document comes from the main frame's own active view.
    return child != nullptr ? child->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

QDockWidget* CMDIFrameWnd::AddPane(UINT id, const CString& title, Qt::DockWidgetArea area,
                                   std::function<QWidget*()> fill) {
    // In a pane title, the part after '\n' is the tab caption; the dock shows the first part.
    QString caption = ToQString(title);
    // indexOf gives -1 when there is no '\n', and left(-1) keeps the whole title.
    caption = caption.left(caption.indexOf(u'\n'));
    auto* pane = new QDockWidget(caption, this);
    // saveState and restoreState match docks by objectName, so the id must be unique and stay the
    // same across runs.
    pane->setObjectName(QString::number(id));
    connect(pane, &QDockWidget::visibilityChanged, pane, [pane, fill](bool visible) {
        // The content is made when the pane first shows; if fill returns null, the next show tries
        // again.
        if (visible && pane->widget() == nullptr) {
            if (QWidget* content = fill()) {
                pane->setWidget(content);
            }
        }
    });
    addDockWidget(area, pane);
    // A pane starts 200 pixels wide beside the documents, or 120 high above or below them, whatever
    // its content would ask for; a saved layout places it afterwards.
    const bool beside = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    resizeDocks({pane}, {beside ? kPaneWidth : kPaneHeight},
                beside ? Qt::Horizontal : Qt::Vertical);
    // FindPane looks panes up here, and the destructor deletes those listed.
    m_panes[id] = pane;
    return pane;
}

QDockWidget* CMDIFrameWnd::FindPane(UINT id) const {
    const auto found = m_panes.find(id);
    return found == m_panes.end() ? nullptr : found->second;
}

bool CMDIFrameWnd::SaveBarState(const CString& profileSection) {
    return WriteProfileBytes(profileSection, "Layout", saveState());
}

bool CMDIFrameWnd::LoadBarState(const CString& profileSection) {
    QByteArray state;
    // restoreState checks the bytes and changes nothing when they are damaged.
    return ReadProfileBytes(profileSection, "Layout", state) && restoreState(state);
}

bool CMDIFrameWnd::SaveWindowPlacement(const CString& profileSection) {
    return WriteProfileBytes(profileSection, "Placement", saveGeometry());
}

bool CMDIFrameWnd::LoadWindowPlacement(const CString& profileSection) {
    QByteArray placement;
    // restoreGeometry refuses damaged bytes and keeps a window on a screen that is still there.
    return ReadProfileBytes(profileSection, "Placement", placement) && restoreGeometry(placement);
}

void CMDIFrameWnd::OnUpdateFrameTitle() {
    // Program title "Editor" and tab "Notes:2" give "Editor - Notes:2".
    CString title = m_strTitle;
    if (CMDIChildWnd* child = MDIGetActive()) {
        const QString childTitle = child->windowTitle();
        if (!childTitle.isEmpty()) {
            title += " - " + FromQString(childTitle);
        }
    }
    const QString text = ToQString(title);
    // Set only on a change, so repeated refreshes do not signal a new title.
    if (windowTitle() != text) {
        setWindowTitle(text);
    }
}

bool CMDIFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        return true;
    }
    // Cancel in any save prompt answers false, and the close event is ignored.
    if (!app->SaveAllModified()) {
        return false;
    }
    // The documents close before the window does.
    app->CloseAllDocuments(false);
    return true;
}

void CMDIFrameWnd::closeEvent(QCloseEvent* event) {
    if (!OnClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool CMDIFrameWnd::event(QEvent* event) {
    // An empty tip would leave the bar blank; the idle message shows instead and the event counts
    // as handled.
    if (event->type() == QEvent::StatusTip &&
        static_cast<QStatusTipEvent*>(event)->tip().isEmpty()) {
        // No prompt to show: the idle message.
        statusBar()->showMessage(ToQString(LoadFrameworkText(FrameworkText::IdleMessage)));
        return true;
    }
    return QMainWindow::event(event);
}

bool CMDIFrameWnd::OnCmdMsg(CommandMessage& message) {
    CMDIChildWnd* child = MDIGetActive();
    // The child's own route tries its active view first.
    if (child != nullptr && child->OnCmdMsg(message)) {
        return true;
    }
    return CFrameWnd::OnCmdMsg(message);
}

void CMDIFrameWnd::OnSubWindowActivated(QMdiSubWindow* window) {
    auto* now = dynamic_cast<CMDIChildWnd*>(window);
    if (now == nullptr && MDIGetActive() != nullptr) {
        // Only the main window lost the activation; the current frame stays.
        return;
    }
    // m_activeChild is a QPointer and turns null once its frame is deleted; there is then no old
    // frame to notify.
    auto* old = dynamic_cast<CMDIChildWnd*>(m_activeChild.data());
    // Activating the same frame again does nothing.
    if (now == old) {
        return;
    }
    m_activeChild = window;
    if (old != nullptr) {
        old->OnMDIActivate(false, now, old);
        if (CView* view = old->GetActiveView()) {
            // Both view arguments name this view, unlike SetActiveView, which passes the new and
            // the old view.
            view->OnActivateView(false, view, view);
        }
    }
    if (now != nullptr) {
        now->OnMDIActivate(true, now, old);
        if (CView* view = now->GetActiveView()) {
            view->OnActivateView(true, view, view);
        }
    }
    // The active frame's template brings its own menu; without one the frame's own shows.
    if (now == nullptr || !m_pCommandBars->SetMenuBar(now->GetResourceId())) {
        m_pCommandBars->SetMenuBar(m_nResourceId);
    }
    // The title follows the new current tab, or drops the document part when there is none.
    OnUpdateFrameTitle();
}

void CMDIFrameWnd::OnFocusChanged(QWidget*, QWidget* now) {
    // Focus moving away, or into another window, leaves the active views as they are.
    if (now == nullptr || now->window() != this) {
        return;
    }
    // The innermost view around the focus becomes the active view of its frame.
    CView* view = ViewContaining(now);
    if (view == nullptr) {
        return;
    }
    if (CFrameWnd* frame = view->GetParentFrame()) {
        // SetActiveView notifies the old and the new view; a view that is already active is left
        // alone.
        frame->SetActiveView(view);
    }
}
