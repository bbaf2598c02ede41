#pragma once

// The look-up program's menu-tracking flag: set while one of its popup menus is open, so that the
// screen-capture poll pauses meanwhile. One value for the process; GUI thread only.
bool IsMenuTracking();

// Sets the flag for its lifetime, around a popup menu's loop; the value before comes back after.
class MenuTrackingScope {
public:
    MenuTrackingScope();
    ~MenuTrackingScope();
    MenuTrackingScope(const MenuTrackingScope&) = delete;
    MenuTrackingScope& operator=(const MenuTrackingScope&) = delete;

private:
    bool before_;
};
