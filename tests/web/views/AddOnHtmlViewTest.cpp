/*
 * Tests CAddOnHtmlView with an add-on page and library that the fixture writes into a temporary
 * installation folder's AddOn directory. The test drives the page by pointing location.href at qn-
 * addresses. The view answers by calling the page's script functions, or by asking TestApplication
 * to open pages, and TestApplication records those requests. The page's script joins every value
 * it receives into its title with '|', so the tests read the replies and their order from the
 * title. The last test loads the add-on library through the page and destroys the view while one
 * of its calls is still blocked.
 */
#include "web/views/AddOnHtmlView.h"

#include "engine/support/AppLog.h"
#include "platform/webhost/WebHost.h"
#include "seams/MainAppServices.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/EventWait.h"
#include "tests/web/NullAnalyzerPane.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// The active document's analyser pane, with the texts a page may ask for.
class TextPane : public web_test::NullAnalyzerPane {
public:
    // The bracketed parts are remarks that the view strips before replying, so "apple[n. fruit]
    // pie" reaches the page as "apple pie".
    CString GetSourceSelectedText() override { return "apple[n. fruit] pie"; }
    CString GetSourceText() const override { return "whole[text] here"; }
    CString GetCurrentParagraph() const override { return "the paragraph[remark]"; }
};

// The application as the add-on view sees it: records the pages it is asked to open.
class TestApplication : public MainAppServices {
public:
    // The fixture passes its temporary folder here, and the AddOn directory it creates is inside
    // that folder.
    explicit TestApplication(CString folder) : folder_(std::move(folder)) {}
    CDictManager& GetDictManager() override {
        // There is no dictionary manager to return a reference to, so any call fails the test and
        // aborts instead of returning.
        ADD_FAILURE() << "the add-on view needs no dictionaries";
        std::abort();
    }
    CAppLog& GetLog() override { return log_; }
    bool AddToDictionary(const CString&, const CString&, const CString&, const CString&) override {
        return false;
    }
    // Both kinds of request go into one log with an "html" or "mini" prefix, so a test can compare
    // their relative order; returning nullptr means no document was opened.
    CDocument* OpenWebPage(const CString& address) override {
        log.push_back("html " + address.str());
        return nullptr;
    }
    void ShowMiniBrowser(const CString& address) override {
        log.push_back("mini " + address.str());
    }
    void AddUrlHistory(const CString&) override {}
    QComboBox* GetAddressCombo() override { return nullptr; }
    // active stays null until a test sets it, which is how the first test makes requests with no
    // active document.
    AnalyzerPane* GetActiveAnalyzerView() override { return active; }
    CDocTemplate* GetWebTemplate() override { return nullptr; }
    void SetFocusedSource(SourceView*) override {}
    const CString& GetInstallationFolder() const override { return folder_; }
    CString GetFavoritesFolder() const override { return {}; }
    void OnFavoriteAdded(const CString&) override {}

    AnalyzerPane* active = nullptr;
    std::vector<std::string> log;

private:
    CString folder_;
    CAppLog log_;
};

// An add-on page that writes what reaches its script functions into its title.
const char* const kAddOnPage =
    "<html><head><title>ready</title><script>"
    "var got = [];"
    "function note(text) { got.push(text); document.title = got.join('|'); }"
    "function OnGetText(value) { note(value); }"
    "function OnSlow(value) { note('slow ' + value); }"
    "</script></head><body>add-on</body></html>";

// Each test gets a fresh folder holding AddOn/test.so, copied from TEST_ADDON, and AddOn/page.htm.
// The view is shown at 400x300 so that its page actually loads and runs.
class AddOnHtmlViewTest : public ::testing::Test {
protected:
    AddOnHtmlViewTest() {
        std::filesystem::create_directories(folder_ / "AddOn");
        std::filesystem::copy_file(TEST_ADDON, folder_ / "AddOn/test.so");
        std::ofstream(folder_ / "AddOn/page.htm") << kAddOnPage;
        view_->resize(400, 300);
        view_->show();
    }

    void Open() {
        // The spy exists before the navigation starts, so a load that finishes quickly is still
        // counted.
        QSignalSpy loaded(&view_->GetPage(), &QWebEnginePage::loadFinished);
        view_->NavigatePage(CString(folder_ / "AddOn/page.htm"));
        ASSERT_TRUE(loaded.wait(15000));
    }

