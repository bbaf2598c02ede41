/*
 * Tests CMyHtmlView, the browse view, through the WebViewTest fixture's application, services,
 * frame and analyser pane. The view reads time from the fixture's now, so the tests can place a
 * page's window.open or internal link at an exact delay after a recorded user press. Pages come
 * from Load, from local files, from MHT archives or from an HttpServerFixture. Real mouse input
 * goes through the browser's focus proxy, and page scripts run through RunPageScript. Sync and the
 * LivePage mirror signals let the tests compare the view's model of the page with the page itself.
 * Other tests check popup rules, the address box and history, zoom, titles, favourites, printing,
 * remarking, the word analyser and saving.
 */
#include "analysis/views/WordAnalyzerView.h"
#include "platform/base/files/WholeFile.h"
#include "platform/html/Url.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/webhost/LivePage.h"
#include "platform/webhost/WebHost.h"
#include "platform/webhost/WebViewRules.h"
#include "remark/dialogs/DialogWordRemark.h"
#include "remark/dialogs/SaveHtmlWaitDialog.h"
#include "tests/support/HttpServerFixture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/EventWait.h"
#include "tests/web/WebViewTestSupport.h"
#include "web/views/MyHtmlEditDoc.h"
#include "web/views/MyHtmlView.h"
#include "web/views/ViewPage.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

using namespace web_views_test;
using web_test::Cp;

namespace {

using Clock = std::chrono::steady_clock;

class BrowseViewTest : public WebViewTest {
protected:
    // The view is shown so that its pages render and mouse clicks land on them.
    BrowseViewTest() { Show(view); }

    // Waits until the page at the address has loaded.
    void LoadAddress(const char* address) {
        // The spy is created before Navigate so that a fast load is not missed.
        QSignalSpy loaded(&view.GetPage(), &QWebEnginePage::loadFinished);
        view.Navigate(CString(address));
        ASSERT_TRUE(loaded.wait(15000)) << address;
    }

    // Clicks the page's first element that matches the selector.
    void Click(const char* selector) {
        // The script returns a point 3 px inside the element's top-left corner in page
        // coordinates. The click then goes to the focus proxy as real mouse input, so the view
        // records it as a press.
        const QVariantList box =
            RunPageScript(
                view.GetPage(),
                QStringLiteral("(function () { var r = document.querySelector('%1')"
                               ".getBoundingClientRect(); return [r.left + 3, r.top + 3]; "
                               "})()")
                    .arg(QString::fromUtf8(selector)))
                .toList();
        // If the script did not return a two-element point, the assertion stops before any click
        // is sent.
        ASSERT_EQ(box.size(), 2);
        QTest::mouseClick(view.GetBrowser()->focusProxy(), Qt::LeftButton, {},
                          QPoint(box[0].toInt(), box[1].toInt()));
    }

