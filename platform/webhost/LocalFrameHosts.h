#pragma once

#include <string>
#include <unordered_map>

namespace platform::webhost {

// The hosts of the addresses under which the frames of pages from disk show their files: one host
// per real file and another for every other file, so that the engine gives each frame's document
// an origin of its own, which neither the page's script nor another frame's may read. Qt-free.
class LocalFrameHosts {
public:
    // The host of the file at its real path: "f" and a number, the same at every call for it.
    const std::string& HostOf(const std::string& realPath);

private:
    std::unordered_map<std::string, std::string> hosts_; // real path -> host
};

} // namespace platform::webhost
