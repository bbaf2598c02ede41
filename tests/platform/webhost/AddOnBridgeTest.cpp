/*
 * Tests AddOnBridge, which takes the qn- addresses an add-on page navigates to and turns them into
 * host actions. These actions load a shared library from the add-on folder, call its exports on a
 * worker, fetch document text or web pages, and open pages. Results from the worker come back
 * through the posting callback. PostedCalls holds them in a queue until the test runs them, so
 * delivery order and timing are under test control, and FakeHost writes each host call to a log as
 * a string. Library, text and fetch requests count only when both the page address and the page
 * path match the add-on page. Page-opening requests work from any page.
 */
#include "platform/webhost/AddOnBridge.h"

#include "tests/support/TemporaryFolder.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

using platform::webhost::AddOnBridge;
using platform::webhost::AddOnBridgeHost;
using platform::webhost::AddOnBridgeOptions;
using platform::webhost::DocumentTextRequest;
using platform::webhost::PageScriptCall;

namespace {

namespace fs = std::filesystem;

// Functions posted to the "UI thread": the test runs them when it chooses.
class PostedCalls {
public:
    // The notify happens while the lock is held, and a waiting RunNext checks the queue again
    // under that same lock.
    void Post(std::function<void()> call) {
        std::lock_guard guard(lock_);
        calls_.push_back(std::move(call));
        ready_.notify_all();
    }
    // Runs the next posted call; false when none came within the time-out.
    bool RunNext(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        // The predicate form of wait_for covers spurious wake-ups and calls posted before the wait
        // began.
        std::unique_lock guard(lock_);
        if (!ready_.wait_for(guard, timeout, [&] { return !calls_.empty(); })) {
            return false;
        }
        std::function<void()> call = std::move(calls_.front());
        calls_.pop_front();
        // The lock is released before the call runs, so a call that posts again does not deadlock
        // on the non-recursive mutex.
        guard.unlock();
        call();
        return true;
    }

private:
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> calls_;
};

// A documentText left empty stands for a host that has no text to give.
struct FakeHost : AddOnBridgeHost {
    std::vector<std::string> log;
    std::optional<CString> documentText;

    void ShowMiniBrowser(const CString& address) override {
        log.push_back("mini " + address.str());
    }
    void OpenWebPage(const CString& address) override { log.push_back("html " + address.str()); }
    void FetchWebPage(const CString& address) override { log.push_back("fetch " + address.str()); }
    std::optional<CString> DocumentText(DocumentTextRequest request) override {
        // The names are indexed by the enum's value. The GetText test confirms this mapping:
        // selected, then paragraph, then whole.
        const char* names[] = {"selected", "paragraph", "whole"};
        log.push_back(std::string("text ") + names[static_cast<int>(request)]);
        return documentText;
    }
    // Each argument is wrapped in brackets, so an empty argument still shows up as "[]".
    bool CallPageScript(const CString& function, const std::vector<CString>& arguments) override {
        std::string call = "script " + function.str();
        for (const CString& argument : arguments) {
            call += " [" + argument.str() + "]";
        }
        log.push_back(call);
        return true;
    }
};

class AddOnBridgeTest : public ::testing::Test {
protected:
    // The library is copied from TEST_ADDON into the folder's AddOn directory. The page address is
    // the folder's prefix form, and pagePath_ is the plain file path. Dispatch passes both, so
    // they must agree for trusted requests.
    void SetUp() override {
        fs::create_directories(folder_ / "AddOn");
        fs::copy_file(TEST_ADDON, folder_ / "AddOn/test.so");
        std::ofstream(folder_ / "AddOn/page.htm") << "<p>add-on</p>";
        pagePath_ = CString(folder_ / "AddOn/page.htm");
        bridge_.SetPageAddress(CString(folder_.Prefix() + "AddOn/page.htm"));
    }

