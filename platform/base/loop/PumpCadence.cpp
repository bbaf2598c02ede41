/*
 * A pump is due when none has ended since Restart, or the interval has passed since the last.
 */
#include "platform/base/loop/PumpCadence.h"

#include <utility>

PumpCadence::PumpCadence(std::chrono::milliseconds interval, Clock clock)
    : interval_(interval), clock_(std::move(clock)) {}

bool PumpCadence::IsDue() const {
    return !last_ || clock_() - *last_ >= interval_;
}
