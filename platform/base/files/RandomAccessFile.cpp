/*
 * Each file object holds one POSIX descriptor and reads and writes it at explicit offsets with
 * pread and pwrite. Read and Write keep their own position on top of ReadAt and WriteAt. Open
 * records the path, its disk form and the device and inode, which IsStillAtPath later compares.
 * WriteAt and SetLength first let the optional FileUndo keep what they change and report failures
 * to it. After each change they set unsynced_ and tell the current FileWriteTap; Flush and
 * SyncData clear unsynced_ and tell the tap again.
 */
#include "platform/base/files/RandomAccessFile.h"

#include "platform/base/files/FileUndo.h"
#include "platform/base/files/FileWriteTap.h"
#include "platform/base/files/Path.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// This is the largest off_t as an unsigned value, so offset plus size can be checked before the
// cast to off_t.
constexpr uint64_t kMaxOffset = static_cast<uint64_t>(std::numeric_limits<off_t>::max());

int OpenFlags(RandomAccessFile::Mode mode) {
    switch (mode) {
    case RandomAccessFile::Mode::Read:
        return O_RDONLY;
    case RandomAccessFile::Mode::ReadWrite:
        return O_RDWR;
    case RandomAccessFile::Mode::OpenOrCreate:
        return O_RDWR | O_CREAT;
    case RandomAccessFile::Mode::Create:
        return O_RDWR | O_CREAT | O_TRUNC;
    case RandomAccessFile::Mode::CreateExclusive:
        return O_RDWR | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

// The subtraction cannot wrap because offset is checked first. Offset kMaxOffset with size 1
// fails, since 1 > 0, and so does offset kMaxOffset − 1 with size 2.
bool RangeFits(uint64_t offset, size_t size) {
    return offset <= kMaxOffset && size <= kMaxOffset - offset;
}

} // namespace

// Errors of close are lost here; callers that need them call Close first.
RandomAccessFile::~RandomAccessFile() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

// The moved-from object is left closed, at position 0 and without undo, so its destructor closes
// nothing.
RandomAccessFile::RandomAccessFile(RandomAccessFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)),
      diskPath_(std::move(other.diskPath_)), identity_(other.identity_),
      position_(std::exchange(other.position_, 0)),
      unsynced_(std::exchange(other.unsynced_, false)), undo_(std::exchange(other.undo_, nullptr)) {
}

RandomAccessFile& RandomAccessFile::operator=(RandomAccessFile&& other) noexcept {
    if (this != &other) {
        // The descriptor held before is closed first so that it does not leak.
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::move(other.path_);
        diskPath_ = std::move(other.diskPath_);
        identity_ = other.identity_;
        position_ = std::exchange(other.position_, 0);
        unsynced_ = std::exchange(other.unsynced_, false);
        undo_ = std::exchange(other.undo_, nullptr);
    }
    return *this;
}

IoStatus RandomAccessFile::Open(const CString& path, Mode mode) {
    if (descriptor_ >= 0) {
        close(descriptor_);
        descriptor_ = -1;
    }
    // path_ is set before any check, so failure messages and GetPath name the requested path; on
    // failure the object stays closed.
    path_ = path;
    position_ = 0;
    unsynced_ = false;
    const std::string diskPath = ToDiskPath(path);
    // c_str would end the path at an embedded NUL and name another file, so such paths and empty
    // ones are refused.
    if (diskPath.empty() || diskPath.find('\0') != std::string::npos) {
        return IoStatus::Failure(IoError::BadPath, "cannot open", path);
    }
    int descriptor;
    // An open interrupted by a signal is retried rather than reported.
    do {
        descriptor = open(diskPath.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        return IoStatus::FromSystem(errno, "open", path);
    }
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
        // errno is read before close, which may overwrite it. A folder is reported as EISDIR even
        // though open succeeded.
        const int code = S_ISDIR(info.st_mode) ? EISDIR : errno;
        close(descriptor);
        return IoStatus::FromSystem(code, "open", path);
    }
    descriptor_ = descriptor;
    diskPath_ = diskPath;
    // The identity is taken from the descriptor, not the path, so it names the file actually
    // opened.
    identity_ = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    return IoStatus::Ok();
}

bool RandomAccessFile::IsStillAtPath() const {
    struct stat info {};
    // stat follows links, so a link at the path counts when it leads to the opened file.
    return descriptor_ >= 0 && stat(diskPath_.c_str(), &info) == 0 &&
           FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)} ==
               identity_;
}

IoStatus RandomAccessFile::Close() {
    if (descriptor_ < 0) {
        return IoStatus::Ok();
    }
    // close releases the descriptor even when it reports an error, so it is never retried.
    const int result = close(std::exchange(descriptor_, -1));
    if (result != 0 && errno != EINTR) {
        return IoStatus::FromSystem(errno, "close", path_);
    }
    return IoStatus::Ok();
}

IoStatus RandomAccessFile::ReadAt(uint64_t offset, void* buffer, size_t size) {
    if (descriptor_ < 0) {
        return IoStatus::Failure(IoError::NotOpen, "read from a closed file", path_);
    }
    if (!RangeFits(offset, size)) {
        return IoStatus::Failure(IoError::TooLarge, "read beyond the largest offset of", path_);
    }
    auto* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    // pread may return fewer bytes than asked, so it is called until all are read.
    while (done < size) {
        const ssize_t count =
            pread(descriptor_, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return IoStatus::FromSystem(errno, "read", path_);
        }
        // A count of 0 means end of file. For example, reading 8 bytes at offset 4 of a 10-byte
        // file gets 6 bytes and then 0, and reports "read 6 of 8 bytes at offset 4 of". The 6
        // bytes stay in the buffer.
        if (count == 0) {
            return IoStatus::Failure(IoError::ShortRead,
                                     "read " + std::to_string(done) + " of " +
                                         std::to_string(size) + " bytes at offset " +
                                         std::to_string(offset) + " of",
                                     path_);
        }
        done += static_cast<size_t>(count);
    }
    return IoStatus::Ok();
}

