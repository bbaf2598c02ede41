// A program started through ProgramSpawn gets back the signals that the starter ignores.
#include "platform/base/process/ProgramSpawn.h"

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The child's mask of ignored signals, as /proc/<pid>/status says it ("SigIgn:"), read through a
// pipe from a shell that the starter starts.
unsigned long long IgnoredSignalsOfAStartedProgram() {
    int output[2];
    if (::pipe(output) != 0) {
        return ~0ULL;
    }
    platform::ChildStreams streams;
    streams.output = output[1];
    pid_t child = 0;
    const int started = platform::SpawnProgram(
        {"/bin/sh", "-c", "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status"}, streams, false,
        child);
    ::close(output[1]);
    std::string text;
    char bytes[256];
    for (ssize_t count; (count = ::read(output[0], bytes, sizeof bytes)) > 0;) {
        text.append(bytes, static_cast<size_t>(count));
    }
    ::close(output[0]);
    if (started != 0) {
        return ~0ULL;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return text.empty() ? ~0ULL : std::stoull(text, nullptr, 16);
}

TEST(ProgramSpawnTest, AStartedProgramGetsTheSignalsTheStarterIgnoresBackAtTheirDefaults) {
    for (const int signal : {SIGPIPE, SIGXFSZ}) {
        SCOPED_TRACE(signal);
        const auto previous = std::signal(signal, SIG_IGN);
        const unsigned long long ignored = IgnoredSignalsOfAStartedProgram();
        std::signal(signal, previous);
        EXPECT_EQ(ignored & (1ULL << (signal - 1)), 0u);
    }
}

} // namespace
