#pragma once

#include "lookup/capture/PointerProbe.h"

#include <cstdint>

struct xcb_connection_t;

// The pointer from one xcb_query_pointer round trip on the root window: position, Ctrl, Shift,
// both buttons and the root's child under the pointer. The connection is the caller's (the one
// the toolkit opened) and outlives the probe; its first screen's root is asked. The client window
// is the one with WM_STATE (X11ClientWindow): a few round trips more.
class X11PointerProbe : public PointerProbe {
public:
    explicit X11PointerProbe(xcb_connection_t* connection);
    bool Query(PointerState& state) override;
    std::uint32_t ClientWindow(std::uint32_t topLevel) override;

private:
    xcb_connection_t* connection_;
    std::uint32_t root_;
    std::uint32_t wmState_ = 0; // interned at the first ClientWindow
};