    // The clock stands still and moves only when a test adds to now, so the delay between a press
    // and a page's request is exactly what the test sets.
    Clock::time_point now = Clock::time_point{} + std::chrono::hours(1);
    CMyHtmlView view{app, [this] { return now; }};
};

TEST_F(BrowseViewTest, APageOpensAWindowOnlyShortlyAfterAPress) {
    using Kind = platform::webhost::UserPresses::Kind;
    // The table expects the following: while loading, a left press counts after 0.3 s but not
    // after 1 s, and a right press still counts after 4 s; on a complete page, a left press 60 s
    // earlier still lets a window open; with no press, no window opens.
    struct Case {
        const char* name;
        std::optional<Kind> press;
        double secondsLater;
        bool whileLoading;
        bool opens;
    } cases[] = {
        {"left press 0.3 s before, loading", Kind::Left, 0.3, true, true},
        {"left press 1 s before, loading", Kind::Left, 1.0, true, false},
        {"right press 4 s before, loading", Kind::Right, 4.0, true, true},
        {"left press long before, complete page", Kind::Left, 60.0, false, true},
        {"no press, complete page", std::nullopt, 0.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a fresh opener so that presses from earlier cases do not count, while now
        // keeps growing across cases.
        CMyHtmlView opener(app, [this] { return now; });
        Show(opener);
        if (c.press) {
            opener.GetPresses().Pressed(*c.press);
        }
        // The double number of seconds becomes clock ticks, for example 0.3 becomes 300 ms, so the
        // press is that old when the page asks.
        now += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(c.secondsLater));
        // Every window the page opens adds one view to app.webTemplate, so the difference from
        // this count is the number of windows opened.
        const size_t before = app.webTemplate.views.size();
        if (c.whileLoading) {
            // The page asks while it loads: its script runs before the load ends.
            Load(opener, QStringLiteral("<script>window.open('about:blank#popup');</script>"
                                        "<p>opener</p>"));
        } else {
            Load(opener, QStringLiteral("<p>opener</p>"));
            // On a complete page the request comes from a script run after the load has ended.
            RunPageScript(opener.GetPage(), QStringLiteral("window.open('about:blank#popup')"));
        }
        EXPECT_EQ(app.webTemplate.views.size() - before, c.opens ? 1u : 0u);
    }
}

TEST_F(BrowseViewTest, APageFromDiskOpensAWindowItCannotRead) {
    TemporaryFolder saved;
    std::ofstream(saved / "beside.txt") << "text beside the page";
    std::ofstream(saved / "page.htm")
        << "<p>opener</p><script>var opened;"
           "function read() {"
           "  try { return String(opened.document.body.textContent); }"
           "  catch (e) { return 'refused'; }"
           "}</script>";
    LoadAddress(QUrl::fromLocalFile(QString::fromStdString(saved / "page.htm"))
                    .toString()
                    .toUtf8()
                    .constData());
    // Recording a press makes the window.open below count as coming shortly after the user's
    // action.
    view.GetPresses().Pressed(platform::webhost::UserPresses::Kind::Left);
    const size_t before = app.webTemplate.views.size();
    // opened keeps the page's handle to the new window so that read() can later try to reach its
    // body.
    RunPageScript(view.GetPage(), QStringLiteral("opened = window.open('beside.txt')"));
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return app.webTemplate.views.size() == before + 1; }, 15000));

    // The new window shows the file; the page that opened it reads none of it.
    auto* opened = dynamic_cast<CMyHtmlView*>(app.webTemplate.views.back().get());
    ASSERT_NE(opened, nullptr);
    const QUrl beside = QUrl::fromLocalFile(QString::fromStdString(saved / "beside.txt"));
    // The window's address turns to the file before its text has arrived (a load finishes on the
    // way there), so the wait is for the text itself.
    const auto shownText = [&] {
        return RunPageScript(opened->GetPage(), QStringLiteral("document.body.textContent"))
            .toString()
            .toStdString();
    };
    EXPECT_TRUE(ProcessEventsUntil([&] { return shownText() == "text beside the page"; }, 15000))
        << "shown: " << shownText();
    EXPECT_EQ(platform::webhost::FileOfLocalPage(opened->GetPage().url()), beside);
    // The check only requires that the file's text is not returned, whether the access throws
    // ('refused') or yields something else.
    EXPECT_NE(RunPageScript(view.GetPage(), QStringLiteral("read()")).toString().toStdString(),
              "text beside the page");
}

// A page from the disk opens a window on a site only for a link the user clicks: its script opens
// none, even right after the user's click.
TEST_F(BrowseViewTest, APageFromDiskOpensAWindowOnASiteOnlyForAClickedLink) {
    HttpServerFixture server;
    ASSERT_TRUE(server.running());
    TemporaryFolder saved;
    std::ofstream(saved / "page.htm")
        << "<body style='margin:0'><a id='link' target='_blank' href='" << server.Url("link")
        << "' style='display:block;height:100px'>link</a>"
           "<div id='other' style='height:100px'>other</div><script>"
           "document.getElementById('other').onclick = function() {"
           "  window.open('"
        << server.Url("opened?d=diary") << "'); };</script>";
    LoadAddress(QUrl::fromLocalFile(QString::fromStdString(saved / "page.htm"))
                    .toString()
                    .toUtf8()
                    .constData());
    const size_t before = app.webTemplate.views.size();

    // The window the script asked for shows nothing once it has its address.
    QSignalSpy refused(&view.GetPage().mirror(), &platform::webhost::LivePage::leaveRefused);
    // The handler of #other calls window.open during a real click, and the view still refuses it.
    Click("#other");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !refused.isEmpty(); }, 15000));
    EXPECT_EQ(refused.first().first().toString(),
              QString::fromStdString(server.Url("opened?d=diary")));
    EXPECT_EQ(app.webTemplate.views.size(), before);
    // No request reached the server, so the refused window never fetched its address.
    EXPECT_TRUE(server.Requests().empty());

    // A real click on a target=_blank link opens a new view, and the server sees "/link".
    Click("#link");
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return app.webTemplate.views.size() == before + 1; }, 15000));
    auto* opened = dynamic_cast<CMyHtmlView*>(app.webTemplate.views.back().get());
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return opened->GetPage().url() == QUrl(QString::fromStdString(server.Url("link"))); },
        15000))
        << opened->GetPage().url().toString().toStdString();
    EXPECT_TRUE(ProcessEventsUntil([&] { return !server.Requests().empty(); }, 15000));
    EXPECT_EQ(server.Requests().front(), "/link");
}

