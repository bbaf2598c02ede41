/*
 * Runs the lock-key watch against a live X server. Pressing Caps Lock through xdotool must reach
 * both the watch's callback and its Current() state, and a second press puts the server back as it
 * was. A server that cannot be reached must give no watch and a fixed error text.
 */
#include "platform/keyboard/XkbLockKeyWatch.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

namespace {

using platform::LockKeyState;
using platform::XkbLockKeyWatch;

// The states the watch reported, for a test to wait on.
class Reports {
public:
    // Locks the mutex because the callback may run on the watch's own thread, then wakes every
    // waiter after each report.
    void Add(const LockKeyState& state) {
        std::lock_guard<std::mutex> lock(mutex_);
        last_ = state;
        ++count_;
        changed_.notify_all();
    }
    // Waits until a report says Caps Lock is `on`; a limit only for a broken server.
    bool WaitForCaps(bool on) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30),
                                 [&] { return count_ > 0 && last_.caps == on; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    LockKeyState last_;
    int count_ = 0;
};

// True only when the shell command runs and exits with status 0.
bool PressCapsLock() {
    return std::system("xdotool key Caps_Lock") == 0;
}

TEST(XkbLockKeyWatchTest, FollowsCapsLockOnTheXServer) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    }
    Reports reports;
    std::string error;
    auto watch = XkbLockKeyWatch::Start(
        "", [&reports](const LockKeyState& state) { reports.Add(state); }, error);
    ASSERT_NE(watch, nullptr) << error;
    // The starting state decides which way each press must flip Caps Lock.
    const bool before = watch->Current().caps;

    ASSERT_TRUE(PressCapsLock());
    ASSERT_TRUE(reports.WaitForCaps(!before));
    EXPECT_EQ(watch->Current().caps, !before);

    ASSERT_TRUE(PressCapsLock()); // leaves the server as it was
    ASSERT_TRUE(reports.WaitForCaps(before));
    EXPECT_EQ(watch->Current().caps, before);
}

TEST(XkbLockKeyWatchTest, NoXServerGivesNoWatchAndSaysWhy) {
    std::string error;
    auto watch = XkbLockKeyWatch::Start(
        "unix:/nonexistent/x11-socket", [](const LockKeyState&) {}, error);
    EXPECT_EQ(watch, nullptr);
    EXPECT_EQ(error, "no X server answers");
}

} // namespace
