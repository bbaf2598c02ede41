#pragma once

#include "platform/base/text/String.h"

#include <cstdint>
#include <functional>

// One capture request: the pointer in screen pixels and what is known of the place.
struct CaptureRequest {
    int x = 0;
    int y = 0;
    // The X top-level window under the pointer (the root window's child); 0 when unknown.
    std::uint32_t window = 0;
    // The Ctrl and Shift modes may fall back to the PRIMARY selection; the mouse mode never does.
    bool allowSelection = false;
};

// Where captured text comes from. Start begins one capture; the source then answers at most
// once, on the GUI thread, through the answer function it was made with (id, has text). Text
// gives the captured text of that answer (code page 936, cut by CutCapturedText); End ends the
// capture, answered or not. An answer after End, or for an older id, is dropped by the binding.
class ScreenTextSource {
public:
    using Answer = std::function<void(unsigned id, bool hasText)>;

    virtual ~ScreenTextSource() = default;
    virtual void Start(const CaptureRequest& request, unsigned id) = 0;
    virtual CString Text() const = 0;
    virtual void End() = 0;
};
