#pragma once

#include <cstdint>
#include <pthread.h>

namespace platform {

// The outcome of waiting for a NamedMutex; the same four outcomes as the original platform's
// waits.
enum class WaitResult {
    Signaled,  // the calling thread owns the mutex
    Abandoned, // the calling thread owns the mutex, whose previous owner ended while holding it:
               // what the mutex guards may be half-changed, so stores reopen their indexes
    Timeout,   // another thread held the mutex for the whole wait
    Failed,    // no mutex behind the handle, or the mutex is unusable
};

// A handle to a mutex shared by the processes that attached to one SharedSegment. Ownership
// belongs to a thread and is recursive: the owning thread may wait again without blocking and
// owns the mutex until it has released it as often as it acquired it. When the owning thread or
// its process ends while holding it, the next waiter acquires it and learns so (Abandoned).
// Copies refer to the same mutex; a default-constructed handle refers to none. The handle is
// valid while the SharedSegment that gave it stays attached.
class NamedMutex {
public:
    NamedMutex() = default;

    // Waits at most timeoutMs milliseconds (0: just tries) for ownership.
    [[nodiscard]] WaitResult Wait(std::uint32_t timeoutMs) const;
    // Gives up one level of the calling thread's ownership. Returns false and changes nothing
    // when the calling thread does not own the mutex.
    bool Release() const;

private:
    friend class SharedSegment;
    explicit NamedMutex(pthread_mutex_t* mutex) : mutex_(mutex) {}

    pthread_mutex_t* mutex_ = nullptr; // inside the shared segment's mapping
};

} // namespace platform
