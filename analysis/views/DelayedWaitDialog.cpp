#include "analysis/views/DelayedWaitDialog.h"

#include "platform/base/loop/PumpCadence.h"

#include <utility>

#include <QApplication>
#include <QEvent>
#include <QWindow>

namespace {

// The user's input that a wait keeps from the windows behind it.
bool IsUserInput(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Close:
        return event.spontaneous();
    // Sent by Qt itself for a key, not as from the window system.
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

} // namespace

CDelayedWaitDlg::CDelayedWaitDlg(QWidget* parent, Clock clock)
    : CWaitDialog(parent), m_clock(std::move(clock)) {}

CDelayedWaitDlg::~CDelayedWaitDlg() = default;

void CDelayedWaitDlg::RunDelayed(const std::function<void()>& work) {
    m_showed = false;
    m_start = m_clock();
    m_lastPump = m_start;
    qApp->installEventFilter(this);
    work();
    if (m_showed) {
        End();
    }
    // Input that arrived during the last slice goes nowhere either.
    QCoreApplication::processEvents();
    qApp->removeEventFilter(this);
}

bool CDelayedWaitDlg::ReportDue() {
    return m_showed ? PumpDue() : m_clock() - m_lastPump >= PumpCadence::kInterval;
}

bool CDelayedWaitDlg::ReportProgress(double fraction) {
    if (!m_showed && m_clock() - m_start >= kShowAfter) {
        Begin();
        m_showed = true;
    }
    if (m_showed) {
        SetProgress(fraction);
        return Pump();
    }
    QCoreApplication::processEvents();
    m_lastPump = m_clock();
    return true;
}

bool CDelayedWaitDlg::eventFilter(QObject* watched, QEvent* event) {
    if (!IsUserInput(*event)) {
        return false;
    }
    // The window system's input reaches the dialog through its window, which is no child of it.
    if (watched == windowHandle()) {
        return false;
    }
    for (const QObject* object = watched; object != nullptr; object = object->parent()) {
        if (object == this) {
            return false;
        }
    }
    return true;
}
