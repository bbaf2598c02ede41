/*
 * Tests of CINetBrowser, run as a shown widget against a local HTTP server and an add-on folder
 * built in a temporary folder. They cover online look-ups through URL templates, add-on pages that
 * receive words through their script functions, and the bridge of own-scheme requests that only
 * the add-on page may use. The fixture copies the test library and writes the add-on page with the
 * served page's address put in. Each test then waits on load signals or polls with
 * ProcessEventsUntil, because pages load and scripts run asynchronously. requests_ counts every
 * own-scheme request the page mirror sees, which separates a request that arrived but was refused
 * from one that never arrived.
 */
#include "lookup/results/views/INetBrowser.h"

#include "lookup/panels/DialogINetUrl.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/webhost/LivePage.h"
#include "platform/webhost/WebHost.h"
#include "suite/UnreachablePage.h"
#include "tests/lookup/ViewTestSupport.h"
#include "tests/support/HttpServerFixture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/EventWait.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using platform::webhost::LivePage;

namespace {

// An add-on page that writes what reaches its script functions into its title.
constexpr const char* kAddOnPage =
    "<html><head><title>add-on</title><script>"
    "var got = [];"
    "function note(text) { got.push(text); document.title = got.join('|'); }"
    "function SearchWord(word) { note('search ' + word); }"
    "function OnEcho(value) { note('echo ' + value); }"
    "function OnGetText(value) { note('text ' + value); }"
    "function OnGetWeb(url, html) { note('web ' + url.replace(/^.*\\//, '')); }"
    "</script></head><body><a id='served' href='%SERVED%'>served</a></body></html>";

// A served page, and the requests of the bridge that it makes once loaded.
constexpr const char* kServedPage = "<html><head><title>served</title></head><body></body></html>";
// Two bridge requests in a row: load the library test.so, then call Echo with x. On a served page
// both are expected to be counted, yet neither takes effect.
const QString kTryTheBridge =
    QStringLiteral("location.href = 'qn-LoadDll://test.so/'; location.href = 'qn-Func://Echo:x/';");

class INetBrowserTest : public ::testing::Test {
protected:
    INetBrowserTest() {
        std::filesystem::create_directories(folder_ / "AddOn");
        std::filesystem::copy_file(TEST_ADDON, folder_ / "AddOn/test.so");
        std::string page = kAddOnPage;
        // 8 is the length of "%SERVED%", so the marker is replaced whole; kAddOnPage must keep
        // that marker for find to succeed.
        page.replace(page.find("%SERVED%"), 8, server_.Url("served.htm"));
        std::ofstream(folder_ / "AddOn/page.htm") << page;
        server_.WriteFile("served.htm", kServedPage);
        server_.WriteFile("start.htm", "<title>start</title>");
        browser_.resize(600, 400);
        browser_.show();
    }

    // Runs the action and waits until the browser's load ends.
    void Loaded(const std::function<void()>& action) {
        // The spy is made before the action runs, so a load that finishes during the action is
        // still caught.
        QSignalSpy loaded(browser_.page(), &QWebEnginePage::loadFinished);
        action();
        // ASSERT_TRUE returns from this helper only; the failure is still recorded against the
        // running test.
        ASSERT_TRUE(loaded.wait(15000));
    }

    void OpenAddOn() {
        Loaded([&] { browser_.LookUpInAddOn("AddOn/page.htm", "first"); });
    }

    // True while the browser shows the add-on page (a page from the disk shows under the local
    // scheme).
    bool ShowsAddOn() const {
        // The page's URL is under the local scheme, so FileOfLocalPage maps it back to a file URL
        // before it is compared with the add-on file's path.
        return platform::webhost::FileOfLocalPage(browser_.page()->url()) ==
               QUrl::fromLocalFile(QString::fromStdString(folder_ / "AddOn/page.htm"));
    }

    QVariant Main(const QString& script) { return RunPageScript(*browser_.page(), script); }

