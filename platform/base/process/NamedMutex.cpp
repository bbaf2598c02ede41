#include "platform/base/process/NamedMutex.h"

#include <cerrno>
#include <ctime>

namespace platform {

namespace {

constexpr long kNanosecondsPerSecond = 1'000'000'000;

timespec DeadlineAfter(std::uint32_t timeoutMs) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(timeoutMs / 1000);
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1'000'000;
    if (deadline.tv_nsec >= kNanosecondsPerSecond) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= kNanosecondsPerSecond;
    }
    return deadline;
}

} // namespace

WaitResult NamedMutex::Wait(std::uint32_t timeoutMs) const {
    if (mutex_ == nullptr) {
        return WaitResult::Failed;
    }
    // The monotonic clock keeps a change of the wall clock from stretching or cutting the wait.
    const timespec deadline = DeadlineAfter(timeoutMs);
    switch (pthread_mutex_clocklock(mutex_, CLOCK_MONOTONIC, &deadline)) {
    case 0:
        return WaitResult::Signaled;
    case EOWNERDEAD:
        // Without this the mutex becomes unusable for every process after our release.
        if (pthread_mutex_consistent(mutex_) != 0) {
            pthread_mutex_unlock(mutex_);
            return WaitResult::Failed;
        }
        return WaitResult::Abandoned;
    case ETIMEDOUT:
        return WaitResult::Timeout;
    default:
        return WaitResult::Failed;
    }
}

bool NamedMutex::Release() const {
    // The mutex is robust, and a robust mutex checks its owner: a thread that does not own it
    // gets EPERM and the mutex stays as it was.
    return mutex_ != nullptr && pthread_mutex_unlock(mutex_) == 0;
}

} // namespace platform
