/*
 * File and folder helpers on code-page-936 paths. QualifyPath turns any path into an absolute one
 * with '/' separators, and every other member qualifies its argument through it before touching
 * the disk. Failures are recorded in the object's error text and code through
 * SetSystemErrorMessage, or SetInternalError for an empty argument. The listing members build on
 * one another: EnumFilesRecursive gathers folders with EnumAllDirectories, then lists each with
 * EnumFiles, which runs EnumFilesInDirectory once per mask. The two free functions join or split
 * paths as text only, without the disk.
 */
#include "engine/support/DiskObject.h"

#include "platform/base/files/FolderListing.h"
#include "platform/base/files/Path.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// The text of every failure caused by an empty argument.
constexpr const char* kInternalError = "CDiskObject internal error";

// Raw arguments of the free functions are not normalised, so both separators are tested.
bool IsSeparator(char ch) {
    return ch == '/' || ch == '\\';
}

// The system error of a failed listing (EINVAL for a path that could not be used at all).
std::uint32_t ErrorCodeOf(const platform::IoStatus& status) {
    // A failed status without a system code still yields a non-zero code, so GetErrorCode never
    // reads 0 after such a failure.
    return static_cast<std::uint32_t>(status.SystemCode() != 0 ? status.SystemCode() : EINVAL);
}

CString CurrentFolder() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    // When the current folder cannot be read, the root stands in for it.
    return error ? CString("/") : platform::FromDiskPath(current.string());
}

std::filesystem::path DiskPath(const CString& path) {
    return std::filesystem::path(platform::ToDiskPath(path));
}

// The components of a normalised path, without empty ones.
std::vector<CString> Components(const CString& path) {
    std::vector<CString> components;
    // The loop ends once Tokenize sets position negative, and empty pieces between repeated
    // separators are not kept: "/a//b/" gives "a" and "b".
    int position = 0;
    for (CString component = path.Tokenize("/", position); position >= 0;
         component = path.Tokenize("/", position)) {
        components.push_back(component);
    }
    return components;
}

} // namespace

void CDiskObject::QualifyPath(CString& path) const {
    CString normalised = platform::NormalizeSeparators(path);
    // An absolute path keeps any "." or ".." steps it has.
    if (platform::IsAbsolutePath(normalised)) {
        path = normalised;
        return;
    }
    // Steps are applied to the current folder's components: with "/home/u" current, "../x/./y"
    // becomes "/home/x/y". A ".." at the root is dropped.
    std::vector<CString> resolved = Components(CurrentFolder());
    for (const CString& component : Components(normalised)) {
        if (component == "..") {
            if (!resolved.empty()) {
                resolved.pop_back();
            }
        } else if (component != ".") {
            resolved.push_back(component);
        }
    }
    CString qualified;
    for (const CString& component : resolved) {
        qualified += "/" + component;
    }
    const bool folder =
        !normalised.IsEmpty() && normalised.GetAt(normalised.GetLength() - 1) == '/';
    // A trailing separator survives the rebuild, and a path that resolves to the root becomes "/".
    if (qualified.IsEmpty() || folder) {
        qualified += "/";
    }
    path = qualified;
}

void CDiskObject::QualifyDirectory(CString& path) const {
    QualifyPath(path);
    if (path.IsEmpty() || path.GetAt(path.GetLength() - 1) != '/') {
        path += "/";
    }
}

CString CDiskObject::GetFileName(const CString& path) const {
    CString qualified = path;
    QualifyPath(qualified);
    // A folder path ending with '/' gives an empty name.
    const int separator = qualified.ReverseFind('/');
    return separator < 0 ? CString() : qualified.Mid(separator + 1);
}

CString CDiskObject::GetDirectoryName(const CString& path) const {
    CString qualified = path;
    QualifyPath(qualified);
    const int separator = qualified.ReverseFind('/');
    // "/a/b.txt" gives "/a", but a file directly in the root gives an empty text, since the
    // separator is at position 0.
    return separator < 0 ? CString() : qualified.Left(separator);
}

