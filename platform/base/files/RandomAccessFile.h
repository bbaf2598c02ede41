#pragma once

#include "platform/base/files/IoStatus.h"
#include "platform/base/text/String.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A binary file read and written at byte offsets with pread/pwrite and no buffering of its own,
// so that writes of other processes are seen at once and ours reach them at once. Every call
// reports its outcome; a read that reaches the end of the file before the requested bytes is a
// ShortRead failure, never a silently shorter result. The file is closed by Close or by the
// destructor. A file object is used by one thread at a time.
namespace platform {

class FileUndo;

// Which file a path names or a descriptor holds: its device and inode. A file renamed over a path
// gives the path another identity, while a descriptor keeps the one it was opened with.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class RandomAccessFile {
public:
    enum class Mode {
        Read,            // existing file, read only
        ReadWrite,       // existing file, read and write
        OpenOrCreate,    // read and write; created empty when missing, kept as it is otherwise
        Create,          // read and write; created when missing, truncated to 0 bytes otherwise
        CreateExclusive, // read and write; a new empty file, fails (EEXIST) when one exists
    };

    RandomAccessFile() = default;
    ~RandomAccessFile();
    RandomAccessFile(RandomAccessFile&& other) noexcept;
    RandomAccessFile& operator=(RandomAccessFile&& other) noexcept;
    RandomAccessFile(const RandomAccessFile&) = delete;
    RandomAccessFile& operator=(const RandomAccessFile&) = delete;

    // Opens path (code page 936; created files get mode 0666 less the umask). A file already open
    // in this object is closed first. Folders are refused (EISDIR). The position starts at 0.
    IoStatus Open(const CString& path, Mode mode);
    // Closes the file; reports what close reports. Closing a closed file succeeds.
    IoStatus Close();
    bool IsOpen() const { return descriptor_ >= 0; }
    const CString& GetPath() const { return path_; }

    // Reads exactly size bytes at offset.
    IoStatus ReadAt(uint64_t offset, void* buffer, size_t size);
    // Writes all size bytes at offset, extending the file when needed.
    IoStatus WriteAt(uint64_t offset, const void* buffer, size_t size);

    // Read and write at the current position, which then moves past the bytes transferred. A
    // short read moves it to the end of the file.
    IoStatus Read(void* buffer, size_t size);
    IoStatus Write(const void* buffer, size_t size);
    void Seek(uint64_t position) { position_ = position; }
    uint64_t GetPosition() const { return position_; }

    IoStatus GetLength(uint64_t& length) const;
    // The identity of the open file, as it was opened.
    const FileIdentity& GetIdentity() const { return identity_; }
    // Whether the path the file was opened by names the open file still: false when the file is
    // closed, or when the path names another file (one renamed over it) or nothing. One stat.
    bool IsStillAtPath() const;
    // Truncates or extends (with zero bytes) the file to length bytes.
    IoStatus SetLength(uint64_t length);
    // Makes what was written durable (fsync).
    IoStatus Flush();
    // Makes what was written durable with the length, without the other metadata (fdatasync):
    // the writes before it reach the disk before any write after it.
    IoStatus SyncData();
    // Whether this object wrote or cut the file since it opened it or last made it durable: a
    // sync without any is left out by the stores.
    bool HasUnsyncedWrites() const { return unsynced_; }
    // From now on every write and cut first keeps what it changes in undo, and a failed write is
    // noted there; null stops that. The undo stays through Close and Open and outlives its use.
    void SetUndo(FileUndo* undo) { undo_ = undo; }

private:
    int descriptor_ = -1;
    CString path_;
    std::string diskPath_; // path_ as the system calls take it
    FileIdentity identity_;
    uint64_t position_ = 0;
    bool unsynced_ = false;
    FileUndo* undo_ = nullptr; // not owned
};

} // namespace platform
