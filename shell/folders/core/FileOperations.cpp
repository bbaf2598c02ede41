/*
 * Carries out the folder tree's file changes on disk: name checks, no-replace renames, removal,
 * moves to the user's trash, folder creation, and moving or copying an item into a folder. Public
 * functions convert CString paths with ToDiskPath and report failures as an IoStatus built from
 * errno, naming the call and the path. Recursive helpers remove and copy whole trees. TransferInto
 * chooses among a plain rename, a rename over an existing file, and a copy (through a temporary
 * name when replacing) followed by removal of the source for a move.
 */
#include "shell/folders/core/FileOperations.h"

#include "platform/base/files/Path.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace folders {
namespace {

using platform::IoStatus;

// Must be called right after the failing call, before anything else can change errno;
// CopyFileContents builds its failure before closing the input for this reason.
IoStatus SystemFailure(std::string_view operation, const CString& path) {
    return IoStatus::FromSystem(errno, operation, path);
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// `ok` is false when the folder cannot be opened, and the list is then empty. "." and ".." are
// left out.
std::vector<std::string> ChildNames(const std::string& folder, bool& ok) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    ok = dir != nullptr;
    if (!dir) {
        return names;
    }
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    return names;
}

// lstat is used, so a link is removed itself and never its target. Children go first, depth-first,
// and the first failure is returned at once, leaving the rest in place. An unreadable folder is
// reported as an opendir failure.
IoStatus RemoveDiskPath(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        return SystemFailure("lstat", platform::FromDiskPath(path));
    }
    if (S_ISDIR(status.st_mode)) {
        bool ok = false;
        for (const std::string& name : ChildNames(path, ok)) {
            IoStatus removed = RemoveDiskPath(path + "/" + name);
            if (!removed.IsOk()) {
                return removed;
            }
        }
        if (!ok) {
            return SystemFailure("opendir", platform::FromDiskPath(path));
        }
        if (rmdir(path.c_str()) != 0) {
            return SystemFailure("rmdir", platform::FromDiskPath(path));
        }
        return {};
    }
    if (unlink(path.c_str()) != 0) {
        return SystemFailure("unlink", platform::FromDiskPath(path));
    }
    return {};
}

// O_NOFOLLOW refuses a link as the source. O_EXCL never overwrites, so the destination must not
// exist yet. The mode is cut to permission bits, and the umask still applies. Short writes are
// continued until the block is done. Any failure, including one reported by close, unlinks the
// destination so no partial file is left.
IoStatus CopyFileContents(const std::string& from, const std::string& to, mode_t mode) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
        return SystemFailure("open", platform::FromDiskPath(from));
    }
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
    if (out < 0) {
        const IoStatus failed = SystemFailure("open", platform::FromDiskPath(to));
        close(in);
        return failed;
    }
    IoStatus status;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0) {
            status = SystemFailure("read", platform::FromDiskPath(from));
            break;
        }
        if (got == 0) {
            break;
        }
        ssize_t done = 0;
        while (done < got) {
            const ssize_t wrote = write(out, buffer + done, static_cast<size_t>(got - done));
            if (wrote < 0) {
                status = SystemFailure("write", platform::FromDiskPath(to));
                break;
            }
            done += wrote;
        }
        if (!status.IsOk()) {
            break;
        }
    }
    close(in);
    if (close(out) != 0 && status.IsOk()) {
        status = SystemFailure("close", platform::FromDiskPath(to));
    }
    if (!status.IsOk()) {
        unlink(to.c_str());
    }
    return status;
}

// Copies a file, link or folder tree to a path that does not exist yet.
IoStatus CopyDiskPath(const std::string& from, const std::string& to) {
    // Links are recreated with the same target, not followed; the buffer holds st_size bytes plus
    // one. A folder is created with the source's permission bits before its children, and the
    // first failure returns with a partial tree left behind. Anything that is neither a link nor a
    // folder is copied as file contents.
    struct stat status {};
    if (lstat(from.c_str(), &status) != 0) {
        return SystemFailure("lstat", platform::FromDiskPath(from));
    }
    if (S_ISLNK(status.st_mode)) {
        std::string target(static_cast<size_t>(status.st_size) + 1, '\0');
        const ssize_t length = readlink(from.c_str(), target.data(), target.size());
        if (length < 0) {
            return SystemFailure("readlink", platform::FromDiskPath(from));
        }
        target.resize(static_cast<size_t>(length));
        if (symlink(target.c_str(), to.c_str()) != 0) {
            return SystemFailure("symlink", platform::FromDiskPath(to));
        }
        return {};
    }
    if (S_ISDIR(status.st_mode)) {
        if (mkdir(to.c_str(), status.st_mode & 07777) != 0) {
            return SystemFailure("mkdir", platform::FromDiskPath(to));
        }
        bool ok = false;
        for (const std::string& name : ChildNames(from, ok)) {
            IoStatus copied = CopyDiskPath(from + "/" + name, to + "/" + name);
            if (!copied.IsOk()) {
                return copied;
            }
        }
        return ok ? IoStatus{} : SystemFailure("opendir", platform::FromDiskPath(from));
    }
    return CopyFileContents(from, to, status.st_mode);
}

