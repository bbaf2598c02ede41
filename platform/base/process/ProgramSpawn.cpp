/*
 * Starts other programs through posix_spawn, with one internal Spawn doing all the setup. Spawn
 * builds argv, file actions that redirect the standard streams and then close every higher
 * descriptor, and attributes that clear the signal mask and reset SIGPIPE and SIGXFSZ. The two
 * public functions differ only in the extra spawn flag and in who reaps the child.
 * StartDetachedProgram puts the child in a new session and hands it to a detached thread that
 * waits for it.
 */
#include "platform/base/process/ProgramSpawn.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The calling process's environment, passed unchanged to every child.
extern char** environ;

namespace platform {
namespace {

// Returns 0 or an error number, the way posix_spawn reports errors, and never sets errno itself.
int Spawn(const std::vector<std::string>& arguments, const ChildStreams& streams, bool searchPath,
          short extraFlags, pid_t& child) {
    // Without arguments there is no argv[0] to run.
    if (arguments.empty()) {
        return EINVAL;
    }
    // argv holds pointers into the callers' strings, which stay alive for the whole call.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // The argument array must end in a null pointer.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (streams.nullInput) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (streams.output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, streams.output, STDOUT_FILENO);
    }
    if (streams.error >= 0) {
        posix_spawn_file_actions_adddup2(&actions, streams.error, STDERR_FILENO);
    }
    // This runs after the dup2 actions, so a source descriptor above 2 has already been copied
    // onto 1 or 2 before it is closed; the standard three stay open.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // The child would otherwise inherit the signals blocked in the calling thread.
    posix_spawnattr_setsigmask(&attributes, &none);
    // The web engine ignores SIGPIPE and the suite's programs SIGXFSZ; a started program gets
    // both back.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The two SET flags make the mask and default sets take effect; extraFlags adds
    // POSIX_SPAWN_SETSID for detached starts.
    posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGMASK |
                                                             POSIX_SPAWN_SETSIGDEF | extraFlags));

    // posix_spawnp looks a bare name up in PATH; posix_spawn takes argv[0] as a path.
    const int result =
        searchPath ? posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ)
                   : posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
    // Attributes and actions are destroyed whether or not the spawn succeeded.
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

} // namespace

int SpawnProgram(const std::vector<std::string>& arguments, const ChildStreams& streams,
                 bool searchPath, pid_t& child) {
    // No extra flags: the child stays in the caller's session, and the caller must reap it.
    return Spawn(arguments, streams, searchPath, 0, child);
}

pid_t StartDetachedProgram(const std::vector<std::string>& arguments, bool searchPath) {
    pid_t child = 0;
    // Default ChildStreams: the child keeps the caller's stdin, stdout and stderr.
    const int result = Spawn(arguments, ChildStreams{}, searchPath, POSIX_SPAWN_SETSID, child);
    if (result != 0) {
        // Spawn returns the error instead of setting errno, so it is stored here for the caller.
        errno = result;
        return 0;
    }
    // The thread waits for this one child, retrying on EINTR, so the ended child is reaped without
    // the caller; it copies the pid and outlives this call.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return child;
}

} // namespace platform