    void Go(const char* address) {
        // Navigating by script sends each qn- address through the view's handling of page
        // navigations, the same way a link would; nothing waits for the result.
        view_->GetPage().runJavaScript(QStringLiteral("location.href = '%1'").arg(address));
    }
    // Waits until the page's script noted the replies, in order, in its title.
    void ExpectReplies(const char* replies) {
        const QString expected = QString::fromUtf8(replies);
        // The wait gives the page time to respond, and the EXPECT_EQ that follows prints the
        // actual title if the wait failed.
        EXPECT_TRUE(
            ProcessEventsUntil([&] { return view_->GetPage().title() == expected; }, 10000));
        EXPECT_EQ(view_->GetPage().title().toStdString(), replies);
    }

    // Declaration order matters: app_ needs folder_'s prefix and view_ needs app_, and destruction
    // runs in reverse, so the view goes before the application it refers to.
    TemporaryFolder folder_;
    TestApplication app_{CString(folder_.Prefix())};
    std::unique_ptr<CAddOnHtmlView> view_ = std::make_unique<CAddOnHtmlView>(app_);
};

TEST_F(AddOnHtmlViewTest, PanePagesGetTheActiveDocumentsTextWithoutRemarksAndOpenPages) {
    TextPane pane;
    Open();
    // Without an active document there is no reply; requests are taken in order.
    Go("qn-GetText://GetSelected:");
    Go("qn-mini://http://marker/");
    // The earlier GetText gets no reply because active is null; the mini request queued after it
    // reaching the log shows the GetText was already handled.
    ASSERT_TRUE(ProcessEventsUntil([&] { return app_.log.size() == 1; }, 10000));
    app_.active = &pane;
    Go("qn-GetText://GetSelected:");
    ExpectReplies("apple pie");
    // Lower-case scheme and command with a trailing slash still select the current paragraph: "the
    // paragraph[remark]" arrives as "the paragraph".
    Go("qn-gettext://getcurpara:/");
    ExpectReplies("apple pie|the paragraph");
    // An unrecognised command replies with the whole text: "whole[text] here" becomes "whole
    // here".
    Go("qn-GetText://anything");
    ExpectReplies("apple pie|the paragraph|whole here");

    Go("qn-mini://http://example.org/a/");
    Go("qn-html://http://example.org/b/");
    EXPECT_TRUE(ProcessEventsUntil([&] { return app_.log.size() == 3; }, 10000));
    EXPECT_EQ(app_.log,
              (std::vector<std::string>{"mini http://marker/", "mini http://example.org/a/",
                                        "html http://example.org/b/"}));
    // A non-empty local file shows that none of the qn- navigations replaced the add-on page.
    EXPECT_FALSE(platform::webhost::FileOfLocalPage(view_->GetPage().url()).isEmpty())
        << "the pane's page stays";
}

TEST_F(AddOnHtmlViewTest, APageThatCannotBeLoadedGivesWayToOurs) {
    // This HTML is what the view shows when a navigation fails; missing.htm is never written, so
    // the navigation below fails.
    view_->SetUnreachablePage(
        "<html><head><title>离线</title></head><body>这里显示插件的页面。</body></html>");
    view_->NavigatePage(CString(folder_ / "AddOn/missing.htm"));
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return view_->GetPage().title() == QString::fromUtf8("离线"); }, 15000));
    // A page that loads is shown as it is.
    Open();
    EXPECT_EQ(view_->GetPage().title(), QStringLiteral("ready"));
}

TEST_F(AddOnHtmlViewTest, AViewDestroyedDuringACallDoesNotWaitForIt) {
    Open();
    Go("qn-LoadDll://test.dll");
    ASSERT_TRUE(ProcessEventsUntil([&] { return view_->GetPage().bridge().HasLibrary(); }, 10000));
    // RTLD_NOLOAD returns a handle only if the view already loaded the library, and it adds a
    // reference that dlclose drops at the end.
    void* library = ::dlopen((folder_ / "AddOn/test.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto state = reinterpret_cast<int (*)()>(::dlsym(library, "TestSlowState"));
    auto release = reinterpret_cast<void (*)()>(::dlsym(library, "TestReleaseSlow"));
    Go("qn-Func://Slow:late");
    // TestSlowState reads 1 once the add-on's slow call has started and is blocked.
    ASSERT_TRUE(ProcessEventsUntil([&] { return state() == 1; }, 10000));
    // The view is destroyed on this thread while the call is still blocked; release() can only run
    // if destruction returns without waiting for the call.
    view_.reset();
    release();
    // After release the call finishes even though its view no longer exists.
    EXPECT_TRUE(ProcessEventsUntil([&] { return state() == 2; }, 10000));
    ::dlclose(library);
}

} // namespace