    bool TitleIs(const QString& title, int milliseconds = 10000) {
        return ProcessEventsUntil([&] { return browser_.page()->title() == title; }, milliseconds);
    }

    // The page's own-scheme requests, counted as they reach the program.
    int Requests() const { return static_cast<int>(requests_.count()); }

    TemporaryFolder folder_;
    HttpServerFixture server_;
    FakeLookupHost host_;
    // Declared after folder_, server_ and host_ so they exist when it is built. The prefix
    // argument resolves add-on paths: CurrentPage reports prefix + "AddOn/page.htm".
    CINetBrowser browser_{host_, CString(folder_.Prefix())};
    // Declared after browser_ because it connects to that browser's page mirror.
    QSignalSpy requests_{&browser_.Page().mirror(), &LivePage::requestMade};
};

// Every ::WORD in the template is replaced with the word's UTF-8 bytes, percent-encoded. A space
// becomes %20, and "&" and "=" are escaped so a word cannot add query fields: "a&b=c" gives
// q=a%26b%3Dc.
TEST_F(INetBrowserTest, OnlineDictionariesGetTheWordEncodedAsUtf8) {
    ASSERT_TRUE(server_.running());
    const CString urlTemplate(server_.Url("d?q=::WORD&again=::WORD"));
    const std::pair<const char*, const char*> cases[] = {
        {"ice cream", "/d?q=ice%20cream&again=ice%20cream"},
        {"你好", "/d?q=%E4%BD%A0%E5%A5%BD&again=%E4%BD%A0%E5%A5%BD"},
        {"a&b=c", "/d?q=a%26b%3Dc&again=a%26b%3Dc"},
    };
    for (const auto& [word, request] : cases) {
        SCOPED_TRACE(word);
        Loaded([&] { EXPECT_TRUE(browser_.LookUpOnline(urlTemplate, Cp(word), nullptr)); });
        std::vector<std::string> seen = server_.Requests();
        EXPECT_NE(std::find(seen.begin(), seen.end(), request), seen.end());
    }
}

// file: and javascript: templates are refused with false. processEvents lets any navigation that
// was queued take place before the check that the start URL stays.
TEST_F(INetBrowserTest, OnlyWebAddressesAreNavigatedForOnlineDictionaries) {
    Loaded([&] { browser_.LookUpOnline(CString(server_.Url("start.htm")), "x", nullptr); });
    const QUrl start = browser_.page()->url();
    for (const char* urlTemplate : {"file:///etc/::WORD", "javascript:alert('::WORD')"}) {
        EXPECT_FALSE(browser_.LookUpOnline(urlTemplate, "passwd", nullptr)) << urlTemplate;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(browser_.page()->url(), start);
}

// The first add-on look-up loads the page. A second one for the same page calls SearchWord in
// place, with no reload. After an online look-up CurrentPage is empty, so the next add-on look-up
// loads the page again. The title is read right after loadFinished, while it is still the page's
// own "add-on".
TEST_F(INetBrowserTest, AnAddOnPageLoadsOnceThenSearchesUntilAnOnlineLookUp) {
    OpenAddOn();
    EXPECT_TRUE(ShowsAddOn());
    EXPECT_EQ(browser_.CurrentPage(), CString(folder_.Prefix() + "AddOn/page.htm"));
    browser_.LookUpInAddOn("AddOn/page.htm", Cp("第二"));
    EXPECT_TRUE(TitleIs(QString::fromUtf8("search 第二")));

    Loaded([&] { browser_.LookUpOnline(CString(server_.Url("start.htm")), "x", nullptr); });
    EXPECT_TRUE(browser_.CurrentPage().IsEmpty());
    Loaded([&] { browser_.LookUpInAddOn("AddOn/page.htm", "third"); });
    EXPECT_EQ(browser_.page()->title(), QStringLiteral("add-on"));
}

// The wait on HasLibrary keeps the two requests in order, so Echo runs only once the library is
// loaded. Echo's argument reaches OnEcho still percent-encoded.
TEST_F(INetBrowserTest, TheInstalledAddOnCallsItsLibrary) {
    OpenAddOn();
    Main(QStringLiteral("location.href = 'qn-LoadDll://test.so/'"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return browser_.Page().bridge().HasLibrary(); }));
    Main(QStringLiteral("location.href = 'qn-Func://Echo:a%20b/'"));
    EXPECT_TRUE(TitleIs(QStringLiteral("echo a%20b")));
}

// A dictionary that cannot be reached shows our page; a server's own error page stays.
TEST_F(INetBrowserTest, AnUnreachableDictionaryShowsOurPage) {
    browser_.SetUnreachablePage(UnreachablePaneHtml("词典A", "这里显示查询结果。"));
    // Nothing listens on port 1 of this machine.
    ASSERT_TRUE(browser_.LookUpOnline("http://127.0.0.1:1/?q=::WORD", "x", nullptr));
    // The replacement page takes a while to show, because the refused connection must fail first.
    EXPECT_TRUE(TitleIs(QString::fromUtf8("词典A"), 15000));
    QString text;
    // toPlainText answers through a callback, so the text is polled until it is non-empty.
    browser_.page()->toPlainText([&text](const QString& plain) { text = plain; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return !text.isEmpty(); }));
    EXPECT_TRUE(text.contains(QString::fromUtf8("离线"))) << text.toStdString();