TEST_F(BrowseViewTest, EnterInTheAddressBoxNavigatesAndRecordsTheLoadedAddress) {
    HttpServerFixture server;
    ASSERT_TRUE(server.running());
    server.WriteFile("typed.htm", "<html><body>typed page</body></html>");
    // The notification is built the way the address box sends it on Enter, pointing at app.address
    // and carrying the typed address.
    NMCOMBOEXECUTE enter;
    enter.code = CBN_EXECUTE;
    enter.idFrom = 32930;
    enter.combo = &app.address;
    enter.text = CString(server.Url("typed.htm"));
    LRESULT result = 0;
    QSignalSpy loaded(&view.GetPage(), &QWebEnginePage::loadFinished);
    // true means the view handled Enter itself by navigating in place.
    EXPECT_TRUE(view.RouteNotify(enter, result));
    ASSERT_TRUE(loaded.wait(15000));
    // After the load the typed address is recorded once, and m_bRecordNextUrl is cleared.
    ASSERT_EQ(app.history.size(), 1u);
    EXPECT_EQ(app.history[0], enter.text);
    EXPECT_FALSE(app.m_bRecordNextUrl);

    // With Ctrl the application opens the address in a new document: the view lets it pass.
    enter.ctrlDown = true;
    EXPECT_FALSE(view.RouteNotify(enter, result));

    // about:blank never enters the list; the flag waits for the next page.
    app.m_bRecordNextUrl = true;
    // The flag stays set after loading about:blank, and no entry is added.
    LoadAddress("about:blank");
    EXPECT_EQ(app.history.size(), 1u);
    EXPECT_TRUE(app.m_bRecordNextUrl);
}

TEST_F(BrowseViewTest, TheZoomOptionAppliesToTheFirstPageOnly) {
    // The option is set before the view is created, and the first page shows at the zoom factor of
    // level 3.
    manager.EditOptions().HtmlFontSize = 3;
    CMyHtmlView zoomed(app);
    Show(zoomed);
    QSignalSpy loaded(&zoomed.GetPage(), &QWebEnginePage::loadFinished);
    zoomed.GetPage().setHtml(QStringLiteral("<p>first</p>"));
    ASSERT_TRUE(loaded.wait(15000));
    EXPECT_DOUBLE_EQ(zoomed.GetPage().zoomFactor(), platform::webhost::ZoomFactorOfLevel(3));

    // After Zoom(2) the next page shows at factor 1.0, not at the option's level.
    zoomed.Zoom(2);
    zoomed.GetPage().setHtml(QStringLiteral("<p>second</p>"));
    ASSERT_TRUE(loaded.wait(15000));
    EXPECT_DOUBLE_EQ(zoomed.GetPage().zoomFactor(), 1.0);
}

