/*
 * Maps each timer id to one QTimer parented to the owner, whose timeout calls onTimer with that
 * id.
 */
#include "platform/ui/widgets/TimerSet.h"

#include <QTimer>

TimerSet::TimerSet(QObject* owner, std::function<void(unsigned id)> onTimer)
    : owner_(owner), onTimer_(std::move(onTimer)) {}

TimerSet::~TimerSet() {
    for (const auto& [id, timer] : timers_) {
        delete timer;
    }
}

unsigned TimerSet::Set(unsigned id, unsigned milliseconds) {
    if (id == 0) {
        return 0;
    }
    // operator[] inserts a null pointer for a new id, so one lookup serves both the create and the
    // restart case.
    QTimer*& timer = timers_[id];
    if (timer == nullptr) {
        timer = new QTimer(owner_);
        // Using the owner as the connection context drops the call once the owner is destroyed.
        QObject::connect(timer, &QTimer::timeout, owner_, [this, id] { onTimer_(id); });
    }
    timer->start(static_cast<int>(milliseconds));
    return id;
}

bool TimerSet::Kill(unsigned id) {
    const auto found = timers_.find(id);
    if (found == timers_.end()) {
        return false;
    }
    // Later, since OnTimer may kill the timer that is calling it.
    found->second->stop();
    found->second->deleteLater();
    timers_.erase(found);
    return true;
}

void TimerSet::KillAll() {
    for (const auto& [id, timer] : timers_) {
        timer->stop();
        timer->deleteLater();
    }
    timers_.clear();
}
