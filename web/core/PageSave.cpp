/*
 * Saves a page's HTML beside copies of the resources it uses, each reference in the markup
 * rewritten to a relative address into a resource folder. WritePageWithResources sets the base for
 * resolving links: the page address, then an archive's saved location for a local .mht or .mhtml
 * page, then the first <base href>. It then makes the save folder, declares the gbk charset and
 * runs each Pass in kPasses in order. Each pass scans tags as plain text with FindTagStart, TagEnd
 * and FindAttributeValue, and takes each resource from the archive, the page's folder or an HTTP
 * download. A SaveRun records the files and the folder it made and the bytes it stored, so a
 * cancel can remove them and a total byte budget holds across passes.
 */
#include "web/core/PageSave.h"

#include "platform/base/files/FailureReason.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/RealPathInside.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"
#include "platform/html/HtmlDocument.h"
#include "platform/html/MhtArchive.h"
#include "platform/html/Serializer.h"
#include "platform/html/Url.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

namespace web {
namespace {

// One rewrite sweep: every tag named tag whose attribute value names a resource to copy.
struct Pass {
    const char* tag;
    const char* attribute;
    double base;  // where its share of the progress bar starts
    // A scale of 0 leaves SetScale uncalled, so the monitor keeps the scale the pass before set;
    // input through iframe all reuse the 0.05 set by the lowsrc pass.
    double scale; // and how much of it the pass takes; 0: as the pass before
};

// The passes in their order, with their shares of the progress bar.
constexpr Pass kPasses[] = {
    {"img", "src", 0.05, 0.75},      {"img", "lowsrc", 0.80, 0.05},
    {"input", "src", 0.85, 0},       {"script", "src", 0.90, 0},
    {"td", "background", 0.95, 0},   {"table", "background", 0.95, 0},
    {"body", "background", 0.95, 0}, {"link", "href", 0.95, 0},
    {"frame", "src", 0.95, 0},       {"iframe", "src", 0.95, 0},
};

// Bytes a file name may not hold: SanitizeFileName drops them, and MakeLocalFileName discards a
// name that holds any.
const char kUnsafeNameBytes[] = "\\/:*?\"<>|";

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// ASCII-only case folding; bytes outside A–Z, including those of multibyte characters, must match
// exactly, and views of different sizes are never equal.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y) {
            return false;
        }
    }
    return true;
}

// The position of the ">" that ends the tag starting at start, quotes respected; the text's end
// when there is none.
int TagEnd(const CString& html, int start) {
    std::string_view text = html.view();
    char quote = 0;
    // A quote opened inside the tag hides every ">" until the same quote closes, so in <img
    // alt="a>b" src=x> the tag ends at the last ">".
    for (size_t i = static_cast<size_t>(start); i < text.size(); ++i) {
        char c = text[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return static_cast<int>(i);
        }
    }
    // An unclosed tag runs to the text's end, so attribute searches then cover the rest of the
    // text.
    return html.GetLength();
}

// The position just after the doctype that opens html (and the line end after it), or 0.
int DoctypeEnd(const CString& html) {
    std::string_view text = html.view();
    // Only the first nine bytes are compared, ignoring case; white space or any other byte before
    // the doctype gives 0.
    if (text.size() < 9 || !EqualsNoCase(text.substr(0, 9), "<!doctype")) {
        return 0;
    }
    // The first ">" in the text, with no quote handling; "<!DOCTYPE html>\r\n<html>" gives 17: the
    // 15 bytes of the tag and both line-end bytes.
    size_t end = text.find('>');
    if (end == std::string_view::npos) {
        return 0;
    }
    ++end;
    while (end < text.size() && (text[end] == '\r' || text[end] == '\n')) {
        ++end;
    }
    return static_cast<int>(end);
}

