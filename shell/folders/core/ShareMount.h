#pragma once

#include "platform/base/text/String.h"

#include <string>
#include <vector>

namespace folders {

// Mounts a network share the desktop's way: "gio mount <address>", started by argument vector
// with no input (a share that asks for a password fails rather than waits) and ended when it
// takes longer than the time limit. True when mounted; otherwise `why` holds the reason (UTF-8),
// the program's own words where it gave any, else in Chinese.
bool MountShareWithDesktop(const CString& address, int timeoutMs, std::string& why,
                           const std::vector<std::string>& program = {"gio", "mount"});

} // namespace folders
