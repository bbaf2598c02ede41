#pragma once

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Helpers for tests that run real processes: a private temporary folder per test and forked
// children that talk to the test through pipes.
namespace testing_support {

// A fresh folder with mode 0700, removed with its contents at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/quorin-test-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// One end of the two pipes between the test and a child: 32-bit messages each way.
class Channel {
public:
    Channel(int readFd, int writeFd) : readFd_(readFd), writeFd_(writeFd) {}

    bool Send(std::uint32_t message) const {
        return ::write(writeFd_, &message, sizeof message) == sizeof message;
    }
    // Waits at most timeoutMs (five seconds unless the peer's step takes longer, such as a lock
    // that times out on a loaded machine), so that a broken peer fails the test instead of
    // hanging it.
    bool Receive(std::uint32_t& message, int timeoutMs = 5000) const {
        pollfd ready{readFd_, POLLIN, 0};
        if (::poll(&ready, 1, timeoutMs) != 1) {
            return false;
        }
        return ::read(readFd_, &message, sizeof message) == sizeof message;
    }
    // Receives one message and tells whether it was the expected one.
    bool Expect(std::uint32_t expected, int timeoutMs = 5000) const {
        std::uint32_t message = 0;
        return Receive(message, timeoutMs) && message == expected;
    }

private:
    int readFd_;
    int writeFd_;
};

// A forked child that runs body and exits with its result, without running the test program's
// exit handlers. A child still running when the object goes is killed.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<int(const Channel&)>& body) {
        int toChild[2];
        int toParent[2];
        if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) {
            std::abort();
        }
        pid_ = ::fork();
        if (pid_ < 0) {
            std::abort();
        }
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(toParent[0]);
            const int code = body(Channel(toChild[0], toParent[1]));
            ::_exit(code);
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        readFd_ = toParent[0];
        writeFd_ = toChild[1];
    }
    ~ChildProcess() {
        if (pid_ > 0) {
            Kill();
        }
        ::close(readFd_);
        ::close(writeFd_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    Channel channel() const { return Channel(readFd_, writeFd_); }

    // Waits for the child to end; returns its exit code, or 128 + the signal that ended it.
    int Wait() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int Kill() {
        ::kill(pid_, SIGKILL);
        return Wait();
    }

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
    int writeFd_ = -1;
};

} // namespace testing_support
