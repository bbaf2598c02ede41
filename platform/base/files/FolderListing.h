#pragma once

#include "platform/base/files/IoStatus.h"
#include "platform/base/text/String.h"

#include <vector>

// Listing the entries of a folder by name masks, in the same order on every machine.
//
// A mask list is ';'-separated; empty pieces are skipped. A mask matches a whole name: '*' stands
// for any run of characters (also none), '?' for exactly one character (a two-byte character of
// code page 936 is one character). Single-byte letters match without regard to case; two-byte
// characters match exactly. A mask ending in ".*" also matches the name without that extension,
// so "*.*" matches every name, as the original platform's masks do.
namespace platform {

struct FolderEntry {
    CString name; // the entry's own name
    CString path; // the listed folder joined with the entry's path below it
    bool isFolder = false;
    bool isLink = false; // a symbolic link (isFolder says what it points to)
};

struct FolderListingOptions {
    CString masks = "*";
    bool files = true;      // list files (everything that is not a folder)
    bool folders = false;   // list folders
    bool recursive = false; // also list the entries of every sub-folder
};

// True when name matches at least one mask of the list.
bool MatchesMasks(const CString& name, const CString& masks);

// Lists the entries of folder that options ask for and whose names match the masks. The entries
// of one folder come sorted by the bytes of their code page 936 names; with recursion every
// sub-folder's entries follow it at once (depth first), whether or not the sub-folder itself is
// listed, and symbolic links to folders are listed but not entered. "." and ".." are never listed.
// On failure (the folder or a sub-folder cannot be read) the walk stops; entries holds what was
// listed before.
IoStatus ListFolder(const CString& folder, const FolderListingOptions& options,
                    std::vector<FolderEntry>& entries);

} // namespace platform
