#include "lookup/skin/SplitterBar.h"

#include "platform/ui/widgets/DialogItem.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>

CSplitterBar::~CSplitterBar() {
    delete band_;
}

bool CSplitterBar::Attach(QWidget* parent, int controlId) {
    QWidget* bar = GetDlgItem(parent, controlId);
    if (!bar) {
        return false;
    }
    parent_ = parent;
    bar_ = bar;
    id_ = controlId;
    leftMinimum_ = rightMinimum_ = 10;
    bar->setCursor(Qt::SizeHorCursor);
    bar->installEventFilter(this);
    return true;
}

void CSplitterBar::SetMinWidths(int left, int right) {
    leftMinimum_ = left;
    rightMinimum_ = right;
}

bool CSplitterBar::AddLeftControl(int id) {
    left_.push_back(id);
    return true;
}

bool CSplitterBar::AddRightControl(int id) {
    right_.push_back(id);
    return true;
}

std::optional<std::pair<int, int>> CSplitterBar::GetDragLimits() const {
    if (!parent_ || !bar_) {
        return std::nullopt;
    }
    const QRect bar = bar_->geometry();
    // The leftmost place of the bar's left edge and the rightmost place of its right edge
    // (exclusive), in the parent's coordinates.
    int leftmost = leftMinimum_;
    for (const int id : left_) {
        if (const QWidget* control = GetDlgItem(parent_, id)) {
            leftmost = std::max(leftmost, control->x() + leftMinimum_);
        }
    }
    int rightmost = parent_->width() - rightMinimum_;
    for (const int id : right_) {
        if (const QWidget* control = GetDlgItem(parent_, id)) {
            rightmost = std::min(rightmost, control->x() + control->width() - rightMinimum_);
        }
    }
    if (leftmost >= rightmost) {
        return std::nullopt;
    }
    return std::make_pair(leftmost - bar.x(), rightmost - (bar.x() + bar.width()));
}

void CSplitterBar::Relayout() {
    if (!parent_ || !bar_) {
        return;
    }
    const QRect bar = bar_->geometry();
    for (const int id : left_) {
        if (QWidget* control = GetDlgItem(parent_, id)) {
            QRect rect = control->geometry();
            rect.setRight(bar.left() - 2);
            control->setGeometry(rect);
        }
    }
    for (const int id : right_) {
        if (QWidget* control = GetDlgItem(parent_, id)) {
            QRect rect = control->geometry();
            rect.setLeft(bar.right() + 2);
            control->setGeometry(rect);
        }
    }
    parent_->update();
}

void CSplitterBar::BeginDrag(int clickX) {
    const auto limits = GetDragLimits();
    if (!limits || QWidget::mouseGrabber()) {
        return;
    }
    limits_ = *limits;
    dragging_ = true;
    clickX_ = clickX;
    shift_ = 0;
    if (!band_) {
        band_ = new QRubberBand(QRubberBand::Line, parent_);
    }
    band_->setGeometry(bar_->geometry());
    band_->show();
    bar_->grabMouse();
    bar_->grabKeyboard();
}

void CSplitterBar::EndDrag() {
    dragging_ = false;
    bar_->releaseMouse();
    bar_->releaseKeyboard();
    band_->hide();
    if (shift_ == 0) {
        return;
    }
    bar_->move(bar_->x() + shift_, bar_->y());
    Relayout();
    emit relayout(shift_, id_);
}

bool CSplitterBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != bar_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (dragging_) {
            if (press->button() == Qt::RightButton) {
                EndDrag();
            }
            return true;
        }
        if (press->button() == Qt::LeftButton) {
            BeginDrag(press->position().toPoint().x());
            return dragging_;
        }
        return false;
    }
    case QEvent::MouseMove:
        if (dragging_) {
            const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
            shift_ = std::clamp(x - clickX_, limits_.first, limits_.second);
            band_->setGeometry(bar_->geometry().translated(shift_, 0));
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (dragging_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            EndDrag();
            return true;
        }
        return dragging_;
    case QEvent::KeyPress:
        if (dragging_) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                EndDrag();
            }
            return true; // other keys are dropped while dragging
        }
        return false;
    case QEvent::UngrabMouse:
        if (dragging_) {
            EndDrag();
        }
        return false;
    default:
        return false;
    }
}