IoStatus RandomAccessFile::WriteAt(uint64_t offset, const void* buffer, size_t size) {
    if (descriptor_ < 0) {
        return IoStatus::Failure(IoError::NotOpen, "write to a closed file", path_);
    }
    if (!RangeFits(offset, size)) {
        return IoStatus::Failure(IoError::TooLarge, "write beyond the largest offset of", path_);
    }
    // Undo keeps the old bytes before any byte changes; when that fails nothing is written.
    if (undo_ != nullptr) {
        if (IoStatus kept = undo_->BeforeWrite(descriptor_, offset, size); !kept.IsOk()) {
            undo_->NoteFailure(kept);
            return kept;
        }
    }
    const auto* bytes = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < size) {
        const ssize_t count =
            pwrite(descriptor_, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Bytes written before the failure stay in the file.
            IoStatus failed = IoStatus::FromSystem(errno, "write", path_);
            if (undo_ != nullptr) {
                undo_->NoteFailure(failed);
            }
            return failed;
        }
        done += static_cast<size_t>(count);
    }
    // A size of 0 writes nothing yet still marks the file unsynced and tells the tap.
    unsynced_ = true;
    if (FileWriteTap* tap = CurrentFileWriteTap()) {
        tap->Wrote(path_, offset, buffer, size);
    }
    return IoStatus::Ok();
}

IoStatus RandomAccessFile::Read(void* buffer, size_t size) {
    IoStatus status = ReadAt(position_, buffer, size);
    if (status.IsOk()) {
        position_ += size;
    } else if (status.Error() == IoError::ShortRead) {
        // The position moves to the file's length as fstat reports it. If that call fails, the
        // position stays where it was. In the example above, the position goes from 4 to 10.
        uint64_t length = 0;
        if (GetLength(length).IsOk()) {
            position_ = length;
        }
    }
    return status;
}

IoStatus RandomAccessFile::Write(const void* buffer, size_t size) {
    IoStatus status = WriteAt(position_, buffer, size);
    if (status.IsOk()) {
        // On failure the position stays even though part of the bytes may have been written.
        position_ += size;
    }
    return status;
}

IoStatus RandomAccessFile::GetLength(uint64_t& length) const {
    if (descriptor_ < 0) {
        return IoStatus::Failure(IoError::NotOpen, "length of a closed file", path_);
    }
    struct stat info {};
    if (fstat(descriptor_, &info) != 0) {
        return IoStatus::FromSystem(errno, "stat", path_);
    }
    // fstat reads the open file itself, so the length includes writes of other processes.
    length = static_cast<uint64_t>(info.st_size);
    return IoStatus::Ok();
}

IoStatus RandomAccessFile::SetLength(uint64_t length) {
    if (descriptor_ < 0) {
        return IoStatus::Failure(IoError::NotOpen, "set the length of a closed file", path_);
    }
    if (length > kMaxOffset) {
        return IoStatus::Failure(IoError::TooLarge, "length beyond the largest offset of", path_);
    }
    if (undo_ != nullptr) {
        // A cut is announced to undo as a zero-size change at the new length, before ftruncate
        // runs.
        if (IoStatus kept = undo_->BeforeWrite(descriptor_, length, 0); !kept.IsOk()) {
            undo_->NoteFailure(kept);
            return kept;
        }
    }
    int result;
    do {
        result = ftruncate(descriptor_, static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        IoStatus failed = IoStatus::FromSystem(errno, "truncate", path_);
        if (undo_ != nullptr) {
            undo_->NoteFailure(failed);
        }
        return failed;
    }
    unsynced_ = true;
    if (FileWriteTap* tap = CurrentFileWriteTap()) {
        tap->Cut(path_, length);
    }
    return IoStatus::Ok();
}

IoStatus RandomAccessFile::Flush() {
    if (descriptor_ < 0) {
        return IoStatus::Failure(IoError::NotOpen, "flush a closed file", path_);
    }
    // A failed sync leaves unsynced_ set, so a later sync is still tried.
    if (fsync(descriptor_) != 0) {
        IoStatus failed = IoStatus::FromSystem(errno, "fsync", path_);
        if (undo_ != nullptr) {
            undo_->NoteFailure(failed);
        }
        return failed;
    }
    unsynced_ = false;
    if (FileWriteTap* tap = CurrentFileWriteTap()) {
        tap->Synced(path_);
    }
    return IoStatus::Ok();
}

IoStatus RandomAccessFile::SyncData() {
    if (descriptor_ < 0) {
        return IoStatus::Failure(IoError::NotOpen, "sync a closed file", path_);
    }
    // fdatasync clears unsynced_ and notifies the tap just as Flush does.
    if (fdatasync(descriptor_) != 0) {
        IoStatus failed = IoStatus::FromSystem(errno, "fdatasync", path_);
        if (undo_ != nullptr) {
            undo_->NoteFailure(failed);
        }
        return failed;
    }
    unsynced_ = false;
    if (FileWriteTap* tap = CurrentFileWriteTap()) {
        tap->Synced(path_);
    }
    return IoStatus::Ok();
}

} // namespace platform
