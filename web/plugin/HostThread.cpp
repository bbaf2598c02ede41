/*
 * Checks for a widget application first and for the GUI thread second, each failure with its own
 * code.
 */
#include "web/plugin/HostThread.h"

#include "platform/ui/app/GuiThread.h"

#include <QApplication>

HRESULT CheckHostThread() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return E_UNEXPECTED;
    }
    return IsGuiThread() ? S_OK : RPC_E_WRONG_THREAD;
}
