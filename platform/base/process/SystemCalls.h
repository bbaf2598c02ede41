#pragma once

#include <string>

namespace platform {

// The value of an environment variable as its bytes, or empty when it is unset.
std::string EnvironmentValue(const char* name);

// "what: " followed by the text of the current errno, for the messages of failed system calls.
std::string SystemError(const std::string& what);

// The resolved disk path (realpath: absolute, no links, no "." or "..") of an existing file or
// folder given as its disk path; empty when it does not resolve.
std::string RealPath(const std::string& diskPath);

} // namespace platform
