/*
 * Checks the pane text for each of the three lock keys: the key's short name while that key is on,
 * and empty while it is off or when no state is known at all.
 */
#include "platform/keyboard/LockKeyState.h"

#include <gtest/gtest.h>

namespace {

using platform::LockKey;
using platform::LockKeyPaneText;
using platform::LockKeyState;

TEST(LockKeyStateTest, APaneNamesItsKeyOnlyWhileTheKeyIsOn) {
    struct Case {
        std::optional<LockKeyState> state;
        const char* caps;
        const char* num;
        const char* scroll;
    };
    const Case cases[] = {
        {LockKeyState{true, false, false}, "CAP", "", ""},
        {LockKeyState{false, true, false}, "", "NUM", ""},
        {LockKeyState{false, false, true}, "", "", "SCRL"},
        {LockKeyState{true, true, true}, "CAP", "NUM", "SCRL"},
        {LockKeyState{}, "", "", ""},
        {std::nullopt, "", "", ""}, // no X server: nothing is known, nothing is shown
    };
    // Each state is asked about all three keys, so a key that is on must never fill another key's
    // pane.
    for (const Case& c : cases) {
        EXPECT_EQ(LockKeyPaneText(LockKey::Caps, c.state), c.caps);
        EXPECT_EQ(LockKeyPaneText(LockKey::Num, c.state), c.num);
        EXPECT_EQ(LockKeyPaneText(LockKey::Scroll, c.state), c.scroll);
    }
}

} // namespace
