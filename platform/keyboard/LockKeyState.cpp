/*
 * Maps each lock key to its field of LockKeyState and to its short indicator name. LockKeyPaneText
 * combines the two, giving text only when the state is known and the key is on.
 */
#include "platform/keyboard/LockKeyState.h"

namespace platform {

bool LockKeyState::IsOn(LockKey key) const {
    switch (key) {
    case LockKey::Caps:
        return caps;
    case LockKey::Num:
        return num;
    case LockKey::Scroll:
        return scroll;
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

std::string LockKeyIndicatorName(LockKey key) {
    switch (key) {
    case LockKey::Caps:
        return "CAP";
    case LockKey::Num:
        return "NUM";
    case LockKey::Scroll:
        return "SCRL";
    }
    return {};
}

std::string LockKeyPaneText(LockKey key, const std::optional<LockKeyState>& state) {
    return state && state->IsOn(key) ? LockKeyIndicatorName(key) : std::string();
}

} // namespace platform