bool CDiskObject::DirectoryExists(const CString& path) const {
    if (path.IsEmpty()) {
        return false;
    }
    CString qualified = path;
    QualifyPath(qualified);
    std::error_code error;
    return std::filesystem::is_directory(DiskPath(qualified), error);
}

bool CDiskObject::FileExists(const CString& path) {
    // The error is cleared first, so a false result for a directory or an unopenable file leaves
    // no error text.
    m_strError.Empty();
    m_errorCode = 0;
    if (path.IsEmpty()) {
        SetInternalError();
        return false;
    }
    CString qualified = path;
    QualifyPath(qualified);
    const std::filesystem::path diskPath = DiskPath(qualified);
    std::error_code error;
    if (std::filesystem::is_directory(diskPath, error)) {
        return false;
    }
    return std::ifstream(diskPath, std::ios::binary).is_open();
}

bool CDiskObject::RemoveFile(const CString& path) {
    m_strError.Empty();
    m_errorCode = 0;
    if (path.IsEmpty()) {
        SetInternalError();
        return false;
    }
    CString qualified = path;
    QualifyPath(qualified);
    const std::filesystem::path diskPath = DiskPath(qualified);
    std::error_code error;
    // Folders are refused here, so this only ever removes a file.
    if (std::filesystem::is_directory(diskPath, error)) {
        SetSystemErrorMessage(EISDIR, qualified);
        return false;
    }
    if (!std::filesystem::remove(diskPath, error)) {
        // A remove that finds nothing reports no error of its own, so ENOENT is filled in.
        SetSystemErrorMessage(error ? static_cast<std::uint32_t>(error.value()) : ENOENT,
                              qualified);
        return false;
    }
    return true;
}

bool CDiskObject::CreateDirectoryTree(const CString& path) {
    m_strError.Empty();
    m_errorCode = 0;
    if (path.IsEmpty()) {
        SetInternalError();
        return false;
    }
    CString qualified = path;
    QualifyDirectory(qualified);
    CString folder;
    // The folders are built from the root down, one component at a time; existing ones are
    // skipped. On a failure the folders made so far stay.
    for (const CString& component : Components(qualified)) {
        folder += "/" + component;
        const std::filesystem::path diskPath = DiskPath(folder);
        std::error_code error;
        if (std::filesystem::is_directory(diskPath, error)) {
            continue;
        }
        if (!std::filesystem::create_directory(diskPath, error)) {
            // A false result without an error code means something already stood there, hence
            // EEXIST.
            SetSystemErrorMessage(error ? static_cast<std::uint32_t>(error.value()) : EEXIST,
                                  folder);
            return false;
        }
    }
    return true;
}

bool CDiskObject::EnumFiles(const CString& masks, const CString& folder,
                            std::vector<CString>& files, bool fullPaths) {
    if (masks.IsEmpty() || folder.IsEmpty()) {
        return false;
    }
    int position = 0;
    // A mask that fails is ignored, but its error text stays as the object's last error.
    for (CString mask = masks.Tokenize(";", position); position >= 0;
         mask = masks.Tokenize(";", position)) {
        EnumFilesInDirectory(mask, folder, files, fullPaths);
    }
    return true;
}

bool CDiskObject::EnumFilesInDirectory(const CString& mask, const CString& folder,
                                       std::vector<CString>& files, bool fullPaths) {
    m_strError.Empty();
    m_errorCode = 0;
    CString qualified = folder;
    QualifyDirectory(qualified);
    // The filter is the text after the first '.': "*.udic" gives "udic", "*.*" gives "*" (every
    // name), and a mask without a dot is used whole.
    const int dot = mask.Find('.');
    CString filter = dot < 0 ? mask : mask.Mid(dot + 1);
    filter.MakeLower();

    platform::FolderListingOptions options;
    options.masks = mask;
    std::vector<platform::FolderEntry> entries;
    const platform::IoStatus listed = platform::ListFolder(qualified, options, entries);
    // An empty listing is treated as a failure with ENOENT, so callers can tell "nothing found"
    // from success.
    if (!listed.IsOk() || entries.empty()) {
        SetSystemErrorMessage(listed.IsOk() ? ENOENT : ErrorCodeOf(listed), qualified + mask);
        return false;
    }
    for (const platform::FolderEntry& entry : entries) {
        CString name = fullPaths ? qualified + entry.name : entry.name;
        // The name's ending is lowered and compared with the lowered filter, so the extension
        // matches regardless of case.
        CString ending = name.Right(filter.GetLength());
        ending.MakeLower();
        if (filter == "*" || ending == filter) {
            files.push_back(name);
        }
    }
    return true;
}

