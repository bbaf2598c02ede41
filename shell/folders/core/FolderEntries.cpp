/*
 * Lists one folder's entries and tests whether a folder has anything the tree shows. Both open the
 * folder once and make their status calls against its descriptor with the bare entry name, so no
 * full paths are built. ReadFolderEntries asks statx for each entry's type and its compressed and
 * encrypted attribute bits, then follows links with a second call. FolderHasListedEntries returns
 * at the first hit and avoids status calls where readdir's d_type already answers. DirCloser
 * closes the folder on every return once it has opened.
 */
#include "shell/folders/core/FolderEntries.h"

#include "platform/base/files/Path.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/stat.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace folders {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

bool IsDotOrDotDot(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Whether the entry is a folder, following a link; d_type answers without a status call for
// everything but links and file systems that leave it unknown.
bool EntryIsFolder(int folderFd, const dirent& entry, bool& isLink) {
    // isLink starts from d_type; for DT_UNKNOWN it is corrected by the no-follow call below.
    isLink = entry.d_type == DT_LNK;
    if (entry.d_type == DT_DIR) {
        return true;
    }
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
        return false;
    }
    struct stat status {};
    // For DT_UNKNOWN a no-follow status call settles whether the entry is a link, and a non-link
    // returns its own type here; if that call fails, the following call below still decides.
    if (entry.d_type == DT_UNKNOWN &&
        fstatat(folderFd, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        isLink = S_ISLNK(status.st_mode);
        if (!isLink) {
            return S_ISDIR(status.st_mode);
        }
    }
    // Reached for links, and for unknown entries that proved to be links or whose first call
    // failed; a dangling link or a failed call gives false.
    return fstatat(folderFd, entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::vector<FolderTreeEntry> ReadFolderEntries(const CString& folder) {
    std::vector<FolderTreeEntry> entries;
    std::unique_ptr<DIR, DirCloser> dir(opendir(platform::ToDiskPath(folder).c_str()));
    if (!dir) {
        return entries;
    }
    const int folderFd = dirfd(dir.get());
    while (const dirent* entry = readdir(dir.get())) {
        if (IsDotOrDotDot(entry->d_name)) {
            continue;
        }
        FolderTreeEntry listed;
        listed.name = platform::FromDiskPath(entry->d_name);
        struct statx status {};
        // AT_STATX_DONT_SYNC lets network file systems answer from cached attributes. If statx
        // fails the entry is still listed, with every flag false.
        if (statx(folderFd, entry->d_name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_TYPE,
                  &status) == 0) {
            listed.isLink = S_ISLNK(status.stx_mode);
            listed.isFolder = S_ISDIR(status.stx_mode);
            // The AND with stx_attributes_mask counts a bit only where the file system says it
            // reports that attribute.
            listed.compressed =
                (status.stx_attributes & status.stx_attributes_mask & STATX_ATTR_COMPRESSED) != 0;
            listed.encrypted =
                (status.stx_attributes & status.stx_attributes_mask & STATX_ATTR_ENCRYPTED) != 0;
            if (listed.isLink) {
                struct stat target {};
                // A link's isFolder takes its target's type, so a dangling link stays a non-folder
                // while isLink remains true.
                listed.isFolder =
                    fstatat(folderFd, entry->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
            }
        }
        entries.push_back(std::move(listed));
    }
    return entries;
}

bool FolderHasListedEntries(const CString& folder, bool files) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(platform::ToDiskPath(folder).c_str()));
    if (!dir) {
        return false;
    }
    const int folderFd = dirfd(dir.get());
    while (const dirent* entry = readdir(dir.get())) {
        if (IsDotOrDotDot(entry->d_name)) {
            continue;
        }
        bool isLink = false;
        // A folder or a link to one counts whatever its name; any other entry counts only with
        // files set and a name not beginning with '.'.
        if (EntryIsFolder(folderFd, *entry, isLink) || (files && entry->d_name[0] != '.')) {
            return true;
        }
    }
    return false;
}

bool IsHiddenName(const CString& name) {
    return name.GetAt(0) == '.';
}

bool FolderTreeNameLess(const CString& a, const CString& b) {
    // "apple" and "Banana" differ after folding, so apple comes first; "B" and "b" fold equal, so
    // the byte comparison decides and puts "B" first.
    const int folded = a.CompareNoCase(b);
    return folded != 0 ? folded < 0 : a.Compare(b) < 0;
}

} // namespace folders
