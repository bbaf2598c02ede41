/*
 * Reads a MIME web archive into a flat list of leaf parts and finds parts in it. parse splits the
 * top-level headers and refuses an archive with no header field or a multipart type without a
 * boundary. ParseEntity then walks the whole entity again, descending into multipart bodies up to
 * kMaxNesting levels and storing every other part with its type, charset, location, content id and
 * body decoded from its transfer encoding. root and find search the parts in the order they were
 * stored; the line-break and decoding helpers at the end work on any byte string.
 */
#include "platform/html/MhtArchive.h"

#include "platform/base/text/Locale.h"
#include "platform/html/Url.h"

#include <utility>

namespace platform::html {
namespace {

// Multipart parts nested deeper than this are not opened.
constexpr int kMaxNesting = 8;

// Lower-cases ASCII only; other bytes, including UTF-8 ones, pass as they are.
char ToLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::string Lower(std::string_view text) {
    std::string lower;
    for (char c : text) {
        lower += ToLower(c);
    }
    return lower;
}

// Strips spaces and tabs at both ends, and CRs at the end as well.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

struct Headers {
    std::vector<std::pair<std::string, std::string>> fields; // lower-case name, value

    // Gives the first field with that name, or an empty string when there is none, so absent and
    // empty fields look alike; name must already be lower-case.
    std::string get(std::string_view name) const {
        for (const auto& [fieldName, value] : fields) {
            if (fieldName == name) {
                return value;
            }
        }
        return {};
    }
};

// Splits an entity into its header fields (continuation lines unfolded) and its body, which
// starts after the first empty line. False when the entity has no header field.
bool SplitHeaders(std::string_view entity, Headers& headers, std::string_view& body) {
    // Lines end at LF with any CR before it dropped. With no empty line the headers run to the end
    // and body stays empty.
    body = {};
    size_t at = 0;
    while (at < entity.size()) {
        size_t newline = entity.find('\n', at);
        size_t lineEnd = newline == std::string_view::npos ? entity.size() : newline;
        std::string_view line = entity.substr(at, lineEnd - at);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        at = newline == std::string_view::npos ? entity.size() : newline + 1;
        if (line.empty()) {
            body = entity.substr(at);
            break;
        }
        // A line starting with a space or tab continues the previous field, joined by one space:
        // "Content-Type: a;" then " b=c" gives "a; b=c". Before any field it is read as an
        // ordinary line.
        if ((line.front() == ' ' || line.front() == '\t') && !headers.fields.empty()) {
            headers.fields.back().second += " " + std::string(Trim(line));
            continue;
        }
        size_t colon = line.find(':');
        // Lines with no name before a colon are skipped.
        if (colon == std::string_view::npos || colon == 0) {
            continue;
        }
        headers.fields.emplace_back(Lower(Trim(line.substr(0, colon))),
                                    std::string(Trim(line.substr(colon + 1))));
    }
    return !headers.fields.empty();
}

struct ContentType {
    // Kept when the header is missing or its type is empty.
    std::string type = "text/plain";
    std::vector<std::pair<std::string, std::string>> parameters; // lower-case name, value

    std::string parameter(std::string_view name) const {
        for (const auto& [parameterName, value] : parameters) {
            if (parameterName == name) {
                return value;
            }
        }
        return {};
    }
};

ContentType ParseContentType(std::string_view value) {
    ContentType contentType;
    // Splits at ';' outside double quotes, keeping the quote characters until values are unquoted
    // below; for multipart/related; boundary="a;b" the type is "multipart/related" and boundary is
    // "a;b".
    std::vector<std::string> pieces(1);
    bool quoted = false;
    for (char c : value) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            pieces.emplace_back();
            continue;
        }
        pieces.back() += c;
    }
    std::string type = Lower(Trim(pieces[0]));
    if (!type.empty()) {
        contentType.type = type;
    }
    for (size_t i = 1; i < pieces.size(); ++i) {
        std::string_view piece = pieces[i];
        // Parameters without '=' are dropped; names are lower-cased and a value wrapped in double
        // quotes loses them.
        size_t equals = piece.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        std::string_view parameterValue = Trim(piece.substr(equals + 1));
        if (parameterValue.size() >= 2 && parameterValue.front() == '"' &&
            parameterValue.back() == '"') {
            parameterValue = parameterValue.substr(1, parameterValue.size() - 2);
        }
        contentType.parameters.emplace_back(Lower(Trim(piece.substr(0, equals))),
                                            std::string(parameterValue));
    }
    return contentType;
}