    // A 404 is still a reply from the server, so its own page stays and the path remains /status.
    Loaded([&] { browser_.LookUpOnline(CString(server_.Url("status?code=404")), "x", nullptr); });
    QCoreApplication::processEvents();
    EXPECT_EQ(browser_.page()->url().path(), QStringLiteral("/status"));
}

TEST_F(INetBrowserTest, AServedPageGetsNothingOfTheBridge) {
    // The served page is reached in two ways: by an online look-up, and by a click on the add-on
    // page's link.
    const std::function<void()> ways[] = {
        [&] {
            Loaded(
                [&] { browser_.LookUpOnline(CString(server_.Url("served.htm")), "x", nullptr); });
        },
        [&] {
            OpenAddOn();
            Loaded([&] {
                ASSERT_TRUE(ClickElement(*browser_.page(), browser_, QStringLiteral("#served")));
            });
        },
    };
    for (const auto& way : ways) {
        way();
        // Cleared after each way, so the count covers only kTryTheBridge's two requests.
        requests_.clear();
        Main(kTryTheBridge);
        ASSERT_TRUE(ProcessEventsUntil([&] { return Requests() == 2; }));
        EXPECT_FALSE(browser_.Page().bridge().HasLibrary());
        // The title stays "served": no library was loaded and no Echo result came back into the
        // page.
        EXPECT_EQ(browser_.page()->title(), QStringLiteral("served"));
    }
}

// GetSelected adds no "text" entry to the title. OnGetWeb is called once for each document, the
// frame before the top page. The browser keeps showing the add-on page throughout.
TEST_F(INetBrowserTest, AFetchedPageReachesTheScriptOncePerDocumentAndGetTextNothing) {
    server_.WriteFile("frame.htm", "<p>frame</p>");
    server_.WriteFile("fetched.htm", "<title>fetched</title><iframe src='frame.htm'></iframe>");
    OpenAddOn();
    Main(QStringLiteral("location.href = 'qn-GetText://GetSelected:'"));
    Main(QStringLiteral("location.href = 'qn-GetWeb://%1'")
             .arg(QString::fromStdString(server_.Url("fetched.htm"))));
    // The fetch loads the page in a page of its own, whose render process starts then: most of a
    // second on an idle machine, many seconds under a loaded one.
    EXPECT_TRUE(TitleIs(QStringLiteral("web frame.htm|web fetched.htm"), 60000));
    EXPECT_TRUE(ShowsAddOn());
}

