#include "platform/base/process/RuntimeDir.h"

#include "platform/base/process/SystemCalls.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool EnsurePrivateDir(const std::string& path, std::string& error) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = SystemError("cannot create folder " + path);
        return false;
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        error = SystemError("cannot examine folder " + path);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = path + " is not a folder";
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        error = "folder " + path + " belongs to another user";
        return false;
    }
    if ((info.st_mode & 077) != 0) {
        error = "folder " + path + " is open to other users (mode must be 0700)";
        return false;
    }
    return true;
}

bool RuntimeDir(std::string& path, std::string& error) {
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
    while (candidate.size() > 1 && candidate.back() == '/') {
        candidate.pop_back();
    }
    if (!EnsurePrivateDir(candidate, error)) {
        return false;
    }
    path = candidate;
    return true;
}

} // namespace platform
