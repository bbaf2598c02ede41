/*
 * Chooses how page bytes reach the HTML parser. DecodePageBytes tries, in order, a byte-order
 * mark, the declared charset, a meta charset found by FindMetaCharset, a label libxml2 knows,
 * strict UTF-8 validity, and finally conversion from code page 936. FindMetaCharset is a small tag
 * scanner: it skips comments and other tags and reads meta attributes through NextAttribute and
 * CharsetFromContent. Labels are compared only after NormalizeLabel trims and lower-cases them, so
 * the label tables hold lower-case text.
 */
#include "platform/html/Charset.h"

#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Decoder.h"
#include "platform/html/HtmlParser.h"

#include <algorithm>
#include <array>
#include <libxml/encoding.h>

namespace platform::html {
namespace {

// Byte-order marks.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Lookups use NormalizeLabel's output, so every entry must stay lower-case and trimmed.
constexpr auto kUtf8Labels =
    std::to_array<std::string_view>({"utf-8", "utf8", "unicode-1-1-utf-8", "x-unicode20utf8"});
// A page whose bytes are ASCII-compatible cannot really be UTF-16, whatever its meta says; it is
// read as UTF-8, as browsers do.
constexpr auto kUtf16Labels = std::to_array<std::string_view>(
    {"utf-16", "utf-16le", "utf-16be", "unicode", "ucs-2", "iso-10646-ucs-2", "unicodefffe"});
// Labels of the Chinese code page; pages labelled GB2312 are written in its superset in practice.
constexpr auto kCp936Labels = std::to_array<std::string_view>(
    {"gbk", "gb2312", "gb_2312", "gb_2312-80", "x-gbk", "cp936", "ms936", "windows-936", "csgb2312",
     "chinese", "iso-ir-58", "csiso58gb231280"});

// Lower-cases ASCII only, 32 being the distance from 'A' to 'a'; bytes above 127, such as code
// page 936 lead bytes, pass through unchanged.
char ToLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Only the text side is folded, so prefix must already be lower-case; e.g. "CHARSET=gbk" at 0
// matches "charset".
bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (ToLower(text[at + i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// E.g. " GBK\t" becomes "gbk".
std::string NormalizeLabel(std::string_view label) {
    size_t first = 0;
    while (first < label.size() && IsSpace(label[first])) {
        ++first;
    }
    size_t last = label.size();
    while (last > first && IsSpace(label[last - 1])) {
        --last;
    }
    std::string normal;
    for (size_t i = first; i < last; ++i) {
        normal += ToLower(label[i]);
    }
    return normal;
}

template <size_t N>
bool IsOneOf(std::string_view label, const std::array<std::string_view, N>& labels) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// Asks libxml2 whether it has a converter for the label and closes the handler it opened; a yes
// lets the bytes go to the parser unconverted.
bool ParserKnows(const std::string& label) {
    EnsureLibxmlInitialised();
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(label.c_str());
    if (handler == nullptr) {
        return false;
    }
    xmlCharEncCloseFunc(handler);
    return true;
}

// Pairs bytes in the given order; an odd trailing byte is dropped. E.g. bytes 0x41 0x00 give
// U+0041 little-endian and U+4100 big-endian.
std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto first = static_cast<unsigned char>(bytes[i]);
        auto second = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    return units;
}

// One attribute of a tag being scanned: name and value, lower-case name.
struct ScannedAttribute {
    std::string name;
    std::string value;
};

// Reads the next attribute of a tag from position at; false at the tag's end.
bool NextAttribute(std::string_view text, size_t& at, ScannedAttribute& attribute) {
    // Whitespace and slashes are skipped, so the '/' of a self-closing tag is never read as a
    // name.
    while (at < text.size() && (IsSpace(text[at]) || text[at] == '/')) {
        ++at;
    }
    if (at >= text.size() || text[at] == '>') {
        return false;
    }
    // Reset so that a name-only attribute does not keep the previous attribute's value.
    attribute = {};
    while (at < text.size() && !IsSpace(text[at]) && text[at] != '=' && text[at] != '>' &&
           text[at] != '/') {
        attribute.name += ToLower(text[at++]);
    }
    while (at < text.size() && IsSpace(text[at])) {
        ++at;
    }
    // An attribute without '=', e.g. "async", returns with an empty value.
    if (at >= text.size() || text[at] != '=') {
        return true;
    }
    ++at;
    while (at < text.size() && IsSpace(text[at])) {
        ++at;
    }
    // A quoted value runs to the same quote and may hold spaces and '>'; an unclosed quote takes
    // the rest of the text. An unquoted value stops at whitespace or '>'.
    if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
        char quote = text[at++];
        size_t close = text.find(quote, at);
        size_t end = close == std::string_view::npos ? text.size() : close;
        attribute.value = std::string(text.substr(at, end - at));
        at = close == std::string_view::npos ? text.size() : close + 1;
    } else {
        while (at < text.size() && !IsSpace(text[at]) && text[at] != '>') {
            attribute.value += text[at++];
        }
    }
    return true;
}

// The charset named in a content attribute such as "text/html; charset=gbk".
std::string CharsetFromContent(std::string_view content) {
    // A "charset" not followed, after optional spaces, by '=' is passed over and the search goes
    // on. E.g. "text/html; charset = 'gbk'" skips the spaces and the opening quote, stops at the
    // closing quote and yields gbk.
    for (size_t at = 0; at < content.size(); ++at) {
        if (!StartsWithNoCase(content, at, "charset")) {
            continue;
        }
        size_t p = at + 7;
        while (p < content.size() && IsSpace(content[p])) {
            ++p;
        }
        if (p >= content.size() || content[p] != '=') {
            continue;
        }
        ++p;
        while (p < content.size() &&
               (IsSpace(content[p]) || content[p] == '"' || content[p] == '\'')) {
            ++p;
        }
        size_t end = p;
        while (end < content.size() && !IsSpace(content[end]) && content[end] != ';' &&
               content[end] != '"' && content[end] != '\'') {
            ++end;
        }
        return std::string(content.substr(p, end - p));
    }
    return {};
}

} // namespace

std::string FindMetaCharset(std::string_view bytes) {
    std::string_view text = bytes.substr(0, std::min(bytes.size(), kMetaScanLimit));
    size_t at = 0;
    while (at < text.size()) {
        // Comments are skipped whole so a commented-out meta is not read; an unclosed comment ends
        // the scan.
        if (text.compare(at, 4, "<!--") == 0) {
            size_t close = text.find("-->", at + 4);
            if (close == std::string_view::npos) {
                break;
            }
            at = close + 3;
        } else if (StartsWithNoCase(text, at, "<meta") && at + 5 < text.size() &&
                   (IsSpace(text[at + 5]) || text[at + 5] == '/')) {
            // Reached only when the tag is followed by whitespace or '/', so "<metadata" falls to
            // the next branch as an ordinary tag.
            at += 5;
            ScannedAttribute attribute;
            std::string content;
            bool httpEquiv = false;
            while (NextAttribute(text, at, attribute)) {
                // A non-empty charset attribute wins at once. Content counts only when the same
                // tag has an http-equiv attribute, whatever its value, and is read after all
                // attributes.
                if (attribute.name == "charset" && !attribute.value.empty()) {
                    return attribute.value;
                }
                if (attribute.name == "content") {
                    content = attribute.value;
                } else if (attribute.name == "http-equiv") {
                    httpEquiv = true;
                }
            }
            std::string charset = httpEquiv ? CharsetFromContent(content) : std::string();
            if (!charset.empty()) {
                return charset;
            }
        } else if (text[at] == '<' && at + 1 < text.size() &&
                   (IsAsciiLetter(text[at + 1]) || text[at + 1] == '/')) {
            // Other tags are skipped to the next '>'; an unclosed tag ends the scan.
            size_t close = text.find('>', at);
            if (close == std::string_view::npos) {
                break;
            }
            at = close + 1;
        } else {
            // Any other byte, including a '<' not followed by a letter or '/', is stepped over one
            // at a time.
            ++at;
        }
    }
    return {};
}

PageBytes DecodePageBytes(std::string_view bytes, std::string_view declaredCharset) {
    // A byte-order mark overrides any declared or meta charset, and the mark is dropped from the
    // output.
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        return {std::string(bytes.substr(kUtf8Bom.size())), "UTF-8"};
    }
    if (bytes.substr(0, 2) == kUtf16LeBom || bytes.substr(0, 2) == kUtf16BeBom) {
        bool bigEndian = bytes.substr(0, 2) == kUtf16BeBom;
        return {Utf16ToUtf8(Utf16Units(bytes.substr(2), bigEndian)), "UTF-8"};
    }
    // The meta scan runs only when no charset was declared.
    std::string label = NormalizeLabel(declaredCharset);
    if (label.empty()) {
        label = NormalizeLabel(FindMetaCharset(bytes));
    }
    // Bytes labelled UTF-16 but carrying no mark pass through unchanged as UTF-8, without a
    // validity check.
    if (IsOneOf(label, kUtf8Labels) || IsOneOf(label, kUtf16Labels)) {
        return {std::string(bytes), "UTF-8"};
    }
    // Any label libxml2 knows, except the code page 936 family, is left for the parser to convert.
    // Code page 936 labels are always converted here.
    if (!label.empty() && !IsOneOf(label, kCp936Labels) && ParserKnows(label)) {
        return {std::string(bytes), label};
    }
    // Without a usable label, text that is valid UTF-8 is UTF-8: code page 936 bytes beyond ASCII
    // almost never form valid UTF-8 sequences, while reading UTF-8 as code page 936 garbles it.
    if (!IsOneOf(label, kCp936Labels) && IsStrictUtf8(bytes)) {
        return {std::string(bytes), "UTF-8"};
    }
    // Reached for a code page 936 label, or with no usable label when the bytes are not strict
    // UTF-8.
    return {Cp936ToUtf8(bytes), "UTF-8"};
}

} // namespace platform::html
