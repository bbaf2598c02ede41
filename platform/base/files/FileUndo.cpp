/*
 * Records the bytes a multi-file change is about to overwrite, so a change that fails can be
 * rolled back. BeforeWrite identifies the file by device and inode. The first time it sees a file,
 * it adds a record holding a duplicated descriptor and the current length. It then reads the bytes
 * the write will cover within that length into a piece. Restore writes the pieces back newest
 * first, cuts each file to its recorded length and syncs it, then Forget drops everything.
 */
#include "platform/base/files/FileUndo.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileUndo::~FileUndo() {
    Forget();
}

void FileUndo::Forget() {
    for (const File& file : files_) {
        close(file.descriptor);
    }
    files_.clear();
    pieces_.clear();
    failure_ = IoStatus::Ok();
}

IoStatus FileUndo::BeforeWrite(int descriptor, std::uint64_t offset, std::uint64_t size) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        return IoStatus::FromSystem(errno, "stat before a change of", CString("a store's file"));
    }
    // Matching device and inode lets two descriptors of one file share one record, and so one
    // first length.
    auto found = std::find_if(files_.begin(), files_.end(), [&](const File& file) {
        return file.device == static_cast<std::uint64_t>(info.st_dev) &&
               file.inode == static_cast<std::uint64_t>(info.st_ino);
    });
    if (found == files_.end()) {
        // The duplicate stays valid after the caller closes its own descriptor, and no child
        // process inherits it.
        const int own = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
        if (own < 0) {
            return IoStatus::FromSystem(errno, "keep a descriptor of", CString("a store's file"));
        }
        files_.push_back({own, static_cast<std::uint64_t>(info.st_dev),
                          static_cast<std::uint64_t>(info.st_ino),
                          static_cast<std::uint64_t>(info.st_size)});
        found = files_.end() - 1;
    }
    // Only bytes the file held at first matter: those behind go with the cut to its length.
    if (offset >= found->length) {
        return IoStatus::Ok();
    }
    // With a first length of 100, offset 90 and size 20 keep bytes 90 to 99; size 0 at offset 40
    // keeps bytes 40 to 99.
    const std::uint64_t end = size == 0 ? found->length : std::min(found->length, offset + size);
    Piece piece{static_cast<std::size_t>(found - files_.begin()), offset,
                std::string(static_cast<std::size_t>(end - offset), '\0')};
    std::size_t done = 0;
    while (done < piece.bytes.size()) {
        const ssize_t count = pread(found->descriptor, piece.bytes.data() + done,
                                    piece.bytes.size() - done, static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // Bytes that are not there any more (cut meanwhile) read as the zeros kept.
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    pieces_.push_back(std::move(piece));
    return IoStatus::Ok();
}

void FileUndo::NoteFailure(const IoStatus& status) {
    // Later failures are dropped, so FirstFailure reports the one that started the trouble.
    if (failure_.IsOk()) {
        failure_ = status;
    }
}

IoStatus FileUndo::Restore() {
    IoStatus result;
    // Only the first failure is reported, but the loops go on, so every other piece and file is
    // still tried.
    const auto note = [&result](int code, const char* operation) {
        if (result.IsOk()) {
            result = IoStatus::FromSystem(code, operation, CString("a store's file"));
        }
    };
    // A range written twice was read the second time with bytes already changed. Writing the
    // newest piece first lets the earliest piece, which holds the original bytes, land last.
    for (auto piece = pieces_.rbegin(); piece != pieces_.rend(); ++piece) {
        const int descriptor = files_[piece->file].descriptor;
        std::size_t done = 0;
        while (done < piece->bytes.size()) {
            const ssize_t count =
                pwrite(descriptor, piece->bytes.data() + done, piece->bytes.size() - done,
                       static_cast<off_t>(piece->offset + done));
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                note(count < 0 ? errno : EIO, "put back the bytes of");
                break;
            }
            done += static_cast<std::size_t>(count);
        }
    }
    // Cutting after the writes removes whatever the change appended past the first length. A file
    // the change had shortened was already regrown by writing its pieces back.
    for (const File& file : files_) {
        int cut;
        do {
            cut = ftruncate(file.descriptor, static_cast<off_t>(file.length));
        } while (cut != 0 && errno == EINTR);
        if (cut != 0) {
            note(errno, "put back the length of");
        }
        if (fsync(file.descriptor) != 0) {
            note(errno, "fsync");
        }
    }
    // Everything is forgotten even after a failure, so a second Restore has nothing to do.
    Forget();
    return result;
}

} // namespace platform
