/*
 * Decides containment by comparing real paths as prefixes ending in a slash, and numbers frame
 * hosts per real file.
 */
#include "platform/webhost/LocalPageFiles.h"

#include "platform/base/process/SystemCalls.h"

namespace platform::webhost {

bool IsInsideFolder(const std::string& path, const std::string& folder) {
    if (path.empty() || folder.empty()) {
        return false;
    }
    // The slash keeps "/a/bc" from passing as inside "/a/b".
    std::string prefix = folder.back() == '/' ? folder : folder + '/';
    // The size check refuses the folder itself.
    return path.compare(0, prefix.size(), prefix) == 0 && path.size() > prefix.size();
}

std::optional<std::string> RealPathInside(const std::string& folder, const std::string& file) {
    // Both sides are resolved before comparing; an empty result from either fails IsInsideFolder.
    std::string realFile = RealPath(file);
    if (!IsInsideFolder(realFile, RealPath(folder))) {
        return std::nullopt;
    }
    return realFile;
}

const std::string& LocalFrameHosts::HostOf(const std::string& realPath) {
    auto [entry, added] = hosts_.try_emplace(realPath);
    if (added) {
        entry->second = "f" + std::to_string(hosts_.size());
    }
    return entry->second;
}

} // namespace platform::webhost