// "&amp;", "&lt;", "&gt;", "&quot;", "&#39;", "&nbsp;" and numeric references decoded.
std::string DecodeAttribute(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '&') {
            out += value[i];
            continue;
        }
        // A reference is tried only when ";" lies within 10 bytes of "&"; otherwise, or for a name
        // not handled, "&" is kept as written and the scan goes on with the next byte, so "a&b"
        // and "&copy;" pass through unchanged.
        size_t semicolon = value.find(';', i);
        if (semicolon == std::string_view::npos || semicolon - i > 10) {
            out += '&';
            continue;
        }
        std::string_view name = value.substr(i + 1, semicolon - i - 1);
        std::string decoded;
        if (name == "amp") {
            decoded = "&";
        } else if (name == "lt") {
            decoded = "<";
        } else if (name == "gt") {
            decoded = ">";
        } else if (name == "quot") {
            decoded = "\"";
        } else if (name == "#39") {
            decoded = "'";
        } else if (name == "nbsp") {
            // A plain ASCII space, not a no-break character.
            decoded = " ";
        } else if (name.size() > 1 && name[0] == '#') {
            // Only codes 1 to 127 decode, as one byte is written: "&#65;" and "&#x41;" both give
            // "A", while "&#233;" stays as written.
            bool hex = name[1] == 'x' || name[1] == 'X';
            unsigned long code =
                std::strtoul(std::string(name.substr(hex ? 2 : 1)).c_str(), nullptr, hex ? 16 : 10);
            if (code > 0 && code < 0x80) {
                decoded = std::string(1, static_cast<char>(code));
            }
        }
        if (decoded.empty()) {
            out += '&';
            continue;
        }
        out += decoded;
        // The loop's ++i then steps past the ";".
        i = semicolon;
    }
    return out;
}