    bool Dispatch(const CString& url) { return bridge_.Dispatch(url, pagePath_); }
    // Runs n posted deliveries and returns the host's log.
    std::vector<std::string> Deliver(int count) {
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(posted_->RunNext()) << "delivery " << i << " did not come";
        }
        return host_.log;
    }

    TemporaryFolder folder_;
    CString pagePath_;
    FakeHost host_;
    // The post callback holds the queue through a shared_ptr, so posted results can still be run
    // after a bridge is gone.
    std::shared_ptr<PostedCalls> posted_ = std::make_shared<PostedCalls>();
    // Members are built in the order they are declared, so host_, posted_ and folder_ already
    // exist when bridge_ is built. The two flags are true here. With both false, as in
    // OtherAddressesAreLeftToTheBrowser, qn-GetText is not handled.
    AddOnBridge bridge_{
        host_, [posted = posted_](std::function<void()> call) { posted->Post(std::move(call)); },
        AddOnBridgeOptions{CString(folder_.path()), true, true}};
};

// The folder runs up to the last '\' or '/', whichever comes later. A separator at the very start,
// or none at all, gives an empty folder.
TEST_F(AddOnBridgeTest, PageFolderIsTheAddressUpToItsLastSeparator) {
    struct Case {
        const char* address;
        const char* folder;
    } cases[] = {
        {"C:\\Quorin\\AddOn\\a.htm", "C:\\Quorin\\AddOn\\"},
        {"http://host/dir/page.htm", "http://host/dir/"},
        {"/page.htm", ""},
        {"page.htm", ""},
        {"a\\b/c.htm", "a\\b/"},
    };
    for (const Case& c : cases) {
        bridge_.SetPageAddress(c.address);
        EXPECT_EQ(bridge_.PageFolder(), CString(c.folder)) << c.address;
    }
}

// The scheme matches in any case. The name runs up to the first colon, and the rest is the
// argument: one trailing slash is dropped, percent escapes stay as they are, and later colons are
// kept. The reply calls the page function "On" followed by the name, and a null result arrives as
// an empty argument.
TEST_F(AddOnBridgeTest, CallsReachTheExportAndTheResultReachesThePage) {
    ASSERT_TRUE(Dispatch("qn-LoadDll://test.so/"));
    ASSERT_TRUE(bridge_.HasLibrary());
    struct Case {
        const char* url;
        const char* reply;
    } cases[] = {
        {"qn-Func://Echo:abc/", "script OnEcho [abc]"},
        {"QN-FUNC://Echo:x", "script OnEcho [x]"},
        {"qn-Func://Echo:a%20b:c/", "script OnEcho [a%20b:c]"},
        {"qn-Func://Echo:a:b:c", "script OnEcho [a:b:c]"},
        {"qn-Func://NullResult:x", "script OnNullResult []"},
    };
    for (const Case& c : cases) {
        host_.log.clear();
        ASSERT_TRUE(Dispatch(c.url));
        EXPECT_EQ(Deliver(1), std::vector<std::string>{c.reply}) << c.url;
    }
}

// Names match case-sensitively. A missing export, no colon, an empty name, a dot in the name, and
// system functions all fail to reach a call. Each URL is still consumed, because Dispatch returns
// true.
TEST_F(AddOnBridgeTest, CallsThatReachNoExportGetNoReply) {
    ASSERT_TRUE(Dispatch("qn-LoadDll://test.so"));
    for (const char* url :
         {"qn-Func://echo:case", "qn-Func://Missing:x", "qn-Func://noColon/", "qn-Func://:x",
          "qn-Func://system:touch%20x", "qn-Func://Ec.ho:x", "qn-Func://dlopen:x"}) {
        EXPECT_TRUE(Dispatch(url)) << url;
    }
    // A last call that answers shows that the worker went past every dropped one.
    ASSERT_TRUE(Dispatch("qn-Func://Echo:last"));
    EXPECT_EQ(Deliver(1), std::vector<std::string>{"script OnEcho [last]"});
    // The 50 ms wait shows that nothing else was posted for the dropped calls.
    EXPECT_FALSE(posted_->RunNext(std::chrono::milliseconds(50)));
}

