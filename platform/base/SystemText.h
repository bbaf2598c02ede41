#pragma once

#include <string>

namespace platform {

// The value of an environment variable as its bytes, or empty when it is unset.
std::string EnvironmentValue(const char* name);

// "what: " followed by the text of the current errno, for the messages of failed system calls.
std::string SystemError(const std::string& what);

} // namespace platform