TEST_F(BrowseViewTest, TheTitleAndTheAddressFollowThePage) {
    CMyHtmlEditDoc document(app);
    // The document lives on the stack, so it must not delete itself when its last view goes.
    document.m_bAutoDelete = false;
    CCreateContext context;
    context.m_pCurrentDoc = &document;
    CMyHtmlView titled(app);
    // Creating the view with the document in its context links them, so the page's title reaches
    // document.GetTitle().
    titled.Create(nullptr, &context);
    Show(titled);
    app.activePane = &pane;
    QSignalSpy title(&titled.GetPage(), &QWebEnginePage::titleChanged);
    Load(titled, QStringLiteral("<title>Reading</title><p>text</p>"));
    // The expected title is the fixed prefix followed by the page's title, converted to the code
    // page by Cp.
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return document.GetTitle() == Cp("网页浏览:Reading"); }, 30000))
        << "title " << web_test::U8(document.GetTitle());
    EXPECT_EQ(app.address.currentText(), QStringLiteral("https://quorin.test/page.htm"));
    // What the code page lacks shows as its nearest character, never as "?".
    Load(titled, QStringLiteral("<title>1.&nbsp;Intro caf\u00e9 na\u00efve</title><p>text</p>"));
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return document.GetTitle() == Cp("网页浏览:1. Intro café naive"); }, 5000))
        << "title " << web_test::U8(document.GetTitle());

    app.address.setEditText(QString());
    // Activating the view refills the address box it was cleared from.
    titled.OnActivateView(false, &titled, &titled);
    EXPECT_EQ(app.address.currentText(), QStringLiteral("https://quorin.test/page.htm"));

    // A page from the disk without a title is named by its file, its address is the file's.
    TemporaryFolder saved;
    std::ofstream(saved / "untitled.htm") << "<p>text</p>";
    const QUrl file = QUrl::fromLocalFile(QString::fromStdString(saved / "untitled.htm"));
    QSignalSpy loaded(&titled.GetPage(), &QWebEnginePage::loadFinished);
    titled.Navigate(FromQString(file.toString()));
    ASSERT_TRUE(loaded.wait(15000));
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return document.GetTitle() == Cp("网页浏览:untitled.htm"); }, 5000))
        << "title " << web_test::U8(document.GetTitle());
    // The view's location is the file's URL.
    EXPECT_EQ(titled.GetLocationURL(), FromQString(file.toString()));

    // The view is detached from the fixture's pane before this stack-allocated view and document
    // are destroyed.
    titled.SetAnalyzerPane(nullptr);
}

TEST_F(BrowseViewTest, InternalLinksActOnlyWhenTheUserClicksThem) {
    // The two hrefs differ in case and one has a leading space, and both still act when clicked.
    Load(view, QStringLiteral("<p><a id=all href='QN://Remark_All'>annotate</a> "
                              "<a id=analyse href=' qn://analyse_all?x'>analyse</a></p>"));
    // requestMade fires for every internal request, including ones the view ignores, so waiting on
    // the count works for both.
    QSignalSpy requests(&view.GetPage().mirror(), &platform::webhost::LivePage::requestMade);

    // The requests may reach the program while a script of the test still runs; the command of a
    // link runs after the page's message that brought it.
    const auto waitFor = [&requests](int count) {
        const bool arrived = ProcessEventsUntil([&] { return requests.count() >= count; }, 30000);
        // The link's command is posted after the request arrives, so it runs here before
        // frame.calls is checked.
        QCoreApplication::sendPostedEvents();
        return arrived;
    };
    Click("#all");
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"remark all"}));
    EXPECT_EQ(view.GetPage().url(), QUrl(QStringLiteral("https://quorin.test/page.htm")))
        << "the page stays where it is";

    // The same link followed by the page's script does nothing.
    RunPageScript(view.GetPage(), QStringLiteral("location.href = 'QN://Remark_All'"));
    // The scripted navigation reaches the program as request 2 but calls nothing.
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(frame.calls.size(), 1u);

    // "analyse" runs once per frame.
    Click("#analyse");
    ASSERT_TRUE(waitFor(3));
    Click("#analyse");
    ASSERT_TRUE(waitFor(4));
    // Two clicks on "analyse" give a single "analyse" call.
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"remark all", "analyse"}));

    // A click long after the last press is no user's click.
    now += std::chrono::seconds(5);
    // A scripted click 5 s after the last press makes request 5 and no call.
    RunPageScript(view.GetPage(), QStringLiteral("document.getElementById('all').click()"));
    ASSERT_TRUE(waitFor(5));
    EXPECT_EQ(frame.calls.size(), 2u);
}