// A name beside target that nothing uses, for a copy that then replaces target in one rename.
std::string TemporaryBeside(const std::string& target) {
    // The candidate sits in the same folder, so the final rename stays on one file system. For
    // example, "/a/b.txt" from process 412 tries "/a/.b.txt.412.0.tmp", then ".1", and so on. Any
    // lstat failure counts as a free name.
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0;; ++attempt) {
        std::string candidate = folder + "/." + name + "." + std::to_string(getpid()) + "." +
                                std::to_string(attempt) + ".tmp";
        struct stat status {};
        if (lstat(candidate.c_str(), &status) != 0) {
            return candidate;
        }
    }
}

std::string TrashFolder() {
    // XDG_DATA_HOME is used only when it is absolute. Otherwise the folder is under HOME, and an
    // unset HOME gives "/.local/share/Trash".
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return std::string(data) + "/Trash";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share/Trash";
}

// The path's bytes as the trash record writes them: percent-encoded but for '/' and the
// unreserved characters.
std::string PercentEncoded(const std::string& path) {
    // Each other byte becomes '%' with two upper-case hex digits; for example, "/a b" becomes
    // "/a%20b".
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : path) {
        const auto byte = static_cast<unsigned char>(ch);
        if (std::isalnum(byte) != 0 || ch == '/' || ch == '-' || ch == '_' || ch == '.' ||
            ch == '~') {
            out += ch;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out;
}

// Creates each prefix of an absolute path in turn. For example, "/x/y" makes "/x" and then "/x/y".
// The search starts at index 1, so the leading "/" alone is never a prefix. A prefix that already
// exists is passed over, and new folders get mode 0700.
IoStatus MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return SystemFailure("mkdir", platform::FromDiskPath(part));
        }
        if (slash == std::string::npos) {
            return {};
        }
    }
}

} // namespace

// Returns null when the name is acceptable, else a message. The checks run on the disk bytes, so
// the 255 limit counts encoded bytes, not characters. Bytes below 0x20 and 0x7F are refused.
const char* CheckNewName(const CString& name) {
    const std::string disk = platform::ToDiskPath(name);
    if (disk.empty()) {
        return "名称不能为空。";
    }
    if (disk == "." || disk == "..") {
        return "名称不能是“.”或“..”。";
    }
    if (disk.size() > 255) {
        return "名称太长（不能超过 255 字节）。";
    }
    for (const char ch : disk) {
        if (ch == '/') {
            return "名称不能含有“/”。";
        }
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) {
            return "名称不能含有控制字符。";
        }
    }
    return nullptr;
}

// RENAME_NOREPLACE makes the rename fail with EEXIST instead of overwriting an existing target.
platform::IoStatus RenameNoReplace(const CString& from, const CString& to) {
    if (renameat2(AT_FDCWD, platform::ToDiskPath(from).c_str(), AT_FDCWD,
                  platform::ToDiskPath(to).c_str(), RENAME_NOREPLACE) != 0) {
        return SystemFailure("rename", from);
    }
    return {};
}

platform::IoStatus RemoveForGood(const CString& path) {
    return RemoveDiskPath(platform::ToDiskPath(path));
}

