/*
 * Sends one add-on request to an http or https address and folds the outcome into one long code
 * plus reply text. SplitUrl checks the address and takes it apart; RequestUrl rebuilds the request
 * address from those parts, and HttpClient sends it as a bodiless POST. On a failed transfer,
 * TransferMessage builds the reply from the host and the failure reason, masks the session's
 * secret in it and cuts it to a length in code page 936 characters. A session holds only its
 * limits and that secret, and the secret must be set before FetchUrl for masking to apply.
 */
#include "translate/HttpFetchSession.h"

#include "platform/base/net/TransferReason.h"

#include <algorithm>
#include <cctype>

namespace translate {
namespace {

constexpr char kAgent[] = "Wexhalmond";
constexpr int kStatusOk = 200;
constexpr unsigned long kLastPort = 65535;
constexpr char kMask[] = "***";

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// ASCII only, whatever the locale of the program that loaded the library.
bool IsLetterOrDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsHostName(std::string_view host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return IsLetterOrDigit(c) || c == '-' || c == '.' || c == '_';
    });
}

// "[...]" around the hexadecimal groups, colons and dots of an IPv6 address.
bool IsBracketedAddress(std::string_view host) {
    // At least one character must lie between the brackets, so "[::1]" passes and "[]" fails.
    // isxdigit accepts both cases of a to f.
    return host.size() > 2 && host.front() == '[' && host.back() == ']' &&
           std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
           });
}

bool IsPort(std::string_view port) {
    // The length is capped at five digits before stoul, so the conversion sees only digits and
    // cannot overflow. "0" and "65536" then fail the range check.
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        })) {
        return false;
    }
    const unsigned long number = std::stoul(std::string(port));
    return number >= 1 && number <= kLastPort;
}

// Host and port of an authority without user information; false when either is malformed.
bool SplitAuthority(std::string_view authority, UrlParts& parts) {
    size_t hostEnd = 0;
    // A bracketed host ends after its ']', so the colons of an IPv6 address are not taken for the
    // port separator. Without a ']' the whole authority is the host, and IsBracketedAddress
    // refuses it.
    if (!authority.empty() && authority.front() == '[') {
        hostEnd = authority.find(']');
        hostEnd = hostEnd == std::string_view::npos ? authority.size() : hostEnd + 1;
    } else {
        // With no colon, find gives npos, and min turns that into the authority's end.
        hostEnd = std::min(authority.find(':'), authority.size());
    }
    parts.host = authority.substr(0, hostEnd);
    if (!IsHostName(parts.host) && !IsBracketedAddress(parts.host)) {
        return false;
    }
    std::string_view rest = authority.substr(hostEnd);
    if (rest.empty()) {
        return true;
    }
    // "host:" names no port: the scheme's default applies.
    if (rest.front() != ':' || (rest.size() > 1 && !IsPort(rest.substr(1)))) {
        return false;
    }
    // "example.com:8080" gives port "8080", while "example.com:" leaves the port empty.
    parts.port = rest.substr(1);
    return true;
}

std::string RequestUrl(const UrlParts& parts) {
    // The address sent is rebuilt from the checked parts, so what SplitUrl dropped, such as the
    // fragment, never reaches the server. The host keeps its case.
    std::string url = parts.scheme + "://" + parts.host;
    if (!parts.port.empty()) {
        url += ":" + parts.port;
    }
    return url + "/" + parts.object;
}

// The first count characters of text in code page 936, where a lead byte (0x81 to 0xFE) and
// the byte after it are one character.
std::string CutToCharacters(std::string text, size_t count) {
    size_t end = 0;
    for (size_t characters = 0; end < text.size() && characters < count; ++characters) {
        const auto byte = static_cast<unsigned char>(text[end]);
        // A lead byte in the last position counts as one byte, so the cut never splits past the
        // end. For example, "a", 0xB0, 0xA1, "b" with count 2 keeps three bytes.
        end += byte >= 0x81 && byte <= 0xFE && end + 1 < text.size() ? 2 : 1;
    }
    text.resize(end);
    return text;
}

platform::HttpRequest AddOnRequest() {
    platform::HttpRequest request;
    request.verb = platform::HttpVerb::Post;
    request.version = platform::HttpVersion::Http10;
    request.agent = kAgent;
    request.omittedHeaders = {"Accept", "Accept-Encoding", "Content-Type"};
    return request;
}

} // namespace

CHttpFetchSession::CHttpFetchSession(platform::HttpLimits limits) : m_limits(limits) {}

std::optional<UrlParts> CHttpFetchSession::SplitUrl(std::string_view address) {
    const size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string_view::npos) {
        return std::nullopt;
    }
    UrlParts parts;
    parts.scheme = Lower(address.substr(0, schemeEnd));
    if (parts.scheme != "http" && parts.scheme != "https") {
        return std::nullopt;
    }
    std::string_view rest = address.substr(schemeEnd + 3);
    rest = rest.substr(0, rest.find('#'));
    const size_t authorityEnd = std::min(rest.find_first_of("/?"), rest.size());
    const std::string_view authority = rest.substr(0, authorityEnd);
    // Any '@' means user information before the host, and the address is refused.
    if (authority.find('@') != std::string_view::npos || !SplitAuthority(authority, parts)) {
        return std::nullopt;
    }
    std::string_view object = rest.substr(authorityEnd);
    if (!object.empty() && object.front() == '/') {
        object.remove_prefix(1);
    }
    parts.object = object;
    return parts;
}

long CHttpFetchSession::FetchUrl(std::string_view address, std::string& reply) const {
    const std::optional<UrlParts> parts = SplitUrl(address);
    if (!parts) {
        return kNoRequest;
    }
    std::string body;
    const platform::HttpResult result =
        platform::HttpClient::Send(RequestUrl(*parts), AddOnRequest(), body, m_limits);
    // This is checked before the transfer error, so an answer without a readable status line gives
    // kNoStatusLine even if the transfer also failed.
    if (result.noStatusLine) {
        return kNoStatusLine;
    }
    if (result.transferError != 0) {
        reply = TransferMessage(*parts, result);
        return kTransferErrors + result.transferError;
    }
    // Status 0 with no transfer error means no request was answered.
    if (result.status == 0) {
        return kNoRequest;
    }
    if (result.status == kStatusOk) {
        reply = std::move(body);
        return kFetched;
    }
    // Any other status is returned as is, and reply keeps its earlier contents.
    return result.status;
}

std::string CHttpFetchSession::TransferMessage(const UrlParts& parts,
                                               const platform::HttpResult& result) const {
    std::string message = parts.host + ": " + platform::TransferReasonText(result).str();
    if (!m_secret.empty()) {
        for (size_t found = message.find(m_secret); found != std::string::npos;
             found = message.find(m_secret, found + std::size(kMask) - 1)) {
            message.replace(found, m_secret.size(), kMask);
        }
    }
    // The cut comes after masking, so a secret never survives in part by being cut in the middle.
    return CutToCharacters(message, kMaxMessageLength);
}

} // namespace translate