// Bytes beyond the unreserved set (and '/' when keepSlash) as %XX.
std::string PercentEncode(std::string_view bytes, bool keepSlash, bool keepReserved) {
    // keepSlash serves local paths ("/" kept); keepReserved serves addresses, keeping printable
    // ASCII other than space, quotes, angle brackets, backslash, caret, backtick, braces and "|",
    // so "?", "&", ":" and existing "%" escapes survive. Every other byte becomes "%" and two
    // upper-case hex digits, high nibble first: a space gives "%20", the byte 0xE4 "%E4".
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                          c == '~' || (keepSlash && c == '/');
        bool reserved = byte > 0x20 && byte < 0x7F && c != '"' && c != '<' && c != '>' &&
                        c != '\\' && c != '^' && c != '`' && c != '{' && c != '|' && c != '}';
        if (unreserved || (keepReserved && reserved)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

bool IsWebAddress(std::string_view address) {
    return EqualsNoCase(address.substr(0, 7), "http://") ||
           EqualsNoCase(address.substr(0, 8), "https://");
}

// The extension runs from the last "." on; a path without a dot has none, so it is no archive.
bool IsArchivePath(std::string_view path) {
    size_t dot = path.rfind('.');
    std::string_view extension = dot == std::string_view::npos ? "" : path.substr(dot);
    return EqualsNoCase(extension, ".mht") || EqualsNoCase(extension, ".mhtml");
}

// A <link> names a resource of the page only as its style sheet or its icon; "prev", "next",
// "home", "up" and the like are other pages.
bool IsResourceLink(const CString& html, int tagStart, int tagEnd) {
    int valueStart = 0;
    int valueEnd = 0;
    if (!FindAttributeValue(html, valueStart, valueEnd, "rel", tagStart, tagEnd)) {
        return false;
    }
    std::string rel(html.Mid(valueStart, valueEnd - valueStart).view());
    // rel is lowered to ASCII lower case and split on white space, so rel="Shortcut Icon" yields
    // the words "shortcut" and "icon" and counts as a resource.
    for (char& c : rel) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    for (size_t at = 0; at < rel.size();) {
        size_t end = rel.find_first_of(" \t\r\n\f", at);
        std::string_view word = std::string_view(rel).substr(at, end - at);
        if (word == "stylesheet" || word == "icon") {
            return true;
        }
        // With no white space left, find gives npos, the word runs to the end, and at moves past
        // the end to stop the loop.
        at = end == std::string::npos ? rel.size() : end + 1;
    }
    return false;
}

// One save's state: the files and the folder it made, and the bytes downloaded.
struct SaveRun {
    // target, monitor and limits are held by reference, so the caller's objects must outlive the
    // run.
    const PageSaveTarget& target;
    PageSaveMonitor& monitor;
    const PageSaveLimits& limits;
    std::string base; // for resolving links: the page's address, or its <base href>
    // A local page's resources are copied from the file system, those inside the page's folder
    // only (as the page shows them), an archive's from the archive.
    bool localPage = false;
    std::string pageFolder; // a local page's folder, as a disk path
    // Set only for a local .mht or .mhtml page that reads and parses; fetch looks there before the
    // file system.
    std::optional<platform::html::MhtArchive> archive;
    // Disk paths of every file store or download wrote, removed by removeCreated on cancel.
    std::vector<std::string> createdFiles;
    // Set only when newLocalFile created the folder, so removeCreated leaves a folder that already
    // existed.
    bool madeResourceFolder = false;
    // Bytes stored from every source, measured against limits.maxTotalBytes.
    std::uint64_t downloaded = 0;

    void removeCreated() {
        // The error_code overloads of remove don't throw, so cleanup goes on past a file it can't
        // remove; the folder comes last because remove deletes a directory only once it is empty.
        std::error_code ignored;
        for (const std::string& file : createdFiles) {
            std::filesystem::remove(file, ignored);
        }
        if (madeResourceFolder) {
            std::filesystem::remove(platform::ToDiskPath(target.resourceFolder), ignored);
        }
    }

    // The relative address of a file in the resource folder, as the saved page links it.
    std::string relativeAddress(const CString& local) const {
        // local begins with saveFolder, since resourceFolder is saveFolder, the title and
        // ".files/"; cutting that prefix and encoding all but "/" turns "My Page.files/a b.png"
        // into "./My%20Page.files/a%20b.png".
        CString inside = local.Mid(target.saveFolder.GetLength());
        return "./" + PercentEncode(platform::ToDiskPath(inside), true, false);
    }

    // A new file in the resource folder for the address (the folder made when missing); empty
    // when none can be made.
    CString newLocalFile(const std::string& address) {
        // The folder is made on first need, so a save that copies nothing leaves no empty folder
        // behind.
        std::string folder = platform::ToDiskPath(target.resourceFolder);
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error)) {
            if (!std::filesystem::create_directories(folder, error)) {
                return {};
            }
            madeResourceFolder = true;
        }
        return MakeLocalFileName(target.resourceFolder, address);
    }

    // Writes the bytes into a new file of the resource folder; empty on failure.
    CString store(const std::string& address, std::string_view bytes) {
        // Written as a subtraction so nothing overflows; fetch has checked that downloaded is
        // below maxTotalBytes, so it can't wrap. With a 10 MB budget and 9 MB used, a 2 MB part is
        // refused.
        if (bytes.size() > limits.maxTotalBytes - downloaded) {
            return {};
        }
        CString local = newLocalFile(address);
        if (local.IsEmpty() || !platform::WriteWholeFile(local, bytes).IsOk()) {
            return {};
        }
        // Counted only after a successful write, so a failed write spends none of the budget.
        downloaded += bytes.size();
        createdFiles.push_back(platform::ToDiskPath(local));
        return local;
    }

    // The resource at the address in a new file of the resource folder: from the archive, from
    // the file system for a local page, else downloaded; empty on failure.
    CString fetch(const std::string& resolved, const std::string& address) {
        // Once the budget is spent, every later resource fails and its reference keeps its
        // original value.
        if (downloaded >= limits.maxTotalBytes) {
            return {};
        }
        if (archive) {
            // Looked up by the resolved address first, then by its percent-encoded form, each with
            // base.
            const platform::html::MimePart* part = archive->find(resolved, base);
            if (part == nullptr) {
                part = archive->find(address, base);
            }
            if (part != nullptr) {
                return store(address, part->body);
            }
        }
        // A local page, including one whose archive lacks the part, has no download fallback: the
        // path must pass RealPathInside for pageFolder, be a regular file and be within
        // limits.resource.maxBytes before it is read.
        if (localPage) {
            std::optional<std::string> path =
                platform::RealPathInside(pageFolder, platform::html::LocalPathOfFileUrl(address));
            std::error_code error;
            std::string bytes;
            if (path.has_value() && std::filesystem::is_regular_file(*path, error) &&
                std::filesystem::file_size(*path, error) <= limits.resource.maxBytes &&
                platform::ReadWholeFile(platform::FromDiskPath(*path), bytes).IsOk()) {
                return store(address, bytes);
            }
            return {};
        }
        // Only http and https addresses are downloaded; any other scheme gives an empty result and
        // the reference stays as it was.
        return IsWebAddress(address) ? download(address) : CString();
    }

    // Downloads the address into a new file of the resource folder; empty on failure.
    CString download(const std::string& address) {
        CString local = newLocalFile(address);
        if (local.IsEmpty()) {
            return {};
        }
        // The cap is the smaller of the per-resource limit and what is left of the total: with a 2
        // MB limit and 500 KB left, 500 KB is allowed.
        platform::HttpLimits resourceLimits = limits.resource;
        resourceLimits.maxBytes =
            std::min(resourceLimits.maxBytes, limits.maxTotalBytes - downloaded);
        std::string path = platform::ToDiskPath(local);
        platform::HttpResult result = platform::HttpClient::DownloadToFile(
            address, path, resourceLimits, [this] { return monitor.IsCancelled(); });
        if (!result.ok) {
            return {};
        }
        downloaded += result.bytes;
        createdFiles.push_back(path);
        return local;
    }

    // One pass over the HTML: false when the save was cancelled.
    bool rewrite(CString& html, const Pass& pass) {
        // Parallel lists: the i-th address was saved to the i-th file, so within one pass a
        // resource used twice is fetched once; they are rebuilt for each pass.
        std::vector<std::string> addresses;
        std::vector<CString> files;
        int position = 0;
        while (true) {
            // The fraction of the current text scanned; the length changes as values are replaced.
            monitor.SetProgress(html.IsEmpty() ? 0.0
                                               : static_cast<double>(position) / html.GetLength());
            if (monitor.IsCancelled()) {
                return false;
            }
            int start = FindTagStart(html, pass.tag, position);
            if (start < 0) {
                return true;
            }
            // The next search starts one byte after this tag's "<", before the span that is
            // replaced, so a change in length can't skip a later tag.
            position = start + 1;
            int end = TagEnd(html, start);
            int valueStart = 0;
            int valueEnd = 0;
            if (!FindAttributeValue(html, valueStart, valueEnd, pass.attribute, start, end)) {
                continue;
            }
            // A <link> is copied only as a style sheet or icon; other rel values name other pages.
            if (EqualsNoCase(pass.tag, "link") && !IsResourceLink(html, start, end)) {
                continue;
            }
            // The value is entity-decoded, converted from code page 936 to UTF-8, resolved against
            // base and percent-encoded with reserved characters kept, so a space becomes "%20"
            // while "?", "&" and "%" stay.
            std::string value = DecodeAttribute(html.Mid(valueStart, valueEnd - valueStart).view());
            std::string resolved = platform::html::ResolveUrl(base, platform::Cp936ToUtf8(value));
            std::string address = PercentEncode(resolved, false, true);
            CString local;
            // An address is added only after a miss, so at most one entry matches.
            for (size_t i = 0; i < addresses.size(); ++i) {
                if (addresses[i] == address) {
                    local = files[i];
                }
            }
            if (local.IsEmpty()) {
                local = fetch(resolved, address);
                // A failed fetch keeps the original value; cancellation is checked here because a
                // download stopped by the cancel callback also returns empty.
                if (local.IsEmpty()) {
                    if (monitor.IsCancelled()) {
                        return false;
                    }
                    continue;
                }
                addresses.push_back(address);
                files.push_back(local);
            }
            // The value, with its quotes, becomes the relative address in double quotes.
            bool quoted = valueStart > 0 &&
                          (html.GetAt(valueStart - 1) == '"' || html.GetAt(valueStart - 1) == '\'');
            int from = quoted ? valueStart - 1 : valueStart;
            int to = quoted ? valueEnd + 1 : valueEnd;
            html = html.Left(from) + "\"" + CString(relativeAddress(local)) + "\"" + html.Mid(to);
        }
    }
};

} // namespace

