/*
 * Lets the user drag a vertical bar control sideways to resize the controls on each side of it.
 * Attach adopts the bar and installs an event filter on it; the Add calls list the neighbouring
 * control ids, looked up by id on each use. A left press starts a drag: it computes the allowed
 * shift range, grabs mouse and keyboard, and shows a rubber band line. Moves clamp the shift to
 * that range. Ending the drag moves the bar, refits the listed controls and emits relayout.
 */
#include "lookup/skin/SplitterBar.h"

#include "platform/ui/widgets/DialogItem.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>

CSplitterBar::~CSplitterBar() {
    delete m_band;
}

bool CSplitterBar::Attach(QWidget* parent, int controlId) {
    QWidget* bar = GetDlgItem(parent, controlId);
    if (!bar) {
        return false;
    }
    m_parent = parent;
    m_bar = bar;
    m_id = controlId;
    // Attach resets both minimums, so SetMinWidths must be called after Attach to take effect.
    m_leftMinimum = m_rightMinimum = 10;
    bar->setCursor(Qt::SizeHorCursor);
    bar->installEventFilter(this);
    return true;
}

void CSplitterBar::SetMinWidths(int left, int right) {
    m_leftMinimum = left;
    m_rightMinimum = right;
}

bool CSplitterBar::AddLeftControl(int id) {
    // Duplicate ids are kept. An id with no control is skipped whenever the list is used.
    m_left.push_back(id);
    return true;
}

bool CSplitterBar::AddRightControl(int id) {
    m_right.push_back(id);
    return true;
}

std::optional<std::pair<int, int>> CSplitterBar::GetDragLimits() const {
    if (!m_parent || !m_bar) {
        return std::nullopt;
    }
    const QRect bar = m_bar->geometry();
    // The leftmost place of the bar's left edge and the rightmost place of its right edge
    // (exclusive), in the parent's coordinates.
    int leftmost = m_leftMinimum;
    for (const int id : m_left) {
        if (const QWidget* control = GetDlgItem(m_parent, id)) {
            // Each left control must keep at least m_leftMinimum pixels from its own x. For
            // example, a control at x 20 with minimum 10 gives a leftmost of 30.
            leftmost = std::max(leftmost, control->x() + m_leftMinimum);
        }
    }
    int rightmost = m_parent->width() - m_rightMinimum;
    for (const int id : m_right) {
        if (const QWidget* control = GetDlgItem(m_parent, id)) {
            // Each right control must keep m_rightMinimum pixels before its right edge. The
            // parent's width minus the minimum also bounds this side.
            rightmost = std::min(rightmost, control->x() + control->width() - m_rightMinimum);
        }
    }
    if (leftmost >= rightmost) {
        return std::nullopt;
    }
    // Converts the edges to shifts of the bar. For a bar at x 100 and width 4, with leftmost 30
    // and rightmost 290, the range is -70 to 186.
    return std::make_pair(leftmost - bar.x(), rightmost - (bar.x() + bar.width()));
}

void CSplitterBar::Relayout() {
    if (!m_parent || !m_bar) {
        return;
    }
    const QRect bar = m_bar->geometry();
    for (const int id : m_left) {
        if (QWidget* control = GetDlgItem(m_parent, id)) {
            QRect rect = control->geometry();
            // QRect right() is inclusive, so left - 2 leaves the single column bar.left() - 1 free
            // between control and bar.
            rect.setRight(bar.left() - 2);
            control->setGeometry(rect);
        }
    }
    for (const int id : m_right) {
        if (QWidget* control = GetDlgItem(m_parent, id)) {
            QRect rect = control->geometry();
            rect.setLeft(bar.right() + 2);
            control->setGeometry(rect);
        }
    }
    m_parent->update();
}

void CSplitterBar::BeginDrag(int clickX) {
    const auto limits = GetDragLimits();
    // No drag starts when no room is left or another widget already holds the mouse grab.
    if (!limits || QWidget::mouseGrabber()) {
        return;
    }
    m_limits = *limits;
    m_dragging = true;
    m_clickX = clickX;
    m_shift = 0;
    if (!m_band) {
        // The band is created once, on the first drag, and reused by later drags.
        m_band = new QRubberBand(QRubberBand::Line, m_parent);
    }
    m_band->setGeometry(m_bar->geometry());
    m_band->show();
    m_bar->grabMouse();
    m_bar->grabKeyboard();
}

void CSplitterBar::EndDrag() {
    m_dragging = false;
    m_bar->releaseMouse();
    m_bar->releaseKeyboard();
    m_band->hide();
    if (m_shift == 0) {
        return;
    }
    // The bar is moved before Relayout, because Relayout fits the controls to the bar's current
    // geometry.
    m_bar->move(m_bar->x() + m_shift, m_bar->y());
    Relayout();
    emit relayout(m_shift, m_id);
}

bool CSplitterBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_bar) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        // While dragging, every press is consumed; a right press ends the drag and still applies
        // the last shift.
        if (m_dragging) {
            if (press->button() == Qt::RightButton) {
                EndDrag();
            }
            return true;
        }
        if (press->button() == Qt::LeftButton) {
            BeginDrag(press->position().toPoint().x());
            // When BeginDrag refused, this returns false, so the press goes on to the bar.
            return m_dragging;
        }
        return false;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
            // Positions are in bar coordinates, and the bar stays put during the drag, so the
            // offset from the first click is the shift.
            m_shift = std::clamp(x - m_clickX, m_limits.first, m_limits.second);
            m_band->setGeometry(m_bar->geometry().translated(m_shift, 0));
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (m_dragging && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            EndDrag();
            return true;
        }
        // A release of another button is swallowed while dragging.
        return m_dragging;
    case QEvent::KeyPress:
        if (m_dragging) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                EndDrag();
            }
            return true; // other keys are dropped while dragging
        }
        return false;
    case QEvent::UngrabMouse:
        // A grab lost to something else ends the drag. Returning false lets the bar see the event
        // too.
        if (m_dragging) {
            EndDrag();
        }
        return false;
    default:
        return false;
    }
}
