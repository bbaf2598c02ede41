/*
 * Tests that AddOnPage passes the page's own-scheme navigations to the add-on bridge and to the
 * pane host, and hands results back to the page's script functions. The test page writes what
 * reaches it into its title. Each fixture fills a temporary folder with an AddOn subfolder holding
 * the test library and the page, then shows an AddOnPage in a view. Loads are awaited with signal
 * spies or by polling events, and each expectation is the running title, joined by '|'. Two more
 * tests check PageCompletion: it signals for each completed frame and for the page, and tells
 * nothing when the page is destroyed before it answers.
 */
#include "platform/webhost/AddOnPage.h"

#include "platform/webhost/PageCompletion.h"
#include "platform/webhost/WebHost.h"
#include "tests/support/HttpServerFixture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/EventWait.h"
#include "tests/support/web/WebTestEnvironment.h"

#include <filesystem>
#include <fstream>

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

using platform::webhost::AddOnBridgeOptions;
using platform::webhost::AddOnPage;
using platform::webhost::AddOnPaneHost;
using platform::webhost::DocumentTextRequest;
using platform::webhost::PageCompletion;

namespace {

// Records every address it is asked to show, with the prefix "mini " or "html ", so the tests can
// compare the log. Every document-text request is answered with "text".
struct FakePaneHost : AddOnPaneHost {
    std::vector<std::string> log;
    void ShowMiniBrowser(const CString& address) override {
        log.push_back("mini " + address.str());
    }
    void OpenWebPage(const CString& address) override { log.push_back("html " + address.str()); }
    // This answer, passed to OnGetText, makes the "text text" entry in the first test's title.
    std::optional<CString> DocumentText(DocumentTextRequest) override { return CString("text"); }
};

// An add-on page that writes what reaches its script functions into its title.
const char* const kAddOnPage =
    "<html><head><title>ready</title><script>"
    "var got = [];"
    "function note(text) { got.push(text); document.title = got.join('|'); }"
    "function OnEcho(value) { note('echo ' + value); }"
    "function OnGetText(value) { note('text ' + value); }"
    "function OnGetWeb(url, html) { note('web ' + url.replace(/^.*\\//, '') + ' ' +"
    "  (html.indexOf('fetched page') >= 0)); }"
    "</script></head><body>add-on</body></html>";

class AddOnPageTest : public ::testing::Test {
protected:
    // The library is copied from TEST_ADDON as test.so, and the page is written from kAddOnPage.
    // The view is shown so that loads and scripts run in a live render. page_ already exists here,
    // because members are built before the body runs.
    AddOnPageTest() {
        std::filesystem::create_directories(folder_ / "AddOn");
        std::filesystem::copy_file(TEST_ADDON, folder_ / "AddOn/test.so");
        std::ofstream(folder_ / "AddOn/page.htm") << kAddOnPage;
        view_.setPage(page_);
        view_.resize(400, 300);
        view_.show();
    }

    // The spy is connected before the navigation so that a fast load cannot finish unseen. The
    // assertion ends the calling test if the load takes more than 15 seconds.
    void Open() {
        QSignalSpy loaded(page_, &QWebEnginePage::loadFinished);
        page_->NavigatePage(CString(folder_ / "AddOn/page.htm"));
        ASSERT_TRUE(loaded.wait(15000));
    }

    // Navigates the page by script and waits until its title reads expected. A fetch loads its
    // page in a page of its own, whose render process starts then: most of a second on an idle
    // machine, many seconds under a loaded one.
    void Request(const QString& address, const QString& expected) {
        // The navigation is made by script rather than by NavigatePage, because the tests check
        // what the page's own navigations reach.
        RunPageScript(*page_, QStringLiteral("location.href = '%1'").arg(address));
        // EXPECT rather than ASSERT, so that after a timeout the next line still reports the title
        // the page actually shows.
        EXPECT_TRUE(ProcessEventsUntil([&] { return page_->title() == expected; }, 60000));
        EXPECT_EQ(page_->title(), expected) << "after " << address.toStdString();
    }