// A lead byte of a double-byte character carries its trail byte unchecked, so a GBK trail byte
// equal to "\" or "|" stays; single unsafe bytes are dropped, not replaced: "a/b:c" gives "abc".
CString SanitizeFileName(const CString& text) {
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text.GetAt(i);
        if (text.IsLeadByteAt(i) && i + 1 < text.GetLength()) {
            out += c;
            out += text.GetAt(++i);
        } else if (std::string_view(kUnsafeNameBytes).find(c) == std::string_view::npos) {
            out += c;
        }
    }
    return out;
}

// For "/home/u/Page.htm", saveFolder is "/home/u/", the title "Page" (the name before its last
// ".") and resourceFolder "/home/u/Page.files/"; a name starting with its only dot, such as
// ".htm", keeps its whole name as the title.
PageSaveTarget MakeSaveTarget(const CString& chosenPath) {
    PageSaveTarget target;
    target.savePath = platform::NormalizeSeparators(chosenPath);
    int slash = target.savePath.ReverseFind('/');
    target.saveFolder = target.savePath.Left(slash + 1);
    CString name = target.savePath.Mid(slash + 1);
    int dot = name.ReverseFind('.');
    CString title = dot > 0 ? name.Left(dot) : name;
    target.resourceFolder = target.saveFolder + title + ".files/";
    return target;
}

