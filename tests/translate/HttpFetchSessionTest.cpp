/*
 * Checks CHttpFetchSession in two ways: how SplitUrl takes an address apart or refuses it, and
 * what FetchUrl returns against a local HTTP server fixture. FetchUrl's result follows a table:
 * kFetched with the body in the reply, any other HTTP status with the reply left untouched,
 * kNoRequest or kNoStatusLine, or kTransferErrors plus the curl code with a code page 936 message
 * in the reply. The message tests build hosts too long to resolve, so they need no network.
 */
#include "translate/HttpFetchSession.h"

#include "platform/base/text/CodePage.h"
#include "tests/support/HttpServerFixture.h"

#include <curl/curl.h>

#include <gtest/gtest.h>

using translate::CHttpFetchSession;
using translate::UrlParts;

namespace {

// Kept for the whole run, so every session created below exists inside this global HTTP scope.
const platform::HttpGlobalScope kHttp;

TEST(SplitUrl, TakesHttpAndHttpsAddressesApart) {
    struct Case {
        const char* address;
        UrlParts parts;
    };
    const Case cases[] = {
        {"http://host/dir/p?q=1", {"http", "host", "", "dir/p?q=1"}},
        {"http://host", {"http", "host", "", ""}},
        {"http://host?q=1", {"http", "host", "", "?q=1"}},
        {"HTTP://Host:8080/a", {"http", "Host", "8080", "a"}},
        {"https://host.example:8443/t/x?a=b#part", {"https", "host.example", "8443", "t/x?a=b"}},
        {"https://[::1]:8443/", {"https", "[::1]", "8443", ""}},
        {"http://host:/a", {"http", "host", "", "a"}},
    };
    for (const Case& c : cases) {
        const std::optional<UrlParts> parts = CHttpFetchSession::SplitUrl(c.address);
        ASSERT_TRUE(parts.has_value()) << c.address;
        EXPECT_EQ(parts->scheme, c.parts.scheme) << c.address;
        EXPECT_EQ(parts->host, c.parts.host) << c.address;
        EXPECT_EQ(parts->port, c.parts.port) << c.address;
        EXPECT_EQ(parts->object, c.parts.object) << c.address;
    }
}

// Ports 0 and 65536 fall just outside 1..65535, and "8o" is not all digits. User names, a missing
// host, a space and an unclosed "[" are all refused.
TEST(SplitUrl, RefusesOtherSchemesUserNamesAndBadPorts) {
    for (const char* address :
         {"file:///etc/passwd", "ftp://host/a", "javascript:alert(1)", "host/a", "//host/a",
          "http:/host/a", "http://", "http:///a", "http://user@host/a", "http://user:pw@host/",
          "http://host:0/", "http://host:65536/", "http://host:8o/", "http://ho st/",
          "http://[::1/", "httpx://host/"}) {
        EXPECT_FALSE(CHttpFetchSession::SplitUrl(address).has_value()) << address;
    }
}

class FetchUrlTest : public ::testing::Test {
protected:
    // Writes page.txt so that the status 200 case has a known body.
    void SetUp() override {
        ASSERT_TRUE(server_.running());
        server_.WriteFile("page.txt", "page");
    }

    HttpServerFixture server_;
};

TEST_F(FetchUrlTest, GivesTheCodesOfItsTable) {
    struct Case {
        const char* name;
        std::string address;
        long code;
        std::string reply;
    };
    // Only kFetched replaces the reply. A 404 comes back as the status itself, and every failure
    // leaves "before" in place.
    const Case cases[] = {
        {"status 200", server_.Url("page.txt"), CHttpFetchSession::kFetched, "page"},
        {"another status", server_.Url("none.txt"), 404, "before"},
        {"no request", "ftp://127.0.0.1/page.txt", CHttpFetchSession::kNoRequest, "before"},
        {"no status line", server_.Url("no-status-line"), CHttpFetchSession::kNoStatusLine,
         "before"},
    };
    // One session serves all four cases, so no case may leave state that changes the next.
    CHttpFetchSession session;
    for (const Case& c : cases) {
        std::string reply = "before";
        EXPECT_EQ(session.FetchUrl(c.address, reply), c.code) << c.name;
        EXPECT_EQ(reply, c.reply) << c.name;
    }
}

TEST_F(FetchUrlTest, AStalledReplyIsAFailedTransferWithItsMessage) {
    // A 300 ms total timeout against the path the fixture never answers ends in curl's timeout.
    // The code is kTransferErrors + CURLE_OPERATION_TIMEDOUT. The message is the host, a Chinese
    // phrase and curl's own text in parentheses, in code page 936.
    platform::HttpLimits quick = platform::kShortTextLimits;
    quick.totalTimeoutMs = 300;
    std::string reply;
    const long code = CHttpFetchSession(quick).FetchUrl(server_.Url("silent"), reply);
    EXPECT_EQ(code, CHttpFetchSession::kTransferErrors + CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(platform::Cp936ToUtf8(reply), "127.0.0.1: 连接超时 (Timeout was reached)");
}

TEST(FetchUrl, AMessageHidesTheSecretAndIsCutTo1022Characters) {
    // A host name far longer than a name may be fails before anything is sent; its message
    // names the host.
    const std::string secret = "SPOTME0123456789abcdefghijklmnopq";
    // 33 + 1500 = 1533 characters, far past kMaxMessageLength. The message is cut to exactly that
    // many bytes, and the secret at the host's start is replaced by "***".
    const std::string host = secret + std::string(1500, 'h');
    CHttpFetchSession session;
    session.HideInMessages(secret);
    std::string reply;
    EXPECT_GT(session.FetchUrl("http://" + host + "/", reply), CHttpFetchSession::kTransferErrors);
    EXPECT_EQ(reply.size(), CHttpFetchSession::kMaxMessageLength);
    EXPECT_EQ(reply.find(secret), std::string::npos);
    EXPECT_EQ(reply.rfind("***hhh", 0), 0u) << reply.substr(0, 40);
}

// The cut counts characters: a Chinese character at the end is kept whole or left out.
TEST(FetchUrl, TheCutKeepsTheMessagesCharactersWhole) {
    // Host lengths one apart move the cut by one byte against the two-byte Chinese characters. In
    // both cases the message is still exactly kMaxMessageLength characters with no replacement
    // character, and it converts back to the same bytes.
    for (const size_t hostLength : {1017u, 1018u}) {
        std::string reply;
        const std::string address = "http://" + std::string(hostLength, 'h') + "/";
        EXPECT_GT(CHttpFetchSession().FetchUrl(address, reply), CHttpFetchSession::kTransferErrors);
        const std::u16string characters = platform::Cp936ToUtf16(reply);
        EXPECT_EQ(characters.size(), CHttpFetchSession::kMaxMessageLength) << hostLength;
        EXPECT_EQ(characters.find(u'\uFFFD'), std::u16string::npos) << hostLength;
        EXPECT_EQ(platform::Utf16ToCp936(characters), reply) << hostLength;
    }
}

} // namespace
