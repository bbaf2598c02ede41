/*
 * Turns a dialog into a skinned window that draws its own frame through a window skin and also
 * answers that frame's mouse and keyboard input. ApplySkin finds the skin and makes the window
 * frameless when one exists, then sizes the window so the client widget keeps its size; the skin
 * supplies the frame insets, shape mask and hit codes. Input events go through HitAt to the
 * caption buttons, the system menu, caption moves that snap to the work area, and border resizes,
 * which are handed to the window system or tracked here through m_drag, m_dragStart and
 * m_dragGeometry. Every window command passes through PostSysCommand, so OnSysCommand runs queued.
 * Maximise and restore keep m_normalGeometry, and when m_systemMaximises is false the dialog
 * covers the work area itself.
 */
#include "lookup/skin/SkinDialog.h"

#include "lookup/skin/LookAndFeel.h"
#include "lookup/skin/SkinManager.h"
#include "lookup/skin/SkinPictures.h"
#include "lookup/skin/WindowSkin.h"

#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTextDocument>
#include <QToolTip>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace {

// One system menu entry: its text and the command that the constructor stores as its action's
// data.
struct MenuItem {
    const char* text; // UTF-8
    int command;
};
// The menu shows the entries in this order; the constructor adds a separator after the maximise
// entry, so close stands apart.
constexpr MenuItem kSystemMenu[] = {
    {"还原(&R)", SC_RESTORE},    {"移动(&M)", SC_MOVE},       {"大小(&S)", SC_SIZE},
    {"最小化(&N)", SC_MINIMIZE}, {"最大化(&X)", SC_MAXIMIZE}, {"关闭(&C)\tAlt+F4", SC_CLOSE},
};

// Maps a border hit code to the edges a resize moves. Any other code gives no edges, which is how
// mousePressEvent tells a border from the rest of the frame.
Qt::Edges EdgesOf(int hitCode) {
    switch (hitCode) {
    case HTLEFT:
        return Qt::LeftEdge;
    case HTRIGHT:
        return Qt::RightEdge;
    case HTTOP:
        return Qt::TopEdge;
    case HTBOTTOM:
        return Qt::BottomEdge;
    case HTTOPLEFT:
        return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT:
        return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT:
        return Qt::BottomEdge | Qt::LeftEdge;
    case HTBOTTOMRIGHT:
        return Qt::BottomEdge | Qt::RightEdge;
    default:
        return {};
    }
}

// Every code that is not a border, caption and client included, gets the arrow.
Qt::CursorShape CursorOf(int hitCode) {
    switch (hitCode) {
    case HTLEFT:
    case HTRIGHT:
        return Qt::SizeHorCursor;
    case HTTOP:
    case HTBOTTOM:
        return Qt::SizeVerCursor;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return Qt::SizeFDiagCursor;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Runs the menu modally at the screen point. A dismissed menu gives 0, and so does an action whose
// data does not convert to a number.
int DefaultMenuRunner(QMenu& menu, const QPoint& at) {
    const QAction* chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : 0;
}

} // namespace

// Measured with no wrapping flags, so the width is that of the longest line. Empty, rich or
// fitting text is returned unchanged. For example, a plain tip 350 pixels wide with maxWidth 200
// becomes a 200-pixel table holding the escaped text, which Qt then wraps.
QString WrapToolTip(const QString& tip, const QFontMetrics& metrics, int maxWidth) {
    if (tip.isEmpty() || Qt::mightBeRichText(tip) ||
        metrics.boundingRect(QRect(0, 0, 100000, 100000), 0, tip).width() <= maxWidth) {
        return tip;
    }
    return QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>%2"
                          "</td></tr></table>")
        .arg(maxWidth)
        .arg(Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal));
}

// Shows the tooltips of the dialog's widgets wrapped at 200 pixels, whenever they were set.
class CSkinDialog::ToolTipWrapper : public QObject {
public:
    // Installed on the application, because tooltip events go to the widget under the cursor
    // rather than to the dialog. Parenting it to the dialog deletes it with the dialog.
    explicit ToolTipWrapper(CSkinDialog& dialog) : QObject(&dialog), dialog_(dialog) {
        qApp->installEventFilter(this);
    }

protected:
    // Returning true consumes the event, so Qt does not also show the unwrapped tip. Tooltips of
    // widgets in other windows pass through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != &dialog_ || widget->toolTip().isEmpty()) {
            return false;
        }
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(),
                           WrapToolTip(widget->toolTip(), QFontMetrics(QToolTip::font())), widget,
                           QRect(), widget->toolTipDuration());
        return true;
    }

