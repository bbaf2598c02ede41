// The source view's waits for the layout: a key or a drag of the scroll bar's thumb that needs
// text not laid out yet lays it out under the wait dialog first.

#include "analysis/views/LoadWaitDialog.h"
#include "analysis/views/SourceRichEditView.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextEdit>

namespace {

bool IsModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

} // namespace

bool CSourceRichEditView::LayOutTo(int position) {
    if (m_pBuffer->isLaidOutTo(position)) {
        return true;
    }
    return WaitForTheLayout(
        [&](platform::LoadMonitor& monitor) { return m_pBuffer->layOutTo(position, monitor); });
}

bool CSourceRichEditView::WaitForTheLayout(
    const std::function<bool(platform::LoadMonitor&)>& layOut) {
    CLoadWaitDlg wait(window(), m_layoutWaitClock, CLoadWaitDlg::kLayingOut);
    return wait.Run([&](platform::LoadMonitor& monitor) {
        return layOut(monitor) ? platform::LoadResult::Ok : platform::LoadResult::Stopped;
    }) == platform::LoadResult::Ok;
}

bool CSourceRichEditView::LayOutForKey(const QKeyEvent& key) {
    if (IsModifierKey(key.key())) {
        return true;
    }
    if (!GiveParkedSelectionBack()) {
        return false;
    }
    if (key.matches(QKeySequence::MoveToEndOfDocument) ||
        key.matches(QKeySequence::SelectEndOfDocument)) {
        return LayOutTo(-1);
    }
    return true;
}

void CSourceRichEditView::FollowDragBeyondTheLayout() {
    QScrollBar* bar = m_pEdit->verticalScrollBar();
    if (m_bDragWaits) {
        // A move during the wait: the thumb stays until the layout is done.
        bar->setSliderPosition(bar->value());
        return;
    }
    if (!bar->isSliderDown() || m_pBuffer->isLaidOutTo(-1)) {
        return;
    }
    const int target = bar->sliderPosition();
    const bool toTheEnd = target >= bar->maximum() - bar->pageStep();
    const int bottom = target + m_pEdit->viewport()->height();
    if (!toTheEnd && m_pBuffer->isLaidOutToHeight(bottom)) {
        return;
    }
    // Called as the thumb moves, before the view scrolls: the view stays where it was.
    bar->setSliderPosition(bar->value());
    m_bDragWaits = true;
    const bool laidOut =
        toTheEnd ? LayOutTo(-1) : WaitForTheLayout([&](platform::LoadMonitor& monitor) {
            return m_pBuffer->layOutToHeight(bottom, monitor);
        });
    m_bDragWaits = false;
    if (laidOut) {
        bar->setSliderPosition(toTheEnd ? bar->maximum() : target);
    }
    // The wait kept the pointer from the bar: the drag ends as the button did, or goes on to
    // where the pointer is now (the end of a drag to the bottom that passed the middle).
    if ((QGuiApplication::mouseButtons() & Qt::LeftButton) == 0) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), QPointF(),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
    } else {
        const QPoint pointer = QCursor::pos();
        QMouseEvent move(QEvent::MouseMove, bar->mapFromGlobal(pointer), pointer, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
    }
}
