#pragma once

#include "platform/base/files/IoStatus.h"
#include "platform/base/text/String.h"

// The folder tree's file operations on the disk. Each changes only the item it is given: nothing
// is replaced without the caller saying so, and links are moved, copied and removed as links,
// never followed.
namespace folders {

// Why a typed name cannot become a file name, or empty when it can: not empty, no '/', not "."
// or "..", no control character and at most 255 bytes on disk. Texts are the user's (UTF-8).
const char* CheckNewName(const CString& name);

// Renames from to to; an existing to is never replaced (EEXIST).
platform::IoStatus RenameNoReplace(const CString& from, const CString& to);

// Removes a file, a link or a folder with everything below it, entering no link.
platform::IoStatus RemoveForGood(const CString& path);

// Moves path into the user's trash ($XDG_DATA_HOME/Trash, with its ".trashinfo" record), for
// names in any bytes; fails (EXDEV) for a path on another file system than the trash.
platform::IoStatus MoveToTrash(const CString& path);

// Creates one folder (its parent must exist).
platform::IoStatus CreateFolder(const CString& path);

enum class TransferOutcome {
    Done,
    NameExists,   // a file or link of that name is in the target: ask, then call again replacing
    FolderExists, // a folder of that name is in the target: refused
    Failed,
};

// Moves (renaming, or copying then removing across file systems) or copies source into the
// target folder under its own name. With replace, an existing file of that name is replaced
// through a temporary file and a rename, never a folder.
TransferOutcome TransferInto(const CString& source, const CString& targetFolder, bool copy,
                             bool replace, platform::IoStatus& status);

// The last component of a path ("/a/b" gives "b"; "/" gives "/").
CString LastComponent(const CString& path);
// The folder part ("/a/b" gives "/a"; "/a" gives "/").
CString ParentFolder(const CString& path);

} // namespace folders
