#pragma once

#include <functional>
#include <map>

class QObject;
class QTimer;

// Numbered timers of one window, as SetTimer, KillTimer and OnTimer(id) use them: each id has at
// most one timer; setting an id again restarts it with the new period. Timers tick on the owner's
// thread and die with the owner.
class TimerSet {
public:
    TimerSet(QObject* owner, std::function<void(unsigned id)> onTimer);
    TimerSet(const TimerSet&) = delete;
    TimerSet& operator=(const TimerSet&) = delete;
    ~TimerSet();

    // Starts (or restarts) timer id with a period in milliseconds; returns id (0 for id 0, which
    // is refused).
    unsigned Set(unsigned id, unsigned milliseconds);
    // Stops timer id; false when it was not running.
    bool Kill(unsigned id);
    void KillAll();
    bool IsSet(unsigned id) const { return timers_.count(id) != 0; }

private:
    QObject* owner_;
    std::function<void(unsigned)> onTimer_;
    std::map<unsigned, QTimer*> timers_;
};
