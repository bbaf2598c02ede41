#pragma once

#include "platform/base/text/String.h"

#include <cstdint>
#include <vector>

// File and folder operations on paths (qualify, split, test, create folder trees, delete files,
// list files), each leaving an error text that says what went wrong. Paths are code page 936 with
// '/' as the separator; '\' is read as one too. A relative path is resolved against the current
// folder, which no operation changes.
class CDiskObject {
public:
    CDiskObject() = default;

    // Separators become '/'; a relative path is made absolute against the current folder, its
    // "." and ".." steps resolved. An absolute path only has its separators normalised.
    void QualifyPath(CString& path) const;
    // As QualifyPath, with a trailing '/'.
    void QualifyDirectory(CString& path) const;
    // The part after the last separator of the qualified path (empty for a folder path ending
    // with '/').
    CString GetFileName(const CString& path) const;
    // The part before the last separator of the qualified path.
    CString GetDirectoryName(const CString& path) const;

    bool DirectoryExists(const CString& path) const;
    // True when the path names a file that can be opened for reading.
    bool FileExists(const CString& path);
    bool RemoveFile(const CString& path);
    // Creates the folder and every missing folder above it.
    bool CreateDirectoryTree(const CString& path);

    // Appends the files of folder that match any of the ';'-separated masks, mask by mask (names,
    // or full paths when asked). False only when the masks or the folder are empty.
    bool EnumFiles(const CString& masks, const CString& folder, std::vector<CString>& files,
                   bool fullPaths);
    // Appends the files of folder that match mask and whose names end with its extension filter
    // (the text after the mask's first '.', the mask itself without one; "*" admits every name),
    // sorted by name. False, with the error text, when none matches or the folder cannot be read.
    bool EnumFilesInDirectory(const CString& mask, const CString& folder,
                              std::vector<CString>& files, bool fullPaths);
    // Appends every folder below folder, depth first, each as its full path ending with '/'.
    // False when a folder cannot be listed; the walk then stops.
    bool EnumAllDirectories(const CString& folder, std::vector<CString>& folders);
    // Appends the full paths of the matching files of every folder below folder and then of folder
    // itself. Returns whether the folders could be listed.
    bool EnumFilesRecursive(const CString& masks, const CString& folder,
                            std::vector<CString>& files);

    // Error text := the system's message for code, and a blank and the name when there is one.
    void SetSystemErrorMessage(std::uint32_t code, const CString& name);
    const CString& GetErrorMessage() const { return m_strError; }
    // The system's error number of the last failure; 0 after a success that clears the text, and
    // for an internal error.
    std::uint32_t GetErrorCode() const { return m_errorCode; }

private:
    // Error text for an empty argument.
    void SetInternalError();

    CString m_strError; // empty after a success that clears it
    std::uint32_t m_errorCode = 0;
};

// The path relative to baseFolder ("./" and the rest) when it lies inside that folder (compared
// ignoring case, on a separator boundary); false, leaving result unchanged, otherwise.
bool MakeRelativePath(CString& result, const CString& path, const CString& baseFolder);
// baseFolder and path joined with one separator; false, leaving result unchanged, for an empty
// base folder.
bool MakeAbsolutePath(CString& result, const CString& path, const CString& baseFolder);
