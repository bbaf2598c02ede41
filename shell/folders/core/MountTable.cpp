/*
 * Turns a mountinfo text into the drives the folder tree shows. Read loads the file named in
 * MountSources and Parse keeps the last line seen for each mount point. Classify then picks a
 * DriveKind for each point or drops it. Kept points that are folders, and the root in every case,
 * become MountPoint records sorted by path. Device mounts take a label from the labels folder by
 * matching resolved paths. Visible filters the records by kind bits, FindMountFor picks the
 * longest mount path containing a path, and FindMount matches one exactly.
 */
#include "shell/folders/core/MountTable.h"

#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace folders {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A path at or below folder.
bool IsAtOrBelow(std::string_view path, std::string_view folder) {
    // The '/' test keeps "/mediafoo" from counting as below "/media"; by this test "/a" is not
    // below "/", which is why FindMountFor treats "/" apart.
    return path == folder ||
           (StartsWith(path, folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

bool IsRemoteType(std::string_view type) {
    return type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" ||
           type == "fuse.sshfs";
}

bool IsCdType(std::string_view type) {
    return type == "iso9660" || type == "udf";
}

bool IsRamType(std::string_view type) {
    return type == "tmpfs" || type == "ramfs";
}

// System folders whose RAM disks are the system's own, not the user's.
bool IsSystemRamPoint(std::string_view path) {
    // Media mounted under /run/media are the user's, so this exception must come before the /run
    // rule.
    if (IsAtOrBelow(path, "/run/media")) {
        return false;
    }
    return IsAtOrBelow(path, "/dev") || IsAtOrBelow(path, "/proc") || IsAtOrBelow(path, "/sys") ||
           IsAtOrBelow(path, "/run");
}

std::string ReadSmallFile(const std::string& path) {
    std::string bytes;
    if (!platform::ReadWholeFile(platform::FromDiskPath(path), bytes).IsOk()) {
        return {};
    }
    return bytes;
}

bool IsRemovableDevice(const std::string& device, const MountSources& sources) {
    // "/dev/sdb1" gives "sdb1"; with no '/', npos + 1 wraps to 0 and the whole text is used.
    const std::string name = device.substr(device.rfind('/') + 1);
    // The device's own removable file is tried first, then the one in its parent folder; the first
    // non-empty one decides, "1" meaning removable.
    for (const char* file : {"/removable", "/../removable"}) {
        const std::string value = ReadSmallFile(sources.sysBlock + "/" + name + file);
        if (!value.empty()) {
            return value[0] == '1';
        }
    }
    return false;
}

// The path with its links followed; a link whose target is missing gives that target.
std::string ResolvedPath(const std::string& path) {
    std::array<char, PATH_MAX> resolved{};
    if (realpath(path.c_str(), resolved.data()) != nullptr) {
        return resolved.data();
    }
    // realpath fails for a dangling link, so the link's own text is read instead; it is not
    // NUL-terminated, hence the explicit length.
    const ssize_t length = readlink(path.c_str(), resolved.data(), resolved.size() - 1);
    if (length <= 0) {
        return path;
    }
    const std::string target(resolved.data(), static_cast<size_t>(length));
    // A relative target is joined to the link's folder without normalizing, so a link "/l/x" to
    // "../y" gives "/l/../y".
    return target[0] == '/' ? target : path.substr(0, path.rfind('/') + 1) + target;
}

std::string LabelOf(const std::string& device, const MountSources& sources) {
    struct DirCloser {
        void operator()(DIR* dir) const { closedir(dir); }
    };
    std::unique_ptr<DIR, DirCloser> dir(opendir(sources.labels.c_str()));
    if (!dir) {
        return {};
    }
    // Each link in the labels folder is resolved too, so the device still matches when named
    // through another link.
    const std::string target = ResolvedPath(device);
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && ResolvedPath(sources.labels + "/" + name) == target) {
            // udev writes characters outside the safe set as "\xNN".
            std::string label;
            for (size_t i = 0; i < name.size(); ++i) {
                // "My\x20Disk" gives "My Disk"; a "\x" not followed by two hex digits is kept as
                // written.
                if (name.compare(i, 2, "\\x") == 0 && i + 3 < name.size() &&
                    std::isxdigit(static_cast<unsigned char>(name[i + 2])) != 0 &&
                    std::isxdigit(static_cast<unsigned char>(name[i + 3])) != 0) {
                    label += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
                    i += 3;
                } else {
                    label += name[i];
                }
            }
            return label;
        }
    }
    return {};
}

bool DiskIsFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The kind of a mount, or Unknown for one that the view leaves out.
bool Classify(const std::string& point, const std::string& type, const std::string& source,
              const MountSources& sources, DriveKind& kind) {
    // The root is kept as Fixed whatever its type or source.
    if (point == "/") {
        kind = DriveKind::Fixed;
        return true;
    }
    if (IsRemoteType(type)) {
        kind = DriveKind::Remote;
        return true;
    }
    if (IsCdType(type) || StartsWith(source, "/dev/sr")) {
        kind = DriveKind::CdRom;
        return true;
    }
    if (IsRamType(type)) {
        kind = DriveKind::RamDisk;
        // A RAM disk is still classified but dropped when it lies in a system folder.
        return !IsSystemRamPoint(point);
    }
    // Snap packages mount their images from loop devices; they are not the user's drives.
    if (type == "squashfs" || IsAtOrBelow(point, "/snap")) {
        return false;
    }
    if (StartsWith(source, "/dev/")) {
        // A /dev source is Removable when sysfs says so or it is mounted under /media or
        // /run/media, otherwise Fixed; a source outside /dev is dropped.
        const bool removable = IsRemovableDevice(source, sources) || IsAtOrBelow(point, "/media") ||
                               IsAtOrBelow(point, "/run/media");
        kind = removable ? DriveKind::Removable : DriveKind::Fixed;
        return true;
    }
    return false;
}

} // namespace