TEST_F(BrowseViewTest, AddsTheFavouriteUnderAValidName) {
    TemporaryFolder favorites;
    app.favorites = CString(favorites.path() + "/");
    Load(view, QStringLiteral("<title>News: today</title><p>text</p>"));
    // The answers are taken in order: "../out" is rejected with a message box, and then " Today's
    // news " is accepted trimmed.
    services.AnswerText(CString("../out"));
    services.AnswerMessageBox(IDOK);
    services.AnswerText(CString(" Today's news "));
    view.OnAddFavorite();
    ASSERT_EQ(services.textQuestions.size(), 2u);
    // The proposal comes from the title "News: today" with its colon removed.
    EXPECT_EQ(services.textQuestions[0].proposal, CString("News today"));
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    std::string written;
    ASSERT_TRUE(
        platform::ReadWholeFile(CString(favorites.path() + "/Today's news.url"), written).IsOk());
    // The shortcut is written as an InternetShortcut section holding the page's URL, with CRLF
    // line ends.
    EXPECT_EQ(written, "[InternetShortcut]\r\nURL=https://quorin.test/page.htm\r\n");
    EXPECT_EQ(app.addedFavorites, std::vector<CString>{app.favorites + "Today's news.url"});
    // Had "../out" been accepted, out.url would appear above the favourites folder.
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(favorites.path()).parent_path() / "out.url"));
}

TEST_F(BrowseViewTest, PrintsThePage) {
    Load(view, QStringLiteral("<title>Printed</title><p>Some text to print.</p>"));
    // The print dialog is answered as accepted; each print and each preview adds one printed
    // title.
    services.AnswerPrint(true);
    view.OnFilePrint();
    EXPECT_EQ(services.printedTitles.size(), 1u);
    view.OnFilePrintPreview();
    EXPECT_EQ(services.printedTitles.size(), 2u);
}

// Before a command reads the page, the model catches up with it: an unchanged page costs no new
// snapshot, and after the page's own edits the model is like the page.
TEST_F(BrowseViewTest, ACommandFindsTheModelLikeThePage) {
    Load(view, QStringLiteral("<p>alpha beta gamma</p>"));
    platform::webhost::LivePage& mirror = view.GetPage().mirror();
    QSignalSpy snapshots(&mirror, &platform::webhost::LivePage::snapshotTaken);
    // The page has not changed since loading, so syncing takes no snapshot.
    Sync(view);
    EXPECT_EQ(snapshots.count(), 0);
    // The script splits "alpha beta gamma" after "alpha " and moves "beta gamma" into a new <b>.
    // The trailing 0 gives the script a plain result.
    RunPageScript(view.GetPage(), QStringLiteral("var text = document.body.firstChild.firstChild;"
                                                 "var rest = text.splitText(6);"
                                                 "var bold = document.createElement('b');"
                                                 "text.parentNode.insertBefore(bold, rest);"
                                                 "bold.appendChild(rest); 0"));
    Sync(view);
    // After Sync the model's dump matches the page's dump, and the text is unchanged.
    EXPECT_EQ(mirror.ModelDump(), mirror.PageDump());
    EXPECT_EQ(mirror.document()->bodyTextCp936(), Cp("alpha beta gamma"));
}

TEST_F(BrowseViewTest, AWordSelectedByADragEnablesRemarkCurrentWord) {
    Load(view, QStringLiteral("<p style='font-size:40px'><span id=w>apple</span> pie</p>"));
    // A word remark dialog is given to the application before the command's state is read.
    app.m_pDialogWordRemark = std::unique_ptr<QDialog>(new CDialogWordRemark);
    // Before any selection the command is disabled.
    EXPECT_FALSE(UpdateOf(view, 32965).enabled);

    const QVariantList box =
        RunPageScript(view.GetPage(),
                      QStringLiteral("(function () { var r = document.getElementById('w')"
                                     ".getBoundingClientRect(); return [r.left, r.right, "
                                     "(r.top + r.bottom) / 2]; })()"))
            .toList();
    ASSERT_EQ(box.size(), 3);
    QWidget* input = view.GetBrowser()->focusProxy();
    // The drag runs from 1 px inside the left edge of "apple" to 1 px inside its right edge, along
    // the vertical middle.
    const QPoint from(box[0].toInt() + 1, box[2].toInt());
    const QPoint to(box[1].toInt() - 1, box[2].toInt());
    QSignalSpy selection(&view.GetPage().mirror(),
                         &platform::webhost::LivePage::pageSelectionChanged);
    QTest::mousePress(input, Qt::LeftButton, {}, from);
    QTest::mouseMove(input, to);
    QTest::mouseRelease(input, Qt::LeftButton, {}, to);
    // The view hears of the page's selection only through this signal; Sync then brings it into
    // the model before the update is read.
    ASSERT_TRUE(selection.wait(30000));
    Sync(view);
    EXPECT_TRUE(UpdateOf(view, 32965).enabled);
}

} // namespace