// A null document gives false; a document with no root element gives true and empty html. Markup
// is converted to code page 936, the charset DeclareGbkCharset then declares.
bool GetHtmlForSave(const platform::html::Document* document, CString& html) {
    html.Empty();
    if (document == nullptr) {
        return false;
    }
    if (document->documentElement() != nullptr) {
        html = platform::html::HtmlToCp936(document->serialize());
    }
    return true;
}

CString SaveBaseAddress(const CString& address) {
    int slash = address.ReverseFind('/');
    return slash > 0 ? address.Left(slash) : address;
}

// The tag may be passed with or without "<"; a match, ignoring case, counts only when white space
// or the text's end follows the name, so for "table" a "<tablex" is passed over. A negative from
// is read as 0.
int FindTagStart(const CString& html, const CString& tag, int from) {
    CString open = tag.GetLength() > 0 && tag.GetAt(0) == '<' ? tag : "<" + tag;
    std::string_view text = html.view();
    for (size_t at = text.find('<', static_cast<size_t>(std::max(from, 0)));
         at != std::string_view::npos; at = text.find('<', at + 1)) {
        std::string_view candidate = text.substr(at, static_cast<size_t>(open.GetLength()));
        if (!EqualsNoCase(candidate, open.view())) {
            continue;
        }
        size_t after = at + static_cast<size_t>(open.GetLength());
        if (after == text.size() || IsWhiteSpace(text[after])) {
            return static_cast<int>(at);
        }
    }
    return -1;
}

bool FindAttributeValue(const CString& html, int& valueStart, int& valueEnd,
                        const CString& attribute, int tagStart, int tagEnd) {
    // Text is cut at tagEnd, so an unquoted value or a quote search stops at the tag's ">"
    // position.
    std::string_view text = html.view().substr(0, static_cast<size_t>(tagEnd));
    size_t at = static_cast<size_t>(tagStart) + 1;
    // The tag name is skipped up to the first white space.
    while (at < text.size() && !IsWhiteSpace(text[at])) {
        ++at; // the tag name
    }
    // Attribute by attribute: name, then "=" and a value in quotes or up to white space.
    while (at < text.size()) {
        while (at < text.size() && (IsWhiteSpace(text[at]) || text[at] == '/')) {
            ++at;
        }
        size_t nameStart = at;
        while (at < text.size() && !IsWhiteSpace(text[at]) && text[at] != '=' && text[at] != '/') {
            ++at;
        }
        std::string_view name = text.substr(nameStart, at - nameStart);
        size_t look = at;
        while (look < text.size() && IsWhiteSpace(text[look])) {
            ++look;
        }
        size_t start = 0;
        size_t end = 0;
        if (look < text.size() && text[look] == '=') {
            at = look + 1;
            while (at < text.size() && IsWhiteSpace(text[at])) {
                ++at;
            }
            if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
                size_t close = text.find(text[at], at + 1);
                if (close == std::string_view::npos) {
                    // An unclosed quote within the tag ends the search with no value.
                    return false;
                }
                start = at + 1;
                end = close;
                at = close + 1;
            } else {
                start = at;
                while (at < text.size() && !IsWhiteSpace(text[at])) {
                    ++at;
                }
                end = at;
            }
        } else if (name.empty()) {
            // An empty name not followed by "=" means nothing more can be read, which ends the
            // loop.
            return false;
        } else {
            continue; // an attribute without a value
        }
        // valueStart and valueEnd exclude the quotes: for <img alt=x SRC="a.png"> and "src" they
        // span a.png.
        if (EqualsNoCase(name, attribute.view())) {
            valueStart = static_cast<int>(start);
            valueEnd = static_cast<int>(end);
            return true;
        }
    }
    return false;
}

