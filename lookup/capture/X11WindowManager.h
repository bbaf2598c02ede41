#pragma once

struct xcb_connection_t;

// Whether a window manager runs on the connection's first screen: its root names the manager's
// check window (_NET_SUPPORTING_WM_CHECK) and that window names itself. Such a manager maximises,
// restores and places top-level windows.
bool X11WindowManagerRuns(xcb_connection_t* connection);
