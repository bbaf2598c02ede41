/*
 * Runs a mount program for a share address as a child process and reports success or a reason.
 * MountShareWithDesktop appends the address to the program's arguments and sends the child's
 * output and errors into one pipe. It reads that pipe under a deadline, kills the child on timeout
 * and reaps it. It then turns the exit status and the last output line into `why`.
 */
#include "shell/folders/core/ShareMount.h"

#include "platform/base/files/FailureReason.h"
#include "platform/base/process/ProgramSpawn.h"
#include "platform/base/text/CodePage.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace folders {
namespace {

// Said after the name of a mount program the system cannot find.
constexpr const char* kNotInstalled = " 没有安装";

// The reason of a system error number, UTF-8 as the mount's other reasons.
std::string SystemReason(int code) {
    // The system's reason text is converted from code page 936 to UTF-8.
    return platform::Cp936ToUtf8(platform::SystemReasonText(code).str());
}

// The last line of the program's output, without surrounding blanks.
std::string LastLine(const std::string& output) {
    // For example "x\nerror: denied\n\n" gives "error: denied".
    const size_t end = output.find_last_not_of(" \t\r\n");
    if (end == std::string::npos) {
        return {};
    }
    const size_t start = output.find_last_of('\n', end);
    const std::string line = output.substr(start == std::string::npos ? 0 : start + 1,
                                           end + 1 - (start == std::string::npos ? 0 : start + 1));
    return line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
}

} // namespace

bool MountShareWithDesktop(const CString& address, int timeoutMs, std::string& why,
                           const std::vector<std::string>& program) {
    if (address.IsEmpty() || program.empty()) {
        why = "没有要挂载的地址";
        return false;
    }
    std::vector<std::string> arguments = program;
    arguments.push_back(address.str());

    int output[2];
    // Both ends are close-on-exec, so other programs this process starts do not inherit them.
    if (pipe2(output, O_CLOEXEC) != 0) {
        why = SystemReason(errno);
        return false;
    }
    pid_t child = 0;
    const int spawned = platform::SpawnProgram(
        arguments, platform::ChildStreams{true, output[1], output[1]}, true, child);
    // The parent closes its write end at once, so that the read loop sees end of file when the
    // child closes its own; otherwise reading would last until the deadline.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        // ENOENT from the spawn means the program was not found.
        why = spawned == ENOENT ? program[0] + kNotInstalled
                                : program[0] + "：" + SystemReason(spawned);
        return false;
    }

    // Reads the output until the program closes it or the time is up.
    std::string text;
    bool timedOut = false;
    // A steady clock keeps the deadline unaffected by changes to the wall clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd descriptor{output[0], POLLIN, 0};
        // Poll waits only for the time left, and an interrupted poll is retried.
        const int ready = poll(&descriptor, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            // Zero means the time ran out. Any other poll failure ends reading without counting as
            // a timeout.
            timedOut = ready == 0;
            break;
        }
        char buffer[512];
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        // A read of zero bytes means end of file.
        if (got <= 0) {
            break;
        }
        // Output is kept only while under 4096 bytes, so the text holds at most 4096 + 511. Later
        // output is still read, which keeps the child from blocking on a full pipe.
        if (text.size() < 4096) {
            text.append(buffer, static_cast<size_t>(got));
        }
    }
    close(output[0]);
    if (timedOut) {
        kill(child, SIGKILL);
    }
    int status = 0;
    // Interrupted waits are retried, so the child is always reaped, including after a kill.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        // Seconds are rounded up: 1500 ms reads as 2.
        why = std::to_string((timeoutMs + 999) / 1000) + " 秒内没有回应";
        return false;
    }
    // Only an exit status of 0 is success; death by a signal is failure.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return true;
    }
    why = LastLine(text);
    if (why.empty()) {
        // With no output, exit status 127 is reported as a missing program.
        why = WIFEXITED(status) && WEXITSTATUS(status) == 127 ? program[0] + kNotInstalled
                                                              : program[0] + " 运行失败";
    }
    return false;
}

} // namespace folders
