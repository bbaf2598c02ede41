#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Where a started program's standard streams go: the caller's own by default.
struct ChildStreams {
    bool nullInput = false; // standard input reads /dev/null
    int output = -1;        // standard output goes to this descriptor
    int error = -1;         // standard error goes to this descriptor
};

// Every start of another program goes through these two, so that a program holds no descriptor
// of the one that started it (its web profile's locks, the engine's sockets) but the standard
// three: every other descriptor is closed in the child, close-on-exec or not. The child runs with
// the caller's environment, an empty signal mask and SIGPIPE and SIGXFSZ at their defaults.

// Starts arguments[0] (a path, or a bare name looked up in PATH when searchPath) with the
// arguments; the caller waits for the child. Returns 0 with child set, else the error number
// (ENOENT when the program is not there).
int SpawnProgram(const std::vector<std::string>& arguments, const ChildStreams& streams,
                 bool searchPath, pid_t& child);

// Starts arguments[0] (a path, or a bare name looked up in PATH when searchPath) to run on its
// own, in a session of its own; a thread of this process reaps it when it ends. Returns the
// child's id, or 0 with errno set when it could not be started.
pid_t StartDetachedProgram(const std::vector<std::string>& arguments, bool searchPath);

} // namespace platform
