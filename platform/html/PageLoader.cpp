/*
 * Loads a page file from disk into a Document. A plain HTML file is parsed with its file URL as
 * base, and its frames are filled from files inside the page's folder. A ".mht" or ".mhtml"
 * archive is parsed with MhtArchive, its root part becomes the document, and its frames are filled
 * from archive parts. Failures are reported in UTF-8 through LoadedPage::error. PageText and
 * PageTextUtf16 then join the body text of the page and of each readable, loaded frame, each
 * followed by CRLF.
 */
#include "platform/html/PageLoader.h"

#include "platform/base/files/FailureReason.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/RealPathInside.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/String.h"
#include "platform/html/MhtArchive.h"
#include "platform/html/Url.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

namespace platform::html {
namespace {

namespace fs = std::filesystem;

// Only ASCII letters are lowered, so multibyte path bytes are left intact.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return text;
}

// A string of nothing but white space trims to empty.
std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n\f");
    size_t last = text.find_last_not_of(" \t\r\n\f");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Reads a page file whole; false with the reason when it is missing, unreadable or too large.
bool ReadPageBytes(const CString& path, std::string& bytes, std::string& error) {
    std::error_code code;
    fs::path disk = ToDiskPath(path);
    const fs::file_status status = fs::status(disk, code);
    // A missing file is reported with the fixed ENOENT reason before the general status error.
    if (status.type() == fs::file_type::not_found) {
        error = Cp936ToUtf8(SystemReasonText(ENOENT).str());
        return false;
    }
    if (code) {
        error = Cp936ToUtf8(SystemReasonText(code.value()).str());
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = "不是普通文件";
        return false;
    }
    // On failure, file_size returns the all-ones value and sets code; the !code test keeps that
    // from being reported as too large and leaves the error to the read below.
    if (fs::file_size(disk, code) > kMaxPageFileBytes && !code) {
        error = "文件过大，不作为网页读取";
        return false;
    }
    if (const IoStatus read = ReadWholeFile(path, bytes); !read.IsOk()) {
        error = Cp936ToUtf8(FailureReasonText(read).str());
        return false;
    }
    return true;
}

// "about:blank" is matched ignoring case, and a missing src counts as empty.
bool IsEmptyFrameAddress(const std::string& address) {
    return address.empty() || Lower(address) == "about:blank";
}

// The file a frame's relative address names in the page's folder or below it; none for an
// address with a scheme, an absolute path, a step that is no safe file name ("..", control
// characters), or a file that is missing or resolves (through links) outside the folder.
std::optional<CString> FrameFile(const CString& folder, const std::string& address) {
    // An address's '\' is a separator, as browsers read it; the rest names files on disk.
    std::string path = PercentDecode(address.substr(0, address.find_first_of("?#")));
    // The query and fragment are cut before percent decoding, so an encoded "%3F" stays in the
    // file name. Backslashes are replaced after decoding, so "%5C" also separates steps.
    std::replace(path.begin(), path.end(), '\\', '/');
    const CString relative = FromDiskPath(path);
    if (relative.IsEmpty() || IsAddress(relative) || IsAbsolutePath(relative)) {
        return std::nullopt;
    }
    CString file = folder;
    int at = 0;
    // The loop ends once Tokenize sets at below zero, and the step from that last call is not
    // used. "." steps add nothing, and any unsafe step rejects the whole address.
    for (CString step = relative.Tokenize("/", at); at >= 0; step = relative.Tokenize("/", at)) {
        if (step == ".") {
            continue;
        }
        if (!IsSafeFileName(step)) {
            return std::nullopt;
        }
        file = JoinPath(file, step);
    }
    // The joined path is only lexically inside the folder; resolving links here rejects a file
    // that leads outside it.
    if (!RealPathInside(ToDiskPath(folder), ToDiskPath(file)).has_value()) {
        return std::nullopt;
    }
    return file;
}

std::string FrameAddress(const Frame& frame) {
    std::optional<std::u16string> source = frame.element->attribute("src");
    return source.has_value() ? Trim(Utf16ToUtf8(*source)) : std::string();
}

// An empty frame gets an empty document. A frame whose file cannot be resolved or read is left
// without a document, and the error is dropped. A loaded frame's base is its own file URL.
void LoadFileFrames(Document& document, const CString& folder) {
    for (const Frame& frame : document.frames()) {
        std::string address = FrameAddress(frame);
        if (IsEmptyFrameAddress(address)) {
            document.setFrameDocument(frame.element, Document::parse(u""), true);
            continue;
        }
        std::optional<CString> file = FrameFile(folder, address);
        std::string bytes;
        std::string error;
        if (!file.has_value() || !ReadPageBytes(*file, bytes, error)) {
            continue;
        }
        document.setFrameDocument(
            frame.element, Document::parseBytes(bytes, {}, Utf8ToUtf16(FileUrl(ToDiskPath(*file)))),
            true);
    }
}

// Addresses resolve against the page's base, the root part's location or the file URL. The frame
// document takes the part's charset and the resolved address as its base.
void LoadArchiveFrames(Document& document, const MhtArchive& archive, const std::string& base) {
    for (const Frame& frame : document.frames()) {
        std::string address = FrameAddress(frame);
        if (IsEmptyFrameAddress(address)) {
            document.setFrameDocument(frame.element, Document::parse(u""), true);
            continue;
        }
        const MimePart* part = archive.find(address, base);
        if (part == nullptr) {
            continue;
        }
        document.setFrameDocument(
            frame.element,
            Document::parseBytes(part->body, part->charset, Utf8ToUtf16(ResolveUrl(base, address))),
            true);
    }
}

// The extension is compared ignoring case, so "PAGE.MHT" counts.
bool IsArchiveName(const CString& path) {
    std::string name = Lower(path.str());
    return name.ends_with(".mht") || name.ends_with(".mhtml");
}

// The folder part of a path, without its last separator; "." for a bare file name.
CString FolderOf(const CString& path) {
    CString normal = NormalizeSeparators(path);
    int slash = normal.ReverseFind('/');
    return slash < 0 ? CString(".") : slash == 0 ? CString("/") : normal.Left(slash);
}

} // namespace