// Content ids are written as "<id>"; the brackets are removed so ids from Content-ID, the start
// parameter and cid: addresses compare equal.
std::string WithoutAngleBrackets(std::string_view id) {
    id = Trim(id);
    if (id.size() >= 2 && id.front() == '<' && id.back() == '>') {
        id = id.substr(1, id.size() - 2);
    }
    return std::string(id);
}

// The bodies of a multipart entity: the text between delimiter lines "--boundary", up to the
// closing "--boundary--".
std::vector<std::string_view> SplitMultipart(std::string_view body, const std::string& boundary) {
    std::string delimiter = "--" + boundary;
    std::vector<std::string_view> parts;
    size_t partStart = std::string_view::npos;
    size_t at = 0;
    while (at <= body.size()) {
        size_t found = body.find(delimiter, at);
        if (found == std::string_view::npos) {
            break;
        }
        // A delimiter counts only at the start of the body or right after an LF; elsewhere the
        // search moves one byte on.
        if (found != 0 && body[found - 1] != '\n') {
            at = found + 1;
            continue;
        }
        if (partStart != std::string_view::npos) {
            // A part ends before the LF or CRLF that precedes the next delimiter.
            size_t partEnd = found;
            if (partEnd > partStart && body[partEnd - 1] == '\n') {
                --partEnd;
            }
            if (partEnd > partStart && body[partEnd - 1] == '\r') {
                --partEnd;
            }
            parts.push_back(body.substr(partStart, partEnd - partStart));
        }
        // A "--" right after the delimiter closes the multipart; otherwise the rest of the
        // delimiter line is skipped and the next part starts on the following line. For
        // "--b\r\nX\r\n--b--" the one part is "X".
        size_t after = found + delimiter.size();
        if (body.substr(after, 2) == "--") {
            return parts;
        }
        size_t newline = body.find('\n', after);
        if (newline == std::string_view::npos) {
            return parts;
        }
        partStart = newline + 1;
        at = partStart;
    }
    if (partStart != std::string_view::npos && partStart < body.size()) {
        parts.push_back(body.substr(partStart)); // an archive cut short: keep its last part
    }
    return parts;
}

std::string DecodeBody(std::string_view body, const std::string& transferEncoding) {
    // The name is matched case-insensitively; any other transfer encoding, or none, leaves the
    // body as it is.
    std::string encoding = Lower(Trim(transferEncoding));
    if (encoding == "quoted-printable") {
        return DecodeQuotedPrintable(body);
    }
    if (encoding == "base64") {
        return DecodeBase64(body);
    }
    return std::string(body);
}

// Leaf parts are appended in document order. A multipart entity adds only its inner parts, and
// adds nothing without a boundary or at depth kMaxNesting; the top is depth 0, so multiparts at
// depths 0 to 7 are opened.
void ParseEntity(std::string_view entity, int depth, std::vector<MimePart>& parts) {
    Headers headers;
    std::string_view body;
    SplitHeaders(entity, headers, body);
    ContentType contentType = ParseContentType(headers.get("content-type"));
    if (contentType.type.starts_with("multipart/")) {
        std::string boundary = contentType.parameter("boundary");
        if (!boundary.empty() && depth < kMaxNesting) {
            for (std::string_view part : SplitMultipart(body, boundary)) {
                ParseEntity(part, depth + 1, parts);
            }
        }
        return;
    }
    parts.push_back({contentType.type, contentType.parameter("charset"),
                     headers.get("content-location"),
                     WithoutAngleBrackets(headers.get("content-id")),
                     DecodeBody(body, headers.get("content-transfer-encoding"))});
}

} // namespace

std::optional<MhtArchive> MhtArchive::parse(std::string_view bytes, std::string& error) {
    // The top headers are read here only to check them and to take the start parameter;
    // ParseEntity reads the same bytes again from the beginning. Each failure sets error and gives
    // no archive.
    Headers headers;
    std::string_view body;
    if (!SplitHeaders(bytes, headers, body)) {
        error = "不是MIME网页档案：没有头字段";
        return std::nullopt;
    }
    ContentType contentType = ParseContentType(headers.get("content-type"));
    if (contentType.type.starts_with("multipart/") && contentType.parameter("boundary").empty()) {
        error = "网页档案缺少各部分的分界行";
        return std::nullopt;
    }
    MhtArchive archive;
    archive.startId_ = WithoutAngleBrackets(contentType.parameter("start"));
    ParseEntity(bytes, 0, archive.parts_);
    if (archive.parts_.empty()) {
        error = "网页档案中没有任何内容";
        return std::nullopt;
    }
    return archive;
}