// Page dialogs are answered without being shown: confirm gives false and prompt gives null, so the
// title becomes "falsenull". The play: link is decoded to "speak a b" in the host's log.
TEST_F(INetBrowserTest, PlaySpeaksFromAnyPageAndPageDialogsStaySilent) {
    ScriptedUiServices services; // a dialog shown would be a question it did not expect
    server_.WriteFile("play.htm", "<title>play</title><script>alert('hi');"
                                  "document.title = String(confirm('ok?')) + prompt('x', 'y');"
                                  "</script>");
    Loaded([&] { browser_.LookUpOnline(CString(server_.Url("play.htm")), "x", nullptr); });
    Main(QStringLiteral("location.href = 'play:a%20b'"));
    EXPECT_TRUE(ProcessEventsUntil([&] { return host_.log.size() == 1; }));
    EXPECT_EQ(host_.log, std::vector<std::string>{"speak a b"});
    EXPECT_EQ(browser_.page()->title(), QStringLiteral("falsenull"));
}

// Only the last reported progress value is checked; it must be 100.
TEST_F(INetBrowserTest, ProgressEndsAt100) {
    QSignalSpy progress(&browser_, &CINetBrowser::loadProgressChanged);
    OpenAddOn();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toInt(), 100);
}

// Escape in an online dictionary's page goes to the window, as it does from the window's other
// controls (the look-up window hides on it), even from a search box whose page takes every key.
// The engine hands the key back from a page that holds nothing but a box; from a page with text
// it keeps the key.
TEST_F(INetBrowserTest, EscapeInAnOnlinePageGoesToTheWindow) {
    server_.WriteFile("search.htm",
                      "<p>an entry of the dictionary</p>"
                      "<input id='q' autofocus><script>document.getElementById('q')"
                      ".addEventListener('keydown', function (e) { e.preventDefault(); });"
                      "</script>");
    // The window owns the browser through its parent, so no delete is needed. The test waits for a
    // focus proxy and for focus on #q, whose handler cancels every keydown, before it sends
    // Escape. The dialog must then be rejected exactly once.
    QDialog window;
    auto* browser = new CINetBrowser(host_, CString(folder_.Prefix()), &window);
    (new QVBoxLayout(&window))->addWidget(browser);
    window.resize(400, 300);
    QSignalSpy rejected(&window, &QDialog::rejected);
    window.show();
    QSignalSpy loaded(browser->page(), &QWebEnginePage::loadFinished);
    ASSERT_TRUE(browser->LookUpOnline(CString(server_.Url("search.htm")), "x", nullptr));
    ASSERT_TRUE(loaded.wait(15000));
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return browser->focusProxy() != nullptr &&
               RunPageScript(*browser->page(), QStringLiteral("document.activeElement.id")) ==
                   QStringLiteral("q");
    }));

    ASSERT_TRUE(ClickElement(*browser->page(), *browser, QStringLiteral("#q")));

    QTest::keyClick(browser->focusProxy(), Qt::Key_Escape);
    EXPECT_TRUE(ProcessEventsUntil([&] { return rejected.count() == 1; }, 10000));
}

// The handler sets edit control 1006 and accepts. m_strAddress takes the typed text as it stands.
// Url() adds the http scheme and encodes the space as %20.
TEST(DlgINetUrl, TheAddressIsReadAsTheAddressBoxReadsIt) {
    ScriptedUiServices services;
    services.HandleDialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("转到地址"));
        qobject_cast<QLineEdit*>(GetDlgItem(&dialog, 1006))->setText("example.org/a b");
        dialog.accept();
    });
    CDlgINetUrl dialog;
    dialog.m_strAddress = "old";
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strAddress, "example.org/a b");
    EXPECT_EQ(dialog.Url(), QUrl(QStringLiteral("http://example.org/a%20b")));
}

} // namespace
