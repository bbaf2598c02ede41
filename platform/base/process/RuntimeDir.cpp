/*
 * Picks the per-user runtime folder from the environment and checks it before use. RuntimeDir
 * builds a candidate path, drops its trailing slashes and passes it to EnsurePrivateDir, which
 * creates the folder if missing and then refuses it at the first check it fails; path is set only
 * after all checks pass.
 */
#include "platform/base/process/RuntimeDir.h"

#include "platform/base/process/SystemCalls.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool EnsurePrivateDir(const std::string& path, SystemFailure& error) {
    // An existing folder (EEXIST) is not an error: it goes on to the same checks as a new one.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = FailedSystemCall("cannot create folder", "无法创建文件夹", path);
        return false;
    }
    struct stat info {};
    // lstat, not stat, so a symbolic link is examined itself and fails the folder test instead of
    // being followed.
    if (::lstat(path.c_str(), &info) != 0) {
        error = FailedSystemCall("cannot examine folder", "无法查看文件夹", path);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = Failure("cannot use folder", "无法使用文件夹", path, "it is not a folder",
                        "这不是文件夹");
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        error = Failure("cannot use folder", "无法使用文件夹", path, "it belongs to another user",
                        "它属于其他用户");
        return false;
    }
    if ((info.st_mode & 077) != 0) {
        error = Failure("cannot use folder", "无法使用文件夹", path,
                        "it is open to other users (mode must be 0700)",
                        "其他用户也能访问它 (权限应为 0700)");
        return false;
    }
    // AT_EACCESS tests with the effective user, the same user the owner check compares against.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        error = FailedSystemCall("cannot write in folder", "无法写入文件夹", path);
        return false;
    }
    return true;
}

bool RuntimeDir(std::string& path, SystemFailure& error) {
    std::string candidate = EnvironmentValue("QUORIN_RUNTIME_DIR");
    if (candidate.empty()) {
        const std::string xdg = EnvironmentValue("XDG_RUNTIME_DIR");
        // XDG base directories ignore a relative XDG_RUNTIME_DIR.
        if (!xdg.empty() && xdg.front() == '/') {
            candidate = xdg + "/quorin";
        } else {
            candidate = "/tmp/quorin-" + std::to_string(::geteuid());
        }
    }
    // For example "/run/user/1000/quorin//" becomes "/run/user/1000/quorin"; the size limit keeps
    // a lone "/" intact.
    while (candidate.size() > 1 && candidate.back() == '/') {
        candidate.pop_back();
    }
    if (!EnsurePrivateDir(candidate, error)) {
        return false;
    }
    // On failure path keeps its previous value.
    path = candidate;
    return true;
}

} // namespace platform