namespace {

// A run's wait dialog that lets the page run between words, as the real one does, and longer than
// the page's timer interval, so that the page inserts nodes between words.
class PumpingMonitor : public web_test::TestMonitor {
public:
    void PumpMessages() override {
        TestMonitor::PumpMessages();
        // The 30 ms wait is longer than the page's 20 ms timer, so at least one tick paragraph is
        // inserted between words.
        QTest::qWait(30);
    }
};

TEST_F(BrowseViewTest, RemarksStandBehindTheirWordsWhileThePageInsertsNodes) {
    Load(view,
         QStringLiteral(
             "<p id=text>apple a b c d hello e f g h world</p>"
             "<script>setInterval(function () { var p = document.createElement('p');"
             "p.textContent = 'tick'; document.body.insertBefore(p, document.body.firstChild);"
             "}, 20);</script>"));
    app.m_remarkGroups = groups;
    PumpingMonitor monitor;
    // The analysis range is prepared before RemarkSource runs over it.
    view.PrepareAnalysisRange(false);
    view.GetEngine().RemarkSource(false, monitor);
    Sync(view);
    const QString text =
        RunPageScript(view.GetPage(), QStringLiteral("document.getElementById('text').textContent"))
            .toString();
    // Each remark must follow its word even though paragraphs were inserted before #text during
    // the run.
    EXPECT_TRUE(text.startsWith(QStringLiteral("apple[")));
    for (const char* word : {" hello[", " world["}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << text.toStdString();
    }
    // The body starts with two children, #text and the script, so more than 3 means at least two
    // ticks arrived.
    EXPECT_GT(
        RunPageScript(view.GetPage(), QStringLiteral("document.body.children.length")).toInt(), 3);
    EXPECT_EQ(view.GetPage().mirror().ModelDump(), view.GetPage().mirror().PageDump());
}

} // namespace

namespace {

// The word analyser below a browse view takes the page's text and finds its words in the page.
TEST_F(BrowseViewTest, TheAnalyserReadsThePageAndFindsItsWordsThere) {
    // The analyser reports its running analyses through this counter.
    std::atomic<int> running{0};
    CWordAnalyzerView analyzer;
    CWordAnalyzerView::Services analyzerServices;
    analyzerServices.manager = &manager;
    analyzerServices.groups = groups;
    analyzerServices.runningAnalyses = &running;
    analyzer.SetServices(analyzerServices);
    ASSERT_TRUE(analyzer.Create(nullptr, nullptr));
    // The analyser's source is this view and the fixture's frame.
    analyzer.SetSource(SourceKind::WebPage, false, &view, &frame);
    view.SetAnalyzerPane(&analyzer);
    Load(view, QStringLiteral("<p>An apple pie.</p><p>Hello world, apple.</p>"));

    // Each paragraph becomes one line ending in "\r\n".
    EXPECT_EQ(analyzer.GetSourceText(), CString("An apple pie.\r\nHello world, apple.\r\n"));
    analyzer.StartAnalysis(0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !analyzer.IsAnalysing(); }, 10000))
        << "the analysis did not end";
    ASSERT_NE(analyzer.GetPageView(0), nullptr);
    // A row index of 0 or more means "apple" was listed on the first result page.
    EXPECT_GE(analyzer.GetPageView(0)->FindRow(CString("apple")), 0);

    analyzer.FindInSource(CString("world"));
    // FindInSource selects the word in the page, and the wait reads the page's own selection.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return RunPageScript(view.GetPage(), QStringLiteral("getSelection().toString()"))
                       .toString() == QStringLiteral("world");
        },
        5000))
        << "the word was not selected in the page";
    EXPECT_EQ(analyzer.GetSourceSelectedText(), CString("world"));
    // The fixture's pane is attached again before the analyser on the stack is destroyed.
    view.SetAnalyzerPane(&pane);
}

} // namespace

