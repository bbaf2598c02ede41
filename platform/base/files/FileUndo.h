#pragma once

#include "platform/base/files/IoStatus.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// What one change of several files overwrote: the bytes each write covered inside a file's first
// length and that length, so that a change which cannot be completed (a full disk, a file-size
// limit) puts every file back as it was before, and the first of its writes or syncs that failed.
// RandomAccessFile::SetUndo attaches it to a file. It keeps a descriptor of each file of its own,
// so a file closed and opened again meanwhile is still put back. One thread at a time.
class FileUndo {
public:
    FileUndo() = default;
    ~FileUndo();
    FileUndo(const FileUndo&) = delete;
    FileUndo& operator=(const FileUndo&) = delete;

    // Before size bytes are written at offset through descriptor (or the file is cut to offset,
    // size 0 then meaning everything behind it): keeps the bytes there that the file held when
    // this undo first saw it.
    IoStatus BeforeWrite(int descriptor, std::uint64_t offset, std::uint64_t size);
    // Notes a write or a sync that failed; the first one is kept.
    void NoteFailure(const IoStatus& status);
    // The first failure noted, or success.
    const IoStatus& FirstFailure() const { return failure_; }

    // Writes back every kept byte (the latest first), cuts each file to its first length, makes
    // the files durable and forgets it all. Reports the first failure of its own.
    IoStatus Restore();
    // Forgets what it kept (the change stands) and the failure noted.
    void Forget();

private:
    struct File {
        int descriptor; // our own duplicate
        std::uint64_t device;
        std::uint64_t inode;
        std::uint64_t length; // when first seen
    };
    struct Piece {
        std::size_t file; // index in files_
        std::uint64_t offset;
        std::string bytes;
    };

    std::vector<File> files_;
    std::vector<Piece> pieces_;
    IoStatus failure_;
};

} // namespace platform
