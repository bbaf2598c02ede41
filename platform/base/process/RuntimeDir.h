#pragma once

#include "platform/base/process/SystemCalls.h"

#include <string>

// The per-user runtime folder: where the lock files of the processes of one user meet. It is
// $QUORIN_RUNTIME_DIR when set (tests give each case its own), else "quorin" inside
// $XDG_RUNTIME_DIR, else /tmp/quorin-<uid>. The folder is created with mode 0700 when missing and
// refused when it is not a real folder owned by the user and closed to everybody else, so that
// another user cannot plant or read our lock files, and when the user cannot write in it.
namespace platform {

// Sets path (without a trailing '/') and returns true; on failure returns false and sets error.
[[nodiscard]] bool RuntimeDir(std::string& path, SystemFailure& error);

// Creates path with mode 0700 when it is missing and checks that it is a folder (not a symbolic
// link) owned by the effective user, closed to group and others, and open to the user's writes.
// On failure sets error.
[[nodiscard]] bool EnsurePrivateDir(const std::string& path, SystemFailure& error);

} // namespace platform
