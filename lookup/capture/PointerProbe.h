#pragma once

#include <cstdint>

// The pointer as one round trip to the display gives it.
struct PointerState {
    int x = 0; // screen pixels
    int y = 0;
    bool ctrl = false;
    bool shift = false;
    bool leftButton = false;
    bool rightButton = false;
    // The root window's child under the pointer (the top-level in stacking order; under a window
    // manager that reparents, its frame); 0: none.
    std::uint32_t window = 0;
};

// Reads the pointer; false when the display cannot tell (no X display, a failed query).
class PointerProbe {
public:
    virtual ~PointerProbe() = default;
    virtual bool Query(PointerState& state) = 0;
    // The window a program made in the top-level PointerState::window: below a window manager's
    // frame, the program's own window; otherwise the top-level itself.
    virtual std::uint32_t ClientWindow(std::uint32_t topLevel) = 0;
};
