/*
 * Loads a saved page from disk into a Document, either a plain HTML file or an MHT archive, then
 * fills in its frames; it also extracts the text of the page and its readable frames. LoadPageFile
 * reads the whole file under a size cap and chooses its route by extension. Plain files take their
 * frames from files inside the page's folder, found through FrameFile. Archives take their frames
 * from parts found by address against the root part's location. A failure comes back in
 * LoadedPage.error with no document, and a frame that cannot be found is left without a document.
 */
#include "platform/html/page_loader.h"

#include "platform/base/CString.h"
#include "platform/base/code_page.h"
#include "platform/html/MhtArchive.h"
#include "platform/html/url.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace platform::html {
namespace {

namespace fs = std::filesystem;

// Lowers ASCII letters only; other bytes pass unchanged.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return text;
}

std::string Trim(std::string text) {
    size_t first = text.find_first_not_of(" \t\r\n\f");
    size_t last = text.find_last_not_of(" \t\r\n\f");
    // All-whitespace text gives an empty string; last is only used once first is known to exist.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

bool ReadWholeFile(const fs::path& path, std::string& bytes, std::string& error) {
    std::error_code code;
    // False both for a missing path and for a directory.
    if (!fs::is_regular_file(path, code)) {
        error = "no such file: " + path.string();
        return false;
    }
    std::uintmax_t size = fs::file_size(path, code);
    // The size is checked against kMaxPageFileBytes before any buffer is allocated.
    if (code || size > kMaxPageFileBytes) {
        error = code ? "cannot read the size of " + path.string()
                     : "file too large for a page: " + path.string();
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    // The buffer takes the exact size reported, and a short read counts as failure.
    bytes.assign(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        error = "cannot read " + path.string();
        return false;
    }
    return true;
}

bool IsEmptyFrameAddress(const std::string& address) {
    // Lowered so that "ABOUT:BLANK" also counts as an empty frame.
    return address.empty() || Lower(address) == "about:blank";
}

// The file a frame's relative address names in the page's folder or below it; none for an
// address with a scheme, an absolute path, a ".." step, a control character, or a file that
// resolves (through links) outside the folder.
std::optional<fs::path> FrameFile(const fs::path& folder, const std::string& address) {
    // The query and fragment are cut before decoding, so a decoded "%3F" stays part of the name.
    std::string path = address.substr(0, address.find_first_of("?#"));
    path = PercentDecode(path);
    // Backslashes count as separators too.
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || HasScheme(path) || path[0] == '/') {
        return std::nullopt;
    }
    fs::path file = folder;
    size_t at = 0;
    // The <= lets the segment after the last '/' be processed.
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        std::string segment =
            path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        // ".." is refused outright, even where the path would stay inside the folder.
        if (segment == "..") {
            return std::nullopt;
        }
        for (char c : segment) {
            if (static_cast<unsigned char>(c) < 0x20) {
                return std::nullopt;
            }
        }
        // Empty and "." segments add nothing, so "a//./b" names folder/a/b.
        if (!segment.empty() && segment != ".") {
            file /= segment;
        }
        if (slash == std::string::npos) {
            break;
        }
        at = slash + 1;
    }
    std::error_code code;
    fs::path real = fs::weakly_canonical(file, code);
    fs::path realFolder = fs::weakly_canonical(folder, code);
    if (code) {
        return std::nullopt;
    }
    // The file must lie under the folder component by component once links are resolved; comparing
    // components keeps "/pages" from matching "/pages2".
    auto [folderEnd, fileAt] =
        std::mismatch(realFolder.begin(), realFolder.end(), real.begin(), real.end());
    if (folderEnd != realFolder.end()) {
        return std::nullopt;
    }
    // The joined path is returned, not its canonical form.
    return file;
}

std::string FrameAddress(const Frame& frame) {
    std::optional<std::u16string> source = frame.element->attribute("src");
    return source.has_value() ? Trim(Utf16ToUtf8(*source)) : std::string();
}

void LoadFileFrames(Document& document, const fs::path& folder) {
    for (const Frame& frame : document.frames()) {
        std::string address = FrameAddress(frame);
        if (IsEmptyFrameAddress(address)) {
            // An empty or blank frame gets an empty parsed document rather than being left
            // unloaded.
            document.setFrameDocument(frame.element, Document::parse(u""), true);
            continue;
        }
        std::optional<fs::path> file = FrameFile(folder, address);
        std::string bytes;
        std::string error;
        // A frame that cannot be located or read is skipped, and its error is discarded.
        if (!file.has_value() || !ReadWholeFile(*file, bytes, error)) {
            continue;
        }
        document.setFrameDocument(
            frame.element, Document::parseBytes(bytes, {}, Utf8ToUtf16(FileUrl(file->string()))),
            true);
    }
}

void LoadArchiveFrames(Document& document, const MhtArchive& archive, const std::string& base) {
    for (const Frame& frame : document.frames()) {
        std::string address = FrameAddress(frame);
        if (IsEmptyFrameAddress(address)) {
            document.setFrameDocument(frame.element, Document::parse(u""), true);
            continue;
        }
        // Frames are looked up in the archive by their address and the page's base address.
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

// Matched without regard to case, so ".MHT" counts as an archive.
bool IsArchiveName(const fs::path& path) {
    std::string extension = Lower(path.extension().string());
    return extension == ".mht" || extension == ".mhtml";
}

} // namespace

LoadedPage LoadPageFile(const CString& path) {
    LoadedPage page;
    std::error_code code;
    // The Cp936 path is made UTF-8 and absolute, so parent_path and FileUrl get a full path.
    fs::path file = fs::absolute(fs::path(Cp936ToUtf8(path.view())), code);
    std::string bytes;
    if (code || !ReadWholeFile(file, bytes, page.error)) {
        // A failure of fs::absolute leaves no message, so a generic one is supplied.
        if (page.error.empty()) {
            page.error = "cannot read " + Cp936ToUtf8(path.view());
        }
        return page;
    }
    std::string fileUrl = FileUrl(file.string());
    if (!IsArchiveName(file)) {
        page.document = Document::parseBytes(bytes, {}, Utf8ToUtf16(fileUrl));
        LoadFileFrames(*page.document, file.parent_path());
        return page;
    }
    // On failure parse leaves its reason in page.error, which then gets the file name as a prefix.
    std::optional<MhtArchive> archive = MhtArchive::parse(bytes, page.error);
    if (!archive.has_value()) {
        page.error = file.string() + ": " + page.error;
        return page;
    }
    const MimePart* root = archive->root();
    // The root part's own location is the base when it has one; otherwise the archive file's
    // address.
    std::string base = root->location.empty() ? fileUrl : root->location;
    page.document = Document::parseBytes(root->body, root->charset, Utf8ToUtf16(base));
    LoadArchiveFrames(*page.document, *archive, base);
    return page;
}

CString PageText(const Document& document) {
    // Each body's text ends with CRLF. Frames follow in frames() order, and only those that are
    // readable and loaded are included.
    CString text = document.bodyTextCp936() + "\r\n";
    for (const Frame& frame : document.frames()) {
        if (frame.readable && frame.document != nullptr) {
            text += frame.document->bodyTextCp936() + "\r\n";
        }
    }
    return text;
}

bool ExtractPageText(const CString& path, CString& text, std::string& error) {
    LoadedPage page = LoadPageFile(path);
    // A null document is how LoadPageFile reports failure.
    if (page.document == nullptr) {
        error = page.error;
        return false;
    }
    text = PageText(*page.document);
    return true;
}

} // namespace platform::html
