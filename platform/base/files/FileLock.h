#pragma once

#include "platform/base/files/IoStatus.h"
#include "platform/base/text/String.h"

// An exclusive lock between processes on a lock file of its own (flock), held while the object
// lives. The lock belongs to the open file: never lock a file that is replaced by renaming.
namespace platform {

class ExclusiveFileLock {
public:
    ExclusiveFileLock() = default;
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    // Opens the lock file at path (creating it) and takes the lock, trying again every few
    // milliseconds for at most waitMs while another process holds it. Waiting longer fails with
    // EWOULDBLOCK ("lock <path>: ...").
    IoStatus Acquire(const CString& path, int waitMs);

private:
    int fd_ = -1;
};

} // namespace platform