    TemporaryFolder folder_;
    FakePaneHost host_;
    QWebEngineView view_;
    // Declared after folder_, host_ and view_ so that all three exist when it is built. view_ is
    // its Qt parent and deletes it.
    AddOnPage* page_ =
        new AddOnPage(host_, AddOnBridgeOptions{CString(folder_.path()), true, true}, &view_);
};

// The library is loaded first, then each request extends the title. The qn-mini request gives the
// script nothing, so the title stays the same and only host_'s log grows. The page is still on its
// local file at the end.
TEST_F(AddOnPageTest, ScriptNavigationsReachTheAddOnAndItsResultsTheScript) {
    Open();
    RunPageScript(*page_, QStringLiteral("location.href = 'qn-LoadDll://test.dll/'"));
    // Polls HasLibrary, because loading the library puts nothing in the title to wait for. The
    // request names test.dll, while the folder holds test.so.
    ASSERT_TRUE(ProcessEventsUntil([&] { return page_->bridge().HasLibrary(); }, 10000));
    // The value reaches OnEcho as "a%20b:c": the escape and the second colon are kept as written,
    // and the trailing slash is not part of it.
    Request(QStringLiteral("qn-Func://Echo:a%20b:c/"), QStringLiteral("echo a%20b:c"));
    Request(QStringLiteral("qn-GetText://GetSelected:"), QStringLiteral("echo a%20b:c|text text"));
    Request(QStringLiteral("qn-mini://http://example.org/"),
            QStringLiteral("echo a%20b:c|text text"));
    EXPECT_EQ(host_.log, std::vector<std::string>{"mini http://example.org/"});
    // A non-empty file name shows that none of the qn- navigations moved the page off its local
    // file.
    EXPECT_FALSE(platform::webhost::FileOfLocalPage(page_->url()).isEmpty());
}

// The requests of "onload" come before the page's channel to the program is open: they wait for
// it. A page whose library is missing then has none, also after another page had one.
TEST_F(AddOnPageTest, ALibraryLoadedInOnloadIsLoadedAndAMissingOneLeavesNone) {
    std::filesystem::create_directories(folder_ / "Other");
    std::ofstream(folder_ / "AddOn/onload.htm")
        << "<body onload=\"location.href='qn-LoadDll://test.dll'\">add-on</body>";
    std::ofstream(folder_ / "Other/onload.htm")
        << "<body onload=\"location.href='qn-LoadDll://missing.dll'\">other</body>";
    // Connected before the first navigation, so that the first page's loadFinished is counted
    // however quickly it comes.
    QSignalSpy loaded(page_, &QWebEnginePage::loadFinished);
    page_->NavigatePage(CString(folder_ / "AddOn/onload.htm"));
    // The EXPECT reports a timeout. The ASSERT then stops the test, since the rest depends on a
    // loaded library.
    EXPECT_TRUE(ProcessEventsUntil([&] { return page_->bridge().HasLibrary(); }, 15000));
    ASSERT_TRUE(page_->bridge().HasLibrary());
    // Waits until the first page has finished loading, so that the second navigation does not cut
    // into its load.
    ASSERT_TRUE(ProcessEventsUntil([&] { return loaded.count() > 0; }, 15000));
    page_->NavigatePage(CString(folder_ / "Other/onload.htm"));
    // The missing library leaves the bridge with none, although the first page had loaded one.
    EXPECT_TRUE(ProcessEventsUntil([&] { return !page_->bridge().HasLibrary(); }, 15000));
}

// The fetched page's two frames reach OnGetWeb before the page itself, making three entries. The
// page's regex cuts each url to its last path segment, and each call's html holds "fetched page".
TEST_F(AddOnPageTest, AFetchedPageWithTwoFramesReachesTheScriptThreeTimes) {
    HttpServerFixture server;
    ASSERT_TRUE(server.running());
    server.WriteFile("frame.htm", "<p>frame</p>");
    server.WriteFile("fetched.htm", "<title>fetched page</title><iframe src='frame.htm'></iframe>"
                                    "<iframe src='frame.htm'></iframe>");
    Open();
    Request(QStringLiteral("qn-GetWeb://") + QString::fromStdString(server.Url("fetched.htm")),
            QStringLiteral("web frame.htm true|web frame.htm true|web fetched.htm true"));
}

TEST_F(AddOnPageTest, AFetchOfALocalFileIsRefusedAsAFailedFetch) {
    std::ofstream(folder_ / "fetched.htm") << "<title>fetched page</title>";
    Open();
    QString fetched =
        QUrl::fromLocalFile(QString::fromStdString(folder_ / "fetched.htm")).toString();
    // A file: address still calls OnGetWeb with its url, but the html lacks the fetched page's
    // title, so the entry reads "false".
    Request(QStringLiteral("qn-GetWeb://") + fetched, QStringLiteral("web fetched.htm false"));
}

// The srcdoc frame, the about:blank frame and the page give three signals, with the page last. Its
// signal carries the page's url and, as the second argument, html that holds the top paragraph.
TEST(PageCompletion, NotifiesForEachFrameAndThePage) {
    QWebEnginePage page;
    PageCompletion completion(page);
    QSignalSpy completed(&completion, &PageCompletion::documentCompleted);
    page.setHtml(QStringLiteral("<p>top</p><iframe srcdoc='<p>a</p>'></iframe>"
                                "<iframe src='about:blank'></iframe>"),
                 QUrl(QStringLiteral("https://quorin.test/")));
    // The EXPECT reports a timeout. The ASSERT then stops the test before at() reads signals that
    // never came.
    EXPECT_TRUE(ProcessEventsUntil([&] { return completed.count() == 3; }, 15000));
    ASSERT_EQ(completed.count(), 3);
    EXPECT_EQ(completed.at(1).at(0).toString(), QStringLiteral("about:blank"));
    EXPECT_EQ(completed.at(2).at(0).toString(), QStringLiteral("https://quorin.test/"));
    EXPECT_TRUE(completed.at(2).at(1).toString().contains(u"<p>top</p>"));
}

// The page is deleted after loadFinished but before PageCompletion has answered, so the connected
// lambda must never run.
TEST(PageCompletion, APageDestroyedBeforeItAnswersTellsNothing) {
    auto* page = new QWebEnginePage;
    auto* completion = new PageCompletion(*page);
    int told = 0;
    // A receiver object gives the connection a context, so the lambda runs in this thread's event
    // loop.
    QObject receiver;
    QObject::connect(completion, &PageCompletion::documentCompleted, &receiver,
                     [&told] { ++told; });
    QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
    page->setHtml(QStringLiteral("<p>page</p>"), QUrl(QStringLiteral("https://quorin.test/")));
    ASSERT_TRUE(loaded.wait(15000));
    // The question of the completed load is still on its way: the page goes before it answers.
    delete page;
    // One round of events delivers anything that was already queued. Nothing of it may reach told.
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0);
}

} // namespace