private:
    CSkinDialog& dialog_;
};

// right and bottom lie one past the last pixel, so a window flush with an edge has x + width ==
// right. The checks run in order and a later one wins: a window almost as wide as the work area
// ends flush right. Example with distance 6 and a work area at x 0, width 1920: a window at x 4
// snaps to 0, and one at x 1515, width 400 (1915 − 1920 = −5) snaps to 1520.
QPoint SnapToWorkArea(const QRect& window, const QRect& workArea, int distance) {
    int x = window.x();
    int y = window.y();
    const int right = workArea.x() + workArea.width();
    const int bottom = workArea.y() + workArea.height();
    if (std::abs(x - workArea.x()) < distance) {
        x = workArea.x();
    }
    if (std::abs(y - workArea.y()) < distance) {
        y = workArea.y();
    }
    if (std::abs(x + window.width() - right) < distance) {
        x = right - window.width();
    }
    if (std::abs(y + window.height() - bottom) < distance) {
        y = bottom - window.height();
    }
    return {x, y};
}

// The clock defaults to wall-clock milliseconds; SetClock and SetMenuRunner can replace the clock
// and the menu runner.
CSkinDialog::CSkinDialog(CSkinManager& skins, QWidget* parent)
    : CDialog(parent), m_skins(skins), m_client(new QWidget(this)), m_systemMenu(new QMenu(this)),
      m_menuRunner(DefaultMenuRunner), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    // Registers the dialog with the skin manager, which keeps it until the destructor removes it.
    m_skins.AddSkinnedDialog(this);
    m_client->setObjectName(QStringLiteral("client"));
    new ToolTipWrapper(*this);
    // Children take the arrow, whatever resize cursor the frame shows.
    m_client->setCursor(Qt::ArrowCursor);
    // Mouse tracking delivers moves with no button held, which the resize cursor and
    // caption-button hover need.
    setMouseTracking(true);
    if (m_skins.RightToLeft()) {
        setLayoutDirection(Qt::RightToLeft);
    }
    // Each action carries its command as data, which DefaultMenuRunner and UpdateSystemMenu read
    // back.
    for (const MenuItem& item : kSystemMenu) {
        QAction* action = m_systemMenu->addAction(QString::fromUtf8(item.text));
        action->setData(item.command);
        if (item.command == SC_MAXIMIZE) {
            m_systemMenu->addSeparator();
        }
    }
}

CSkinDialog::~CSkinDialog() {
    m_skins.RemoveSkinnedDialog(this);
}

// The client size to keep comes from the client's size hint for a dialog never resized. Otherwise
// it is the current client area: inset by the previous skin when there was one, or the whole
// window when there was none.
bool CSkinDialog::ApplySkin(const CString& skinName, unsigned iconId, bool translate) {
    const QSize clientSize = testAttribute(Qt::WA_Resized) || !m_client->sizeHint().isValid()
                                 ? (m_skin ? m_skin->CalcWindowRect(rect(), true).size() : size())
                                 : m_client->sizeHint();
    // This name is used only for translation; FindSkin is given the raw skinName and resolves an
    // empty one itself.
    const CString name = skinName.IsEmpty() ? CSkinManager::ClassNameOf(metaObject()) : skinName;
    m_skin = FindSkin(skinName);
    m_skinApplied = true;
    // The raw name is kept so that ReapplySkin looks the skin up the same way.
    m_skinName = skinName;
    const bool translated =
        translate && m_skins.TranslateDialog(name, this, m_client, iconId, true);
    // Set after TranslateDialog, so a non-null look-and-feel image or program icon replaces the
    // icon set there. Under right-to-left it is mirrored.
    if (iconId != 0) {
        const CLookAndFeel& look = m_skins.LookAndFeel();
        QImage icon = look.GetImage(look.GetImageIndex(iconId));
        if (icon.isNull()) {
            icon = ProgramIcon(iconId);
        }
        if (!icon.isNull()) {
            setWindowIcon(
                QIcon(QPixmap::fromImage(m_skins.RightToLeft() ? MirrorIcon(icon) : icon)));
        }
    }
    FitFrame(clientSize);
    return m_skin != nullptr || translated;
}

