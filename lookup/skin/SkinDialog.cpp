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

struct MenuItem {
    const char* text; // UTF-8
    int command;
};
constexpr MenuItem kSystemMenu[] = {
    {"还原(&R)", SC_RESTORE},    {"移动(&M)", SC_MOVE},       {"大小(&S)", SC_SIZE},
    {"最小化(&N)", SC_MINIMIZE}, {"最大化(&X)", SC_MAXIMIZE}, {"关闭(&C)\tAlt+F4", SC_CLOSE},
};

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

int DefaultMenuRunner(QMenu& menu, const QPoint& at) {
    const QAction* chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : 0;
}

} // namespace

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
    explicit ToolTipWrapper(CSkinDialog& dialog) : QObject(&dialog), dialog_(dialog) {
        qApp->installEventFilter(this);
    }

protected:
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

CSkinDialog::CSkinDialog(CSkinManager& skins, QWidget* parent)
    : CDialog(parent), skins_(skins), client_(new QWidget(this)), systemMenu_(new QMenu(this)),
      menuRunner_(DefaultMenuRunner), clock_([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    skins_.AddSkinnedDialog(this);
    client_->setObjectName(QStringLiteral("client"));
    new ToolTipWrapper(*this);
    // Children take the arrow, whatever resize cursor the frame shows.
    client_->setCursor(Qt::ArrowCursor);
    setMouseTracking(true);
    if (skins_.RightToLeft()) {
        setLayoutDirection(Qt::RightToLeft);
    }
    for (const MenuItem& item : kSystemMenu) {
        QAction* action = systemMenu_->addAction(QString::fromUtf8(item.text));
        action->setData(item.command);
        if (item.command == SC_MAXIMIZE) {
            systemMenu_->addSeparator();
        }
    }
}

CSkinDialog::~CSkinDialog() {
    skins_.RemoveSkinnedDialog(this);
}

bool CSkinDialog::ApplySkin(const CString& skinName, unsigned iconId, bool translate) {
    const QSize clientSize = testAttribute(Qt::WA_Resized) || !client_->sizeHint().isValid()
                                 ? (skin_ ? skin_->CalcWindowRect(rect(), true).size() : size())
                                 : client_->sizeHint();
    const CString name = skinName.IsEmpty() ? CSkinManager::ClassNameOf(metaObject()) : skinName;
    skin_ = FindSkin(skinName);
    skinApplied_ = true;
    skinName_ = skinName;
    const bool translated = translate && skins_.TranslateDialog(name, this, client_, iconId, true);
    if (iconId != 0) {
        const CLookAndFeel& look = skins_.LookAndFeel();
        QImage icon = look.GetImage(look.GetImageIndex(iconId));
        if (icon.isNull()) {
            icon = ProgramIcon(iconId);
        }
        if (!icon.isNull()) {
            setWindowIcon(
                QIcon(QPixmap::fromImage(skins_.RightToLeft() ? MirrorIcon(icon) : icon)));
        }
    }
    FitFrame(clientSize);
    return skin_ != nullptr || translated;
}

const CWindowSkin* CSkinDialog::FindSkin(const CString& skinName) const {
    const CString name = skinName.IsEmpty() ? CSkinManager::ClassNameOf(metaObject()) : skinName;
    const CWindowSkin* skin = skins_.FindWindowSkin(name);
    return skin ? skin : skins_.FindWindowSkinForClass(metaObject());
}

void CSkinDialog::ReapplySkin() {
    if (!skinApplied_) {
        return;
    }
    const QSize clientSize = client_->size();
    skin_ = FindSkin(skinName_);
    buttons_ = CaptionButtons();
    FitFrame(clientSize);
    update();
}

QRect CSkinDialog::RestoredGeometry() const {
    if (windowState() == Qt::WindowNoState) {
        return geometry();
    }
    if (isMaximized() && normalGeometry_.isValid()) {
        return normalGeometry_;
    }
    return normalGeometry().isValid() ? normalGeometry() : geometry();
}

void CSkinDialog::FillWorkArea() {
    // Through the window: a geometry the widget is given ends its maximised state.
    windowHandle()->setGeometry(screen()->availableGeometry());
}

void CSkinDialog::FitFrame(const QSize& clientSize) {
    const bool visible = isVisible();
    setWindowFlag(Qt::FramelessWindowHint, skin_ != nullptr);
    const QRect clientRect(QPoint(0, 0), clientSize);
    resize((skin_ ? skin_->CalcWindowRect(clientRect, false) : clientRect).size());
    LayOutClient();
    FillStatics();
    ApplyShape();
    if (visible) {
        show();
    }
}

void CSkinDialog::LayOutClient() {
    client_->setGeometry(skin_ ? skin_->CalcWindowRect(rect(), true) : rect());
}

void CSkinDialog::FillStatics() {
    // Labels fill their rectangle with the dialog colour, also over a watermark.
    for (QLabel* label : client_->findChildren<QLabel*>()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, ToQColor(skins_.DialogBackColour()));
        label->setPalette(palette);
        label->setAutoFillBackground(true);
    }
}

