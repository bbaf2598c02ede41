#pragma once

#include "analysis/views/LoadWaitDialog.h"
#include "platform/ui/widgets/DialogItem.h"

#include <functional>
#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QObject>
#include <QTimer>

// Watches, at every pass of the event loop, for the text views' wait dialog as the active modal
// window while a call runs under it: counts the passes that find it, tells seen, and presses its
// stop when asked to.
class LoadWaitWatch {
public:
    explicit LoadWaitWatch(bool stop, std::function<void()> seen = {}) {
        QObject::connect(&timer_, &QTimer::timeout, [this, stop, seen = std::move(seen)] {
            auto* wait = qobject_cast<CLoadWaitDlg*>(QApplication::activeModalWidget());
            if (wait == nullptr) {
                return;
            }
            ++shown_;
            if (seen) {
                seen();
            }
            if (stop) {
                qobject_cast<QAbstractButton*>(GetDlgItem(wait, IDOK))->click();
            }
        });
        timer_.start(0);
    }

    // Ends the watch; the passes that found the dialog.
    int Stop() {
        timer_.stop();
        return shown_;
    }

private:
    QTimer timer_;
    int shown_ = 0;
};