bool CDiskObject::EnumAllDirectories(const CString& folder, std::vector<CString>& folders) {
    CString qualified = folder;
    QualifyDirectory(qualified);
    platform::FolderListingOptions options;
    options.files = false;
    options.folders = true;
    options.recursive = true;
    std::vector<platform::FolderEntry> entries;
    const platform::IoStatus listed = platform::ListFolder(qualified, options, entries);
    // Folders listed before a failure are still appended, so a false result can come with a
    // partial list.
    for (const platform::FolderEntry& entry : entries) {
        folders.push_back(entry.path + "/");
    }
    if (!listed.IsOk()) {
        SetSystemErrorMessage(ErrorCodeOf(listed), qualified);
        return false;
    }
    return true;
}

bool CDiskObject::EnumFilesRecursive(const CString& masks, const CString& folder,
                                     std::vector<CString>& files) {
    std::vector<CString> folders;
    const bool listed = EnumAllDirectories(folder, folders);
    if (!listed) {
        return false;
    }
    CString qualified = folder;
    QualifyDirectory(qualified);
    // The starting folder is listed last, after every folder below it; a failed listing of any one
    // folder does not change the result.
    folders.push_back(qualified);
    for (const CString& each : folders) {
        EnumFiles(masks, each, files, true);
    }
    return true;
}

void CDiskObject::SetSystemErrorMessage(std::uint32_t code, const CString& name) {
    m_errorCode = code;
    // A code the C library does not know gives a null text, hence the fallback.
    const char* description = strerrordesc_np(static_cast<int>(code));
    m_strError = description != nullptr ? description : "Unknown error";
    m_strError.Trim();
    if (!name.IsEmpty()) {
        m_strError += " " + name;
    }
}

void CDiskObject::SetInternalError() {
    m_errorCode = 0;
    m_strError = kInternalError;
}

bool MakeRelativePath(CString& result, const CString& path, const CString& baseFolder) {
    // The base must match the path's start ignoring case and end on a separator boundary: base
    // "/a/b" with "/A/B/c" gives "./c"; base "/a/b/" with "/a/b/c" gives "./c"; "/a/bc" fails.
    if (baseFolder.IsEmpty() || path.GetLength() < baseFolder.GetLength()) {
        return false;
    }
    CString head = path.Left(baseFolder.GetLength());
    CString base = baseFolder;
    if (head.MakeUpper() != base.MakeUpper()) {
        return false;
    }
    const CString rest = path.Mid(baseFolder.GetLength());
    const char baseEnd = baseFolder.GetAt(baseFolder.GetLength() - 1);
    if (rest.IsEmpty()) {
        result = "./"; // the folder itself
    } else if (IsSeparator(baseEnd)) {
        result = CString(".") + baseEnd + rest;
    } else if (!rest.IsEmpty() && IsSeparator(rest.GetAt(0))) {
        result = "." + rest;
    } else {
        return false; // the path only begins with the same letters, in another folder
    }
    return true;
}

bool MakeAbsolutePath(CString& result, const CString& path, const CString& baseFolder) {
    if (baseFolder.IsEmpty()) {
        return false;
    }
    // The path is appended as given, with no check of its own separators or of whether it is
    // already absolute.
    const bool separated = IsSeparator(baseFolder.GetAt(baseFolder.GetLength() - 1));
    result = separated ? baseFolder + path : baseFolder + "/" + path;
    return true;
}
