/*
 * Reads and writes whole files through POSIX descriptors, turning CString paths into disk paths
 * with ToDiskPath and reporting each outcome as an IoStatus. ReadWholeFile reads to end of file in
 * 64 KiB chunks, and WriteWholeFile truncates and rewrites in place. ReplaceFileAtomically writes
 * a uniquely named temporary beside the target, syncs it and renames it over the target. Opens go
 * through OpenRetrying, and descriptors are held in ScopedFd so early returns close them.
 */
#include "platform/base/WholeFile.h"

#include "platform/base/Path.h"
#include "platform/base/ScopedFd.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Bytes of the target's name kept in a temporary file's name, so that the temporary name stays
// below the 255-byte name limit with its prefix and suffix.
constexpr size_t kTemporaryNameStemBytes = 200;
// Attempts at finding an unused temporary name before giving up.
constexpr int kTemporaryNameAttempts = 16;

// An empty path names nothing, and an embedded NUL would silently cut the C string that open
// receives, so both are refused before any system call.
bool UsablePath(const std::string& diskPath) {
    return !diskPath.empty() && diskPath.find('\0') == std::string::npos;
}

// O_CLOEXEC keeps descriptors out of child processes; a call interrupted by a signal is simply
// repeated, and the result is a descriptor or -1 with errno set.
int OpenRetrying(const char* path, int flags, unsigned mode) {
    int descriptor;
    do {
        descriptor = open(path, flags | O_CLOEXEC, mode);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Writes every byte; returns 0 or the errno of the failed write.
int WriteAll(int descriptor, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<size_t>(count);
    }
    return 0;
}

// A name part that differs between processes and calls; O_EXCL catches the rare clash.
std::string UniqueSuffix() {
    // The format is pid-counter-ticks in hex; the atomic counter gives concurrent calls in one
    // process different middle parts.
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "%x-%x-%llx", static_cast<unsigned>(getpid()),
                  counter.fetch_add(1), static_cast<unsigned long long>(now.count()));
    return suffix;
}

} // namespace

IoStatus ReadWholeFile(const CString& path, std::string& bytes, WholeFileRead how) {
    bytes.clear();
    const std::string diskPath = ToDiskPath(path);
    if (!UsablePath(diskPath)) {
        return IoStatus::Failure(IoError::BadPath, "cannot read", path);
    }
    ScopedFd file(OpenRetrying(diskPath.c_str(), O_RDONLY, 0));
    if (file.get() < 0) {
        return IoStatus::FromSystem(errno, "open", path);
    }
    struct stat info {};
    if (fstat(file.get(), &info) != 0) {
        return IoStatus::FromSystem(errno, "stat", path);
    }
    // Opening a directory read-only can succeed, so it is reported as EISDIR here rather than
    // through a later read error.
    if (S_ISDIR(info.st_mode)) {
        return IoStatus::FromSystem(EISDIR, "read", path);
    }
    // The size is only a hint: the file is read to its end, which may have moved meanwhile.
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        bytes.reserve(static_cast<size_t>(info.st_size));
    }
    char chunk[65536];
    for (;;) {
        const ssize_t count = read(file.get(), chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int code = errno;
            // Partial data is dropped, so every failure return leaves bytes empty.
            bytes.clear();
            return IoStatus::FromSystem(code, "read", path);
        }
        if (count == 0) {
            break;
        }
        bytes.append(chunk, static_cast<size_t>(count));
    }
    if (how == WholeFileRead::CutAtNul) {
        const size_t nul = bytes.find('\0');
        if (nul != std::string::npos) {
            bytes.resize(nul);
        }
    }
    return IoStatus::Ok();
}

IoStatus WriteWholeFile(const CString& path, std::string_view bytes) {
    const std::string diskPath = ToDiskPath(path);
    if (!UsablePath(diskPath)) {
        return IoStatus::Failure(IoError::BadPath, "cannot write", path);
    }
    // O_TRUNC empties an existing file first, so a write failing part way leaves it short rather
    // than holding the old contents.
    ScopedFd file(OpenRetrying(diskPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
    if (file.get() < 0) {
        return IoStatus::FromSystem(errno, "create", path);
    }
    if (const int code = WriteAll(file.get(), bytes); code != 0) {
        return IoStatus::FromSystem(code, "write", path);
    }
    if (const int code = file.CloseNow(); code != 0) {
        return IoStatus::FromSystem(code, "close", path);
    }
    return IoStatus::Ok();
}

IoStatus ReplaceFileAtomically(const CString& path, std::string_view bytes, unsigned newFileMode) {
    const std::string diskPath = ToDiskPath(path);
    if (!UsablePath(diskPath) || diskPath.back() == '/') {
        return IoStatus::Failure(IoError::BadPath, "cannot replace", path);
    }
    // For "notes/a.txt" the folder is "notes/" and the temporary is "notes/.a.txt.<suffix>.tmp";
    // for a bare "a.txt" the temporary goes in the current folder and "." is the folder synced
    // afterwards.
    const size_t slash = diskPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : diskPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? diskPath : diskPath.substr(slash + 1);
    const std::string stem = "." + name.substr(0, kTemporaryNameStemBytes) + ".";
    const std::string folderPrefix = slash == std::string::npos ? "" : folder;

    struct stat existing {};
    const bool exists = stat(diskPath.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);

    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && descriptor < 0; ++attempt) {
        temporary = folderPrefix + stem + UniqueSuffix() + ".tmp";
        // O_EXCL turns a name clash into EEXIST instead of opening an existing file; only EEXIST
        // leads to another name, and any other errno ends the loop and is reported.
        descriptor = OpenRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, newFileMode);
        if (descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    if (descriptor < 0) {
        return IoStatus::FromSystem(errno, "create a temporary file beside", path);
    }
    ScopedFd file(descriptor);
    // Each failure once the temporary exists removes it, so a failed replace leaves the target as
    // it was and no temporary behind.
    auto fail = [&](int code, std::string_view operation) {
        unlink(temporary.c_str());
        return IoStatus::FromSystem(code, operation, path);
    };
    if (exists && fchmod(file.get(), existing.st_mode & 07777) != 0) {
        return fail(errno, "keep the permissions of");
    }
    if (const int code = WriteAll(file.get(), bytes); code != 0) {
        return fail(code, "write the replacement of");
    }
    // The data must reach the disk before the rename, or a crash could leave the target name on an
    // empty or partial file.
    if (fsync(file.get()) != 0) {
        return fail(errno, "fsync the replacement of");
    }
    if (const int code = file.CloseNow(); code != 0) {
        return fail(code, "close the replacement of");
    }
    // rename swaps the name in one step only within one file system, which is why the temporary is
    // created in the target's own folder.
    if (rename(temporary.c_str(), diskPath.c_str()) != 0) {
        return fail(errno, "rename the replacement over");
    }
    // Make the rename itself durable. The file has been replaced by now, so a folder that cannot
    // be synced (some file systems refuse) does not turn the replace into a failure.
    ScopedFd folderHandle(OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY, 0));
    if (folderHandle.get() >= 0) {
        fsync(folderHandle.get());
    }
    return IoStatus::Ok();
}

} // namespace platform
