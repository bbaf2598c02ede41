/*
 * Tests of CResultView. A template page is loaded from a temporary folder, and result HTML is put
 * into its body. Neither the template's scripts nor the result's scripts and inline handlers may
 * run, which the tests check through the page title. Further tests cover how clicked links are
 * handled by scheme, Ctrl+C copying, Escape reaching the window, context menu 130 with its
 * commands, and PageTextSource capturing the word under a screen point. Test scripts run in
 * QWebEngineScript::ApplicationWorld, apart from the page's own scripts.
 */
#include "lookup/results/views/ResultView.h"

#include "lookup/panels/ResultCommands.h"
#include "lookup/results/views/PageTextSource.h"
#include "tests/lookup/ViewTestSupport.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/EventWait.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A template whose own script and inline handler would change the title if they ran.
constexpr const char* kTemplate =
    "<html><head><meta charset='gbk'><title>template</title>"
    "<script>document.title = 'template script ran';</script>"
    "<style>.word { color: blue; }</style></head>"
    "<body><img src='missing.png' onerror=\"document.title = 'handler ran'\"></body></html>";

// view_ is declared after host_, which it is built on.
class ResultViewTest : public ::testing::Test {
protected:
    ResultViewTest() {
        std::ofstream(folder_ / "result.htm") << kTemplate;
        view_.resize(800, 600);
        view_.show();
    }

    // Loads the template as the look-up window does at start.
    void OpenTemplate() {
        QSignalSpy loaded(&view_.Page(), &QWebEnginePage::loadFinished);
        view_.Navigate(CString("file://" + (folder_ / "result.htm")));
        ASSERT_TRUE(loaded.wait(15000));
    }

    // The body's text, read in the program's world.
    QString BodyText() {
        return RunPageScript(view_.Page(), QStringLiteral("document.body.innerText"),
                             QWebEngineScript::ApplicationWorld)
            .toString();
    }

    // True once the page holds an element that the selector finds.
    bool Shows(const QString& selector) {
        return ProcessEventsUntil(
            [&] {
                return RunPageScript(
                           view_.Page(),
                           QStringLiteral("document.querySelector(\"%1\") !== null").arg(selector),
                           QWebEngineScript::ApplicationWorld)
                    .toBool();
            },
            10000);
    }

    bool ShowsText(const QString& text) {
        return ProcessEventsUntil([&] { return BodyText() == text; }, 10000);
    }

    TemporaryFolder folder_;
    FakeLookupHost host_;
    CResultView view_{host_};
};

TEST_F(ResultViewTest, APageIsPutIntoTheBodyAndReadBack) {
    OpenTemplate();
    view_.SetResultHtml(Cp("<p id='r'>你好 &amp; world</p>"));
    EXPECT_TRUE(ShowsText(QString::fromUtf8("你好 & world")));
}

// Both results are set before the template has loaded. Only the latest may show, after the
// template.
TEST_F(ResultViewTest, APageSetWhileTheTemplateLoadsShowsAfterItAndNoScriptOfItsRuns) {
    view_.Navigate(CString("file://" + (folder_ / "result.htm")));
    view_.SetResultHtml("<p>first</p>");
    view_.SetResultHtml("<p>latest</p><img src='gone.png' onerror=\"document.title = 'ran'\">"
                        "<script>document.title = 'ran';</script>");
    EXPECT_TRUE(ShowsText(QStringLiteral("latest")));
    // An image's error comes after its load fails; the template's style still applies.
    EXPECT_TRUE(ProcessEventsUntil(
        [&] {
            // The image's error handler could only change the title after its load fails, so the
            // test waits for the image to complete before the title check.
            return RunPageScript(view_.Page(),
                                 QStringLiteral("document.images.length === 1 &&"
                                                " document.images[0].complete"),
                                 QWebEngineScript::ApplicationWorld)
                .toBool();
        },
        10000));
    EXPECT_EQ(view_.Page().title(), QStringLiteral("template"));
}