// Looks up a skin by name first, falling back to the skin found for the class chain.
const CWindowSkin* CSkinDialog::FindSkin(const CString& skinName) const {
    const CString name = skinName.IsEmpty() ? CSkinManager::ClassNameOf(metaObject()) : skinName;
    const CWindowSkin* skin = m_skins.FindWindowSkin(name);
    return skin ? skin : m_skins.FindWindowSkinForClass(metaObject());
}

// The current client size is kept. A fresh CaptionButtons drops any hover or pressed state left
// from the previous skin.
void CSkinDialog::ReapplySkin() {
    if (!m_skinApplied) {
        return;
    }
    const QSize clientSize = m_client->size();
    m_skin = FindSkin(m_skinName);
    m_buttons = CaptionButtons();
    FitFrame(clientSize);
    update();
}

// While maximised, the dialog's own saved place wins, because self-maximising records it there;
// otherwise Qt's normal geometry is used if valid.
QRect CSkinDialog::RestoredGeometry() const {
    if (windowState() == Qt::WindowNoState) {
        return geometry();
    }
    if (isMaximized() && m_normalGeometry.isValid()) {
        return m_normalGeometry;
    }
    return normalGeometry().isValid() ? normalGeometry() : geometry();
}

void CSkinDialog::FillWorkArea() {
    // Through the window: a geometry the widget is given ends its maximised state.
    windowHandle()->setGeometry(screen()->availableGeometry());
}

// Changing the window flag hides a visible widget, which is why it is shown again at the end. The
// order matters: resize first, so that LayOutClient and ApplyShape work from the new rect() and
// size().
void CSkinDialog::FitFrame(const QSize& clientSize) {
    const bool visible = isVisible();
    setWindowFlag(Qt::FramelessWindowHint, m_skin != nullptr);
    const QRect clientRect(QPoint(0, 0), clientSize);
    resize((m_skin ? m_skin->CalcWindowRect(clientRect, false) : clientRect).size());
    LayOutClient();
    FillStatics();
    ApplyShape();
    if (visible) {
        show();
    }
}

// With true, the skin turns the window rectangle into the client rectangle inside the frame.
void CSkinDialog::LayOutClient() {
    m_client->setGeometry(m_skin ? m_skin->CalcWindowRect(rect(), true) : rect());
}

void CSkinDialog::FillStatics() {
    // Labels fill their rectangle with the dialog colour, also over a watermark.
    for (QLabel* label : m_client->findChildren<QLabel*>()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, ToQColor(m_skins.DialogBackColour()));
        label->setPalette(palette);
        label->setAutoFillBackground(true);
    }
}

// A minimised window keeps its mask untouched; a maximised or unskinned one has none, so it covers
// its whole area.
void CSkinDialog::ApplyShape() {
    if (isMinimized()) {
        return;
    }
    if (!m_skin || isMaximized()) {
        clearMask();
        return;
    }
    // A shape that covers nothing would leave no window to click: the whole window stays.
    const QRegion shape = m_skin->Region(size());
    if (shape.isEmpty()) {
        clearMask();
    } else {
        setMask(shape);
    }
}

// Without a skin the system draws the frame, so every point counts as client.
int CSkinDialog::HitAt(const QPoint& point) const {
    return m_skin
               ? m_skin->HitTest(point, size(), m_resizable, isMaximized(), m_skins.RightToLeft())
               : HTCLIENT;
}

// Queued, so the window's state changes only after the event handler or menu that raised the
// command has returned.
void CSkinDialog::PostSysCommand(int command) {
    QMetaObject::invokeMethod(
        this, [this, command] { OnSysCommand(command); }, Qt::QueuedConnection);
}

void CSkinDialog::OnSysCommand(int command) {
    switch (command) {
    case SC_MINIMIZE:
        showMinimized();
        break;
    case SC_MAXIMIZE:
        if (!isMaximized()) {
            // Recorded only when not yet maximised, so a repeated maximise keeps the true restore
            // place.
            m_normalGeometry = geometry();
        }
        showMaximized();
        break;
    case SC_RESTORE:
        showNormal();
        break;
    case SC_CLOSE:
        OnClose();
        break;
    case SC_MOVE:
    case SC_SIZE:
        StartKeyboardTracking(command);
        break;
    // Unknown commands do nothing here; derived dialogs override this method for the items they
    // add to the menu.
    default:
        break;
    }
}

