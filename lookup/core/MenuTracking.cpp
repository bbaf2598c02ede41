/*
 * One file-static flag. Each scope saves it and restores it, so nested menus keep it set until the
 * outermost scope ends.
 */
#include "lookup/core/MenuTracking.h"

namespace {

bool menuTracking = false;

} // namespace

bool IsMenuTracking() {
    return menuTracking;
}

MenuTrackingScope::MenuTrackingScope() : before_(menuTracking) {
    menuTracking = true;
}

MenuTrackingScope::~MenuTrackingScope() {
    menuTracking = before_;
}
