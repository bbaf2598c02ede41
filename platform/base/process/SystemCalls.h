#pragma once

#include "platform/base/text/String.h"

#include <string>
#include <string_view>

namespace platform {

// The value of an environment variable as its bytes, or empty when it is unset.
std::string EnvironmentValue(const char* name);

// "what: " followed by the text of the current errno, for the messages of failed system calls.
std::string SystemError(const std::string& what);

// Why a step of the process layer failed, in the two forms the programs need: English for logs,
// and the user's text in code page 936 in the one form of the messages, "<what failed> <path>：
// <reason>", with the reason in Chinese (SystemReasonText for a failed system call).
struct SystemFailure {
    std::string logText;
    CString message;
};

// The failure of the system call that has just set errno: logText "<logWhat> <path>: <the
// system's text>", message "<shownWhat> <path>：<SystemReasonText(errno)>". shownWhat is UTF-8.
SystemFailure FailedSystemCall(std::string_view logWhat, const char* shownWhat,
                               const std::string& diskPath);
// A failure of the layer's own: logText "<logWhat> <path>: <logReason>", message "<shownWhat>
// <path>：<shownReason>". shownWhat and shownReason are UTF-8.
SystemFailure Failure(std::string_view logWhat, const char* shownWhat, const std::string& diskPath,
                      std::string_view logReason, const char* shownReason);

// The resolved disk path (realpath: absolute, no links, no "." or "..") of an existing file or
// folder given as its disk path; empty when it does not resolve.
std::string RealPath(const std::string& diskPath);

} // namespace platform
