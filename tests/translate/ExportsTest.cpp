/*
 * Tests the add-on library's GetUrl export as the bridge calls it. AddOnLibrary loads the library
 * with dlopen, passes a UTF-8 argument as an AddOnString in UTF-16 and turns the reply back into
 * UTF-8. The fixture's local HTTP server records every request path, so each case checks both the
 * reply and which requests, if any, reached the server. The cases cover schemes, status codes, the
 * size limit, redirects, code page 936 text, concurrent calls and the library's set of dynamic
 * symbols.
 */
#include "platform/base/net/HttpClient.h"
#include "platform/base/text/CodePage.h"
#include "platform/webhost/abi/AddOnString.h"
#include "tests/support/HttpServerFixture.h"

#include <cctype>
#include <cstdio>
#include <dlfcn.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A namespace-scope HttpGlobalScope lives for the whole test program, from before the first test
// to after the last.
const platform::HttpGlobalScope kHttp;

// The add-on library, loaded as the bridge loads it.
class AddOnLibrary {
public:
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency makes dlopen fail; the
    // handle then stays null and every Call reports the export as not exported.
    AddOnLibrary() : handle_(::dlopen(WEXHALMOND_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {}
    ~AddOnLibrary() {
        if (handle_ != nullptr) {
            ::dlclose(handle_);
        }
    }
    AddOnLibrary(const AddOnLibrary&) = delete;
    AddOnLibrary& operator=(const AddOnLibrary&) = delete;

    // Null when the library did not load or the name is not found; otherwise dlsym's address cast
    // to the add-on export type.
    AddOnExportFunc Export(const char* name) const {
        return handle_ == nullptr ? nullptr
                                  : reinterpret_cast<AddOnExportFunc>(::dlsym(handle_, name));
    }

    // The export's reply to a UTF-8 argument (null for none), in UTF-8; none when it returned
    // null.
    std::optional<std::string> Call(const char* name, const char* argument) const {
        AddOnExportFunc function = Export(name);
        if (function == nullptr) {
            ADD_FAILURE() << name << " is not exported";
            return std::nullopt;
        }
        // A null argument is passed to the export as a null string.
        AddOnChar* in = nullptr;
        if (argument != nullptr) {
            const std::u16string wide = platform::Utf8ToUtf16(argument);
            in = AddOnAllocString(reinterpret_cast<const AddOnChar*>(wide.data()),
                                  static_cast<uint32_t>(wide.size()));
        }
        // The argument is freed right after the call, whether or not a reply came.
        AddOnChar* out = function(in);
        AddOnFreeString(in);
        if (out == nullptr) {
            return std::nullopt;
        }
        // The reply's length comes from AddOnStringLength, and it is copied before being freed.
        std::u16string reply(reinterpret_cast<const char16_t*>(out), AddOnStringLength(out));
        AddOnFreeString(out);
        return platform::Utf16ToUtf8(reply);
    }

private:
    void* handle_;
};

// The address with every character but letters and digits percent-encoded, for "to=" of the
// server's redirect.
std::string QueryValue(const std::string& text) {
    std::string encoded;
    for (unsigned char c : text) {
        if (std::isalnum(c) != 0) {
            encoded += static_cast<char>(c);
        } else {
            char escape[4];
            // Four bytes hold '%', two hex digits and the terminating zero.
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

class ExportsTest : public ::testing::Test {
protected:
    // Each file serves a case below; big.bin is 1 MiB plus one byte, just over the limit, and
    // hello.txt holds code page 936 bytes that the "code page 936" case expects back as UTF-8.
    void SetUp() override {
        ASSERT_TRUE(server_.running());
        server_.WriteFile("index.html", "index");
        server_.WriteFile("page.txt", "page");
        server_.WriteFile("my page.txt", "my page");
        ::mkdir((server_.root() + "/dir").c_str(), 0700);
        server_.WriteFile("dir/p.txt", "in dir");
        server_.WriteFile("hello.txt", "\xC4\xE3\xBA\xC3");
        server_.WriteFile("big.bin", std::string((1u << 20) + 1, 'x'));
    }

    std::string Address() const { return "127.0.0.1:" + std::to_string(server_.port()); }

    HttpServerFixture server_;
    AddOnLibrary library_;
};

// What a reply must be: exactly a text, or a transfer's message, which names the host first.
struct Expected {
    std::string text;
    bool message = false;
};

TEST_F(ExportsTest, GetUrlFetchesHttpAddressesAndNothingElse) {
    const std::string host = Address();
    const Expected aMessage{"", true};
    // The server follows the "to=" value, so the first redirect leads on to /page.txt, which the
    // server then sees as a second request.
    const std::string toPage = "/redirect?to=" + QueryValue("http://" + host + "/page.txt");
    const std::string toFile = "/redirect?to=" + QueryValue("file:///etc/hostname");
    struct Case {
        const char* name;
        std::string address;
        Expected reply;
        std::vector<std::string> requests; // the paths the server saw
    };
    // A default Expected means an empty reply; refused addresses also list no requests, so they
    // never reach the server, while 404, 500, 204 and 304 give empty text after one request.
    const Case cases[] = {
        {"a path and a query", "http://" + host + "/dir/p.txt?q=1", {"in dir"}, {"/dir/p.txt?q=1"}},
        {"no path", "http://" + host, {"index"}, {"/"}},
        {"scheme in capitals", "HTTP://" + host + "/page.txt", {"page"}, {"/page.txt"}},
        {"the fragment stays home", "http://" + host + "/page.txt#part", {"page"}, {"/page.txt"}},
        {"a blank is encoded", "http://" + host + "/my page.txt", {"my page"}, {"/my%20page.txt"}},
        {"file", "file:///etc/hostname", {}, {}},
        {"ftp", "ftp://" + host + "/page.txt", {}, {}},
        {"javascript", "javascript:alert(1)", {}, {}},
        {"no scheme", host + "/page.txt", {}, {}},
        {"a user name", "http://user@" + host + "/page.txt", {}, {}},
        {"a line feed", "http://" + host + "/page.txt\n", {}, {}},
        {"404", "http://" + host + "/none.txt", {}, {"/none.txt"}},
        {"500", "http://" + host + "/status?code=500", {}, {"/status?code=500"}},
        {"204", "http://" + host + "/status?code=204", {}, {"/status?code=204"}},
        {"a 3xx not followed", "http://" + host + "/status?code=304", {}, {"/status?code=304"}},
        {"over 1 MiB", "http://" + host + "/big.bin", aMessage, {"/big.bin"}},
        {"redirect to http", "http://" + host + toPage, {"page"}, {toPage, "/page.txt"}},
        {"redirect to a file", "http://" + host + toFile, aMessage, {toFile}},
        {"no status line", "http://" + host + "/no-status-line", {}, {"/no-status-line"}},
        {"code page 936", "http://" + host + "/hello.txt", {"你好"}, {"/hello.txt"}},
    };
    for (const Case& c : cases) {
        // Requests are counted before each call, so only the paths of this call are compared.
        const size_t before = server_.Requests().size();
        const std::optional<std::string> reply = library_.Call("GetUrl", c.address.c_str());
        // A reply is always a string, even an empty one, so a null reply fails.
        ASSERT_TRUE(reply.has_value()) << c.name << ": an empty reply is a string too";
        if (c.reply.message) {
            // rfind from position 0 tests only whether the reply starts with the host.
            EXPECT_EQ(reply->rfind("127.0.0.1: ", 0), 0u) << c.name << ": " << *reply;
        } else {
            EXPECT_EQ(*reply, c.reply.text) << c.name;
        }
        const std::vector<std::string> requests = server_.Requests();
        EXPECT_EQ(std::vector<std::string>(requests.begin() + before, requests.end()), c.requests)
            << c.name;
    }
}

TEST_F(ExportsTest, AnUnreachableHostGivesAMessage) {
    // Nothing listens on port 1, so the connection is refused and the full message, host first, is
    // compared.
    const std::optional<std::string> reply = library_.Call("GetUrl", "http://127.0.0.1:1/");
    EXPECT_EQ(reply,
              std::optional<std::string>("127.0.0.1: 无法连接到服务器，连接被拒绝或服务器无法到达 "
                                         "(Couldn't connect to server)"));
}

TEST_F(ExportsTest, ANullArgumentIsAnEmptyText) {
    // No request is made for a null argument.
    EXPECT_EQ(library_.Call("GetUrl", nullptr), std::optional<std::string>(""));
    EXPECT_TRUE(server_.Requests().empty());
}

// Each thread asks for its own n, and the server answers with the query, so a reply mixed up
// between concurrent calls shows as a wrong "n=".
TEST_F(ExportsTest, EightThreadsAtOnceEachGetTheirOwnReply) {
    constexpr int kThreads = 8;
    std::vector<std::optional<std::string>> replies(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            const std::string address =
                "http://" + Address() + "/key/texttranslate?n=" + std::to_string(i);
            // Only thread i writes replies[i], and the vector is sized beforehand, so the threads
            // share no element and nothing reallocates.
            replies[i] = library_.Call("GetUrl", address.c_str());
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(replies[i], std::optional<std::string>("n=" + std::to_string(i)));
    }
    // Exactly one request per thread reached the server.
    EXPECT_EQ(server_.Requests().size(), static_cast<size_t>(kThreads));
}

TEST(AddOnLibraryFile, ExportsGetUrlAndTransTextOnly) {
    // nm -D --defined-only lists the symbols the library defines for dynamic linking; the set must
    // be exactly these two names.
    const std::string command = std::string("nm -D --defined-only '") + WEXHALMOND_LIBRARY + "'";
    std::unique_ptr<FILE, decltype(&::pclose)> output(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_NE(output, nullptr);
    std::set<std::string> names;
    char line[1024];
    while (std::fgets(line, sizeof line, output.get()) != nullptr) {
        std::string text(line);
        // The newline is stripped, and the name is the last space-separated field of the line.
        text.erase(text.find_last_not_of("\n") + 1);
        names.insert(text.substr(text.rfind(' ') + 1));
    }
    EXPECT_EQ(names, (std::set<std::string>{"GetUrl", "TransText"}));
}

} // namespace
