#include "lookup/skin/SubclassWnd.h"

#include <QEvent>

CSubclassWnd::~CSubclassWnd() {
    HookTo(nullptr);
}

bool CSubclassWnd::HookTo(QWidget* window) {
    if (m_window) {
        m_window->removeEventFilter(this);
    }
    m_window = window;
    if (window) {
        // Qt asks the newest filter first, and a filter that returns false passes the event on to
        // the older ones and then to the window: the order of the chain.
        window->installEventFilter(this);
    }
    return true;
}

bool CSubclassWnd::HandleMessage(QEvent* /*event*/) {
    return false;
}

bool CSubclassWnd::eventFilter(QObject* watched, QEvent* event) {
    return watched == m_window && HandleMessage(event);
}