void CSkinDialog::ApplyShape() {
    if (isMinimized()) {
        return;
    }
    if (!skin_ || isMaximized()) {
        clearMask();
        return;
    }
    // A shape that covers nothing would leave no window to click: the whole window stays.
    const QRegion shape = skin_->Region(size());
    if (shape.isEmpty()) {
        clearMask();
    } else {
        setMask(shape);
    }
}

int CSkinDialog::HitAt(const QPoint& point) const {
    return skin_ ? skin_->HitTest(point, size(), resizable_, isMaximized(), skins_.RightToLeft())
                 : HTCLIENT;
}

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
            normalGeometry_ = geometry();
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
    default:
        break;
    }
}

void CSkinDialog::StartKeyboardTracking(int command) {
    if (isMaximized() || isMinimized() || (command == SC_SIZE && !resizable_)) {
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
    keyboardTracking_ = true;
    drag_ = command == SC_MOVE ? Drag::Move : Drag::Resize;
    trackedEdges_ = {};
    resizeHit_ = HTBOTTOMRIGHT;
    trackedFrom_ = geometry();
    dragGeometry_ = geometry();
    dragStart_ = QCursor::pos();
    grabMouse(QCursor(command == SC_MOVE ? Qt::SizeAllCursor : Qt::SizeFDiagCursor));
    grabKeyboard();
}

void CSkinDialog::EndKeyboardTracking(bool keep) {
    keyboardTracking_ = false;
    drag_ = Drag::None;
    releaseMouse();
    releaseKeyboard();
    if (!keep) {
        setGeometry(trackedFrom_);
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
    if (drag_ == Drag::Move) {
        dragGeometry_.translate(step);
    } else {
        const Qt::Edges axis =
            step.x() != 0 ? (Qt::LeftEdge | Qt::RightEdge) : (Qt::TopEdge | Qt::BottomEdge);
        if (!(trackedEdges_ & axis)) {
            trackedEdges_ |= edge;
        }
        const Qt::Edges edges = trackedEdges_;
        resizeHit_ = edges == (Qt::TopEdge | Qt::LeftEdge)       ? HTTOPLEFT
                     : edges == (Qt::TopEdge | Qt::RightEdge)    ? HTTOPRIGHT
                     : edges == (Qt::BottomEdge | Qt::LeftEdge)  ? HTBOTTOMLEFT
                     : edges == (Qt::BottomEdge | Qt::RightEdge) ? HTBOTTOMRIGHT
                     : edges == Qt::LeftEdge                     ? HTLEFT
                     : edges == Qt::RightEdge                    ? HTRIGHT
                     : edges == Qt::TopEdge                      ? HTTOP
                                                                 : HTBOTTOM;
        const Qt::Edges moved = trackedEdges_ & axis;
        QRect& g = dragGeometry_;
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
    TrackTo(dragStart_);
}

void CSkinDialog::UpdateSystemMenu() {
    const bool maximised = isMaximized();
    const bool minimised = isMinimized();
    for (QAction* action : systemMenu_->actions()) {
        switch (action->data().toInt()) {
        case SC_RESTORE:
            action->setEnabled(maximised || minimised);
            break;
        case SC_MOVE:
            action->setEnabled(!maximised && !minimised);
            break;
        case SC_SIZE:
            action->setEnabled(resizable_ && !maximised && !minimised);
            break;
        case SC_MINIMIZE:
            action->setEnabled(!minimised);
            break;
        case SC_MAXIMIZE:
            action->setEnabled(resizable_ && !maximised);
            break;
        default:
            break;
        }
    }
}

void CSkinDialog::OpenSystemMenu(const QPoint& at) {
    UpdateSystemMenu();
    if (const int command = menuRunner_(*systemMenu_, at)) {
        PostSysCommand(command);
    }
}

bool CSkinDialog::event(QEvent* event) {
    if (event->type() == QEvent::WindowTitleChange && skin_) {
        update(0, 0, width(), skin_->Frame().top);
    }
    if (event->type() == QEvent::WinIdChange && internalWinId() != 0 && isMaximized() &&
        windowHandle() != nullptr && !(windowHandle()->windowStates() & Qt::WindowMaximized)) {
        // The window system's window made anew (for a child that draws through the graphics
        // stack, or a frame change) does not inherit the maximised state: a window manager would
        // show it as a normal window the size of the screen, which nothing restores; without one
        // it would keep the widget's last size.
        windowHandle()->setWindowStates(windowState());
        if (!systemMaximises_) {
            FillWorkArea();
        }
    }
    return CDialog::event(event);
}

void CSkinDialog::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect client = skin_ ? skin_->CalcWindowRect(rect(), true) : rect();
    if (!skin_ || !skin_->PaintClientBackground(painter, client)) {
        painter.fillRect(client, ToQColor(skins_.DialogBackColour()));
    }
    if (!skin_) {
        return;
    }
    CWindowSkin::FrameState state;
    state.size = size();
    state.active = isEnabled() && isActiveWindow();
    state.title = windowTitle();
    state.icon = windowIcon().pixmap(16, 16).toImage();
    state.hover = buttons_.Hover();
    state.pressed = buttons_.Pressed();
    state.rightToLeft = skins_.RightToLeft();
    skin_->Paint(painter, state);
}

void CSkinDialog::resizeEvent(QResizeEvent* event) {
    CDialog::resizeEvent(event);
    LayOutClient();
    ApplyShape();
}

void CSkinDialog::changeEvent(QEvent* event) {
    CDialog::changeEvent(event);
    if (!skin_) {
        return;
    }
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange) {
        update(0, 0, width(), skin_->Frame().top);
    } else if (event->type() == QEvent::WindowStateChange) {
        // Without a window system that does it, the window places itself: a maximised one covers
        // the work area of its screen. A window manager would take a size asked for meanwhile as
        // the end of its maximised state. A restored window goes back where it was, also under a
        // window manager, which knows no place of its own for a window made anew while maximised.
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool wasMaximised = change->oldState() & Qt::WindowMaximized;
        if (!systemMaximises_ && isMaximized() && !wasMaximised && windowHandle() != nullptr) {
            if (!normalGeometry_.isValid()) {
                normalGeometry_ = normalGeometry();
            }
            FillWorkArea();
        } else if (!isMaximized() && !isMinimized() && wasMaximised) {
            if (normalGeometry_.isValid() && geometry() != normalGeometry_) {
                setGeometry(normalGeometry_);
            }
            normalGeometry_ = QRect();
        }
        ApplyShape();
        update();
    }
}

void CSkinDialog::mousePressEvent(QMouseEvent* event) {
    if (keyboardTracking_) {
        // A click ends a move or size by keyboard where the window is.
        EndKeyboardTracking(true);
        return;
    }
    const int hit = HitAt(event->position().toPoint());
    const QPoint global = event->globalPosition().toPoint();
    if (event->button() == Qt::RightButton && hit == HTCAPTION) {
        OpenSystemMenu(global);
        return;
    }
    if (event->button() != Qt::LeftButton || !skin_) {
        CDialog::mousePressEvent(event);
        return;
    }
    if (buttons_.LeftButtonDown(hit)) {
        update(0, 0, width(), skin_->Frame().top);
        if (hit == HTSYSMENU) {
            QRect anchor = skin_->AnchorRect(CWindowSkin::SystemAnchor, size());
            if (skins_.RightToLeft()) {
                anchor.moveLeft(width() - anchor.x() - anchor.width());
            }
            const qint64 start = clock_();
            UpdateSystemMenu();
            const int chosen =
                menuRunner_(*systemMenu_, mapToGlobal(anchor.bottomLeft() + QPoint(0, 1)));
            const bool over = anchor.contains(mapFromGlobal(QCursor::pos()));
            const int command =
                buttons_.SystemMenuClosed(chosen, static_cast<int>(clock_() - start), over);
            update(0, 0, width(), skin_->Frame().top);
            if (command != 0) {
                PostSysCommand(command);
            }
        }
        return;
    }
    if (hit == HTCAPTION) {
        if (QGuiApplication::platformName() == QLatin1String("wayland") && windowHandle()) {
            // Wayland places windows itself; its compositor snaps.
            windowHandle()->startSystemMove();
            return;
        }
        drag_ = Drag::Move;
        dragStart_ = global;
        dragGeometry_ = geometry();
        return;
    }
    if (resizable_ && !isMaximized() && EdgesOf(hit) != Qt::Edges()) {
        StartResize(hit, global);
    }
}

void CSkinDialog::StartResize(int hitCode, const QPoint& global) {
    if (windowHandle() && windowHandle()->startSystemResize(EdgesOf(hitCode))) {
        return;
    }
    drag_ = Drag::Resize;
    resizeHit_ = hitCode;
    dragStart_ = global;
    dragGeometry_ = geometry();
}

void CSkinDialog::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ != Drag::None) {
        TrackTo(event->globalPosition().toPoint());
        return;
    }
    const int hit = HitAt(event->position().toPoint());
    setCursor(CursorOf(resizable_ && !isMaximized() ? hit : HTCLIENT));
    if (skin_ && buttons_.MouseMove(hit, event->buttons() & Qt::LeftButton)) {
        update(0, 0, width(), skin_->Frame().top);
    }
    CDialog::mouseMoveEvent(event);
}

