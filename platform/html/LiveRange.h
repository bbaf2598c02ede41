#pragma once

#include "platform/html/Node.h"

namespace platform::html {

// The two boundary points of a range that its document keeps in step with every change: a text
// range's, or the selection's. Registered with the document for as long as it exists.
struct LiveRange {
    Boundary start;
    Boundary end;
};

} // namespace platform::html
