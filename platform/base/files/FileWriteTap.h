#pragma once

#include "platform/base/text/String.h"

#include <cstddef>
#include <cstdint>

namespace platform {

// What the process writes through RandomAccessFile, in the order the system is asked: every write,
// cut and sync of every file, reported once it succeeded. A test sets one to learn what a crash
// at any write, or a power cut that loses the writes not yet synced, leaves of a store's files.
// None is set otherwise. Called on the writing thread.
class FileWriteTap {
public:
    virtual ~FileWriteTap() = default;
    virtual void Wrote(const CString& path, std::uint64_t offset, const void* bytes,
                       std::size_t size) = 0;
    virtual void Cut(const CString& path, std::uint64_t length) = 0;
    virtual void Synced(const CString& path) = 0;
};

// Sets the process's tap; null removes it. The caller keeps the tap alive while it is set.
void SetFileWriteTap(FileWriteTap* tap);
// The tap set, or null.
FileWriteTap* CurrentFileWriteTap();

} // namespace platform
