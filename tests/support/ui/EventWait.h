#pragma once

#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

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

// Runs the event loop until every event posted so far (queued calls and commands, relayouts) has
// been delivered: posted events are delivered in order, so a marker posted now arrives after them.
// Events that those post in turn may still be waiting. False when the time ran out.
inline bool ProcessPostedEvents(int timeoutMs = 10000) {
    auto delivered = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [delivered] { *delivered = true; }, Qt::QueuedConnection);
    return ProcessEventsUntil([delivered] { return *delivered; }, timeoutMs);
}
