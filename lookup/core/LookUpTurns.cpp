/*
 * Ask, Ended and Released share running_, held_ and waiting_. A waiting word is handed out only
 * once both flags are clear.
 */
#include "lookup/core/LookUpTurns.h"

#include <utility>

bool LookUpTurns::Ask(const CString& word) {
    if (Busy()) {
        waiting_ = word;
        return false;
    }
    return true;
}

std::optional<CString> LookUpTurns::Ended() {
    running_ = false;
    return TakeWaiting();
}

std::optional<CString> LookUpTurns::Released() {
    held_ = false;
    return TakeWaiting();
}

std::optional<CString> LookUpTurns::TakeWaiting() {
    if (Busy()) {
        return std::nullopt;
    }
    // The exchange empties the slot, so each waiting word comes back at most once.
    return std::exchange(waiting_, std::nullopt);
}
