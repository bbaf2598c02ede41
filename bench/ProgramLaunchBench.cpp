// The main program from its launch to its shown, idle window (offscreen, on a copy of the sample
// installation), beside a bare Qt main window launched the same way, alternately in one run. Each
// program writes the moment of its first idle time with the window shown (QUORIN_START_PROBE);
// the time counted runs from just before the launch to that moment, so neither the program's end
// nor the benchmark's reading of the pipe counts. Each also writes when its start settled (no
// pause of its event loop over 50 ms from then on; goal: 4x the bare window's). The look-up
// program is launched the same way, alternately with the main program (goal: no slower).
#include "StartBenchFolders.h"
#include "platform/base/files/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

constexpr int kLaunchTimeoutMs = 120 * 1000;

long long MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Ends every process that runs on the benchmark's installation: the program, and what it started
// (the look-up program, the web engine's processes), whatever process group they chose.
void EndProcessesOf(const std::string& home) {
    const std::string marker = "QUORIN_HOME=" + home;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string text;
        if (!platform::ReadWholeFile(CString((entry.path() / "environ").string()), text).IsOk()) {
            continue;
        }
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = std::min(text.find('\0', start), text.size());
            if (text.compare(start, end - start, marker) == 0) {
                ::kill(std::stoi(name), SIGKILL);
                break;
            }
            start = end + 1;
        }
    }
}

// From a launch to the program's first idle time with its window shown, and to the moment its
// start settled (after which the event loop never waited more than 50 ms for a pass).
struct Launch {
    long long idle = 0;
    long long settled = 0;
};

// Launches program and returns the nanoseconds from the launch to its reported idle time and
// settled start, or nothing when it did not report both within the timeout.
std::optional<Launch> LaunchToIdle(const char* program) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    char* arguments[] = {const_cast<char*>(program), nullptr};
    const long long launched = MonotonicNs();
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program, &actions, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipeFds[1]);
    std::optional<Launch> result;
    std::optional<long long> idle;
    if (spawned == 0) {
        std::string output;
        const long long deadline = launched + kLaunchTimeoutMs * 1000000LL;
        while (!result) {
            const long long left = (deadline - MonotonicNs()) / 1000000LL;
            pollfd readable{pipeFds[0], POLLIN, 0};
            if (left <= 0 || ::poll(&readable, 1, static_cast<int>(left)) <= 0) {
                break;
            }
            char buffer[256];
            const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            output.append(buffer, static_cast<size_t>(got));
            const auto reported = [&](const std::string& name) -> std::optional<long long> {
                const size_t line = output.find(name + " ");
                if (line == std::string::npos || output.find('\n', line) == std::string::npos) {
                    return std::nullopt;
                }
                return std::stoll(output.substr(line + name.size() + 1)) - launched;
            };
            idle = reported("start-probe");
            if (const std::optional<long long> settled = reported("start-settled");
                idle && settled) {
                result = Launch{*idle, *settled};
            }
        }
        ::kill(-pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(pipeFds[0]);
    return result;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_LaunchToIdleWindow(benchmark::State& state) {
    const BenchFolders& folders = Folders();
    ::setenv("HOME", (std::filesystem::path(folders.Home()).parent_path() / "user").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QUORIN_START_PROBE", "1", 1);
    // The first start of each seeds fonts, profiles and caches; only later starts count.
    for (const char* program : {QUORIN_PROGRAM, START_PROBE_WINDOW}) {
        static_cast<void>(LaunchToIdle(program));
        EndProcessesOf(folders.Home());
    }
    std::vector<double> programSeconds;
    std::vector<double> bareSeconds;
    std::vector<double> programSettled;
    std::vector<double> bareSettled;
    for (auto _ : state) {
        const std::optional<Launch> bare = LaunchToIdle(START_PROBE_WINDOW);
        const std::optional<Launch> program = LaunchToIdle(QUORIN_PROGRAM);
        EndProcessesOf(folders.Home());
        if (!bare || !program) {
            state.SkipWithError("a program did not show its window");
            break;
        }
        bareSeconds.push_back(static_cast<double>(bare->idle) / 1e9);
        programSeconds.push_back(static_cast<double>(program->idle) / 1e9);
        bareSettled.push_back(static_cast<double>(bare->settled) / 1e9);
        programSettled.push_back(static_cast<double>(program->settled) / 1e9);
        state.SetIterationTime(programSeconds.back());
    }
    if (!programSeconds.empty()) {
        state.counters["program_s"] = Median(programSeconds);
        state.counters["bare_qt_s"] = Median(bareSeconds);
        state.counters["ratio"] = Median(programSeconds) / Median(bareSeconds);
        state.counters["program_settled_s"] = Median(programSettled);
        state.counters["bare_settled_s"] = Median(bareSettled);
        state.counters["settled_ratio"] = Median(programSettled) / Median(bareSettled);
    }
}
BENCHMARK(BM_LaunchToIdleWindow)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_LookupLaunchToIdleWindow(benchmark::State& state) {
    const BenchFolders& folders = Folders();
    ::setenv("HOME", (std::filesystem::path(folders.Home()).parent_path() / "user").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QUORIN_START_PROBE", "1", 1);
    for (const char* program : {TAMBEL_PROGRAM, QUORIN_PROGRAM}) {
        static_cast<void>(LaunchToIdle(program));
        EndProcessesOf(folders.Home());
    }
    std::vector<double> lookupSeconds;
    std::vector<double> mainSeconds;
    for (auto _ : state) {
        // Each alone: the main program starts a hidden look-up program, which would take the
        // look-up program's single instance.
        const std::optional<Launch> lookup = LaunchToIdle(TAMBEL_PROGRAM);
        EndProcessesOf(folders.Home());
        const std::optional<Launch> main = LaunchToIdle(QUORIN_PROGRAM);
        EndProcessesOf(folders.Home());
        if (!lookup || !main) {
            state.SkipWithError("a program did not show its window");
            break;
        }
        lookupSeconds.push_back(static_cast<double>(lookup->idle) / 1e9);
        mainSeconds.push_back(static_cast<double>(main->idle) / 1e9);
        state.SetIterationTime(lookupSeconds.back());
    }
    if (!lookupSeconds.empty()) {
        state.counters["lookup_s"] = Median(lookupSeconds);
        state.counters["main_s"] = Median(mainSeconds);
        state.counters["ratio"] = Median(lookupSeconds) / Median(mainSeconds);
    }
}
BENCHMARK(BM_LookupLaunchToIdleWindow)
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

} // namespace
