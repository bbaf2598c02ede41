#pragma once

#include "platform/base/text/String.h"

#include <vector>

// One folder's entries as the folder tree lists them: one status call per entry, nothing read
// from the files themselves.
namespace folders {

struct FolderTreeEntry {
    CString name;          // as on disk, through FromDiskPath
    bool isFolder = false; // a folder, or a link to one
    bool isLink = false;   // a symbolic link (dangling ones included)
    bool compressed = false;
    bool encrypted = false;
};

// The entries of folder ("." and ".." left out), in no particular order; empty when it cannot
// be read.
std::vector<FolderTreeEntry> ReadFolderEntries(const CString& folder);

// Whether the folder has anything the tree lists: a folder of any name, or (with files) a file
// whose name does not begin with '.'. Stops at the first one.
bool FolderHasListedEntries(const CString& folder, bool files);

// A dot-file: the counterpart of the hidden attribute.
bool IsHiddenName(const CString& name);

// The tree's order within one kind: case-insensitive in the code page (apple before Banana), the
// bytes breaking ties so that "b" and "B" keep one order.
bool FolderTreeNameLess(const CString& a, const CString& b);

} // namespace folders
