/*
 * Path text is handled here as code page 936 bytes. The byte walks step over the trail byte of
 * each two-byte character, so a trail byte 0x5C is never read as '\'. NormalizeSeparators is the
 * first step of ToDiskPath and JoinPath, and both folder lookups give back folders that end with
 * '/'. GetExecutableFolder reads the /proc link of the process. GetInstallationFolder reads the
 * environment and then the user database.
 */
#include "platform/base/files/Path.h"

#include "platform/base/process/SystemCalls.h"
#include "platform/base/text/CodePage.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

bool IsSeparator(char ch) {
    return ch == '/' || ch == '\\';
}

bool IsSchemeLetter(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

bool IsSchemeCharacter(char ch) {
    return IsSchemeLetter(ch) || (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.';
}

// Only '/' is checked, so callers normalise first; an empty folder becomes "/".
CString WithTrailingSeparator(CString folder) {
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '/') {
        folder += '/';
    }
    return folder;
}

} // namespace

CString NormalizeSeparators(const CString& path) {
    std::string bytes = path.str();
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A lead byte in last place has no trail, so it is tested as a single byte.
        if (IsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) {
            ++i; // the trail byte may be 0x5C and is not a separator
        } else if (bytes[i] == '\\') {
            bytes[i] = '/';
        }
    }
    return CString(std::move(bytes));
}

std::string ToDiskPath(const CString& path) {
    return Cp936ToDiskName(NormalizeSeparators(path).view());
}

CString FromDiskPath(std::string_view diskPath) {
    return CString(DiskNameToCp936(diskPath));
}

std::u16string DisplayPath(const CString& path) {
    return Cp936DiskNameToUtf16(path.view());
}

// Examples: "a" and "b" give "a/b"; "a/" and "/b" give "a/b"; "a" and "" give "a/", since neither
// side has the separator.
CString JoinPath(const CString& base, const CString& name) {
    CString joined = NormalizeSeparators(base);
    CString tail = NormalizeSeparators(name);
    if (joined.IsEmpty()) {
        return tail;
    }
    // After normalising, '/' is always a separator: no trail byte of code page 936 is 0x2F.
    const bool baseEnds = joined[joined.GetLength() - 1] == '/';
    const bool nameBegins = !tail.IsEmpty() && tail[0] == '/';
    if (baseEnds && nameBegins) {
        // Only one '/' is dropped, so "a/" and "//b" give "a//b".
        joined += tail.Mid(1);
    } else {
        if (!baseEnds && !nameBegins) {
            joined += '/';
        }
        joined += tail;
    }
    return joined;
}

// folderEnd stays just past the last separator, or 0 when there is none. For example
// "docs\old.txt" with "new.txt" gives "docs\new.txt", and the '\' is kept as written.
CString NameInFolderOf(const CString& path, const CString& name) {
    const std::string& bytes = path.str();
    size_t folderEnd = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) {
            ++i; // the trail byte may be 0x5C and is not a separator
        } else if (IsSeparator(bytes[i])) {
            folderEnd = i + 1;
        }
    }
    return CString(bytes.substr(0, folderEnd)) + name;
}

bool IsAddress(const CString& text) {
    const std::string_view bytes = text.view();
    if (bytes.empty() || !IsSchemeLetter(bytes[0])) {
        return false;
    }
    size_t length = 1;
    while (length < bytes.size() && IsSchemeCharacter(bytes[length])) {
        ++length;
    }
    // For "qn-lookup:x", length reaches 9 and bytes[9] is ':'. For "C:" length is 1, and for
    // "http" there is no byte at index 4, so both give false.
    return length >= 2 && length < bytes.size() && bytes[length] == ':';
}

bool IsAbsolutePath(const CString& path) {
    return !path.IsEmpty() && IsSeparator(path[0]);
}

bool IsSafeFileName(const CString& name) {
    const std::string_view bytes = name.view();
    // ".." is refused anywhere in the name, so "a..b" fails too; the size limit counts bytes, not
    // characters.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(kMaxSafeFileNameBytes) ||
        bytes == "." || bytes.find("..") != std::string_view::npos) {
        return false;
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (IsLeadByte(byte)) {
            // A two-byte character needs its trail byte (0x40..0xFE, never 0x7F).
            if (i + 1 >= bytes.size()) {
                return false;
            }
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            if (trail < 0x40 || trail == 0x7F || trail == 0xFF) {
                return false;
            }
            ++i;
        } else if (byte < 0x20 || byte == 0x7F || byte == 0xFF || byte == '/' || byte == '\\') {
            return false;
        }
    }
    return true;
}

IoStatus GetExecutableFolder(CString& folder) {
    static const CString kSelf("/proc/self/exe");
    // readlink writes no NUL and cuts silently. A result that fills the buffer may be cut, so the
    // buffer doubles (256, 512, 1024 …) until the length is smaller than its size.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return IoStatus::FromSystem(errno, "readlink", kSelf);
        }
        if (static_cast<size_t>(length) < buffer.size()) {
            const std::string_view target(buffer.data(), static_cast<size_t>(length));
            const size_t slash = target.rfind('/');
            if (slash == std::string_view::npos) {
                return IoStatus::Failure(IoError::BadPath, "no folder in the target of", kSelf);
            }
            // The slash is kept, so "/opt/q/bin/q" gives "/opt/q/bin/".
            folder = FromDiskPath(target.substr(0, slash + 1));
            return IoStatus::Ok();
        }
        buffer.resize(buffer.size() * 2);
    }
}

IoStatus GetInstallationFolder(CString& folder) {
    // An empty value falls through like an unset one. A non-empty $QUORIN_HOME is used even when
    // relative.
    const CString quorinHome = FromDiskPath(EnvironmentValue("QUORIN_HOME"));
    if (!quorinHome.IsEmpty()) {
        folder = WithTrailingSeparator(NormalizeSeparators(quorinHome));
        return IoStatus::Ok();
    }
    // A relative $XDG_DATA_HOME is invalid and to be ignored.
    const CString dataHome = FromDiskPath(EnvironmentValue("XDG_DATA_HOME"));
    if (!dataHome.IsEmpty() && dataHome[0] == '/') {
        folder = WithTrailingSeparator(JoinPath(dataHome, "quorin"));
        return IoStatus::Ok();
    }
    CString home = FromDiskPath(EnvironmentValue("HOME"));
    if (home.IsEmpty()) {
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        // getpwuid_r returns its error number rather than setting errno. When no entry exists it
        // returns 0 and leaves found null, which is reported as ENOENT. The fixed 16384-byte
        // buffer is not grown.
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0') {
            return IoStatus::FromSystem(error != 0 ? error : ENOENT, "look up the home folder of",
                                        CString("the current user"));
        }
        home = FromDiskPath(found->pw_dir);
    }
    // With $HOME "/home/u" the result is "/home/u/.local/share/quorin/".
    folder = WithTrailingSeparator(JoinPath(home, ".local/share/quorin"));
    return IoStatus::Ok();
}

} // namespace platform
