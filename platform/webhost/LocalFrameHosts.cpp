/*
 * Gives each new real path "f" plus the count of paths so far: f1, then f2.
 */
#include "platform/webhost/LocalFrameHosts.h"

namespace platform::webhost {

const std::string& LocalFrameHosts::HostOf(const std::string& realPath) {
    auto [entry, added] = hosts_.try_emplace(realPath);
    if (added) {
        entry->second = "f" + std::to_string(hosts_.size());
    }
    return entry->second;
}

} // namespace platform::webhost