// Calls run one after another, so replies arrive in the order the URLs were dispatched, whether
// the result was null or not.
TEST_F(AddOnBridgeTest, ThreeCallsAnswerInQueueOrder) {
    ASSERT_TRUE(Dispatch("qn-LoadDll://test.so"));
    for (const char* url : {"qn-Func://Echo:1", "qn-Func://NullResult:2", "qn-Func://Echo:3"}) {
        ASSERT_TRUE(Dispatch(url));
    }
    EXPECT_EQ(Deliver(3), (std::vector<std::string>{"script OnEcho [1]", "script OnNullResult []",
                                                    "script OnEcho [3]"}));
}

// The setup covers a library outside the folder, a symlink inside the folder that points to it, a
// directory named like a library, and a second real library.
TEST_F(AddOnBridgeTest, LibrariesLoadOnlyFromFilesInsideThePageFolder) {
    fs::create_directories(folder_ / "outside");
    fs::copy_file(TEST_ADDON, folder_ / "outside/x.so");
    fs::create_symlink(folder_ / "outside/x.so", folder_ / "AddOn/link.so");
    fs::create_directories(folder_ / "AddOn/sub.so");
    fs::copy_file(TEST_ADDON, folder_ / "AddOn/plugin.so");
    struct Case {
        const char* url;
        bool loads;
    } cases[] = {
        {"qn-LoadDll://test.so/", true},
        {"qn-LoadDll://plugin.DLL", true},
        {"qn-LoadDll://../outside/x.so", false},
        {"qn-LoadDll://link.so", false},
        {"qn-LoadDll://sub.so", false},
        {"qn-LoadDll://missing.so", false},
        {"qn-LoadDll://", false},
    };
    // Every case first loads test.so, so a false result also shows that a failed load drops the
    // library loaded before it. A ".DLL" name loads the matching ".so".
    for (const Case& c : cases) {
        ASSERT_TRUE(Dispatch("qn-LoadDll://test.so"));
        ASSERT_TRUE(Dispatch(c.url));
        EXPECT_EQ(bridge_.HasLibrary(), c.loads) << c.url;
    }
}

// After the failed load no library is left, so the Echo call gets no reply within 100 ms and the
// host is never called.
TEST_F(AddOnBridgeTest, AFailedLoadLeavesNoLibraryAndCallsAreDropped) {
    ASSERT_TRUE(Dispatch("qn-LoadDll://test.so"));
    ASSERT_TRUE(Dispatch("qn-LoadDll://missing.dll"));
    EXPECT_FALSE(bridge_.HasLibrary());
    ASSERT_TRUE(Dispatch("qn-Func://Echo:x"));
    EXPECT_FALSE(posted_->RunNext(std::chrono::milliseconds(100)));
    EXPECT_TRUE(host_.log.empty());
}

// The three cases are: the right page path but a web address, the right address but a page in
// another folder, and a page outside the installation for both. Each request is consumed, but none
// loads a library or reaches the host.
TEST_F(AddOnBridgeTest, OnlyTheTrustedAddOnPageReachesLibrariesTextAndFetches) {
    host_.documentText = CString("text");
    fs::create_directories(folder_ / "elsewhere");
    std::ofstream(folder_ / "elsewhere/page.htm") << "x";
    TemporaryFolder outside;
    std::ofstream(outside / "page.htm") << "x";
    const char* requests[] = {"qn-LoadDll://test.so", "qn-Func://Echo:x", "qn-GetText://",
                              "qn-GetWeb://http://example.org/"};
    // The pane's page from a web address, a page of another folder than the pane's, and a page
    // outside the installation that is the pane's.
    std::string addOnPage = folder_ / "AddOn/page.htm";
    struct Case {
        std::string address;
        std::string page;
    } cases[] = {
        {"http://example.org/addon/page.htm", ""},
        {addOnPage, folder_ / "elsewhere/page.htm"},
        {outside / "page.htm", outside / "page.htm"},
    };
    for (const Case& c : cases) {
        // A bridge whose poster drops every call, so nothing from a call could be delivered
        // anyway.
        AddOnBridge bridge(
            host_, [](std::function<void()>) {},
            AddOnBridgeOptions{CString(folder_.path()), true, true});
        bridge.SetPageAddress(CString(c.address));
        for (const char* request : requests) {
            EXPECT_TRUE(bridge.Dispatch(request, CString(c.page))) << request;
        }
        EXPECT_FALSE(bridge.HasLibrary());
    }
    EXPECT_TRUE(host_.log.empty());
}