LoadedPage LoadPageFile(const CString& path) {
    LoadedPage page;
    std::string bytes;
    if (!ReadPageBytes(path, bytes, page.error)) {
        return page;
    }
    std::error_code code;
    std::string fileUrl = FileUrl(fs::absolute(ToDiskPath(path), code).string());
    // Any other extension is read as plain HTML, whatever the bytes hold.
    if (!IsArchiveName(path)) {
        page.document = Document::parseBytes(bytes, {}, Utf8ToUtf16(fileUrl));
        LoadFileFrames(*page.document, FolderOf(path));
        return page;
    }
    std::optional<MhtArchive> archive = MhtArchive::parse(bytes, page.error);
    if (!archive.has_value()) {
        // The archive's own reason is prefixed with the file's path.
        page.error = ToDiskPath(path) + ": " + page.error;
        return page;
    }
    const MimePart* root = archive->root();
    // An archive root without a Content-Location falls back to the file URL, so relative frame
    // addresses still resolve.
    std::string base = root->location.empty() ? fileUrl : root->location;
    page.document = Document::parseBytes(root->body, root->charset, Utf8ToUtf16(base));
    LoadArchiveFrames(*page.document, *archive, base);
    return page;
}

// The page's text is always followed by CRLF, even when empty. Frames that are unreadable or have
// no document add nothing.
CString PageText(const Document& document) {
    CString text = document.bodyTextCp936();
    text += "\r\n";
    for (const Frame& frame : document.frames()) {
        if (frame.readable && frame.document != nullptr) {
            text += frame.document->bodyTextCp936() + "\r\n";
        }
    }
    return text;
}

std::u16string PageTextUtf16(const Document& document) {
    std::u16string text = document.bodyText() + u"\r\n";
    for (const Frame& frame : document.frames()) {
        if (frame.readable && frame.document != nullptr) {
            text += frame.document->bodyText() + u"\r\n";
        }
    }
    return text;
}

// Succeeds exactly when a document was produced; on failure, text is left unchanged.
bool ExtractPageText(const CString& path, CString& text, std::string& error) {
    LoadedPage page = LoadPageFile(path);
    if (page.document == nullptr) {
        error = page.error;
        return false;
    }
    text = PageText(*page.document);
    return true;
}

} // namespace platform::html
