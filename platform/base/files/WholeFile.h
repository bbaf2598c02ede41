#pragma once

#include "platform/base/files/IoStatus.h"
#include "platform/base/text/String.h"

#include <string>
#include <string_view>

// Files read and written in one piece: configuration files, archives, lists and exported texts.
// Paths are code page 936 (see Path.h).
namespace platform {

enum class WholeFileRead {
    AllBytes, // every byte of the file
    CutAtNul, // the bytes before the first zero byte, as text readers take them
};

// Reads the whole file into bytes (replaced, also on failure: then empty).
IoStatus ReadWholeFile(const CString& path, std::string& bytes,
                       WholeFileRead how = WholeFileRead::AllBytes);

// Creates the file, or truncates an existing one, and writes bytes into it in place. A failure
// part way leaves a partial file: for files that must survive a failed write use
// ReplaceFileAtomically.
IoStatus WriteWholeFile(const CString& path, std::string_view bytes);

// Replaces the file with bytes so that readers see either the old or the new content, never a
// mixture: the bytes go to a new temporary file in the same folder, which is made durable (fsync)
// and renamed over the path, and the folder is synced. On any failure the temporary file is
// removed and the old file stays as it was. An existing file keeps its permission bits; a new one
// gets newFileMode less the umask. A symbolic link at path is replaced by a regular file.
// The temporary file is named ".<name>.<pid>-<start time>-<counter>.tmp" (hex, the process's
// start time in clock ticks after boot); before it is made, the temporary files of the same name
// whose process no longer runs (a save killed before its rename) are removed.
IoStatus ReplaceFileAtomically(const CString& path, std::string_view bytes,
                               unsigned newFileMode = 0666);

// Removes the temporary files of ReplaceFileAtomically under folder and its subfolders whose
// process no longer runs. Returns how many it removed.
int RemoveStaleTemporaryFiles(const CString& folder);

} // namespace platform
