/*
 * Ticks reset the settled moment at the first tick or an overlong gap, reporting it after the
 * quiet period.
 */
#include "platform/base/loop/SettleProbe.h"

std::optional<SettleProbe::Duration> SettleProbe::Tick(Duration now) {
    if (!last_) {
        settled_ = now;
    } else if (now - *last_ - interval_ > pauseBound_) {
        settled_ = now;
    }
    last_ = now;
    if (now - *settled_ >= quiet_) {
        return settled_;
    }
    return std::nullopt;
}
