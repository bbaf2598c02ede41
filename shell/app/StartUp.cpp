/*
 * Resolves the files that options name and sorts names from the command line, using
 * std::filesystem on paths from platform::ToDiskPath. Filesystem errors go into a local
 * error_code, so a failure shows as false and never as an exception. Relative option values are
 * joined below the installation folder after their separators are normalised.
 */
#include "shell/app/StartUp.h"

#include "platform/base/files/Path.h"
#include "platform/base/text/CodePage.h"
#include "platform/html/Url.h"

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

bool FileExists(const CString& path) {
    std::error_code error;
    // An empty path is rejected before the disk is asked; a folder counts as false.
    return !path.IsEmpty() && fs::is_regular_file(platform::ToDiskPath(path), error);
}

CString Resolve(const CString& option, const CString& installationFolder) {
    if (platform::IsAddress(option) || platform::IsAbsolutePath(option)) {
        return option;
    }
    return platform::JoinPath(installationFolder, platform::NormalizeSeparators(option));
}

} // namespace

CString UnquoteName(const CString& name) {
    CString text = name;
    // Only one leading quote is dropped, and the cut at the last quote removes it and whatever
    // follows. For example, "\"a b.txt\" x" becomes "a b.txt", and a name without quotes is
    // unchanged.
    if (!text.IsEmpty() && text[0] == '"') {
        text = text.Mid(1);
    }
    const int quote = text.ReverseFind('"');
    if (quote >= 0) {
        text = text.Left(quote);
    }
    return text;
}

bool IsMissingLocalFile(const CString& address) {
    // LocalPathOfFileUrl gives an empty path for anything that is not a file address, so a web
    // address never counts as missing here.
    const std::string path =
        platform::html::LocalPathOfFileUrl(platform::Cp936ToUtf8(address.view()));
    std::error_code error;
    return !path.empty() && !fs::exists(path, error);
}

NameKind ClassifyName(const CString& name) {
    // The disk is checked first, so an existing file whose name also looks like an address is a
    // File.
    if (FileExists(name)) {
        return NameKind::File;
    }
    if (platform::IsAddress(name)) {
        return IsMissingLocalFile(name) ? NameKind::Missing : NameKind::Address;
    }
    return NameKind::Missing;
}

CString ResolveDocLibFolder(const CString& docLibPath, const CString& installationFolder,
                            const CString& myReadingFolder) {
    return docLibPath.IsEmpty() ? myReadingFolder : Resolve(docLibPath, installationFolder);
}

CString ResolveStartFile(const CString& defaultFile, const CString& installationFolder) {
    const CString startFile =
        defaultFile.IsEmpty() ? CString() : Resolve(defaultFile, installationFolder);
    // FileExists is false for an empty path, so an empty option also ends as no start file.
    return FileExists(startFile) ? startFile : CString();
}

bool EnsureFolder(const CString& folder) {
    std::error_code error;
    const std::string path = platform::ToDiskPath(folder);
    fs::create_directories(path, error);
    // Success is judged by whether the folder exists afterwards, so a folder that already existed
    // gives true.
    return fs::is_directory(path, error);
}
