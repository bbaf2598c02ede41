/*
 * Both paths are resolved with RealPath, and a byte-prefix test then checks that the file lies
 * strictly below the folder.
 */
#include "platform/base/files/RealPathInside.h"

#include "platform/base/process/SystemCalls.h"

namespace platform {

bool IsInsideFolder(const std::string& path, const std::string& folder) {
    if (path.empty() || folder.empty()) {
        return false;
    }
    // The added '/' keeps "/a/bc" from counting as inside "/a/b". The length test rejects the
    // folder itself.
    std::string prefix = folder.back() == '/' ? folder : folder + '/';
    return path.compare(0, prefix.size(), prefix) == 0 && path.size() > prefix.size();
}

std::optional<std::string> RealPathInside(const std::string& folder, const std::string& file) {
    std::string realFile = RealPath(file);
    if (!IsInsideFolder(realFile, RealPath(folder))) {
        return std::nullopt;
    }
    return realFile;
}

} // namespace platform