void CSkinDialog::StartKeyboardTracking(int command) {
    // Refused in the same states that UpdateSystemMenu disables.
    if (isMaximized() || isMinimized() || (command == SC_SIZE && !m_resizable)) {
        return;
    }
    if (QGuiApplication::platformName() == QLatin1String("wayland") && windowHandle()) {
        // Wayland places windows itself.
        if (command == SC_MOVE) {
            windowHandle()->startSystemMove();
        } else {
            windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
        }
        return;
    }
    // No edge is chosen yet, so the first arrow on each axis picks one; until then a mouse move
    // sizes from the bottom-right. The drag starts at the cursor, and OnTrackingKey calls TrackTo
    // with that same point: a zero delta puts the window exactly on m_dragGeometry. Grabbing the
    // mouse and keyboard routes every event to this dialog until EndKeyboardTracking.
    m_keyboardTracking = true;
    m_drag = command == SC_MOVE ? Drag::Move : Drag::Resize;
    m_trackedEdges = {};
    m_resizeHit = HTBOTTOMRIGHT;
    m_trackedFrom = geometry();
    m_dragGeometry = geometry();
    m_dragStart = QCursor::pos();
    grabMouse(QCursor(command == SC_MOVE ? Qt::SizeAllCursor : Qt::SizeFDiagCursor));
    grabKeyboard();
}

// keep == false (Escape) puts back the geometry from the start of tracking.
void CSkinDialog::EndKeyboardTracking(bool keep) {
    m_keyboardTracking = false;
    m_drag = Drag::None;
    releaseMouse();
    releaseKeyboard();
    if (!keep) {
        setGeometry(m_trackedFrom);
    }
}

void CSkinDialog::OnTrackingKey(int key) {
    // Each arrow press moves by this many pixels; while sizing, the first press of an axis
    // chooses that axis's edge.
    constexpr int kStep = 8;
    QPoint step;
    Qt::Edge edge = Qt::RightEdge;
    switch (key) {
    case Qt::Key_Left:
        step = {-kStep, 0};
        edge = Qt::LeftEdge;
        break;
    case Qt::Key_Right:
        step = {kStep, 0};
        edge = Qt::RightEdge;
        break;
    case Qt::Key_Up:
        step = {0, -kStep};
        edge = Qt::TopEdge;
        break;
    case Qt::Key_Down:
        step = {0, kStep};
        edge = Qt::BottomEdge;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EndKeyboardTracking(true);
        return;
    case Qt::Key_Escape:
        EndKeyboardTracking(false);
        return;
    default:
        return;
    }
    // Moving shifts the target rectangle; TrackTo then also snaps it to the work area.
    if (m_drag == Drag::Move) {
        m_dragGeometry.translate(step);
    } else {
        // Example of sizing: Left first picks the left edge (HTLEFT), which moves out by 8. A
        // later Right keeps the left edge, which moves in by 8. Down then adds the bottom edge,
        // giving HTBOTTOMLEFT.
        const Qt::Edges axis =
            step.x() != 0 ? (Qt::LeftEdge | Qt::RightEdge) : (Qt::TopEdge | Qt::BottomEdge);
        if (!(m_trackedEdges & axis)) {
            m_trackedEdges |= edge;
        }
        const Qt::Edges edges = m_trackedEdges;
        m_resizeHit = edges == (Qt::TopEdge | Qt::LeftEdge)       ? HTTOPLEFT
                      : edges == (Qt::TopEdge | Qt::RightEdge)    ? HTTOPRIGHT
                      : edges == (Qt::BottomEdge | Qt::LeftEdge)  ? HTBOTTOMLEFT
                      : edges == (Qt::BottomEdge | Qt::RightEdge) ? HTBOTTOMRIGHT
                      : edges == Qt::LeftEdge                     ? HTLEFT
                      : edges == Qt::RightEdge                    ? HTRIGHT
                      : edges == Qt::TopEdge                      ? HTTOP
                                                                  : HTBOTTOM;
        // Only the chosen edge of the pressed axis moves, clamped so it never crosses the opposite
        // edge. m_resizeHit decides which edges follow the mouse if it moves during tracking.
        const Qt::Edges moved = m_trackedEdges & axis;
        QRect& g = m_dragGeometry;
        if (moved & Qt::LeftEdge) {
            g.setLeft(std::min(g.left() + step.x(), g.right()));
        } else if (moved & Qt::RightEdge) {
            g.setRight(std::max(g.right() + step.x(), g.left()));
        } else if (moved & Qt::TopEdge) {
            g.setTop(std::min(g.top() + step.y(), g.bottom()));
        } else if (moved & Qt::BottomEdge) {
            g.setBottom(std::max(g.bottom() + step.y(), g.top()));
        }
    }
    TrackTo(m_dragStart);
}

