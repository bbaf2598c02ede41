#include "platform/base/files/FolderListing.h"

#include "platform/base/files/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace platform {

namespace {

// One character of code page 936 text as a comparable unit: a single byte folded to lower case,
// or a two-byte character as (lead << 8 | trail).
using Unit = uint16_t;
constexpr Unit kStar = '*';
constexpr Unit kQuestion = '?';

std::vector<Unit> ToUnits(std::string_view text) {
    std::vector<Unit> units;
    units.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(byte) && i + 1 < text.size()) {
            units.push_back(static_cast<Unit>(byte << 8 | static_cast<unsigned char>(text[++i])));
        } else if (byte >= 'A' && byte <= 'Z') {
            units.push_back(static_cast<Unit>(byte - 'A' + 'a'));
        } else {
            units.push_back(byte);
        }
    }
    return units;
}

// Wildcard match with backtracking to the last '*': linear in practice, at worst the product of
// the two lengths.
bool MatchUnits(const std::vector<Unit>& name, const std::vector<Unit>& mask) {
    size_t n = 0;
    size_t m = 0;
    size_t starMask = SIZE_MAX; // position after the last '*' met in mask
    size_t starName = 0;        // where the name stood when that '*' was met
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == kQuestion || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == kStar) {
            starMask = ++m;
            starName = n;
        } else if (starMask != SIZE_MAX) {
            m = starMask;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == kStar) {
        ++m;
    }
    return m == mask.size();
}

bool MatchesMask(const std::vector<Unit>& name, std::vector<Unit> mask) {
    if (MatchUnits(name, mask)) {
        return true;
    }
    const size_t size = mask.size();
    if (size >= 2 && mask[size - 2] == '.' && mask[size - 1] == kStar) {
        mask.resize(size - 2);
        return MatchUnits(name, mask);
    }
    return false;
}

struct RawEntry {
    CString name;
    std::string diskName;
    bool isFolder;
    bool isLink;
};

IoStatus ReadFolder(const std::string& diskFolder, const CString& folder,
                    std::vector<RawEntry>& raw) {
    DIR* stream = opendir(diskFolder.c_str());
    if (stream == nullptr) {
        return IoStatus::FromSystem(errno, "list", folder);
    }
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(stream);
        if (entry == nullptr) {
            break;
        }
        const std::string_view diskName = entry->d_name;
        if (diskName == "." || diskName == "..") {
            continue;
        }
        struct stat info {};
        bool isLink = entry->d_type == DT_LNK;
        if (entry->d_type == DT_UNKNOWN) {
            isLink = fstatat(dirfd(stream), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                     S_ISLNK(info.st_mode);
        }
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || isLink) {
            // Links count as what they point to; a dangling link, or an entry that vanished
            // meanwhile, as a file.
            isFolder =
                fstatat(dirfd(stream), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        raw.push_back({FromDiskPath(diskName), std::string(diskName), isFolder, isLink});
    }
    const int readError = errno;
    closedir(stream);
    if (readError != 0) {
        return IoStatus::FromSystem(readError, "list", folder);
    }
    // Names that differ on disk differ in the code page too (FromDiskPath maps them one to one),
    // so the order never depends on the order of the folder.
    std::sort(raw.begin(), raw.end(),
              [](const RawEntry& a, const RawEntry& b) { return a.name < b.name; });
    return IoStatus::Ok();
}

IoStatus ListInto(const std::string& diskFolder, const CString& folder,
                  const FolderListingOptions& options, const std::vector<std::vector<Unit>>& masks,
                  std::vector<FolderEntry>& entries) {
    std::vector<RawEntry> raw;
    if (IoStatus status = ReadFolder(diskFolder, folder, raw); !status.IsOk()) {
        return status;
    }
    for (const RawEntry& entry : raw) {
        const CString path = JoinPath(folder, entry.name);
        const bool wanted = entry.isFolder ? options.folders : options.files;
        if (wanted) {
            const std::vector<Unit> name = ToUnits(entry.name.view());
            if (std::any_of(masks.begin(), masks.end(), [&](const std::vector<Unit>& mask) {
                    return MatchesMask(name, mask);
                })) {
                entries.push_back({entry.name, path, entry.isFolder, entry.isLink});
            }
        }
        if (options.recursive && entry.isFolder && !entry.isLink) {
            const std::string diskPath = diskFolder.back() == '/'
                                             ? diskFolder + entry.diskName
                                             : diskFolder + "/" + entry.diskName;
            if (IoStatus status = ListInto(diskPath, path, options, masks, entries);
                !status.IsOk()) {
                return status;
            }
        }
    }
    return IoStatus::Ok();
}

std::vector<std::vector<Unit>> SplitMasks(const CString& masks) {
    std::vector<std::vector<Unit>> pieces;
    std::string_view rest = masks.view();
    while (!rest.empty()) {
        // ';' is a single byte that is never a trail byte (trail bytes are 0x40 and above).
        const size_t end = std::min(rest.find(';'), rest.size());
        if (end > 0) {
            pieces.push_back(ToUnits(rest.substr(0, end)));
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return pieces;
}

} // namespace

bool MatchesMasks(const CString& name, const CString& masks) {
    const std::vector<Unit> units = ToUnits(name.view());
    for (const std::vector<Unit>& mask : SplitMasks(masks)) {
        if (MatchesMask(units, mask)) {
            return true;
        }
    }
    return false;
}

IoStatus ListFolder(const CString& folder, const FolderListingOptions& options,
                    std::vector<FolderEntry>& entries) {
    const std::string diskFolder = ToDiskPath(folder);
    if (diskFolder.empty() || diskFolder.find('\0') != std::string::npos) {
        return IoStatus::Failure(IoError::BadPath, "cannot list", folder);
    }
    return ListInto(diskFolder, NormalizeSeparators(folder), options, SplitMasks(options.masks),
                    entries);
}

} // namespace platform
