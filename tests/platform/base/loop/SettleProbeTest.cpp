#include "platform/base/loop/SettleProbe.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

// Ticks at the given moments (ms) with a 10 ms interval, a 50 ms bound and a 100 ms quiet
// period: the settled moment the probe gives, and the tick at which it gives it.
struct Settled {
    std::optional<int> at;
    int tick = -1;
};

Settled TickAt(const std::vector<int>& ticks) {
    SettleProbe probe(milliseconds(10), milliseconds(50), milliseconds(100));
    for (size_t i = 0; i < ticks.size(); ++i) {
        if (const auto settled = probe.Tick(milliseconds(ticks[i]))) {
            return {static_cast<int>(std::chrono::duration_cast<milliseconds>(*settled).count()),
                    static_cast<int>(i)};
        }
    }
    return {};
}

TEST(SettleProbeTest, AStartSettlesAtTheEndOfItsLastLongPauseOnceTheQuietPeriodPassed) {
    const struct {
        const char* name;
        std::vector<int> ticks;
        std::optional<int> settled;
    } cases[] = {
        {"no pause: the first tick", {0, 10, 20, 60, 100, 110}, 0},
        {"a pause of the bound is none", {0, 60, 100, 110}, 0},
        {"a longer pause", {0, 10, 71, 81, 121, 171}, 71},
        {"the last of two", {0, 80, 90, 200, 210, 250, 300}, 200},
        {"not quiet long enough yet", {0, 100, 150}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TickAt(c.ticks).at, c.settled) << c.name;
    }
}

TEST(SettleProbeTest, TheSettledMomentIsGivenAtTheFirstTickAfterTheQuietPeriod) {
    EXPECT_EQ(TickAt({0, 10, 71, 81, 121, 171, 180}).tick, 5);
}

} // namespace