void CSkinDialog::UpdateSystemMenu() {
    const bool maximised = isMaximized();
    const bool minimised = isMinimized();
    for (QAction* action : m_systemMenu->actions()) {
        // Items added by derived dialogs fall to default and keep their own enabled state.
        switch (action->data().toInt()) {
        case SC_RESTORE:
            action->setEnabled(maximised || minimised);
            break;
        case SC_MOVE:
            action->setEnabled(!maximised && !minimised);
            break;
        case SC_SIZE:
            action->setEnabled(m_resizable && !maximised && !minimised);
            break;
        case SC_MINIMIZE:
            action->setEnabled(!minimised);
            break;
        case SC_MAXIMIZE:
            action->setEnabled(m_resizable && !maximised);
            break;
        default:
            break;
        }
    }
}

void CSkinDialog::OpenSystemMenu(const QPoint& at) {
    UpdateSystemMenu();
    // A command of 0 means nothing was chosen.
    if (const int command = m_menuRunner(*m_systemMenu, at)) {
        PostSysCommand(command);
    }
}

bool CSkinDialog::event(QEvent* event) {
    // A title change repaints only the caption strip, whose height is the frame's top inset.
    if (event->type() == QEvent::WindowTitleChange && m_skin) {
        update(0, 0, width(), m_skin->Frame().top);
    }
    if (event->type() == QEvent::WinIdChange && internalWinId() != 0 && isMaximized() &&
        windowHandle() != nullptr && !(windowHandle()->windowStates() & Qt::WindowMaximized)) {
        // The window system's window made anew (for a child that draws through the graphics
        // stack, or a frame change) does not inherit the maximised state: a window manager would
        // show it as a normal window the size of the screen, which nothing restores; without one
        // it would keep the widget's last size.
        windowHandle()->setWindowStates(windowState());
        // Only when the dialog places a maximised window itself.
        if (!m_systemMaximises) {
            FillWorkArea();
        }
    }
    return CDialog::event(event);
}

void CSkinDialog::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect client = m_skin ? m_skin->CalcWindowRect(rect(), true) : rect();
    // The skin may paint the client background itself, for example as a watermark; otherwise it is
    // filled with the dialog colour. The frame is then painted over the window from the current
    // caption state.
    if (!m_skin || !m_skin->PaintClientBackground(painter, client)) {
        painter.fillRect(client, ToQColor(m_skins.DialogBackColour()));
    }
    if (!m_skin) {
        return;
    }
    CWindowSkin::FrameState state;
    state.size = size();
    state.active = isEnabled() && isActiveWindow();
    state.title = windowTitle();
    state.icon = windowIcon().pixmap(16, 16).toImage();
    state.hover = m_buttons.Hover();
    state.pressed = m_buttons.Pressed();
    state.rightToLeft = m_skins.RightToLeft();
    m_skin->Paint(painter, state);
}

// Client layout and shape follow every size change, including one made by the window system.
void CSkinDialog::resizeEvent(QResizeEvent* event) {
    CDialog::resizeEvent(event);
    LayOutClient();
    ApplyShape();
}

