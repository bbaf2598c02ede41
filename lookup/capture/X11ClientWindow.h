#pragma once

#include <xcb/xcb.h>

// The client window of a top-level (a root window's child), as ICCCM marks it: the first window
// with WM_STATE at or below the top-level, breadth first and at most four levels down. A
// reparenting window manager's frame holds the program's window below it; without a window
// manager, or for a window the manager leaves alone (a popup), the top-level itself. wmState is
// the interned WM_STATE atom.
xcb_window_t X11ClientWindow(xcb_connection_t* connection, xcb_window_t topLevel,
                             xcb_atom_t wmState);
