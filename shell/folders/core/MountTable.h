#pragma once

#include "platform/base/text/String.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The file systems of the whole-computer view, read from the kernel's mount table.
namespace folders {

// Kinds of mount, valued as the tree's hidden-type bits.
enum class DriveKind : unsigned {
    Unknown = 0,
    Removable = 1,
    Fixed = 2,
    Remote = 4,
    CdRom = 16,
    RamDisk = 32,
};

struct MountPoint {
    CString path;       // the mount point, "/" or without a trailing '/'
    std::string source; // the mounted device or remote ("/dev/sda1", "//nas/docs", "srv:/export")
    std::string type;   // the file system type
    DriveKind kind = DriveKind::Unknown;
    CString label; // the file system's label, empty when it has none
};

// Where the table is read from; tests point them at fixtures.
struct MountSources {
    std::string mountInfo = "/proc/self/mountinfo";
    std::string sysBlock = "/sys/class/block";        // "<device>/removable"
    std::string labels = "/dev/disk/by-label";        // links named by label to their devices
    std::function<bool(const std::string&)> isFolder; // empty: the disk's own answer
};

class MountTable {
public:
    // The table as the sources hold it; "/" is always in it.
    static MountTable Read(const MountSources& sources = {});
    // The same from mountinfo text already read.
    static MountTable Parse(std::string_view mountInfo, const MountSources& sources);

    // The listed mounts, ordered by path bytes.
    const std::vector<MountPoint>& Mounts() const { return mounts_; }
    // The mounts whose kind's bit is not in hiddenTypes (unknown kinds always).
    std::vector<MountPoint> Visible(unsigned hiddenTypes) const;
    // The mount whose point is the longest prefix of path, or null.
    const MountPoint* FindMountFor(const CString& path) const;
    // The mount whose point is exactly path, or null.
    const MountPoint* FindMount(const CString& path) const;

private:
    std::vector<MountPoint> mounts_;
};

// "<label> (<point>)" when the file system has a label, else the point.
CString MountLabel(const MountPoint& mount);

// The mountinfo field with its octal escapes ("\040" and the like) undone.
std::string UnescapeMountField(std::string_view field);

} // namespace folders
