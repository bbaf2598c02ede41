/*
 * Runs HTTP and HTTPS transfers through a libcurl bound at run time on the first request and kept
 * for the process. Each request fills a Transfer that the data and progress callbacks share:
 * OnData counts bytes against the size limit and passes them to a sink, and OnProgress polls the
 * cancel callback, each flagging why it stopped the transfer. Run sets the handle's options,
 * performs the transfer and folds libcurl's code, the flags and the status into one HttpResult.
 */
#include "platform/base/net/HttpClient.h"

#include "platform/base/process/RuntimeLibrary.h"
#include "platform/base/process/SystemCalls.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <unistd.h>

namespace platform {
namespace {

// libcurl, loaded at the first request: linked to a program, it and the libraries under it would
// cost every start tens of milliseconds of loading and relocation.
struct CurlLibrary {
    std::string error; // why it could not be loaded; empty when it was
    CURLcode (*globalInit)(long) = nullptr;
    void (*globalCleanup)() = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
};

// Set only after curl_global_init succeeded, so the scope's destructor tears down only what was
// set up.
std::atomic<bool> curlSetUp{false};

CurlLibrary LoadCurl() {
    CurlLibrary curl;
    RuntimeLibrary library("libcurl.so.4");
    if (!library.Bind("curl_global_init", curl.globalInit) ||
        !library.Bind("curl_global_cleanup", curl.globalCleanup) ||
        !library.Bind("curl_easy_init", curl.easyInit) ||
        !library.Bind("curl_easy_cleanup", curl.easyCleanup) ||
        !library.Bind("curl_easy_setopt", curl.easySetopt) ||
        !library.Bind("curl_easy_perform", curl.easyPerform) ||
        !library.Bind("curl_easy_getinfo", curl.easyGetinfo) ||
        !library.Bind("curl_easy_strerror", curl.easyStrerror) ||
        !library.Bind("curl_slist_append", curl.slistAppend) ||
        !library.Bind("curl_slist_free_all", curl.slistFreeAll)) {
        curl.error = library.Error();
        return curl;
    }
    // libcurl sets itself up safely beside other threads (since 7.84).
    if (curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        curl.error = "cannot set libcurl up";
        return curl;
    }
    curlSetUp = true;
    return curl;
}

const CurlLibrary& Curl() {
    // A function-local static: the first caller from any thread loads it once while others wait,
    // and a failed load stays failed for every later request.
    static const CurlLibrary curl = LoadCurl();
    return curl;
}

// State that one transfer shares between Run and both callbacks through the user pointer; the
// flags tell Run why a callback ended it.
struct Transfer {
    std::function<bool(const char*, size_t)> sink;
    const HttpLimits* limits = nullptr;
    const HttpCancel* cancel = nullptr;
    std::uint64_t bytes = 0;
    bool tooLarge = false;
    bool sinkFailed = false;
    bool cancelled = false;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    size_t length = size * count;
    // The limit is checked before the chunk reaches the sink, so no byte past it is delivered:
    // with maxBytes 1048576 and 1048000 taken, a 1000-byte chunk makes 1049000 and ends the
    // transfer.
    if (transfer.bytes + length > transfer.limits->maxBytes) {
        transfer.tooLarge = true;
        return 0; // aborts the transfer
    }
    // A sink that refuses the chunk ends the transfer as the limit does; bytes counts only what a
    // sink accepted.
    if (!transfer.sink(data, length)) {
        transfer.sinkFailed = true;
        return 0;
    }
    transfer.bytes += length;
    return length;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    // An empty cancel function is never called; a nonzero return makes libcurl abort the transfer.
    if (*transfer.cancel && (*transfer.cancel)()) {
        transfer.cancelled = true;
        return 1;
    }
    return 0;
}

using HeaderList = std::unique_ptr<curl_slist, void (*)(curl_slist*)>;

// Sets what the request sends besides its address; the returned list must outlive the transfer.
HeaderList ApplyRequest(const CurlLibrary& curl, CURL* handle, const HttpRequest& request) {
    // The size is given explicitly, so an empty body still sends Content-Length: 0; libcurl reads
    // the body from this pointer during the transfer, while request is still alive in Run.
    if (request.verb == HttpVerb::Post) {
        curl.easySetopt(handle, CURLOPT_POST, 1L);
        curl.easySetopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                        static_cast<curl_off_t>(request.body.size()));
        curl.easySetopt(handle, CURLOPT_POSTFIELDS, request.body.c_str());
    }
    if (request.version == HttpVersion::Http10) {
        curl.easySetopt(handle, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    }
    if (!request.agent.empty()) {
        curl.easySetopt(handle, CURLOPT_USERAGENT, request.agent.c_str());
    }
    curl_slist* list = nullptr;
    for (const std::string& name : request.omittedHeaders) {
        // "Name:" with nothing after the colon removes a header libcurl would send. The list's
        // head stays the same pointer; null means no memory, and the list as it was stays valid.
        curl_slist* head = curl.slistAppend(list, (name + ":").c_str());
        if (head == nullptr) {
            break;
        }
        list = head;
    }
    // An empty list stays null and is not given to libcurl; otherwise the returned owner frees it
    // when dropped.
    HeaderList headers(list, curl.slistFreeAll);
    if (headers != nullptr) {
        curl.easySetopt(handle, CURLOPT_HTTPHEADER, headers.get());
    }
    return headers;
}

// libcurl's codes for an answer that does not begin with a status line: the connection closed
// before any byte, a malformed status line, or bytes of no HTTP version (refused HTTP/0.9).
bool IsMissingStatusLine(CURLcode code) {
    return code == CURLE_GOT_NOTHING || code == CURLE_WEIRD_SERVER_REPLY ||
           code == CURLE_UNSUPPORTED_PROTOCOL;
}

HttpResult Run(std::string_view url, const HttpRequest& request, Transfer& transfer) {
    HttpResult result;
    const CurlLibrary& curl = Curl();
    if (!curl.error.empty()) {
        result.error = curl.error;
        return result;
    }
    std::unique_ptr<CURL, void (*)(CURL*)> transferHandle(curl.easyInit(), curl.easyCleanup);
    if (transferHandle == nullptr) {
        result.error = "cannot start a transfer";
        return result;
    }
    // A string_view need not end in a zero byte, so the address is copied to get c_str.
    std::string address(url);
    CURL* handle = transferHandle.get();
    curl.easySetopt(handle, CURLOPT_URL, address.c_str());
    // Both the first request and every redirect are limited to http and https.
    curl.easySetopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easySetopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easySetopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easySetopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl.easySetopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easySetopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.easySetopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(handle, CURLOPT_CONNECTTIMEOUT_MS, transfer.limits->connectTimeoutMs);
    curl.easySetopt(handle, CURLOPT_TIMEOUT_MS, transfer.limits->totalTimeoutMs);
    // Lets libcurl refuse a body announced as larger up front; OnData still enforces the limit on
    // decoded bytes.
    curl.easySetopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                    static_cast<curl_off_t>(transfer.limits->maxBytes));
    // An empty string offers every encoding libcurl supports and decodes the reply, so the limit
    // counts decoded bytes.
    curl.easySetopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl.easySetopt(handle, CURLOPT_WRITEFUNCTION, OnData);
    curl.easySetopt(handle, CURLOPT_WRITEDATA, &transfer);
    // Progress calls are off by default; turning them on is what makes OnProgress, and so the
    // cancel callback, run.
    curl.easySetopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl.easySetopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl.easySetopt(handle, CURLOPT_XFERINFODATA, &transfer);
    const HeaderList headers = ApplyRequest(curl, handle, request);

