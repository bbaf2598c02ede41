#include "platform/base/files/AppendFile.h"

#include "platform/base/files/Path.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

IoStatus AppendToFile(const CString& path, std::string_view bytes) {
    const std::string diskPath = ToDiskPath(path);
    if (diskPath.empty() || diskPath.find('\0') != std::string::npos) {
        return IoStatus::Failure(IoError::BadPath, "cannot append to", path);
    }
    int descriptor;
    do {
        descriptor = ::open(diskPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        return IoStatus::FromSystem(errno, "open", path);
    }
    // One write puts the bytes at the end as a whole; a short write (a full disk) goes on after
    // what was written.
    int failure = 0;
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            failure = errno;
            break;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    if (::close(descriptor) != 0 && failure == 0 && errno != EINTR) {
        failure = errno;
    }
    return failure == 0 ? IoStatus::Ok() : IoStatus::FromSystem(failure, "append to", path);
}

} // namespace platform
