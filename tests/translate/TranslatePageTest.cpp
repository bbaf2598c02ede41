/*
 * Drives the whole path from a web page to the service: an AddOnPage in a QWebEngineView loads an
 * HTML page from a temporary installation. The page navigates to qn-LoadDll and qn-Func addresses;
 * the bridge loads the library copied beside the page and calls TransText. The reply reaches the
 * page's OnTransText, which writes it into the title, where the test reads it.
 */
#include "platform/base/net/HttpClient.h"
#include "platform/webhost/AddOnPage.h"
#include "tests/support/HttpServerFixture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/EventWait.h"
#include "tests/support/web/WebTestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QSignalSpy>
#include <QWebEngineView>
#include <gtest/gtest.h>

using platform::webhost::AddOnBridgeOptions;
using platform::webhost::AddOnPage;
using platform::webhost::AddOnPaneHost;
using platform::webhost::DocumentTextRequest;

namespace {

// Kept for the whole run, so the library's requests are made inside this global HTTP scope.
const platform::HttpGlobalScope kHttp;

const char kKey[] = "SPOTME0123456789abcdefghijklmnopq";

// A pane host that ignores browser requests and offers no document text, so nothing outside the
// page takes part.
struct QuietPaneHost : AddOnPaneHost {
    void ShowMiniBrowser(const CString&) override {}
    void OpenWebPage(const CString&) override {}
    std::optional<CString> DocumentText(DocumentTextRequest) override { return std::nullopt; }
};

// A translation page: what reaches OnTransText shows in its title.
const char* const kTranslatePage =
    "<html><head><title>ready</title><script>"
    "function OnTransText(reply) { document.title = 'reply ' + reply; }"
    "</script></head><body>translate</body></html>";

// The add-on library beside an add-on page in a temporary installation, with the fake service
// configured through the environment.
class TranslatePageTest : public ::testing::Test {
protected:
    // The page asks for Wexhalmond.dll, and the test expects the bridge to find the Wexhalmond.so
    // copied here. The setenv calls point the library at this test's server before any page runs.
    TranslatePageTest() {
        std::filesystem::create_directories(folder_ / "AddOn");
        std::filesystem::copy_file(WEXHALMOND_LIBRARY, folder_ / "AddOn/Wexhalmond.so");
        std::ofstream(folder_ / "AddOn/translate.htm") << kTranslatePage;
        ::setenv("QUORIN_CONFIG_DIR", (folder_ / "config").c_str(), 1);
        ::setenv("QUORIN_TRANSLATE_SERVICE", server_.Url("").c_str(), 1);
        ::setenv("QUORIN_TRANSLATE_KEY", kKey, 1);
        view_.setPage(page_);
        view_.resize(400, 300);
        view_.show();
    }
    ~TranslatePageTest() override {
        ::unsetenv("QUORIN_TRANSLATE_SERVICE");
        ::unsetenv("QUORIN_TRANSLATE_KEY");
    }

    HttpServerFixture server_;
    TemporaryFolder folder_;
    QuietPaneHost host_;
    QWebEngineView view_;
    // Built after host_, folder_ and view_, which it uses, because members start in declaration
    // order. view_ is its Qt parent.
    AddOnPage* page_ =
        new AddOnPage(host_, AddOnBridgeOptions{CString(folder_.path()), true, true}, &view_);
};

TEST_F(TranslatePageTest, APageTranslatesThroughTheLibraryBesideIt) {
    ASSERT_TRUE(server_.running());
    QSignalSpy loaded(page_, &QWebEnginePage::loadFinished);
    page_->NavigatePage(CString(folder_ / "AddOn/translate.htm"));
    ASSERT_TRUE(loaded.wait(15000));

    RunPageScript(*page_, QStringLiteral("location.href = 'qn-LoadDll://Wexhalmond.dll'"));
    // The function address is sent only once the library is loaded; sent earlier, it would find no
    // library to call.
    ASSERT_TRUE(ProcessEventsUntil([&] { return page_->bridge().HasLibrary(); }, 10000));
    RunPageScript(*page_, QStringLiteral("location.href = 'qn-Func://TransText:q=hello/'"));
    const QString expected = QStringLiteral("reply wl_srcenc=utf-8&q=hello");
    EXPECT_TRUE(ProcessEventsUntil([&] { return page_->title() == expected; }, 15000));
    EXPECT_EQ(page_->title(), expected);
    // Exactly one request reached the server, carrying the key and the page's query.
    EXPECT_EQ(server_.Requests(),
              std::vector<std::string>{"/" + std::string(kKey) +
                                       "/texttranslate?wl_srcenc=utf-8&q=hello"});
}

} // namespace