// An empty page path is enough to open pages. http, https and file addresses go to the host, while
// a javascript: address or a nested qn- address is consumed and does nothing.
TEST_F(AddOnBridgeTest, PagesOpenFromAnyPageWithWebAddressesOnly) {
    struct Case {
        const char* url;
        const char* effect;
    } cases[] = {
        {"qn-mini://http://example.org/", "mini http://example.org/"},
        {"QN-HTML://https://example.org/a/", "html https://example.org/a/"},
        {"qn-html://file:///tmp/a.htm", "html file:///tmp/a.htm"},
        {"qn-mini://javascript:alert(1)", nullptr},
        {"qn-html://qn-Func://Echo:x", nullptr},
    };
    for (const Case& c : cases) {
        host_.log.clear();
        EXPECT_TRUE(bridge_.Dispatch(c.url, "")) << c.url;
        EXPECT_EQ(host_.log, c.effect == nullptr ? std::vector<std::string>{}
                                                 : std::vector<std::string>{c.effect})
            << c.url;
    }
}

// The GetText argument picks the request: GetSelected gives selected, and getcurpara in any case
// gives paragraph. Anything else, or nothing, gives whole. With no text the host is asked, but no
// script call follows. These replies come at once, with no posted delivery.
TEST_F(AddOnBridgeTest, TextAndFetchedPagesReachThePageScript) {
    host_.documentText = CString("the text");
    ASSERT_TRUE(Dispatch("qn-GetText://GetSelected:/"));
    ASSERT_TRUE(Dispatch("qn-gettext://getcurpara:"));
    ASSERT_TRUE(Dispatch("qn-GetText://anything"));
    host_.documentText.reset();
    ASSERT_TRUE(Dispatch("qn-GetText://"));
    // The fetch address loses its trailing slash. OnWebPageFetched then hands the page script the
    // address and the content.
    ASSERT_TRUE(Dispatch("qn-GetWeb://http://example.org/a/"));
    bridge_.OnWebPageFetched("http://example.org/a", "<body>x</body>");
    EXPECT_EQ(host_.log, (std::vector<std::string>{"text selected", "script OnGetText [the text]",
                                                   "text paragraph", "script OnGetText [the text]",
                                                   "text whole", "script OnGetText [the text]",
                                                   "text whole", "fetch http://example.org/a",
                                                   "script OnGetWeb [http://example.org/a] "
                                                   "[<body>x</body>]"}));
}

// Only http and https, in any case, are fetched. Anything else, a bare host name included, is
// answered at once with empty content.
TEST_F(AddOnBridgeTest, PagesAreFetchedFromTheWebOnly) {
    struct Case {
        const char* url;
        const char* effect;
    } cases[] = {
        {"qn-GetWeb://http://example.org/a", "fetch http://example.org/a"},
        {"qn-GetWeb://HTTPS://example.org/a", "fetch HTTPS://example.org/a"},
        {"qn-GetWeb://file:///etc/passwd", "script OnGetWeb [file:///etc/passwd] []"},
        {"qn-GetWeb://data:text/html,x", "script OnGetWeb [data:text/html,x] []"},
        {"qn-GetWeb://qn-GetText://x", "script OnGetWeb [qn-GetText://x] []"},
        {"qn-GetWeb://example.org", "script OnGetWeb [example.org] []"},
    };
    for (const Case& c : cases) {
        host_.log.clear();
        EXPECT_TRUE(Dispatch(c.url)) << c.url;
        EXPECT_EQ(host_.log, std::vector<std::string>{c.effect}) << c.url;
    }
}