std::string UnescapeMountField(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // mountinfo writes some characters as a backslash and three octal digits, so "My\040Disk"
        // gives "My Disk"; anything else after a backslash is copied as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (digits.size() == 3 && std::all_of(digits.begin(), digits.end(),
                                                  [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) |
                                         (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

MountTable MountTable::Read(const MountSources& sources) {
    // An unreadable file gives an empty text, leaving only the root.
    return Parse(ReadSmallFile(sources.mountInfo), sources);
}

MountTable MountTable::Parse(std::string_view mountInfo, const MountSources& sources) {
    // The last mount of a point hides the ones before it.
    std::map<std::string, std::pair<std::string, std::string>> last;
    std::istringstream lines{std::string(mountInfo)};
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root point options [optional...] - type source super-options
        std::istringstream fields(line);
        std::vector<std::string> parts;
        std::string part;
        // Fields are split on whitespace, which works because spaces inside a field arrive
        // escaped.
        while (fields >> part) {
            parts.push_back(part);
        }
        // The optional fields vary in number, so type and source are found after the lone "-"
        // rather than at fixed places.
        const auto dash = std::find(parts.begin(), parts.end(), "-");
        if (parts.size() < 5 || dash == parts.end() || parts.end() - dash < 3) {
            continue;
        }
        // parts[4] is the mount point; a later line for the same point replaces the earlier pair.
        last[UnescapeMountField(parts[4])] = {UnescapeMountField(*(dash + 1)),
                                              UnescapeMountField(*(dash + 2))};
    }
    // try_emplace adds the root only when mountinfo lacked it, so the table always holds "/".
    last.try_emplace("/", std::pair<std::string, std::string>{"", ""});

    MountTable table;
    for (const auto& [point, typeAndSource] : last) {
        const auto& [type, source] = typeAndSource;
        DriveKind kind = DriveKind::Unknown;
        if (!Classify(point, type, source, sources, kind)) {
            continue;
        }
        // isFolder, when set, answers instead of stat; a point that is not a folder is left out,
        // except the root.
        const bool folder = sources.isFolder ? sources.isFolder(point) : DiskIsFolder(point);
        if (point != "/" && !folder) {
            continue;
        }
        MountPoint mount;
        mount.path = platform::FromDiskPath(point);
        mount.type = type;
        mount.source = source;
        mount.kind = kind;
        if (StartsWith(source, "/dev/")) {
            mount.label = platform::FromDiskPath(LabelOf(source, sources));
        }
        table.mounts_.push_back(std::move(mount));
    }
    // Byte order puts "/" first and each folder before the mounts below it.
    std::sort(table.mounts_.begin(), table.mounts_.end(),
              [](const MountPoint& a, const MountPoint& b) { return a.path.str() < b.path.str(); });
    return table;
}

std::vector<MountPoint> MountTable::Visible(unsigned hiddenTypes) const {
    std::vector<MountPoint> visible;
    for (const MountPoint& mount : mounts_) {
        // Kinds are used as bit flags: a mount is shown when its kind's bits do not meet
        // hiddenTypes.
        if ((static_cast<unsigned>(mount.kind) & hiddenTypes) == 0) {
            visible.push_back(mount);
        }
    }
    return visible;
}

const MountPoint* MountTable::FindMountFor(const CString& path) const {
    const MountPoint* best = nullptr;
    for (const MountPoint& mount : mounts_) {
        const bool below =
            mount.path == "/" ? path.GetAt(0) == '/' : IsAtOrBelow(path.view(), mount.path.view());
        if (below && (best == nullptr || mount.path.GetLength() > best->path.GetLength())) {
            best = &mount;
        }
    }
    return best;
}

const MountPoint* MountTable::FindMount(const CString& path) const {
    for (const MountPoint& mount : mounts_) {
        if (mount.path == path) {
            return &mount;
        }
    }
    return nullptr;
}

CString MountLabel(const MountPoint& mount) {
    // Label "USB" on "/media/usb" gives "USB (/media/usb)"; with no label, the path alone.
    return mount.label.IsEmpty() ? mount.path : mount.label + " (" + mount.path + ")";
}

} // namespace folders