void CSkinDialog::changeEvent(QEvent* event) {
    CDialog::changeEvent(event);
    if (!m_skin) {
        return;
    }
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange) {
        // Only the caption strip shows whether the window is active.
        update(0, 0, width(), m_skin->Frame().top);
    } else if (event->type() == QEvent::WindowStateChange) {
        // Without a window system that does it, the window places itself: a maximised one covers
        // the work area of its screen. A window manager would take a size asked for meanwhile as
        // the end of its maximised state. A restored window goes back where it was, also under a
        // window manager, which knows no place of its own for a window made anew while maximised.
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool wasMaximised = change->oldState() & Qt::WindowMaximized;
        if (!m_systemMaximises && isMaximized() && !wasMaximised && windowHandle() != nullptr) {
            // A place set by SC_MAXIMIZE or SetRestoredGeometry is kept; otherwise Qt's normal
            // geometry is taken.
            if (!m_normalGeometry.isValid()) {
                m_normalGeometry = normalGeometry();
            }
            FillWorkArea();
        } else if (!isMaximized() && !isMinimized() && wasMaximised) {
            if (m_normalGeometry.isValid() && geometry() != m_normalGeometry) {
                setGeometry(m_normalGeometry);
            }
            m_normalGeometry = QRect();
        }
        ApplyShape();
        update();
    }
}

void CSkinDialog::mousePressEvent(QMouseEvent* event) {
    if (m_keyboardTracking) {
        // A click ends a move or size by keyboard where the window is.
        EndKeyboardTracking(true);
        return;
    }
    const int hit = HitAt(event->position().toPoint());
    const QPoint global = event->globalPosition().toPoint();
    // A right click on the caption opens the system menu at the cursor.
    if (event->button() == Qt::RightButton && hit == HTCAPTION) {
        OpenSystemMenu(global);
        return;
    }
    if (event->button() != Qt::LeftButton || !m_skin) {
        CDialog::mousePressEvent(event);
        return;
    }
    // True when a caption button takes the press.
    if (m_buttons.LeftButtonDown(hit)) {
        update(0, 0, width(), m_skin->Frame().top);
        if (hit == HTSYSMENU) {
            QRect anchor = m_skin->AnchorRect(CWindowSkin::SystemAnchor, size());
            if (m_skins.RightToLeft()) {
                // Mirrors the anchor under right-to-left: in a 400-wide window, an anchor at x 4
                // and width 16 moves to x 380.
                anchor.moveLeft(width() - anchor.x() - anchor.width());
            }
            // CaptionButtons decides the command from the choice, how long the menu stayed open
            // and whether the cursor ended over the icon.
            const qint64 start = m_clock();
            UpdateSystemMenu();
            const int chosen =
                m_menuRunner(*m_systemMenu, mapToGlobal(anchor.bottomLeft() + QPoint(0, 1)));
            const bool over = anchor.contains(mapFromGlobal(QCursor::pos()));
            const int command =
                m_buttons.SystemMenuClosed(chosen, static_cast<int>(m_clock() - start), over);
            update(0, 0, width(), m_skin->Frame().top);
            if (command != 0) {
                PostSysCommand(command);
            }
        }
        return;
    }
    if (hit == HTCAPTION) {
        // On Wayland the compositor moves the window and does its own snapping.
        if (QGuiApplication::platformName() == QLatin1String("wayland") && windowHandle()) {
            // Wayland places windows itself; its compositor snaps.
            windowHandle()->startSystemMove();
            return;
        }
        m_drag = Drag::Move;
        m_dragStart = global;
        m_dragGeometry = geometry();
        return;
    }
    // Resizing starts only on a border of a resizable window that is not maximised.
    if (m_resizable && !isMaximized() && EdgesOf(hit) != Qt::Edges()) {
        StartResize(hit, global);
    }
}

void CSkinDialog::StartResize(int hitCode, const QPoint& global) {
    // Handed to the window system when it supports interactive resizing; otherwise this dialog
    // tracks the resize itself.
    if (windowHandle() && windowHandle()->startSystemResize(EdgesOf(hitCode))) {
        return;
    }
    m_drag = Drag::Resize;
    m_resizeHit = hitCode;
    m_dragStart = global;
    m_dragGeometry = geometry();
}

