#pragma once

#include <chrono>
#include <optional>

// When a program's start has settled: the first moment after which the event loop never waited
// longer than a pause's bound for its next pass. A probe timer ticks at a short interval from the
// first idle time on; a tick later than the interval by more than the bound ends a pause, and the
// start has settled at the end of the last pause (or at the first tick) once the loop stayed
// quiet for the quiet period after it.
class SettleProbe {
public:
    using Duration = std::chrono::nanoseconds;
    static constexpr std::chrono::milliseconds kPauseBound{50};
    static constexpr std::chrono::milliseconds kQuiet{1000};

    explicit SettleProbe(Duration interval, Duration pauseBound = kPauseBound,
                         Duration quiet = kQuiet)
        : interval_(interval), pauseBound_(pauseBound), quiet_(quiet) {}

    // A tick of the probe timer at now (any monotonic clock, the same for every tick). Returns
    // the settled moment once the quiet period after it has passed; nothing before.
    std::optional<Duration> Tick(Duration now);

private:
    Duration interval_;
    Duration pauseBound_;
    Duration quiet_;
    std::optional<Duration> last_;    // the previous tick
    std::optional<Duration> settled_; // the end of the last pause, or the first tick
};
