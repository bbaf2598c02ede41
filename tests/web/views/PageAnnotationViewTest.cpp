/*
 * Tests how a browse view annotates a live web page and takes the annotation back out. The view is
 * the central widget of a main window, so the window's status bar shows the view's notices. Each
 * test loads or navigates, then runs annotation through the view's engine or through the view
 * itself. It calls Sync before reading the body's HTML by page script. Pages come from inline HTML
 * or from a local HTTP server that keeps a page loading, and a frameset page is checked for the
 * message box it gets instead of annotation.
 */
#include "platform/webhost/LivePage.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "tests/support/HttpServerFixture.h"
#include "tests/support/ui/EventWait.h"
#include "tests/web/WebViewTestSupport.h"
#include "web/views/MyHtmlView.h"
#include "web/views/ViewPage.h"

#include <algorithm>

#include <QMainWindow>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

using namespace web_views_test;

namespace {

// A wait dialog that lets the page catch up at each pump.
class PumpingMonitor : public web_test::TestMonitor {
public:
    // Runs the base pump, then lets Qt process events for 10 ms so the page's script calls can
    // complete between the steps of a run.
    void PumpMessages() override {
        TestMonitor::PumpMessages();
        QTest::qWait(10);
    }
};

// The browse view as the main window holds it: its status bar takes the view's notices.
class PageAnnotationViewTest : public WebViewTest {
protected:
    // The view goes into the window before the window is shown, and the app's annotation groups
    // are set to the fixture's groups for the annotation runs.
    PageAnnotationViewTest() {
        mainWindow.setCentralWidget(&view);
        Show(view);
        mainWindow.resize(800, 600);
        mainWindow.show();
        app.m_remarkGroups = groups;
    }
    // Takes the view back from the window, which is destroyed first and would otherwise delete its
    // central widget although the view is a member destroyed on its own.
    ~PageAnnotationViewTest() override { mainWindow.takeCentralWidget(); }

    QString BodyHtml() {
        return RunPageScript(view.GetPage(), QStringLiteral("document.body.innerHTML")).toString();
    }

    CMyHtmlView view{app};
    QMainWindow mainWindow;
};

TEST_F(PageAnnotationViewTest, AnnotatingAndClearingThePageGivesItsOwnHtmlBack) {
    Load(view, QStringLiteral(
                   "<p>Put it under [dependencies]: a[0] and [1, 2, 3] apple pie.</p>"
                   "<p>Fact[citation needed] hello world, take off. C and C++</p>"
                   "<pre>apple --tool=pie</pre><p>see <a href=x>world.org</a> <u>fact</u></p>"));
    // Captured before any annotation, to be matched exactly once all remarks are deleted.
    const QString original = BodyHtml();
    PumpingMonitor monitor;
    view.GetEngine().RemarkSource(false, monitor);
    Sync(view);
    const QString annotated = BodyHtml();
    // Annotation puts a font element right after apple in a paragraph, while the pre block, the
    // link's text and the words C and C++ come through unchanged.
    EXPECT_TRUE(annotated.contains(QStringLiteral("apple<font"))) << annotated.toStdString();
    EXPECT_TRUE(annotated.contains(QStringLiteral("<pre>apple --tool=pie</pre>")));
    EXPECT_TRUE(annotated.contains(QStringLiteral(">world.org</a>")));
    EXPECT_TRUE(annotated.contains(QStringLiteral("C and C++")));

    // A second run adds nothing.
    view.GetEngine().RemarkSource(false, monitor);
    Sync(view);
    EXPECT_EQ(BodyHtml(), annotated);

    web::RemarkNavigationChoice navigation;
    // Deletes remarks with all three flags set; the body must then equal the original HTML and the
    // mirror's model of the page must match the live page.
    view.GetEngine().DeleteRemarks({true, true, true}, navigation, monitor);
    Sync(view);
    EXPECT_EQ(BodyHtml(), original);
    EXPECT_EQ(view.GetPage().mirror().ModelDump(), view.GetPage().mirror().PageDump());
}

TEST_F(PageAnnotationViewTest, APageStillLoadingIsAnalysedAndAnnotatedAsFarAsItHasArrived) {
    HttpServerFixture server;
    ASSERT_TRUE(server.running());
    // The server sends the first part of the page and then nothing more.
    server.WriteFile("part.htm", std::string("<html><head><title>t</title></head><body>"
                                             "<p>An apple pie.</p><p>More ") +
                                     std::string(4096, ' '));
    view.Navigate(CString(server.Url("partial?file=part.htm")));
    // Waits until the served first part has reached the body, while the request itself stays open.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return RunPageScript(view.GetPage(),
                             QStringLiteral("document.body ? document.body.textContent : ''"))
            .toString()
            .contains(QStringLiteral("apple"));
    })) << "the page's first part did not arrive";
    ASSERT_TRUE(view.IsLoading());
    CString text;
    // Text is read although the page is still loading, unlike the page stalled on its script in
    // the next test.
    EXPECT_TRUE(view.GetAllText(text));
    EXPECT_NE(text.Find("An apple pie."), -1) << text.str();

    app.m_pRemarkWaitDlg = std::unique_ptr<QDialog>(new CRemarkWaitDlg);
    // Any dialog shown during the run is accepted; annotation must reach the part that arrived
    // while the page keeps loading.
    services.HandleDialog([](QDialog& settings) { settings.accept(); });
    view.RemarkSource(0);
    Sync(view);
    EXPECT_TRUE(BodyHtml().contains(QStringLiteral("apple<font"))) << BodyHtml().toStdString();
    EXPECT_TRUE(view.IsLoading());
    // Stops the load so the open request ends before the server fixture goes.
    view.GetPage().triggerAction(QWebEnginePage::Stop);
}

TEST_F(PageAnnotationViewTest, APageStillLoadingSaysSoAndAFramesetPageSaysWhyNothingIsAnnotated) {
    HttpServerFixture server;
    ASSERT_TRUE(server.running());
    // The page's script never arrives: the page never finishes loading.
    server.WriteFile("slow.htm", "<html><head><script src=\"/silent\"></script></head>"
                                 "<body><p>apple pie</p></body></html>");
    QSignalSpy started(&view.GetPage(), &QWebEnginePage::loadStarted);
    view.Navigate(CString(server.Url("slow.htm")));
    // The server's request log shows that the page asked for its script, which the server never
    // answers, so the load cannot finish.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        std::vector<std::string> requests = server.Requests();
        return std::find(requests.begin(), requests.end(), "/silent") != requests.end();
    })) << "the page did not ask for its script";
    ASSERT_TRUE(view.IsLoading());
    // Preset to non-empty so the test shows that a failed GetAllText also clears the text.
    CString text("left");
    EXPECT_FALSE(view.GetAllText(text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(mainWindow.statusBar()->currentMessage().toStdString(),
              "网页正在载入，还不能分析或标注，请等网页载入后再试。");
    view.GetPage().triggerAction(QWebEnginePage::Stop);

    app.m_pRemarkWaitDlg = std::unique_ptr<QDialog>(new CRemarkWaitDlg);
    Load(view, QStringLiteral("<frameset cols=\"50%,50%\"><frame src=\"about:blank\">"
                              "<frame src=\"about:blank\"></frameset>"));
    // The frameset page must give exactly one message box, answered with IDOK, with the expected
    // text.
    services.AnswerMessageBox(IDOK);
    view.RemarkSource(0);
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(web_test::U8(services.messageBoxes[0].text),
              "这是框架网页，没有可以标注的正文。请单独打开框架中的网页再标注。");
}

} // namespace
