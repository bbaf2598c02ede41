#pragma once

#include "platform/base/CString.h"

// The outcome of an operation on a file: success, or failure with a message that names the file
// and what went wrong. Callers must look at it.
struct [[nodiscard]] IoResult {
    bool ok = true;
    CString message; // empty on success

    static IoResult Success() { return {}; }
    static IoResult Failure(CString why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};