namespace {

// A web document shown by the browse view saves its page with the page's resources.
TEST_F(BrowseViewTest, SavingTheDocumentSavesThePageWithItsResources) {
    HttpServerFixture server;
    ASSERT_TRUE(server.running());
    server.WriteFile("logo.gif", "LOGO");
    server.WriteFile("page.htm", "<html><head><title>Shown</title></head>"
                                 "<body><p>shown text <img src=\"logo.gif\"></p></body></html>");
    CMyHtmlEditDoc document(app);
    document.m_bAutoDelete = false;

    // Without an analyser below the view nothing is saved, and that counts as success.
    EXPECT_TRUE(document.DoFileSave());
    EXPECT_TRUE(services.fileDialogs.empty());

    CCreateContext context;
    context.m_pCurrentDoc = &document;
    CMyHtmlView browsed(app);
    browsed.Create(nullptr, &context);
    Show(browsed);
    // The fixture's pane becomes the analyser below the view.
    document.AddView(&pane);
    app.m_pSaveHtmlWaitDlg = std::unique_ptr<QDialog>(new CSaveHtmlWaitDlg);
    QSignalSpy snapshot(&browsed.GetPage().mirror(), &platform::webhost::LivePage::snapshotTaken);
    browsed.Navigate(CString(server.Url("page.htm")));
    // Saving needs both a snapshot of the page and the loaded title.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return !snapshot.isEmpty() && browsed.GetHost().GetTitle() == CString("Shown"); },
        15000))
        << "no model of the page";

    TemporaryFolder target;
    // The file dialog is answered with a path in a fresh folder.
    services.AnswerFile(CString(target.path() + "/saved.htm"));
    services.HandleDialogIfShown([](QDialog&) {});
    EXPECT_TRUE(document.DoFileSave());
    ASSERT_EQ(services.fileDialogs.size(), 1u);
    std::string page;
    ASSERT_TRUE(platform::ReadWholeFile(CString(target.path() + "/saved.htm"), page).IsOk());
    EXPECT_NE(page.find("shown text"), std::string::npos) << page;
    // The image reference is rewritten to the folder beside the page, and the server's bytes are
    // written there.
    EXPECT_NE(page.find("./saved.files/logo.gif"), std::string::npos) << page;
    std::string logo;
    ASSERT_TRUE(
        platform::ReadWholeFile(CString(target.path() + "/saved.files/logo.gif"), logo).IsOk());
    EXPECT_EQ(logo, "LOGO");
    EXPECT_FALSE(document.IsModified());
    // Saving leaves the document unmodified and does not bind it to the saved file.
    EXPECT_TRUE(document.GetPathName().IsEmpty());
}

TEST_F(BrowseViewTest, AnArchiveShowsItsPageWhateverItsLineBreaks) {
    // The archive holds one HTML part between "--b" lines, with a Content-Location on a site.
    const std::string archive = "MIME-Version: 1.0\n"
                                "Content-Type: multipart/related; boundary=\"b\"\n"
                                "\n"
                                "--b\n"
                                "Content-Type: text/html; charset=utf-8\n"
                                "Content-Location: http://site.example/page.htm\n"
                                "\n"
                                "<html><body><p>archived text</p></body></html>\n"
                                "--b--\n";
    const struct {
        const char* name;
        std::string bytes;
    } archives[] = {
        {"lf.mht", archive},
        {"crlf.mht", QString::fromStdString(archive)
                         .replace(QStringLiteral("\n"), QStringLiteral("\r\n"))
                         .toStdString()},
    };
    for (const auto& saved : archives) {
        const std::string path = folder / saved.name;
        ASSERT_TRUE(platform::WriteWholeFile(CString(path), saved.bytes).IsOk());
        LoadAddress(path.c_str());
        QString shown;
        bool answered = false;
        view.GetPage().toPlainText([&](const QString& text) {
            shown = text;
            answered = true;
        });
        ASSERT_TRUE(ProcessEventsUntil([&] { return answered; }, 30000));
        EXPECT_EQ(shown.trimmed(), QStringLiteral("archived text")) << saved.name;
        // The location is the archive file's URL, not the part's Content-Location.
        EXPECT_EQ(view.GetLocationURL(), CString(platform::html::FileUrl(path))) << saved.name;
        // The page script runs in the archive's page: its text reaches the analysis, also when
        // asked as soon as the page has loaded, before its model came on its own.
        CString text;
        // The text is asked for as soon as the load ends, and the page's script still supplies it.
        EXPECT_TRUE(view.GetAllText(text)) << saved.name;
        EXPECT_EQ(text, "archived text\r\n") << saved.name;
    }
}

} // namespace