void CSkinDialog::mouseMoveEvent(QMouseEvent* event) {
    // During any drag, keyboard tracking included, every move goes to TrackTo.
    if (m_drag != Drag::None) {
        TrackTo(event->globalPosition().toPoint());
        return;
    }
    const int hit = HitAt(event->position().toPoint());
    setCursor(CursorOf(m_resizable && !isMaximized() ? hit : HTCLIENT));
    // MouseMove reports a changed hover or press state, which needs a caption repaint.
    if (m_skin && m_buttons.MouseMove(hit, event->buttons() & Qt::LeftButton)) {
        update(0, 0, width(), m_skin->Frame().top);
    }
    CDialog::mouseMoveEvent(event);
}

void CSkinDialog::TrackTo(const QPoint& global) {
    if (m_drag == Drag::Move) {
        // The delta from the drag start is applied to the start geometry each time, so the result
        // never drifts across many moves.
        QRect target = m_dragGeometry.translated(global - m_dragStart);
        if (const QScreen* where = screen()) {
            target.moveTopLeft(SnapToWorkArea(target, where->availableGeometry()));
        }
        move(target.topLeft());
        return;
    }
    if (m_drag == Drag::Resize) {
        const QPoint delta = global - m_dragStart;
        const Qt::Edges edges = EdgesOf(m_resizeHit);
        QRect target = m_dragGeometry;
        // Each moved edge is clamped so it never passes the opposite edge, which keeps the width
        // and height from going negative.
        if (edges & Qt::LeftEdge) {
            target.setLeft(std::min(target.left() + delta.x(), target.right()));
        }
        if (edges & Qt::RightEdge) {
            target.setRight(std::max(target.right() + delta.x(), target.left()));
        }
        if (edges & Qt::TopEdge) {
            target.setTop(std::min(target.top() + delta.y(), target.bottom()));
        }
        if (edges & Qt::BottomEdge) {
            target.setBottom(std::max(target.bottom() + delta.y(), target.top()));
        }
        setGeometry(target);
    }
}

void CSkinDialog::mouseReleaseEvent(QMouseEvent* event) {
    // Keyboard tracking ends on a press, so its release is ignored.
    if (m_keyboardTracking) {
        return;
    }
    if (m_drag != Drag::None) {
        // The release that ends a mouse drag is not passed to the caption buttons.
        m_drag = Drag::None;
        return;
    }
    if (event->button() == Qt::LeftButton && m_skin) {
        // The released button's command depends on whether the window is maximised.
        const int command = m_buttons.LeftButtonUp(isMaximized());
        update(0, 0, width(), m_skin->Frame().top);
        if (command != 0) {
            PostSysCommand(command);
        }
    }
    CDialog::mouseReleaseEvent(event);
}

void CSkinDialog::mouseDoubleClickEvent(QMouseEvent* event) {
    const int hit = HitAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && m_skin) {
        if (const int command = CaptionButtons::DoubleClick(hit)) {
            PostSysCommand(command);
            return;
        }
        // A double click on the caption toggles maximise for a resizable window.
        if (hit == HTCAPTION && m_resizable) {
            PostSysCommand(isMaximized() ? SC_RESTORE : SC_MAXIMIZE);
            return;
        }
    }
    // Any other double click counts as a press, so the second click of a fast pair still starts a
    // drag or a button press.
    mousePressEvent(event);
}

void CSkinDialog::leaveEvent(QEvent* event) {
    // HTNOWHERE clears the hover once the cursor leaves; this is skipped during a drag.
    if (m_skin && m_drag == Drag::None &&
        m_buttons.MouseMove(HTNOWHERE, QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        update(0, 0, width(), m_skin->Frame().top);
    }
    CDialog::leaveEvent(event);
}

void CSkinDialog::keyPressEvent(QKeyEvent* event) {
    if (m_keyboardTracking) {
        OnTrackingKey(event->key());
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::AltModifier) {
        // Alt+Space opens the system menu below the skin's system anchor, or at the dialog's
        // top-left when there is no anchor.
        QRect anchor = m_skin ? m_skin->AnchorRect(CWindowSkin::SystemAnchor, size()) : QRect();
        OpenSystemMenu(
            mapToGlobal(anchor.isValid() ? anchor.bottomLeft() + QPoint(0, 1) : QPoint(0, 0)));
        return;
    }
    CDialog::keyPressEvent(event);
}

void CSkinDialog::closeEvent(QCloseEvent* event) {
    // The window manager's close is the close command, as the close box gives it.
    event->ignore();
    PostSysCommand(SC_CLOSE);
}
