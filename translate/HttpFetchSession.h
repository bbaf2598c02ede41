#pragma once

#include "platform/base/net/HttpClient.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace translate {

// An http or https address taken apart.
struct UrlParts {
    std::string scheme; // "http" or "https", lower-case
    std::string host;   // a name, an IPv4 address or a bracketed IPv6 address
    std::string port;   // decimal digits; empty for the scheme's default
    std::string object; // the path without its leading '/', then '?' and the query; never the
                        // fragment
};

// One HTTP request of the add-on, made for one call and gone after it; nothing is kept between
// calls, so calls on several threads run at once. The request is a POST with an empty body in
// HTTP/1.0, with the agent "Wexhalmond" and no headers beyond Host, User-Agent and
// "Content-Length: 0"; its limits are those of a short text unless the session is given others.
class CHttpFetchSession {
public:
    // Result codes of FetchUrl besides an HTTP status other than 200.
    static constexpr long kFetched = 1;        // status 200: the reply is the body
    static constexpr long kNoRequest = -20;    // the address was refused or nothing was sent
    static constexpr long kNoStatusLine = -21; // the answer held no readable status line
    // A failed transfer gives this plus libcurl's code, which keeps it clear of 1, the negative
    // codes and every HTTP status.
    static constexpr long kTransferErrors = 12000;
    // A failed transfer's message is cut to this many characters (of code page 936).
    static constexpr std::size_t kMaxMessageLength = 1022;

    explicit CHttpFetchSession(platform::HttpLimits limits = platform::kShortTextLimits);

    // A text that messages never show (the service's key): it is masked wherever it appears.
    void HideInMessages(std::string secret) { m_secret = std::move(secret); }

    // Takes an http or https address (the scheme in any case) apart; none for any other scheme,
    // an address without a host, a user name or password before the host, or a malformed port.
    static std::optional<UrlParts> SplitUrl(std::string_view address);

    // Sends the request to the address. Status 200 sets reply to the body (all its bytes) and
    // gives kFetched; another status is given as it is and leaves reply as it was, as do
    // kNoRequest and kNoStatusLine. A failed transfer (no connection, time-out, a reply over the
    // limit, a refused redirect) sets reply to a message of the failure and the host, never the
    // rest of the address ("<host>: " and TransferReasonText: Chinese, the technical text in
    // brackets), and gives kTransferErrors plus libcurl's code.
    long FetchUrl(std::string_view address, std::string& reply) const;

private:
    std::string TransferMessage(const UrlParts& parts, const platform::HttpResult& result) const;

    platform::HttpLimits m_limits;
    std::string m_secret;
};

} // namespace translate
