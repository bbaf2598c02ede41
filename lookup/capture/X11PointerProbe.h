#pragma once

#include "lookup/capture/PointerProbe.h"

#include <cstdint>

struct xcb_connection_t;

// The pointer from one xcb_query_pointer round trip on the root window: position, Ctrl, Shift,
// both buttons and the root's child under the pointer. The connection is the caller's (the one
// the toolkit opened) and outlives the probe; its first screen's root is asked.
class X11PointerProbe : public PointerProbe {
public:
    explicit X11PointerProbe(xcb_connection_t* connection);
    bool Query(PointerState& state) override;

private:
    xcb_connection_t* connection_;
    std::uint32_t root_;
};