// With both flags false, GetText is left to the browser (false), and mini is consumed (true) yet
// the host log stays empty. Addresses that are not qn- ones, or lack "://", return false.
TEST_F(AddOnBridgeTest, OtherAddressesAreLeftToTheBrowser) {
    AddOnBridge lookUp(
        host_, [](std::function<void()>) {},
        AddOnBridgeOptions{CString(folder_.path()), false, false});
    lookUp.SetPageAddress(CString(folder_.Prefix() + "AddOn/page.htm"));
    EXPECT_FALSE(lookUp.Dispatch("qn-GetText://GetSelected:", pagePath_));
    EXPECT_TRUE(lookUp.Dispatch("qn-mini://http://example.org/", pagePath_));
    EXPECT_FALSE(bridge_.Dispatch("http://example.org/", pagePath_));
    EXPECT_FALSE(bridge_.Dispatch("qn-Funcx", pagePath_));
    EXPECT_TRUE(host_.log.empty());
}

// The Slow export blocks until TestReleaseSlow is called. If reset waited for the worker, the test
// would hang, because release only runs after reset.
TEST_F(AddOnBridgeTest, ABridgeDestroyedDuringACallDoesNotWaitAndDropsTheResult) {
    auto bridge = std::make_unique<AddOnBridge>(
        host_, [posted = posted_](std::function<void()> call) { posted->Post(std::move(call)); },
        AddOnBridgeOptions{CString(folder_.path()), true, true});
    bridge->SetPageAddress(CString(folder_.Prefix() + "AddOn/page.htm"));
    ASSERT_TRUE(bridge->Dispatch("qn-LoadDll://test.so", pagePath_));
    // RTLD_NOLOAD gives a handle only if the library is already loaded, which confirms that the
    // bridge loaded it.
    void* library = ::dlopen((folder_ / "AddOn/test.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto state = reinterpret_cast<int (*)()>(::dlsym(library, "TestSlowState"));
    auto release = reinterpret_cast<void (*)()>(::dlsym(library, "TestReleaseSlow"));
    ASSERT_TRUE(bridge->Dispatch("qn-Func://Slow:late", pagePath_));
    // The loop waits up to about 30 seconds for the library's state to read 1 before the bridge is
    // destroyed.
    for (int i = 0; i < 30000 && state() != 1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(state(), 1);
    bridge.reset();
    release();
    // The worker's result is still posted after the bridge is gone. Running it changes nothing in
    // the host log, and the state reads 2 once it is released.
    ASSERT_TRUE(posted_->RunNext());
    EXPECT_EQ(state(), 2);
    EXPECT_TRUE(host_.log.empty());
    ::dlclose(library);
}

TEST(PageScriptCall, ChecksTheNameAndEncodesTheArguments) {
    EXPECT_FALSE(PageScriptCall("alert(1);f", {}));
    EXPECT_FALSE(PageScriptCall("", {}));
    EXPECT_FALSE(PageScriptCall("1a", {}));
    std::optional<std::u16string> script =
        PageScriptCall("OnEcho", {CString("a\"b\\c\n</script>"), CString("\xD6\xD0")});
    ASSERT_TRUE(script);
    EXPECT_EQ(*script, u"(function(){var f=window[\"OnEcho\"];if(typeof f!==\"function\")return "
                       u"false;f(\"a\\\"b\\\\c\\u000a</script>\",\"中\");return true;})()");
}

} // namespace
