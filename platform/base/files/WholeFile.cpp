#include "platform/base/files/WholeFile.h"

#include "platform/base/files/Path.h"
#include "platform/base/files/ScopedFd.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sstream>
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
constexpr const char* kTemporaryExtension = ".tmp";
// The field of /proc/<pid>/stat that holds the process's start time.
constexpr int kStartTimeField = 22;

bool UsablePath(const std::string& diskPath) {
    return !diskPath.empty() && diskPath.find('\0') == std::string::npos;
}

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

// What /proc tells of a process: it runs (since a start time), it does not, or /proc cannot tell.
struct ProcessStart {
    enum class State { Running, Gone, Unknown } state;
    unsigned long long ticks = 0; // clock ticks after boot, field 22 of /proc/<pid>/stat
};

ProcessStart ProcessStartTime(unsigned long long pid) {
    std::string stat;
    const IoStatus read = ReadWholeFile(CString("/proc/" + std::to_string(pid) + "/stat"), stat);
    if (!read.IsOk()) {
        // Only a missing entry means no such process (ESRCH: it went while being read); running
        // out of descriptors or memory says nothing about it.
        const int code = read.SystemCode();
        return {code == ENOENT || code == ESRCH ? ProcessStart::State::Gone
                                                : ProcessStart::State::Unknown};
    }
    // The command name in parentheses may hold blanks and parentheses: fields count from the
    // last ')', which ends it; the state there is field 3.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return {ProcessStart::State::Unknown};
    }
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int number = 3; number <= kStartTimeField && (fields >> field); ++number) {
        if (number == kStartTimeField) {
            return {ProcessStart::State::Running, std::strtoull(field.c_str(), nullptr, 10)};
        }
    }
    return {ProcessStart::State::Unknown};
}

// A name part that differs between processes and calls: "<pid>-<start time>-<counter>" in hex,
// so that a later save can tell whether the process that made a temporary file still runs;
// O_EXCL catches the rare clash.
std::string UniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "%x-%llx-%x", static_cast<unsigned>(getpid()),
                  ProcessStartTime(static_cast<unsigned long long>(getpid())).ticks,
                  counter.fetch_add(1));
    return suffix;
}

// Reads "<pid>-<start time>-<counter>.tmp" (hex numbers), the whole of text.
std::optional<std::pair<unsigned long long, unsigned long long>>
ParseTemporarySuffix(std::string_view text) {
    if (!text.ends_with(kTemporaryExtension)) {
        return std::nullopt;
    }
    text.remove_suffix(std::string_view(kTemporaryExtension).size());
    unsigned long long numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        const char* end = text.data() + text.size();
        const auto [next, error] = std::from_chars(text.data(), end, numbers[i], 16);
        if (error != std::errc() || next == text.data() ||
            (i < 2 ? next == end || *next != '-' : next != end)) {
            return std::nullopt;
        }
        text.remove_prefix(static_cast<size_t>(next - text.data()) + (i < 2 ? 1 : 0));
    }
    return std::make_pair(numbers[0], numbers[1]);
}

// Whether a temporary file named with suffix belongs to no running process: its pid runs no
// more, or runs another process (started at another time). When /proc cannot tell, the file is
// kept: it may be the save of a running process, and a later save looks again.
bool IsStaleSuffix(std::string_view suffix) {
    const auto owner = ParseTemporarySuffix(suffix);
    if (!owner) {
        return false;
    }
    const ProcessStart started = ProcessStartTime(owner->first);
    return started.state == ProcessStart::State::Gone ||
           (started.state == ProcessStart::State::Running && started.ticks != owner->second);
}

// Removes the stale temporary files of folder (a disk path ending in '/') whose names begin with
// stem and go on with a temporary suffix only.
void RemoveStaleTemporaries(const std::string& folder, const std::string& stem) {
    std::error_code error;
    for (std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error), end;
         !error && entries != end; entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.starts_with(stem) && IsStaleSuffix(std::string_view(name).substr(stem.size()))) {
            unlink((folder + name).c_str());
        }
    }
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
    const size_t slash = diskPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : diskPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? diskPath : diskPath.substr(slash + 1);
    const std::string stem = "." + name.substr(0, kTemporaryNameStemBytes) + ".";
    const std::string folderPrefix = slash == std::string::npos ? "" : folder;

    // Saves killed before their rename left their temporary files; those go first, which also
    // gives their space back.
    RemoveStaleTemporaries(folderPrefix, stem);

    struct stat existing {};
    const bool exists = stat(diskPath.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);

    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && descriptor < 0; ++attempt) {
        temporary = folderPrefix + stem + UniqueSuffix() + kTemporaryExtension;
        descriptor = OpenRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, newFileMode);
        if (descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    if (descriptor < 0) {
        return IoStatus::FromSystem(errno, "create a temporary file beside", path);
    }
    ScopedFd file(descriptor);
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
    if (fsync(file.get()) != 0) {
        return fail(errno, "fsync the replacement of");
    }
    if (const int code = file.CloseNow(); code != 0) {
        return fail(code, "close the replacement of");
    }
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

int RemoveStaleTemporaryFiles(const CString& folder) {
    int removed = 0;
    std::error_code error;
    const std::filesystem::recursive_directory_iterator end;
    for (std::filesystem::recursive_directory_iterator entries(
             ToDiskPath(folder), std::filesystem::directory_options::skip_permission_denied, error);
         !error && entries != end; entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        // ".<target's name>.<suffix>": the suffix follows the last '.' before the extension.
        const size_t extension = name.rfind('.');
        const size_t dot = extension == std::string::npos || extension == 0
                               ? std::string::npos
                               : name.rfind('.', extension - 1);
        std::error_code typeError;
        if (name.size() > 1 && name[0] == '.' && dot != std::string::npos && dot > 0 &&
            entries->is_regular_file(typeError) &&
            IsStaleSuffix(std::string_view(name).substr(dot + 1)) &&
            unlink(entries->path().c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

} // namespace platform