// A relative path is made absolute against the working folder, so the record's Path is absolute.
// The files and info folders are created first. An info file is created exclusively to claim a
// name, and only then is the item renamed into files without replacing.
platform::IoStatus MoveToTrash(const CString& path) {
    std::string disk = platform::ToDiskPath(path);
    if (!disk.empty() && disk[0] != '/') {
        char* cwd = getcwd(nullptr, 0);
        disk = std::string(cwd != nullptr ? cwd : "") + "/" + disk;
        std::free(cwd);
    }
    const std::string trash = TrashFolder();
    IoStatus made = MakeFolders(trash + "/files");
    if (made.IsOk()) {
        made = MakeFolders(trash + "/info");
    }
    if (!made.IsOk()) {
        return made;
    }
    const std::string name = disk.substr(disk.rfind('/') + 1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    // DeletionDate is local time with no zone.
    const std::string record =
        "[Trash Info]\nPath=" + PercentEncoded(disk) + "\nDeletionDate=" + date + "\n";
    // Names tried are "name", "name.2", "name.3" and on up to "name.9999". When the rename finds
    // the name taken in files, the claimed info file is removed and the next name is tried. Any
    // other failure, including EXDEV across file systems, removes the info file and is returned.
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const std::string trashName = attempt == 1 ? name : name + "." + std::to_string(attempt);
        const std::string info = trash + "/info/" + trashName + ".trashinfo";
        const int fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return SystemFailure("open", platform::FromDiskPath(info));
        }
        const bool written =
            write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
        close(fd);
        const std::string target = trash + "/files/" + trashName;
        if (written &&
            renameat2(AT_FDCWD, disk.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            return {};
        }
        const IoStatus failed = written ? SystemFailure("rename", path)
                                        : SystemFailure("write", platform::FromDiskPath(info));
        unlink(info.c_str());
        if (failed.SystemCode() == EEXIST) {
            continue;
        }
        return failed;
    }
    return IoStatus::FromSystem(EEXIST, "rename", path);
}

platform::IoStatus CreateFolder(const CString& path) {
    // Mode 0777, reduced by the umask.
    if (mkdir(platform::ToDiskPath(path).c_str(), 0777) != 0) {
        return SystemFailure("mkdir", path);
    }
    return {};
}

// The destination is targetFolder joined with the source's last component. lstat does not follow
// links, so only a real folder there gives FolderExists, and it does so even with `replace` set.
// Any other existing name without `replace` gives NameExists. A move first tries a rename: without
// replacing when nothing exists, and with a plain rename over the existing file otherwise. Only
// EXDEV falls through to copying. A copy, or a move across file systems, then copies the tree; a
// move removes the source last.
TransferOutcome TransferInto(const CString& source, const CString& targetFolder, bool copy,
                             bool replace, platform::IoStatus& status) {
    const std::string from = platform::ToDiskPath(source);
    const std::string to =
        platform::ToDiskPath(platform::JoinPath(targetFolder, LastComponent(source)));
    status = {};
    struct stat existing {};
    const bool exists = lstat(to.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        return TransferOutcome::FolderExists;
    }
    if (exists && !replace) {
        return TransferOutcome::NameExists;
    }
    if (!copy && !exists &&
        renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return TransferOutcome::Done;
    }
    // errno here still comes from the failed renameat2, since nothing else ran between them.
    if (!copy && !exists && errno != EXDEV) {
        status = SystemFailure("rename", source);
        return TransferOutcome::Failed;
    }
    if (!copy && exists && rename(from.c_str(), to.c_str()) == 0) {
        return TransferOutcome::Done;
    }
    if (!copy && exists && errno != EXDEV) {
        status = SystemFailure("rename", source);
        return TransferOutcome::Failed;
    }
    // A copy goes to a temporary name first, so an existing file is replaced only by a whole one.
    const std::string temporary = exists ? TemporaryBeside(to) : to;
    status = CopyDiskPath(from, temporary);
    if (!status.IsOk()) {
        // A failed copy removes what it wrote. When nothing existed, the temporary name is the
        // destination itself, so no partial destination stays.
        static_cast<void>(RemoveDiskPath(temporary));
        return TransferOutcome::Failed;
    }
    if (exists && rename(temporary.c_str(), to.c_str()) != 0) {
        status = SystemFailure("rename", platform::FromDiskPath(temporary));
        static_cast<void>(RemoveDiskPath(temporary));
        return TransferOutcome::Failed;
    }
    // If removing the source fails after a move, the copy stays at the destination and Failed is
    // returned.
    if (!copy) {
        status = RemoveDiskPath(from);
        if (!status.IsOk()) {
            return TransferOutcome::Failed;
        }
    }
    return TransferOutcome::Done;
}

// "/" stays "/", "/a/b" gives "b", "a" stays "a", and a trailing slash as in "/a/b/" gives an
// empty string.
CString LastComponent(const CString& path) {
    if (path == "/") {
        return path;
    }
    const int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

// "/a/b" gives "/a", "/a" and "/" give "/", and a path with no slash gives an empty string.
CString ParentFolder(const CString& path) {
    const int slash = path.ReverseFind('/');
    if (slash < 0) {
        return {};
    }
    return slash == 0 ? CString("/") : path.Left(slash);
}

} // namespace folders
