#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// HTTP and HTTPS downloads on libcurl: only those two schemes, also after redirects (at most
// kMaxRedirects), with TLS verification on, time and size limits given per request and a cancel
// callback. A status of 400 or more is a failure. Any thread may run requests; HttpGlobalScope
// must exist first.
namespace platform {

// Sets up libcurl for the process and tears it down. One per main(), made before any thread starts.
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

struct HttpResult {
    bool ok = false;
    long status = 0;      // the last response's status; 0 when none came
    std::string error;    // why the request failed; empty on success
    std::string finalUrl; // the address after redirects
    std::uint64_t bytes = 0;
};

// Returns true to abort the transfer; called often while it runs.
using HttpCancel = std::function<bool()>;

constexpr long kMaxRedirects = 5;

class HttpClient {
public:
    // Fetches the address into body (emptied first).
    static HttpResult Get(std::string_view url, std::string& body, const HttpLimits& limits = {},
                          const HttpCancel& cancel = {});
    // Fetches the address into a new file at path (UTF-8, as on disk); an existing file is never
    // replaced. A failed download removes what it wrote.
    static HttpResult DownloadToFile(std::string_view url, const std::string& path,
                                     const HttpLimits& limits = {}, const HttpCancel& cancel = {});
};

} // namespace platform