// Each case lists the host's whole log after its click, so the entries add up. PLAY: is handled
// like play:. A qn-lookup word is decoded from UTF-8 and passed to the host as CP936 bytes.
// play:%FF adds nothing to the log.
TEST_F(ResultViewTest, ClickedLinksSpeakLookUpOpenTheBrowserOrLoad) {
    ScriptedUiServices services;
    OpenTemplate();
    view_.SetResultHtml(
        "<a id='speak' href='play:a%20b'>speak</a> <a id='caps' href='PLAY:x'>caps</a> "
        "<a id='chinese' href='qn-lookup:%E4%BD%A0%E5%A5%BD'>look</a> "
        "<a id='broken' href='play:%FF'>broken</a> "
        "<a id='web' href='https://example.org/x'>web</a> "
        "<iframe id='frame' srcdoc=\"<a id='inner' href='play:frame'>inner</a>\"></iframe>"
        "<a id='blank' href='about:blank'>blank</a>");
    ASSERT_TRUE(Shows(QStringLiteral("#blank")));
    const QUrl templateUrl = view_.Page().url();

    struct LinkCase {
        const char* link;
        std::vector<std::string> log;
    };
    const LinkCase cases[] = {
        {"#speak", {"speak a b"}},
        {"#caps", {"speak a b", "speak x"}},
        {"#chinese", {"speak a b", "speak x", "look up 你好"}},
        {"#broken", {"speak a b", "speak x", "look up 你好"}},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.link);
        ASSERT_TRUE(ClickElement(view_.Page(), view_, QString::fromUtf8(c.link)));
        EXPECT_TRUE(ProcessEventsUntil([&] { return host_.log == c.log; }, 30000));
    }
    EXPECT_EQ(host_.lookedUpBytes, std::vector<std::string>{platform::Utf8ToCp936("你好")});

    // A web link is handed to the UI services to open, not loaded in the view.
    ASSERT_TRUE(ClickElement(view_.Page(), view_, QStringLiteral("#web")));
    ASSERT_TRUE(ProcessEventsUntil([&] { return services.openedTargets.size() == 1; }));
    EXPECT_EQ(services.openedTargets[0], "https://example.org/x");

    // A frame's own-scheme link loads nothing and reaches nobody.
    ASSERT_TRUE(
        ClickElement(view_.Page(), view_, QStringLiteral("#inner"), QStringLiteral("#frame")));
    // #speak is clicked after the frame's link, so a fourth entry that is "speak a b" shows the
    // frame's click added nothing.
    ASSERT_TRUE(ClickElement(view_.Page(), view_, QStringLiteral("#speak")));
    ASSERT_TRUE(ProcessEventsUntil([&] { return host_.log.size() == 4; }));
    EXPECT_EQ(host_.log.back(), "speak a b");
    EXPECT_EQ(view_.Page().url(), templateUrl);

    // about:blank does load in the view itself.
    QSignalSpy loaded(&view_.Page(), &QWebEnginePage::loadFinished);
    ASSERT_TRUE(ClickElement(view_.Page(), view_, QStringLiteral("#blank")));
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(view_.Page().url(), QUrl(QStringLiteral("about:blank")));
}

TEST_F(ResultViewTest, CtrlCCopiesTheSelectionAsPlainTextAndNothingWithoutOne) {
    OpenTemplate();
    view_.SetResultHtml(Cp("<p id='p'><b>粗体</b> text</p>"));
    ASSERT_TRUE(ShowsText(QString::fromUtf8("粗体 text")));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));

    // With no selection, Ctrl+C leaves the clipboard's "before" in place.
    QTest::keyClick(view_.focusProxy(), Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));

    RunPageScript(view_.Page(),
                  QStringLiteral("getSelection().selectAllChildren(document.getElementById('p'))"),
                  QWebEngineScript::ApplicationWorld);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !view_.GetSelectedText().IsEmpty(); }));
    QTest::keyClick(view_.focusProxy(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return clipboard->text() == QString::fromUtf8("粗体 text"); }, 5000));
    // The copy has plain text only, with no HTML part.
    EXPECT_FALSE(clipboard->mimeData()->hasHtml());
}

// Escape in the page goes to the window, as it does from the window's other controls (the look-up
// window hides on it).
TEST_F(ResultViewTest, EscapeInThePageGoesToTheWindow) {
    QDialog window;
    auto* view = new CResultView(host_, &window);
    (new QVBoxLayout(&window))->addWidget(view);
    window.resize(400, 300);
    QSignalSpy rejected(&window, &QDialog::rejected);
    window.show();
    QSignalSpy loaded(&view->Page(), &QWebEnginePage::loadFinished);
    view->Navigate(CString("file://" + (folder_ / "result.htm")));
    ASSERT_TRUE(loaded.wait(15000));
    view->SetResultHtml(Cp("<p>apple</p>"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return view->focusProxy() != nullptr; }));

    QTest::keyClick(view->focusProxy(), Qt::Key_Escape);
    EXPECT_TRUE(ProcessEventsUntil([&] { return rejected.count() == 1; }, 10000));
}

// Opens menu 130 with a right click on the element and runs check while it is open; then chooses
// the command, or closes the menu with none.
void WithMenuOpen(CResultView& view, const QString& selector, const QString& frame,
                  const std::function<void(QMenu&)>& check, unsigned choose) {
    // The menu runs while ClickElement is in progress, so a 10 ms timer finds the open popup.
    // opened makes check run once only. The chosen action is found by its object name, which is
    // the command id. With choose 0 or an unknown id, the menu just closes.
    bool opened = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || opened) {
            return;
        }
        opened = true;
        check(*menu);
        QAction* action = menu->findChild<QAction*>(QString::number(choose));
        if (action != nullptr) {
            action->trigger();
        }
        menu->close();
    });
    poll.start(10);
    ASSERT_TRUE(ClickElement(view.Page(), view, selector, frame, Qt::RightButton));
    EXPECT_TRUE(ProcessEventsUntil([&] { return opened; }, 30000));
}

