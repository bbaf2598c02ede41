#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// HTTP and HTTPS requests on libcurl: only those two schemes, also after redirects (at most
// kMaxRedirects), with TLS verification on, time and size limits given per request and a cancel
// callback. A status of 400 or more is a failure. Any thread may run requests; HttpGlobalScope
// must exist first. The environment's http_proxy, https_proxy and no_proxy apply.
namespace platform {

// The process's libcurl, which the first request loads and sets up: tears it down at the end of
// main() when a request did. One per main(), made before any thread starts.
class HttpGlobalScope {
public:
    HttpGlobalScope();
    ~HttpGlobalScope();
    HttpGlobalScope(const HttpGlobalScope&) = delete;
    HttpGlobalScope& operator=(const HttpGlobalScope&) = delete;
};

struct HttpLimits {
    long connectTimeoutMs = 15000;
    long totalTimeoutMs = 60000;
    std::uint64_t maxBytes = 32u << 20; // body bytes, after any content decoding
};

// The limits of a request for a short text (the update description, an add-on's reply): 10 s to
// connect, 30 s in all, 1 MiB.
inline constexpr HttpLimits kShortTextLimits{10000, 30000, 1u << 20};

enum class HttpVerb { Get, Post };
enum class HttpVersion { Default, Http10 };

// What a request sends besides its address. The default is a plain GET.
struct HttpRequest {
    HttpVerb verb = HttpVerb::Get;
    std::string body; // sent with Post, also when empty ("Content-Length: 0")
    HttpVersion version = HttpVersion::Default;
    std::string agent; // the User-Agent header; empty: none is sent
    // Headers the transfer would send of its own accord ("Accept", "Content-Type",
    // "Accept-Encoding"), left out.
    std::vector<std::string> omittedHeaders;
};

struct HttpResult {
    bool ok = false;
    long status = 0;      // the last response's status; 0 when none came
    std::string error;    // why the request failed, without the address; empty on success
    std::string finalUrl; // the address after redirects
    std::uint64_t bytes = 0;
    // libcurl's code when the transfer itself failed (no connection, time-out, size limit,
    // refused redirect, cancel); 0 when it completed, whatever the status.
    int transferError = 0;
    // The server was reached and sent the request, but its answer began with no readable status
    // line (nothing at all, or bytes that are no HTTP reply).
    bool noStatusLine = false;
};

// Returns true to abort the transfer; called often while it runs.
using HttpCancel = std::function<bool()>;

constexpr long kMaxRedirects = 5;

class HttpClient {
public:
    // Fetches the address into body (emptied first).
    static HttpResult Get(std::string_view url, std::string& body, const HttpLimits& limits = {},
                          const HttpCancel& cancel = {});
    // Sends the request to the address and reads the reply's body into body (emptied first, and
    // empty again when the request failed).
    static HttpResult Send(std::string_view url, const HttpRequest& request, std::string& body,
                           const HttpLimits& limits = {}, const HttpCancel& cancel = {});
    // Fetches the address into a new file at path (UTF-8, as on disk); an existing file is never
    // replaced. A failed download removes what it wrote.
    static HttpResult DownloadToFile(std::string_view url, const std::string& path,
                                     const HttpLimits& limits = {}, const HttpCancel& cancel = {});
};

} // namespace platform
