#pragma once

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>

// Runs the event loop until done() holds or the time is up; false when the time ran out. Events
// are taken in short slices, so done() is asked often even while events keep coming (a web page
// keeps its loop busy, and QTest::qWaitFor would then not ask again before its time-out).
inline bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
