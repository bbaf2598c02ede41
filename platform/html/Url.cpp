/*
 * Resolves links against a page's address, percent-decodes text, and converts between file paths
 * and "file:" addresses. ResolveUrl splits the base into scheme, authority and path, then picks a
 * case by how the relative address starts: network path, empty, absolute path, query only or
 * relative path. Paths it builds pass through RemoveDotSegments. LocalPathOfFileUrl relies on
 * PercentDecode, and FileUrl escapes every byte outside letters, digits, "-._~" and '/'.
 */
#include "platform/html/Url.h"

#include "platform/base/files/Path.h"
#include "platform/base/text/Locale.h"
#include "platform/base/text/String.h"

#include <vector>

namespace platform::html {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool StartsWithNoCase(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) {
        return false;
    }
    for (size_t i = 0; i < start.size(); ++i) {
        // Only text is lowered, so start must already be lowercase.
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
        if (c != start[i]) {
            return false;
        }
    }
    return true;
}

// Removes "." and ".." segments from a path that starts with '/'.
std::string RemoveDotSegments(std::string_view path) {
    // The query is set aside so that dots and slashes inside it are not treated as path segments.
    size_t queryAt = path.find('?');
    std::string_view query = queryAt == std::string_view::npos ? "" : path.substr(queryAt);
    path = path.substr(0, queryAt);
    std::vector<std::string_view> segments;
    size_t at = 0;
    // The <= lets the empty segment after a trailing '/' be processed. "/a/b" splits into "", "a",
    // "b"; the first, empty segment stands for the leading '/'.
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        size_t end = slash == std::string_view::npos ? path.size() : slash;
        std::string_view segment = path.substr(at, end - at);
        bool last = slash == std::string_view::npos;
        if (segment == "..") {
            // The leading empty segment is never popped, so ".." cannot climb above the root:
            // "/.." ends as "/".
            if (segments.size() > 1) {
                segments.pop_back();
            }
            // A final ".." or "." still names a directory, so an empty last segment keeps the
            // trailing '/'. For example, "/a/b/.." gives ["", "a", ""], which joins to "/a/".
            if (last) {
                segments.emplace_back();
            }
        } else if (segment == ".") {
            if (last) {
                segments.emplace_back();
            }
        } else {
            segments.push_back(segment);
        }
        if (last) {
            break;
        }
        at = slash + 1;
    }
    std::string result;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) {
            result += '/';
        }
        result += segments[i];
    }
    // A path that reduces to nothing, such as "", still comes back as "/".
    if (result.empty() || result[0] != '/') {
        result.insert(result.begin(), '/');
    }
    return result + std::string(query);
}

} // namespace

std::string ResolveUrl(std::string_view base, std::string_view relative) {
    relative = relative.substr(0, relative.find('#'));
    // A relative address that IsAddress accepts is returned as it is, without its fragment.
    if (IsAddress(CString(relative))) {
        return std::string(relative);
    }
    base = base.substr(0, base.find('#'));
    size_t colon = base.find(':');
    // The scheme keeps its colon; a base that IsAddress rejects has no scheme.
    std::string_view scheme =
        IsAddress(CString(base)) ? base.substr(0, colon + 1) : std::string_view();
    std::string_view rest = base.substr(scheme.size());
    std::string_view authority;
    if (rest.starts_with("//")) {
        // The authority runs from the "//" to the first '/' or '?' after it.
        size_t end = rest.find_first_of("/?", 2);
        authority = rest.substr(0, end == std::string_view::npos ? rest.size() : end);
        rest = rest.substr(authority.size());
    }
    std::string_view path = rest.substr(0, rest.find('?'));
    std::string prefix = std::string(scheme) + std::string(authority);
    // A network-path reference keeps only the base's scheme.
    if (relative.starts_with("//")) {
        return std::string(scheme) + std::string(relative);
    }
    if (relative.empty()) {
        return std::string(base);
    }
    if (relative.starts_with("/")) {
        return prefix + RemoveDotSegments(relative);
    }
    if (relative.starts_with("?")) {
        // A query-only reference keeps the base's path and replaces its query.
        return prefix + std::string(path) + std::string(relative);
    }
    size_t lastSlash = path.rfind('/');
    std::string directory =
        lastSlash == std::string_view::npos ? "/" : std::string(path.substr(0, lastSlash + 1));
    return prefix + RemoveDotSegments(directory + std::string(relative));
}

std::string PercentDecode(std::string_view text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs two hex digits after the '%'. "%4a" becomes the byte 4 * 16 + 10 = 74,
        // while "%4" or "%zz" is copied as written.
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
            HexDigitValue(text[i + 2]) >= 0) {
            decoded +=
                static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            // Skips the two digits just consumed.
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::string FileUrl(std::string_view utf8Path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (char c : utf8Path) {
        if (IsAsciiLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~' ||
            c == '/') {
            url += c;
        } else {
            // Unsigned, so the shift yields the high nibble 0 to 15. A space (0x20) becomes "%20".
            auto byte = static_cast<unsigned char>(c);
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0x0F];
        }
    }
    return url;
}

std::string LocalPathOfFileUrl(std::string_view address) {
    // The scheme is matched without regard to case, so "FILE:" is accepted.
    if (!StartsWithNoCase(address, "file:")) {
        return {};
    }
    std::string_view path = address.substr(5);
    // An authority of "localhost" or none is dropped; "file:/a" keeps "/a" as it is.
    if (path.substr(0, 2) == "//") {
        path.remove_prefix(2);
        if (StartsWithNoCase(path, "localhost")) {
            path.remove_prefix(9);
        }
    }
    path = path.substr(0, path.find_first_of("?#"));
    return path.empty() || path[0] != '/' ? std::string() : PercentDecode(path);
}

} // namespace platform::html
