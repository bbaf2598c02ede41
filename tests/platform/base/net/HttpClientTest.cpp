/*
 * Runs HttpClient against a local HttpServerFixture that serves two files, a redirect endpoint, a
 * silent endpoint and one that answers without a status line. The tests cover Get with the
 * redirect limit, DownloadToFile leaving no file behind on failure and never replacing an existing
 * one, a timeout and a cancel callback, and Send with a hand-built POST checked against the
 * server's request log. They also check how HttpResult tells a failed transfer apart from an
 * unusable answer.
 */
#include "platform/base/net/HttpClient.h"

#include "tests/support/HttpServerFixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

using platform::HttpClient;
using platform::HttpLimits;
using platform::HttpResult;

namespace {

// Held at namespace scope, so it lives for the whole test program, around every test.
const platform::HttpGlobalScope kHttp;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.running());
        server_.WriteFile("page.htm", "<p>hello</p>");
        server_.WriteFile("big.bin", std::string(4096, 'x'));
    }

    // A chain of n redirects ending at page.htm.
    std::string Redirects(int n) const {
        // Each round wraps the current target as the "to" parameter of a new redirect URL. It
        // percent-encodes ':', '/', '?', '=' and '%' from the byte's two hex digits, so ':' (0x3A)
        // becomes "%3A" and the nested URL stays one parameter. After n rounds, n redirects lead
        // to page.htm.
        std::string target = server_.Url("page.htm");
        for (int i = 0; i < n; ++i) {
            std::string escaped;
            for (char c : target) {
                escaped += (c == ':' || c == '/' || c == '?' || c == '=' || c == '%')
                               ? "%" + std::string(1, "0123456789ABCDEF"[(c >> 4) & 15]) +
                                     std::string(1, "0123456789ABCDEF"[c & 15])
                               : std::string(1, c);
            }
            target = server_.Url("redirect?to=" + escaped);
        }
        return target;
    }

    HttpServerFixture server_;
    TemporaryFolder folder_;
};

TEST_F(HttpClientTest, GetsAFileAndFollowsRedirectsUpToTheLimit) {
    std::string body;
    HttpResult result = HttpClient::Get(server_.Url("page.htm"), body);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(body, "<p>hello</p>");

    // Exactly the limit of hops succeeds, and finalUrl is the last target, not the first URL.
    result = HttpClient::Get(Redirects(platform::kMaxRedirects), body);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.finalUrl, server_.Url("page.htm"));
    EXPECT_EQ(body, "<p>hello</p>");

    // body still holds the page from the call before, so the empty result shows that a failed Get
    // clears it.
    result = HttpClient::Get(Redirects(platform::kMaxRedirects + 1), body);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(body, "");
}

TEST_F(HttpClientTest, FailuresLeaveNothingBehind) {
    struct Case {
        const char* name;
        std::string url;
        HttpLimits limits;
    };
    // 1000 bytes is below the 4096-byte file the fixture serves, so the "too large" case must stop
    // partway through.
    HttpLimits small;
    small.maxBytes = 1000;
    const Case cases[] = {
        {"missing file", server_.Url("none.htm"), {}},
        {"too large", server_.Url("big.bin"), small},
        {"redirect to a file", server_.Url("redirect?to=file%3A%2F%2F%2Fetc%2Fpasswd"), {}},
        {"other scheme", "ftp://127.0.0.1:" + std::to_string(server_.port()) + "/page.htm", {}},
        {"nothing listens", "http://127.0.0.1:1/page.htm", {}},
    };
    for (const Case& c : cases) {
        // The same path is reused for every case, so a leftover from one failure would also fail
        // the cases after it.
        std::string path = folder_ / "download";
        HttpResult result = HttpClient::DownloadToFile(c.url, path, c.limits);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_FALSE(result.error.empty()) << c.name;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
    }
    std::string body;
    // The missing file that DownloadToFile refused still reports its 404 status through Get.
    EXPECT_EQ(HttpClient::Get(server_.Url("none.htm"), body).status, 404);
}

TEST_F(HttpClientTest, DownloadWritesANewFileAndNeverReplacesOne) {
    std::string path = folder_ / "page.htm";
    HttpResult result = HttpClient::DownloadToFile(server_.Url("page.htm"), path);
    EXPECT_TRUE(result.ok) << result.error;
    // 12 is the byte length of "<p>hello</p>".
    EXPECT_EQ(result.bytes, 12u);
    EXPECT_EQ(ReadFile(path), "<p>hello</p>");

    std::ofstream(path, std::ios::binary) << "mine";
    // The existing file is left as it is, and the call fails rather than overwriting it.
    EXPECT_FALSE(HttpClient::DownloadToFile(server_.Url("page.htm"), path).ok);
    EXPECT_EQ(ReadFile(path), "mine");
}

TEST_F(HttpClientTest, ASilentServerTimesOutAndACancelAborts) {
    HttpLimits quick;
    quick.totalTimeoutMs = 300;
    std::string body;
    auto started = std::chrono::steady_clock::now();
    // The 300 ms limit must end the wait on a server that never answers. The 20-second bound only
    // guards against a hang.
    EXPECT_FALSE(HttpClient::Get(server_.Url("silent"), body, quick).ok);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));

    int calls = 0;
    // The callback returns true on its third call. That aborts the transfer with the error text
    // "cancelled".
    HttpResult result =
        HttpClient::Get(server_.Url("silent"), body, {}, [&calls] { return ++calls > 2; });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "cancelled");
}

TEST_F(HttpClientTest, SendsAPostAsAskedAndLeavesOutTheNamedHeaders) {
    platform::HttpRequest request;
    request.verb = platform::HttpVerb::Post;
    request.body = "a=1";
    request.version = platform::HttpVersion::Http10;
    request.agent = "Tester";
    // The expected header list below is exact and ordered, so any header the client adds by
    // default, apart from the omitted ones, fails the test.
    request.omittedHeaders = {"Accept", "Accept-Encoding", "Content-Type"};
    std::string body;
    HttpResult result = HttpClient::Send(server_.Url("page.htm"), request, body);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(body, "<p>hello</p>");
    const std::vector<HttpRequestRecord> records = server_.RequestRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].method, "POST");
    EXPECT_EQ(records[0].version, "HTTP/1.0");
    EXPECT_EQ(records[0].bodyLength, 3u);
    EXPECT_EQ(records[0].headers,
              (std::vector<std::string>{"Host: 127.0.0.1:" + std::to_string(server_.port()),
                                        "User-Agent: Tester", "Content-Length: 3"}));
}

TEST_F(HttpClientTest, TellsAFailedTransferAndAnAnswerWithoutStatusLineApart) {
    struct Case {
        const char* name;
        std::string url;
        bool transferFailed;
        bool noStatusLine;
        long status;
    };
    // A redirect to a file URL is refused as a transfer error but still reports the 302 it
    // received. An answer without a status line sets both flags and leaves the status at 0.
    const Case cases[] = {
        {"status 404", server_.Url("none.htm"), false, false, 404},
        {"no status line", server_.Url("no-status-line"), true, true, 0},
        {"nothing listens", "http://127.0.0.1:1/", true, false, 0},
        {"redirect to a file", server_.Url("redirect?to=file%3A%2F%2F%2Fetc%2Fpasswd"), true, false,
         302},
    };
    for (const Case& c : cases) {
        std::string body;
        HttpResult result = HttpClient::Send(c.url, {}, body);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.transferError != 0, c.transferFailed) << c.name;
        EXPECT_EQ(result.noStatusLine, c.noStatusLine) << c.name;
        EXPECT_EQ(result.status, c.status) << c.name;
    }
}

} // namespace
