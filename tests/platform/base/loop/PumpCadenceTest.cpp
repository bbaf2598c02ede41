/*
 * Checks PumpCadence with a fake clock. The lambda returns now, which Wait steps advance, so the
 * 40 ms interval is tested without sleeping. A pump is due at the start of a run however late, not
 * due right after Pumped, and due again once 40 ms have passed since the last pump (39 ms no, 40
 * ms yes). Restart begins a new run in which a pump is due again until the next Pumped.
 */
#include "platform/base/loop/PumpCadence.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

enum class Action { Wait, Pump, Restart };

struct Step {
    Action action;
    int ms = 0; // how long a wait lasts
};

constexpr Step Pump{Action::Pump};
constexpr Step Restart{Action::Restart};
constexpr Step Wait(int ms) {
    return {Action::Wait, ms};
}

TEST(PumpCadenceTest, APumpIsDueAtTheStartOfARunThenOnceTheIntervalPassedSinceTheLastOne) {
    const struct {
        const char* name;
        std::vector<Step> steps;
        bool due;
    } cases[] = {
        {"a new cadence", {}, true},
        {"a run's first step, however late", {Wait(5)}, true},
        {"just pumped", {Pump}, false},
        {"short of the interval", {Pump, Wait(39)}, false},
        {"the interval passed", {Pump, Wait(40)}, true},
        {"a long step", {Pump, Wait(1000)}, true},
        {"pumped again after the interval", {Pump, Wait(40), Pump, Wait(39)}, false},
        {"counted from the last pump", {Pump, Wait(30), Pump, Wait(30)}, false},
        {"a new run after a pump", {Pump, Restart}, true},
        {"a new run that pumped", {Pump, Wait(100), Restart, Pump}, false},
    };
    for (const auto& c : cases) {
        // Each case starts its own clock at the epoch and builds a fresh cadence, so no case sees
        // another's time.
        std::chrono::steady_clock::time_point now{};
        // The lambda captures now by reference, so every later Wait step changes what the cadence
        // reads.
        PumpCadence cadence(milliseconds(40), [&] { return now; });
        for (const Step& step : c.steps) {
            switch (step.action) {
            case Action::Wait:
                now += milliseconds(step.ms);
                break;
            case Action::Pump:
                cadence.Pumped();
                break;
            case Action::Restart:
                cadence.Restart();
                break;
            }
        }
        EXPECT_EQ(cadence.IsDue(), c.due) << c.name;
    }
}

} // namespace