CString MakeLocalFileName(const CString& resourceFolder, const std::string& address) {
    CString folder = resourceFolder;
    if (!folder.IsEmpty() && folder.GetAt(folder.GetLength() - 1) != '/' &&
        folder.GetAt(folder.GetLength() - 1) != '\\') {
        folder += "/";
    }
    std::string path = address.substr(0, address.find_first_of("?#"));
    size_t scheme = path.find("://");
    if (scheme != std::string::npos) {
        size_t pathStart = path.find('/', scheme + 3);
        path = pathStart == std::string::npos ? std::string() : path.substr(pathStart);
    }
    CString name = platform::FromDiskPath(platform::html::PercentDecode(
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1)));
    if (!platform::IsSafeFileName(name) ||
        name.view().find_first_of(kUnsafeNameBytes) != std::string_view::npos) {
        name.Empty();
    }
    // The first "." splits the name, so "a.tar.gz" has stem "a" and extension ".tar.gz", and a
    // taken name leads to "a1.tar.gz".
    int dot = name.Find('.');
    CString stem = dot >= 0 ? name.Left(dot) : name;
    CString extension = dot >= 0 ? name.Mid(dot) : CString();
    std::error_code error;
    for (int k = 0; k < 65535; ++k) {
        CString candidate = folder + stem;
        if (k > 0 || stem.IsEmpty()) {
            candidate += CString(std::to_string(k));
        }
        candidate += extension;
        if (!std::filesystem::exists(platform::ToDiskPath(candidate), error)) {
            return candidate;
        }
    }
    return {};
}

void DeclareGbkCharset(CString& html) {
    bool declared = false;
    for (int start = FindTagStart(html, "meta", 0); start >= 0;
         start = FindTagStart(html, "meta", start + 1)) {
        int end = TagEnd(html, start);
        int valueStart = 0;
        int valueEnd = 0;
        if (FindAttributeValue(html, valueStart, valueEnd, "charset", start, end)) {
            // The length changes, but the next search begins just after this tag's "<", ahead of
            // the change, so later meta tags are still found.
            html = html.Left(valueStart) + "gbk" + html.Mid(valueEnd);
            declared = true;
        } else if (FindAttributeValue(html, valueStart, valueEnd, "content", start, end)) {
            CString content = html.Mid(valueStart, valueEnd - valueStart);
            CString lower = content;
            lower.MakeLower();
            int charset = lower.Find("charset=");
            if (charset >= 0) {
                int from = charset + 8;
                int to = from;
                while (to < content.GetLength() && content.GetAt(to) != ';' &&
                       !IsWhiteSpace(content.GetAt(to))) {
                    ++to;
                }
                // Only the text after "charset=" up to ";" or white space is replaced, so
                // content="text/html; charset=UTF-8" becomes "text/html; charset=gbk".
                html = html.Left(valueStart) + content.Left(from) + "gbk" + content.Mid(to) +
                       html.Mid(valueEnd);
                declared = true;
            }
        }
    }
    if (declared) {
        return;
    }
    int head = FindTagStart(html, "head", 0);
    if (head < 0) {
        CString lower = html;
        lower.MakeLower();
        // FindTagStart needs white space after the name, so a plain "<head>" is found only by this
        // lower-case search.
        head = lower.Find("<head>");
    }
    // Without a head, after the doctype, which stays first.
    int at = head >= 0 ? TagEnd(html, head) + 1 : DoctypeEnd(html);
    html = html.Left(at) + "<meta charset=\"gbk\">" + html.Mid(at);
}