const MimePart* MhtArchive::root() const {
    // Chooses the part whose content id matches start, else the first text/html part, else the
    // first part; null only when there are no parts.
    if (!startId_.empty()) {
        for (const MimePart& part : parts_) {
            if (part.contentId == startId_) {
                return &part;
            }
        }
    }
    for (const MimePart& part : parts_) {
        if (part.contentType == "text/html") {
            return &part;
        }
    }
    return parts_.empty() ? nullptr : &parts_.front();
}

const MimePart* MhtArchive::find(std::string_view address, std::string_view base) const {
    // A "cid:" prefix in any case is looked up by content id after percent-decoding, so
    // "cid:a%40b" finds content id "a@b"; no match gives null.
    if (Lower(address.substr(0, 4)) == "cid:") {
        std::string id = PercentDecode(address.substr(4));
        for (const MimePart& part : parts_) {
            if (part.contentId == id) {
                return &part;
            }
        }
        return nullptr;
    }
    std::string wanted = ResolveUrl(base, address);
    // The address and each part's location are resolved against base and parts without a location
    // are skipped. An exact match anywhere wins; only then is a case-insensitive match tried, so
    // it cannot shadow a later exact one.
    for (bool ignoreCase : {false, true}) {
        for (const MimePart& part : parts_) {
            if (part.location.empty()) {
                continue;
            }
            std::string location = ResolveUrl(base, part.location);
            if (location == wanted || (ignoreCase && Lower(location) == Lower(wanted))) {
                return &part;
            }
        }
    }
    return nullptr;
}

bool HasBareLineFeeds(std::string_view bytes) {
    // Decided by the first LF alone: true if it starts the bytes or has no CR before it.
    const size_t feed = bytes.find('\n');
    return feed != std::string_view::npos && (feed == 0 || bytes[feed - 1] != '\r');
}

std::string WithCrLfLineBreaks(std::string_view bytes) {
    std::string lines;
    // Reserves room for one added CR per 32 bytes; more just grows the string.
    lines.reserve(bytes.size() + bytes.size() / 32);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Adds a CR only before an LF lacking one: "a\nb\r\n" becomes "a\r\nb\r\n".
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
            lines += '\r';
        }
        lines += bytes[i];
    }
    return lines;
}

std::string DecodeQuotedPrintable(std::string_view text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            decoded += text[i];
            continue;
        }
        // "=" before a line break is a soft break and is removed with the break; "=3D" gives '='.
        // An "=" followed by neither is kept as it is.
        if (text.substr(i + 1, 2) == "\r\n") {
            i += 2;
        } else if (text.substr(i + 1, 1) == "\n") {
            i += 1;
        } else if (i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
                   HexDigitValue(text[i + 2]) >= 0) {
            decoded +=
                static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            decoded += '=';
        }
    }
    return decoded;
}

std::string DecodeBase64(std::string_view text) {
    std::string decoded;
    // Characters outside the alphabet, such as line breaks, are skipped and the first '=' ends
    // decoding. Each character adds six bits and a byte is taken whenever eight are waiting; older
    // bits stay above but the 0xFF mask ignores them. "TWE=" gives 77 ('M') after T and W, then 97
    // ('a') after E.
    unsigned bits = 0;
    int bitCount = 0;
    for (char c : text) {
        int value = -1;
        if (c >= 'A' && c <= 'Z') {
            value = c - 'A';
        } else if (c >= 'a' && c <= 'z') {
            value = c - 'a' + 26;
        } else if (c >= '0' && c <= '9') {
            value = c - '0' + 52;
        } else if (c == '+') {
            value = 62;
        } else if (c == '/') {
            value = 63;
        } else if (c == '=') {
            break;
        }
        if (value < 0) {
            continue;
        }
        bits = (bits << 6) | static_cast<unsigned>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            decoded += static_cast<char>((bits >> bitCount) & 0xFF);
        }
    }
    return decoded;
}

} // namespace platform::html
