#pragma once

#include <optional>
#include <string>
#include <unordered_map>

// Which files a page opened from disk may load, decided on real paths, and the hosts under which
// its frames show them. Qt-free; paths are disk paths.
namespace platform::webhost {

// True when path lies below folder; both are real paths (absolute, no links, no "." or "..").
bool IsInsideFolder(const std::string& path, const std::string& folder);

// The real path of file when it lies inside the real path of folder, links and ".." resolved;
// nothing when it leads out or either does not resolve.
std::optional<std::string> RealPathInside(const std::string& folder, const std::string& file);

// The hosts of the addresses under which the frames of pages from disk show their files: one host
// per real file and another for every other file, so that the engine gives each frame's document
// an origin of its own, which neither the page's script nor another frame's may read.
class LocalFrameHosts {
public:
    // The host of the file at its real path: "f" and a number, the same at every call for it.
    const std::string& HostOf(const std::string& realPath);

private:
    std::unordered_map<std::string, std::string> hosts_; // real path -> host
};

} // namespace platform::webhost
