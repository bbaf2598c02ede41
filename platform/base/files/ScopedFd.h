#pragma once

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace platform {

// Owns a file descriptor and closes it when it goes out of scope.
class ScopedFd {
public:
    explicit ScopedFd(int fd) : fd_(fd) {}
    ~ScopedFd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;

    int get() const { return fd_; }
    // Gives up ownership; the caller closes the descriptor.
    int release() { return std::exchange(fd_, -1); }
    // Closes now, returning close's errno (0 on success).
    int CloseNow() {
        const int result = ::close(std::exchange(fd_, -1));
        return result != 0 && errno != EINTR ? errno : 0;
    }

private:
    int fd_;
};

} // namespace platform
