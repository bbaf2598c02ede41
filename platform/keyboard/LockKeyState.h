#pragma once

#include <optional>
#include <string>

namespace platform {

// The three lock keys whose indicators the status bar shows, in the bar's order.
enum class LockKey { Caps, Num, Scroll };

// Whether each lock key is on.
struct LockKeyState {
    bool caps = false;
    bool num = false;
    bool scroll = false;

    bool IsOn(LockKey key) const;
    bool operator==(const LockKeyState&) const = default;
};

// The text a lock key's pane shows: its indicator's name ("CAP", "NUM", "SCRL") while the key is
// on, nothing while it is off or while the keyboard's state is unknown (no X server answers).
std::string LockKeyPaneText(LockKey key, const std::optional<LockKeyState>& state);

// The pane's text while on: what the pane is sized for, so that it does not move the others.
std::string LockKeyIndicatorName(LockKey key);

} // namespace platform
