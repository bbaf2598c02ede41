#pragma once

#include "platform/base/text/String.h"

#include <string>
#include <string_view>
#include <utility>

// The outcome of a file or folder operation: success, or what failed and why. Every operation of
// the file layer returns one, and the caller must look at it.
namespace platform {

enum class IoError {
    None,
    System,    // a system call failed; SystemCode() holds its errno value
    ShortRead, // the file ended before the requested bytes were read
    NotOpen,   // the file object holds no open file
    BadPath,   // the path cannot be used (empty, or holds a NUL byte)
    TooLarge,  // a size or offset beyond what the operation handles
    Damaged,   // the file reads, but not as what its reader expects (damaged, or another kind)
};

class [[nodiscard]] IoStatus {
public:
    IoStatus() = default; // success
    IoStatus(IoError error, int systemCode, std::string message)
        : error_(error), systemCode_(systemCode), message_(std::move(message)) {}

    static IoStatus Ok() { return {}; }
    // A failed system call: "<operation> <path>: <the system's text for code>".
    static IoStatus FromSystem(int code, std::string_view operation, const CString& path);
    // Any other failure: "<text> <path>".
    static IoStatus Failure(IoError error, std::string_view text, const CString& path);

    bool IsOk() const { return error_ == IoError::None; }
    IoError Error() const { return error_; }
    // errno of the failed system call, or 0 when the failure was not a system call's.
    int SystemCode() const { return systemCode_; }
    // What failed, with the path concerned, for logs and diagnostics; empty on success. Code page
    // 936 like every text in memory; the system's part is the English text whatever the locale.
    const std::string& Message() const { return message_; }

private:
    IoError error_ = IoError::None;
    int systemCode_ = 0;
    std::string message_;
};

} // namespace platform
