#pragma once

#include "platform/base/files/IoStatus.h"
#include "platform/base/text/String.h"

#include <string>
#include <string_view>

// Paths of the file layer. In memory a path is code page 936 text whose separator is '/'; values
// stored by the original platform use '\', so every function here reads either separator (a
// two-byte character whose trail byte is 0x5C is not a separator). On disk, names are UTF-8 as a
// rule: ToDiskPath and FromDiskPath convert at the system-call edge, reversibly, so that a name
// outside the code page, or one that is not UTF-8 at all, still leads back to its file.
namespace platform {

// Longest name that IsSafeFileName accepts, in bytes of code page 936.
constexpr int kMaxSafeFileNameBytes = 64;

// The path with every '\' separator written as '/'.
CString NormalizeSeparators(const CString& path);

// The path as the system calls take it: separators normalised, converted to UTF-8 (and the
// characters and bytes that FromDiskPath carried in the code page's user-defined area given back).
std::string ToDiskPath(const CString& path);
// A name or path read from the system in code page 936. Characters that the code page cannot
// hold, and bytes that are not part of well-formed UTF-8, are carried by codes of the code page's
// user-defined area (DiskNameToCp936), so that ToDiskPath gives back the very same bytes.
CString FromDiskPath(std::string_view diskPath);
// A path or name in its own characters (UTF-16): what FromDiskPath carried as itself, a byte that
// is none as U+FFFD; the user interface shows it through ShownName (platform/ui/text/ShownName.h).
std::u16string DisplayPath(const CString& path);

// base and name joined by exactly one '/' at the joint: a separator that ends base or begins name
// is not doubled, and one is put between them when neither has it. An empty base gives name.
CString JoinPath(const CString& base, const CString& name);

// The name in the folder of the file at path (the part of path up to its last separator, kept as
// written), as a save dialog proposes a name for a document that came from that file, so that the
// dialog opens in the file's own folder. A path without a separator gives the name alone.
CString NameInFolderOf(const CString& path, const CString& name);

// True when the text begins with a URL scheme of two or more characters followed by ':' (a
// letter, then letters, digits, '+', '-' or '.'), such as "http:" or "qn-lookup:". A drive letter
// ("C:") is one character and so is not an address.
bool IsAddress(const CString& text);

// True when the path begins with a separator.
bool IsAbsolutePath(const CString& path);

// True when name can become a file name inside a folder without reaching outside it: 1 to
// kMaxSafeFileNameBytes bytes of well-formed code page 936 text, no separator, no "..", not ".",
// and no control character.
bool IsSafeFileName(const CString& name);

// The folder of the running program's executable (from /proc/self/exe), ending with '/'.
IoStatus GetExecutableFolder(CString& folder);

// The per-user installation folder, ending with '/': $QUORIN_HOME when set and not empty, else
// $XDG_DATA_HOME/quorin when that is an absolute path, else ~/.local/share/quorin (the home folder
// from $HOME, or from the user database when $HOME is unset). The folder is not created here.
IoStatus GetInstallationFolder(CString& folder);

} // namespace platform
