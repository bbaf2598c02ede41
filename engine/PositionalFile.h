/*
 * Wraps a POSIX file descriptor for reads and writes at given offsets, with -1 meaning closed.
 * Open first closes any earlier descriptor, then maps each Mode to open flags. ReadAt and WriteAt
 * loop over pread and pwrite until every byte is done, and each call reports only success or
 * failure through Status.
 */
#pragma once

#include "platform/base/CString.h"

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Interim positional file until the platform's random-access file lands; same calls.
namespace platform {

class PositionalFile {
public:
    enum class Mode { Read, ReadWrite, OpenOrCreate };

    // Outcome of a call.
    class Status {
    public:
        explicit Status(bool ok) : ok_(ok) {}
        bool IsOk() const { return ok_; }

    private:
        bool ok_;
    };

    PositionalFile() = default;
    PositionalFile(const PositionalFile&) = delete;
    PositionalFile& operator=(const PositionalFile&) = delete;
    ~PositionalFile() { Close(); }

    Status Open(const CString& path, Mode mode) {
        Close();
        int flags = O_CLOEXEC;
        switch (mode) {
        case Mode::Read:
            flags |= O_RDONLY;
            break;
        case Mode::ReadWrite:
            flags |= O_RDWR;
            break;
        case Mode::OpenOrCreate:
            flags |= O_RDWR | O_CREAT;
            break;
        }
        // The 0644 permission matters only when OpenOrCreate makes a new file; O_CLOEXEC keeps the
        // descriptor out of child programs.
        fd_ = ::open(path.GetString(), flags, 0644);
        return Status(fd_ >= 0);
    }
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        // Resetting to -1 makes a second Close, such as the destructor's after an explicit one, do
        // nothing.
        fd_ = -1;
    }
    bool IsOpen() const { return fd_ >= 0; }
    Status ReadAt(uint64_t offset, void* buffer, size_t size) {
        size_t done = 0;
        while (fd_ >= 0 && done < size) {
            ssize_t n = ::pread(fd_, static_cast<char*>(buffer) + done, size - done,
                                static_cast<off_t>(offset + done));
            // A zero return marks the end of the file, so a read past it stops short and reports
            // failure, with the bytes already read left in the buffer.
            if (n <= 0) {
                break;
            }
            done += static_cast<size_t>(n);
        }
        // A size of zero reports success even when no file is open.
        return Status(done == size);
    }
    Status WriteAt(uint64_t offset, const void* buffer, size_t size) {
        size_t done = 0;
        while (fd_ >= 0 && done < size) {
            ssize_t n = ::pwrite(fd_, static_cast<const char*>(buffer) + done, size - done,
                                 static_cast<off_t>(offset + done));
            if (n <= 0) {
                return Status(false);
            }
            done += static_cast<size_t>(n);
        }
        return Status(done == size);
    }
    Status GetLength(uint64_t& length) const {
        struct stat st;
        // On failure, length is left as it was.
        if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
            return Status(false);
        }
        length = static_cast<uint64_t>(st.st_size);
        return Status(true);
    }
    Status SetLength(uint64_t length) {
        return Status(fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(length)) == 0);
    }
    Status Flush() { return Status(fd_ >= 0 && ::fsync(fd_) == 0); }

private:
    int fd_ = -1;
};

} // namespace platform
