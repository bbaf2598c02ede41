#pragma once

#include <optional>
#include <string>

namespace platform {

// True when path lies below folder; both are real paths (RealPath).
bool IsInsideFolder(const std::string& path, const std::string& folder);

// The real path of the file when it lies inside the real path of the folder, links and ".."
// resolved; nothing when it leads out or either does not resolve. Disk paths.
std::optional<std::string> RealPathInside(const std::string& folder, const std::string& file);

} // namespace platform
