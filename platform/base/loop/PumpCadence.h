#pragma once

#include <chrono>
#include <functional>
#include <optional>

// When work that runs on the GUI thread hands control to the event loop (a wait dialog's pump,
// and before it the page that a run changes): at the first step of a run, then once the interval
// has passed since the last pump ended. Between two pumps the work runs for at least the
// interval, so handing over takes a bounded share of a run however short its steps are, and a
// stop button is still served within about the interval.
class PumpCadence {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kInterval{40};

    explicit PumpCadence(std::chrono::milliseconds interval = kInterval,
                         Clock clock = std::chrono::steady_clock::now);

    // A new run: its first step is due.
    void Restart() { last_.reset(); }
    bool IsDue() const;
    // A pump has just ended.
    void Pumped() { last_ = clock_(); }

private:
    std::chrono::milliseconds interval_;
    Clock clock_;
    std::optional<std::chrono::steady_clock::time_point> last_;
};