    CURLcode code = curl.easyPerform(handle);
    curl.easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
    long requestBytes = 0;
    // A nonzero request size shows the request went out, telling an answer without a status line
    // apart from a failed connection.
    curl.easyGetinfo(handle, CURLINFO_REQUEST_SIZE, &requestBytes);
    char* effective = nullptr;
    if (curl.easyGetinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
        effective != nullptr) {
        result.finalUrl = effective;
    }
    result.bytes = transfer.bytes;
    // An abort from OnData reports a write error; the size flag turns it into the size code, so
    // both kinds of overflow read alike.
    if (transfer.tooLarge) {
        code = CURLE_FILESIZE_EXCEEDED;
    }
    result.transferError = code;
    result.noStatusLine = result.status == 0 && requestBytes > 0 && IsMissingStatusLine(code);
    // The reason is picked in this order, so a cancel or a flagged abort is named instead of
    // libcurl's generic code, and a status of 400 or more counts only after a completed transfer.
    if (transfer.cancelled) {
        result.error = "cancelled";
    } else if (code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "larger than the limit";
    } else if (transfer.sinkFailed) {
        result.error = "cannot write the download";
    } else if (code != CURLE_OK) {
        result.error = curl.easyStrerror(code);
    } else if (result.status >= 400) {
        result.error = "status " + std::to_string(result.status);
    } else {
        result.ok = true;
    }
    return result;
}

} // namespace

HttpGlobalScope::HttpGlobalScope() = default;

HttpGlobalScope::~HttpGlobalScope() {
    // Curl() here returns the library already loaded, since curlSetUp is set only inside its first
    // load.
    if (curlSetUp) {
        Curl().globalCleanup();
    }
}

HttpResult HttpClient::Get(std::string_view url, std::string& body, const HttpLimits& limits,
                           const HttpCancel& cancel) {
    return Send(url, HttpRequest{}, body, limits, cancel);
}

HttpResult HttpClient::Send(std::string_view url, const HttpRequest& request, std::string& body,
                            const HttpLimits& limits, const HttpCancel& cancel) {
    // The body collects every accepted chunk and is emptied again on any failure, including a
    // status of 400 or more.
    body.clear();
    Transfer transfer;
    transfer.limits = &limits;
    transfer.cancel = &cancel;
    transfer.sink = [&body](const char* data, size_t length) {
        body.append(data, length);
        return true;
    };
    HttpResult result = Run(url, request, transfer);
    if (!result.ok) {
        body.clear();
    }
    return result;
}

HttpResult HttpClient::DownloadToFile(std::string_view url, const std::string& path,
                                      const HttpLimits& limits, const HttpCancel& cancel) {
    // "x": never follow or replace what is already there.
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wbx"),
                                                            std::fclose);
    if (file == nullptr) {
        HttpResult result;
        result.error = SystemError("cannot create " + path);
        return result;
    }
    Transfer transfer;
    transfer.limits = &limits;
    transfer.cancel = &cancel;
    // A short fwrite makes the sink fail, which ends the transfer and reports a write failure.
    transfer.sink = [&file](const char* data, size_t length) {
        return std::fwrite(data, 1, length, file.get()) == length;
    };
    HttpResult result = Run(url, HttpRequest{}, transfer);
    // Released before fclose so the owner does not close it twice; a failed close, which can lose
    // buffered bytes, fails an otherwise good download.
    if (std::fclose(file.release()) != 0 && result.ok) {
        result.ok = false;
        result.error = "cannot write " + path;
    }
    // Any failure, including a cancel or an error status, removes the file, which this call itself
    // created.
    if (!result.ok) {
        ::unlink(path.c_str());
    }
    return result;
}

} // namespace platform
