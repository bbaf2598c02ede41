/*
 * Takes an flock lock on a file it opens itself. It polls with non-blocking attempts every few
 * milliseconds until a steady-clock deadline, and keeps the descriptor, so the lock lasts until
 * the object is destroyed or Acquire is called again.
 */
#include "platform/base/files/FileLock.h"

#include "platform/base/files/Path.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// How long to sleep between two tries at a lock that another process holds.
constexpr auto kRetryInterval = std::chrono::milliseconds(5);

} // namespace

ExclusiveFileLock::~ExclusiveFileLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

IoStatus ExclusiveFileLock::Acquire(const CString& path, int waitMs) {
    // Calling Acquire again first closes the old descriptor, which drops any lock it held.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    const std::string diskPath = ToDiskPath(path);
    int fd;
    do {
        fd = ::open(diskPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return IoStatus::FromSystem(errno, "open", path);
    }
    // A waitMs of 0 or less allows one try only; 20 ms allows about four sleeps of 5 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            ::close(fd);
            return IoStatus::FromSystem(error, "lock", path);
        }
        // An interrupted call is retried without looking at the deadline.
        if (error == EWOULDBLOCK && std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return IoStatus::FromSystem(EWOULDBLOCK, "lock", path);
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
    fd_ = fd;
    return IoStatus::Ok();
}

} // namespace platform
