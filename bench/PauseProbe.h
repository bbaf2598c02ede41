#pragma once

#include <algorithm>
#include <functional>
#include <utility>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace bench {

// A timer every 5 ms that records how late it comes: the longest time the event loop did not run
// since the probe was made. Each tick may also tell a watcher the milliseconds since then.
class PauseProbe {
public:
    explicit PauseProbe(std::function<void(qint64)> watch = {}) : watch_(std::move(watch)) {
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            Tick();
            if (watch_) {
                watch_(last_);
            }
        });
        clock_.start();
        tick_.start(5);
    }
    // The longest pause so far, the one under way included.
    double Longest() {
        Tick();
        return longest_;
    }
    qint64 Elapsed() const { return clock_.elapsed(); }

private:
    void Tick() {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, static_cast<double>(now - last_));
        last_ = now;
    }
    std::function<void(qint64)> watch_;
    QTimer tick_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    double longest_ = 0;
};

} // namespace bench