PageSaveResult WritePageWithResources(const PageSnapshot& page, const PageSaveTarget& target,
                                      PageSaveMonitor& monitor, const PageSaveLimits& limits,
                                      PageSaveFailure& failure) {
    CString html = page.html;
    std::string address = page.address.str();
    // The base starts as the page's address converted from code page 936 to UTF-8.
    SaveRun run{target, monitor, limits, platform::Cp936ToUtf8(address), false, {}, std::nullopt,
                {},     false,   0};
    std::string pagePath = platform::html::LocalPathOfFileUrl(run.base);
    // A non-empty local path marks a file page, whose resources are read from the folder that
    // holds it.
    run.localPage = !pagePath.empty();
    run.pageFolder = std::filesystem::path(pagePath).parent_path().string();
    if (run.localPage && IsArchivePath(pagePath)) {
        std::string bytes;
        std::string archiveError;
        if (platform::ReadWholeFile(platform::FromDiskPath(pagePath), bytes).IsOk()) {
            // An archive that fails to read or parse leaves archive empty, and resources are then
            // sought in the file system only.
            run.archive = platform::html::MhtArchive::parse(bytes, archiveError);
        }
        // The archive's page stands at the address it was saved from.
        if (run.archive && run.archive->root() != nullptr &&
            !run.archive->root()->location.empty()) {
            run.base = run.archive->root()->location;
        }
    }
    // Only the first <base> tag is read; its href resolves against the base set so far.
    int base = FindTagStart(html, "base", 0);
    int valueStart = 0;
    int valueEnd = 0;
    if (base >= 0 &&
        FindAttributeValue(html, valueStart, valueEnd, "href", base, TagEnd(html, base))) {
        run.base = platform::html::ResolveUrl(
            run.base, platform::Cp936ToUtf8(
                          DecodeAttribute(html.Mid(valueStart, valueEnd - valueStart).view())));
    }
    std::error_code folderError;
    std::filesystem::create_directories(platform::ToDiskPath(target.saveFolder), folderError);
    // create_directories also returns false for an existing folder, so is_directory decides
    // success.
    if (!std::filesystem::is_directory(platform::ToDiskPath(target.saveFolder))) {
        // A file in the folder's place makes no error of create_directories.
        CString shownFolder = target.saveFolder;
        shownFolder.TrimRight('/');
        // The folder is shown without its trailing "/", with a reason from the error, or from
        // ENOTDIR when none was reported.
        failure = {"无法创建文件夹", shownFolder,
                   platform::SystemReasonText(folderError ? folderError.value() : ENOTDIR)};
        return PageSaveResult::Failed;
    }
    // The passes read values as code page 936, the encoding of the bytes written, and the meta tag
    // declares it.
    DeclareGbkCharset(html);
    for (const Pass& pass : kPasses) {
        monitor.SetBase(pass.base);
        if (pass.scale > 0) {
            monitor.SetScale(pass.scale);
        }
        // A cancel removes every file and the folder made so far; the save path is not written.
        if (!run.rewrite(html, pass)) {
            run.removeCreated();
            return PageSaveResult::Cancelled;
        }
    }
    if (IsWebAddress(address)) {
        CString cut = SaveBaseAddress(page.address);
        // ">" becomes "%3E" so the address can't end the comment early, as "-->" holds ">".
        cut.Replace(CString(">"), CString("%3E"));
        // After the doctype, which must stay first for the page to keep its standards mode.
        const int at = DoctypeEnd(html);
        html = html.Left(at) + "<!-- saved from url=" + cut + " -->\r\n" + html.Mid(at);
    }
    // A last check before writing, so a cancel after the final pass still leaves no page written.
    if (monitor.IsCancelled()) {
        run.removeCreated();
        return PageSaveResult::Cancelled;
    }
    // Any failure is reported with the save path and a reason from the write status.
    platform::IoStatus written = platform::ReplaceFileAtomically(target.savePath, html.view());
    if (!written.IsOk()) {
        failure = {"无法写入文件", target.savePath, platform::FailureReasonText(written)};
        return PageSaveResult::Failed;
    }
    return PageSaveResult::Saved;
}

} // namespace web