void CSkinDialog::TrackTo(const QPoint& global) {
    if (drag_ == Drag::Move) {
        QRect target = dragGeometry_.translated(global - dragStart_);
        if (const QScreen* where = screen()) {
            target.moveTopLeft(SnapToWorkArea(target, where->availableGeometry()));
        }
        move(target.topLeft());
        return;
    }
    if (drag_ == Drag::Resize) {
        const QPoint delta = global - dragStart_;
        const Qt::Edges edges = EdgesOf(resizeHit_);
        QRect target = dragGeometry_;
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
    if (keyboardTracking_) {
        return;
    }
    if (drag_ != Drag::None) {
        drag_ = Drag::None;
        return;
    }
    if (event->button() == Qt::LeftButton && skin_) {
        const int command = buttons_.LeftButtonUp(isMaximized());
        update(0, 0, width(), skin_->Frame().top);
        if (command != 0) {
            PostSysCommand(command);
        }
    }
    CDialog::mouseReleaseEvent(event);
}

void CSkinDialog::mouseDoubleClickEvent(QMouseEvent* event) {
    const int hit = HitAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && skin_) {
        if (const int command = CaptionButtons::DoubleClick(hit)) {
            PostSysCommand(command);
            return;
        }
        if (hit == HTCAPTION && resizable_) {
            PostSysCommand(isMaximized() ? SC_RESTORE : SC_MAXIMIZE);
            return;
        }
    }
    mousePressEvent(event);
}

void CSkinDialog::leaveEvent(QEvent* event) {
    if (skin_ && drag_ == Drag::None &&
        buttons_.MouseMove(HTNOWHERE, QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        update(0, 0, width(), skin_->Frame().top);
    }
    CDialog::leaveEvent(event);
}

void CSkinDialog::keyPressEvent(QKeyEvent* event) {
    if (keyboardTracking_) {
        OnTrackingKey(event->key());
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::AltModifier) {
        QRect anchor = skin_ ? skin_->AnchorRect(CWindowSkin::SystemAnchor, size()) : QRect();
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