TEST_F(ResultViewTest, ARightClickOpensMenu130AndItsCommandsRun) {
    OpenTemplate();
    view_.SetResultHtml("<p id='p'>apple</p><iframe id='frame' srcdoc=\"<p id='q'>in</p>\">"
                        "</iframe>");
    ASSERT_TRUE(Shows(QStringLiteral("#frame")));

    std::vector<QString> names;
    std::vector<QString> texts;
    WithMenuOpen(
        view_, QStringLiteral("#p"), {},
        [&](QMenu& menu) {
            EXPECT_TRUE(host_.menuTracking);
            EXPECT_EQ(menu.objectName(), QStringLiteral("130"));
            for (QAction* action : menu.actions()) {
                names.push_back(action->objectName());
                texts.push_back(action->text());
            }
        },
        ID_RESULT_SELECT_ALL);
    // Object names are command ids, and the separator has an empty name and text.
    EXPECT_EQ(names, (std::vector<QString>{"32789", "", "32788", "32790", "32791"}));
    EXPECT_EQ(texts, (std::vector<QString>{
                         QString::fromUtf8("全选(&A)"), "", QString::fromUtf8("朗读(&S)"),
                         QString::fromUtf8("复制(&C)"), QString::fromUtf8("查找(&L)")}));
    // Tracking goes on while the menu is open and off when it closes: two changes per menu.
    EXPECT_EQ(host_.trackingChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(host_.convertedMenus, std::vector<QString>{"130"});
    EXPECT_TRUE(ProcessEventsUntil([&] { return !view_.GetSelectedText().IsEmpty(); }));

    // The selection is spoken and looked up.
    WithMenuOpen(
        view_, QStringLiteral("#p"), {}, [](QMenu&) {}, ID_RESULT_SPEAK);
    ASSERT_EQ(host_.log.size(), 1U);
    // rfind at position 0 checks the log entry only begins with "speak apple".
    EXPECT_EQ(host_.log[0].rfind("speak apple", 0), 0U);
    EXPECT_TRUE(view_.OnCommand(ID_RESULT_LOOK_UP));
    EXPECT_EQ(host_.log.size(), 2U);

    // A right click inside a frame opens it too.
    WithMenuOpen(
        view_, QStringLiteral("#q"), QStringLiteral("#frame"), [](QMenu&) {}, 0);
    // Three menus have opened so far, each adding two tracking changes.
    EXPECT_EQ(host_.trackingChanges.size(), 6U);

    // While the main window is hidden no menu opens (an open one would hold this call).
    host_.visible = false;
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                              view_.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&view_, &request);
    // A context menu event sent while the host is hidden adds no tracking change, so no menu
    // opened.
    EXPECT_EQ(host_.trackingChanges.size(), 6U);
}

// OnCommand returns true for its own ids even with no selection, and false for id 1. Nothing
// reaches the host's log.
TEST_F(ResultViewTest, WithoutASelectionSpeakAndLookUpDoNothing) {
    OpenTemplate();
    EXPECT_TRUE(view_.OnCommand(ID_RESULT_SPEAK));
    EXPECT_TRUE(view_.OnCommand(ID_RESULT_LOOK_UP));
    EXPECT_FALSE(view_.OnCommand(1));
    EXPECT_TRUE(host_.log.empty());
}

TEST_F(ResultViewTest, TheCaptureOverAWordOfThePageStartsWithThatWord) {
    OpenTemplate();
    view_.SetResultHtml(Cp("<p id='r'>The quick brown fox</p>"));
    ASSERT_TRUE(Shows("#r"));
    // The middle of "brown" on the screen.
    const QVariantList middle =
        RunPageScript(
            view_.Page(),
            QStringLiteral("(function () {"
                           "  var range = document.createRange();"
                           "  var text = document.getElementById('r').firstChild;"
                           "  range.setStart(text, 10); range.setEnd(text, 15);"
                           "  var box = range.getBoundingClientRect();"
                           "  return [box.left + box.width / 2, box.top + box.height / 2];"
                           "})()"),
            QWebEngineScript::ApplicationWorld)
            .toList();
    ASSERT_EQ(middle.size(), 2);
    const QPoint point = view_.mapToGlobal(QPoint(middle[0].toInt(), middle[1].toInt()));
    unsigned answered = 0;
    PageTextSource source(view_, [&answered](unsigned id, bool) { answered = id; });
    // The capture answers with the id it was started with, and the text runs from the word under
    // the point to the end of the text: "brown fox".
    source.Start({point.x(), point.y(), 0, false}, 7);
    ASSERT_TRUE(ProcessEventsUntil([&answered] { return answered == 7; }, 10000));
    EXPECT_EQ(source.Text(), CString("brown fox"));

    // Beside the text there is nothing.
    const QPoint below = view_.mapToGlobal(QPoint(10, 500));
    source.Start({below.x(), below.y(), 0, false}, 8);
    ASSERT_TRUE(ProcessEventsUntil([&answered] { return answered == 8; }, 10000));
    EXPECT_TRUE(source.Text().IsEmpty());
}

} // namespace
