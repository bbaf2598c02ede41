/*
 * Tests LivePage, the mirror that keeps a model HtmlDocument in step with a WebPage shown in a
 * view. A load is complete at snapshotTaken. Changes made by the page reach the model through
 * Sync, and model edits made through TextRange reach the page through Send and Flush.
 * ExpectModelMatchesPage compares the compact JSON of PageDump and ModelDump after a Sync. Most
 * tests count snapshotTaken to show whether the mirror kept up through changes alone. Others cover
 * own-scheme requests, script dialogs and recorded presses.
 */
#include "platform/webhost/LivePage.h"

#include "platform/html/HtmlDocument.h"
#include "platform/html/TextRange.h"
#include "platform/webhost/PressWatcher.h"
#include "platform/webhost/WebPage.h"
#include "tests/support/ui/EventWait.h"
#include "tests/support/ui/ScriptedUiServices.h"
#include "tests/support/web/WebTestEnvironment.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

using platform::html::TextRange;
using platform::html::Unit;
using platform::webhost::LivePage;
using platform::webhost::WebPage;

namespace {

// The base url of every setHtml load. OwnSchemeAddressesReachTheProgramAsWritten checks that the
// page is still on it after an own-scheme navigation.
const QUrl kOrigin(QStringLiteral("https://quorin.test/page.htm"));

class LivePageTest : public ::testing::Test {
protected:
    LivePageTest() {
        view_.setPage(page_);
        view_.resize(800, 600);
        view_.show();
    }

    // The mirror belongs to page_, so it lives as long as the page, which view_ owns.
    LivePage& mirror() { return page_->mirror(); }

    // A load counts as done at the mirror's first snapshot, not at loadFinished. The spy is made
    // before setHtml so that the snapshot cannot be missed.
    void Load(const QString& html) {
        QSignalSpy snapshot(&mirror(), &LivePage::snapshotTaken);
        page_->setHtml(html, kOrigin);
        ASSERT_TRUE(snapshot.wait(15000)) << "no snapshot";
    }

    // Runs script in the page and returns its value. Calls that need qnMirror pass
    // QWebEngineScript::ApplicationWorld explicitly instead.
    QVariant Main(const QString& script) { return RunPageScript(*page_, script); }

    // The page's dump and the model's, after the model took every change of the page.
    void ExpectModelMatchesPage() {
        // Sync comes first, so that every change the page made is in the model before the two
        // dumps. Comparing strings makes a failure print both trees.
        ASSERT_TRUE(mirror().Sync());
        QJsonObject page = mirror().PageDump();
        QJsonObject model = mirror().ModelDump();
        EXPECT_EQ(QJsonDocument(model).toJson(QJsonDocument::Compact).toStdString(),
                  QJsonDocument(page).toJson(QJsonDocument::Compact).toStdString());
    }

    // Pastes "[word]" behind each of the words, found in order, the way an annotation run does.
    void RemarkWords(const std::vector<std::u16string>& words,
                     const std::function<void()>& afterEachWord = {}) {
        // The walk is collapsed after each word and again after each paste. The next search
        // therefore starts behind "[word]" and cannot find the word inside its own remark. For
        // example, "one" becomes "one[one]", and the search for "two" begins after the "]".
        std::optional<TextRange> walk = mirror().document()->createBodyRange();
        ASSERT_TRUE(walk);
        for (const std::u16string& word : words) {
            ASSERT_TRUE(walk->findText(word, 1, platform::html::kFindWholeWord));
            walk->setEndPoint(platform::html::EndPoint::StartToEnd, *walk);
            walk->pasteHTML(u"<font color=\"blue\">[" + word + u"]</font>");
            walk->setEndPoint(platform::html::EndPoint::StartToEnd, *walk);
            // Lets a test yield to the page, or call Send, between words, as the caller decides.
            if (afterEachWord) {
                afterEachWord();
            }
        }
    }

    QWebEngineView view_;
    WebPage* page_ = new WebPage(&view_);
};

// Each case is loaded fresh and must dump the same from page and model. Doctype, comments outside
// html, implied tbody, frames and attribute escapes are covered.
TEST_F(LivePageTest, TheModelIsThePageNodeForNode) {
    struct Case {
        const char* name;
        const char* html;
    } cases[] = {
        {"doctype and comments",
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
         "\"http://www.w3.org/TR/html4/strict.dtd\"><!-- a --><html><body><!-- b -->"
         "<p>One <b>two</b></p></body></html><!-- c -->"},
        {"implied table body", "<table><tr><td>cell</td></tr></table>"},
        {"same-origin frame",
         "<p>outer</p><iframe srcdoc=\"<p id=inner>inner <i>text</i></p>\"></iframe>"},
        {"cross-origin frame",
         "<p>outer</p><iframe src=\"data:text/html,<p>unreadable</p>\"></iframe>"},
        {"no doctype, attributes", "<p class='a' data-x=\"&quot;q&quot;\" hidden>x&nbsp;y</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString html = QString::fromUtf8(c.html);
        if (html.contains(u"iframe")) {
            // Frames load after the page: take the snapshot once they are there. Until then a
            // frame holds its first, empty and readable "about:blank" document, complete too.
            Load(html);
            ASSERT_TRUE(ProcessEventsUntil(
                [&] {
                    // A cross-origin frame gives a null contentDocument, so that case is ready at
                    // once. A same-origin frame is ready once it holds a complete document other
                    // than about:blank.
                    return Main("(function (d) { return d === null || (d.URL !== 'about:blank' &&"
                                "    d.readyState === 'complete'); })("
                                "document.querySelector('iframe').contentDocument)")
                        .toBool();
                },
                10000));
            // Takes the frames' documents into the model now that they are loaded.
            ASSERT_TRUE(mirror().Resnapshot());
        } else {
            Load(html);
        }
        ExpectModelMatchesPage();
    }
}

// The spy is made before Load, so the single snapshot it expects at the end is the load's own.
TEST_F(LivePageTest, FrameDocumentsAreMirroredBothWays) {
    QSignalSpy snapshots(&mirror(), &LivePage::snapshotTaken);
    Load("<p>outer</p><iframe id=f srcdoc=\"<p id=inner>inner text</p>\"></iframe>");
    // Returns "(none)" unless there is exactly one frame and it has a document. Polling therefore
    // cannot pass before the frame has arrived.
    auto frameText = [this]() -> std::u16string {
        std::vector<platform::html::Frame> frames = mirror().document()->frames();
        return frames.size() == 1 && frames[0].document != nullptr ? frames[0].document->bodyText()
                                                                   : u"(none)";
    };
    // The frame loads after the page: its document reaches the model without a new snapshot.
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return mirror().Sync() && frameText() == u"inner text"; }, 10000));

    Main("var d = document.getElementById('f').contentDocument;"
         "d.getElementById('inner').firstChild.data = 'changed';"
         "var b = d.createElement('b'); b.textContent = 'bold'; d.body.appendChild(b);");
    ExpectModelMatchesPage();
    // bodyText joins the paragraph and the appended b with "\r\n", so the frame reads "changed",
    // then "bold".
    EXPECT_EQ(frameText(), u"changed\r\nbold");

    std::optional<TextRange> range = mirror().document()->frames()[0].document->createBodyRange();
    ASSERT_TRUE(range->findText(u"changed"));
    range->setEndPoint(platform::html::EndPoint::StartToEnd, *range);
    range->pasteHTML(u"<i>[remark]</i>");
    // The paste was made in the frame's model document; Flush carries it into the frame, so its
    // text becomes "changed[remark]bold".
    ASSERT_TRUE(mirror().Flush());
    EXPECT_EQ(Main("document.getElementById('f').contentDocument.body.textContent").toString(),
              QStringLiteral("changed[remark]bold"));
    ExpectModelMatchesPage();

    // Replacing srcdoc gives the frame a new document. It reaches the model through Sync, and no
    // snapshot is taken.
    Main("document.getElementById('f').srcdoc = '<p>second</p>'");
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return mirror().Sync() && frameText() == u"second"; }, 10000));
    ExpectModelMatchesPage();
    EXPECT_EQ(snapshots.count(), 1) << "the frames were taken without new snapshots";
}

// One script changes text and an attribute, removes b, and adds three items, moving the last to
// the front. It also adds, removes and re-inserts a span and fills it, so the model must end with
// "item 2, item 0, item 1" and "late" inside a.
TEST_F(LivePageTest, ThePageChangesReachTheModel) {
    Load("<p id=a>alpha <b>beta</b></p><ul id=list></ul>");
    Main("var a = document.getElementById('a');"
         "a.firstChild.data = 'changed ';"
         "a.setAttribute('title', 't'); a.querySelector('b').remove();"
         "var list = document.getElementById('list');"
         "for (var i = 0; i < 3; i++) { var li = document.createElement('li');"
         "  li.textContent = 'item ' + i; list.appendChild(li); }"
         "list.insertBefore(list.lastChild, list.firstChild);"
         "var moved = document.createElement('span'); list.appendChild(moved);"
         "moved.remove(); a.appendChild(moved); moved.textContent = 'late';");
    ExpectModelMatchesPage();
    EXPECT_EQ(mirror().document()->bodyText(), u"changed late\r\nitem 2\r\nitem 0\r\nitem 1");
}

// Each case adds several nodes in one change. The spy is made after Load, so any snapshot at all
// means the model could not take the change by itself.
TEST_F(LivePageTest, ManyNodesAddedInOneChangeReachTheModelInTheirOrder) {
    struct Case {
        const char* name;
        const char* script;
        const char16_t* text;
    } cases[] = {
        {"a body set by innerHTML", "document.body.innerHTML = '<p>one</p>two<p>three</p>'",
         u"one\r\ntwo\r\nthree"},
        {"a fragment before the nodes the model holds",
         "var f = document.createDocumentFragment();"
         "for (var i = 0; i < 4; i++) { var b = document.createElement('b');"
         "  b.textContent = 'n' + i; f.appendChild(b); }"
         "var p = document.getElementById('p'); p.insertBefore(f, p.childNodes[1]);",
         u"first n0n1n2n3 last"},
        {"HTML inserted at the start",
         "document.getElementById('p')"
         ".insertAdjacentHTML('afterbegin', '<i>x</i> y <u>z</u> ')",
         u"x y z first last"},
    };
    // In the fragment case, childNodes[1] is the span that holds " ". The four b elements go
    // between "first " and the span, giving "first n0n1n2n3 last".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("<p id=p>first <span> </span>last</p>");
        QSignalSpy snapshots(&mirror(), &LivePage::snapshotTaken);
        Main(QString::fromUtf8(c.script));
        ExpectModelMatchesPage();
        EXPECT_EQ(mirror().document()->bodyText(), c.text);
        EXPECT_EQ(snapshots.count(), 0) << "the model needed a new snapshot";
    }
}

// The typed value, scroll offset, window variable and working click handler all survive the
// model's edits, showing that Flush changed the nodes in place without a reload.
TEST_F(LivePageTest, ModelChangesReachThePageWithoutAReload) {
    Load("<p>Hello world <button id=b onclick='this.dataset.n = (+this.dataset.n || 0) + 1'>"
         "press</button><input id=i></p><div style='height:3000px'>tall</div>");
    Main("document.getElementById('i').value = 'typed'; window.scrollTo(0, 500);"
         "window.marker = 42;");
    // Puts "[Hello]" and "[world]" behind the two words in the model; the page sees them only at
    // the Flush below.
    RemarkWords({u"Hello", u"world"});
    ASSERT_TRUE(mirror().Flush());
    ExpectModelMatchesPage();
    EXPECT_EQ(Main("document.body.innerText.indexOf('Hello[Hello] world[world]') >= 0").toBool(),
              true);
    Main("document.getElementById('b').click()");
    EXPECT_EQ(Main("document.getElementById('b').dataset.n").toString(), QStringLiteral("1"));
    EXPECT_EQ(Main("document.getElementById('i').value").toString(), QStringLiteral("typed"));
    EXPECT_EQ(Main("window.marker").toInt(), 42);
    EXPECT_EQ(Main("window.scrollY").toInt(), 500);
}

// The page inserts a paragraph at the top of the body every 20 ms. The run waits 25 ms after each
// word, so insertions fall between the model's pastes.
TEST_F(LivePageTest, RemarksStandBehindTheirWordsWhileThePageInsertsNodes) {
    Load("<p id=text>one two three four five six seven eight nine ten</p>"
         "<script>setInterval(function () { var p = document.createElement('p');"
         "p.textContent = 'tick'; document.body.insertBefore(p, document.body.firstChild);"
         "}, 20);</script>");
    RemarkWords(
        {u"one", u"two", u"three", u"four", u"five", u"six", u"seven", u"eight", u"nine", u"ten"},
        [&] {
            // The run yields to the page between words, as an annotation run does.
            QTest::qWait(25);
        });
    ASSERT_TRUE(mirror().Flush());
    QString text = Main("document.getElementById('text').textContent").toString();
    EXPECT_EQ(text, QStringLiteral("one[one] two[two] three[three] four[four] five[five] six[six] "
                                   "seven[seven] eight[eight] nine[nine] ten[ten]"));
    // The body began with a paragraph and a script, so more than three children shows that the
    // page did insert while the run went on.
    EXPECT_GT(Main("document.body.children.length").toInt(), 3);
    ExpectModelMatchesPage();
}

// A run hands its changes over without waiting for the page, which meanwhile may change on its
// own; the run's closing Flush leaves the page and the model alike.
TEST_F(LivePageTest, HandOversWithoutWaitingEndWithThePageAsTheModel) {
    // With a 180 ms pause and a 20 ms interval, several insertions fall between each Send.
    struct Case {
        const char* name;
        const char* script;
        int pause; // milliseconds the run yields to the page after each word
    } cases[] = {
        {"a still page, never yielding", "", 0},
        {"a still page", "", 5},
        {"a page inserting nodes",
         "setInterval(function () { var p = document.createElement('p');"
         "p.textContent = 'tick'; document.body.insertBefore(p, document.body.firstChild);"
         "}, 20);",
         180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(QStringLiteral("<p id=text>one two three four five six seven eight nine ten</p>"
                            "<script>%1</script>")
                 .arg(QString::fromUtf8(c.script)));
        QSignalSpy snapshots(&mirror(), &LivePage::snapshotTaken);
        RemarkWords({u"one", u"two", u"three", u"four", u"five", u"six", u"seven", u"eight",
                     u"nine", u"ten"},
                    [&] {
                        // Hands the changes over after each word without waiting for the page's
                        // answer.
                        ASSERT_TRUE(mirror().Send());
                        if (c.pause > 0) {
                            QTest::qWait(c.pause);
                        }
                    });
        ASSERT_TRUE(mirror().Flush());
        EXPECT_EQ(Main("document.getElementById('text').textContent").toString(),
                  QStringLiteral("one[one] two[two] three[three] four[four] five[five] six[six] "
                                 "seven[seven] eight[eight] nine[nine] ten[ten]"));
        // Only a still page must end without a snapshot. An inserting page may still lead to one,
        // as long as the text and dumps agree.
        if (c.script[0] == '\0') {
            EXPECT_EQ(snapshots.count(), 0) << "the page and its model differed";
        }
        ExpectModelMatchesPage();
    }
}

// Before a run's first hand-over its changes go to the page only to be parsed there: the page
// shows nothing of them until the hand-over applies them, in order, after what the page did on
// its own meanwhile.
TEST_F(LivePageTest, ChangesSentAheadShowOnlyWithTheHandOver) {
    // In the third case the paragraph that holds the changes is gone, so the Flush takes one
    // snapshot and only "other" is left.
    struct Case {
        const char* name;
        const char* meanwhile; // the page's own script between the send and the Flush
        const char* shown;     // the body's text after the Flush
        int snapshots;
    } cases[] = {
        {"a still page", "", "one[one] two[two] threeother", 0},
        {"a page that changed the text elsewhere",
         "document.getElementById('other').firstChild.data = 'changed'",
         "one[one] two[two] threechanged", 0},
        {"a page that removed the changed paragraph", "document.getElementById('text').remove()",
         "other", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("<p id=text>one two three</p><p id=other>other</p>");
        QSignalSpy snapshots(&mirror(), &LivePage::snapshotTaken);
        // The model now reads "one[one] two[two] three", but nothing has been sent yet.
        RemarkWords({u"one", u"two"});
        // A run's first send comes before its first hand-over; the page has taken it once it
        // answered the next request.
        ASSERT_TRUE(mirror().Send());
        ASSERT_TRUE(mirror().Sync());
        // The send reached the page, but the page still shows its own text, as the comment above
        // the test says.
        EXPECT_EQ(Main("document.body.textContent").toString(),
                  QStringLiteral("one two threeother"));
        Main(QString::fromUtf8(c.meanwhile));
        ASSERT_TRUE(mirror().Flush());
        EXPECT_EQ(Main("document.body.textContent").toString(), QString::fromUtf8(c.shown));
        // The page's own edit of "other" does not force a snapshot, but removing the paragraph the
        // changes belong to does.
        EXPECT_EQ(snapshots.count(), c.snapshots);
        ExpectModelMatchesPage();
    }
}

// A hand-over that met a node the page had removed is answered after the hand-over returned;
// the Flush after it waits for that answer and takes a new snapshot.
TEST_F(LivePageTest, AFlushWaitsForTheAnswersToEarlierHandOvers) {
    // The spy is made after Load, so the one snapshot it expects comes from the removed paragraph.
    Load("<p id=gone>going</p><p>staying here</p>");
    QSignalSpy snapshot(&mirror(), &LivePage::snapshotTaken);
    // A run hands over once it has lasted a second and a half.
    ASSERT_TRUE(mirror().Send());
    // After this wait, the next Send is a hand-over rather than a first send.
    QTest::qWait(1600);
    // The removal is not awaited, so it reaches the page while the model is still being edited.
    page_->runJavaScript(QStringLiteral("document.getElementById('gone').remove()"));
    std::optional<TextRange> range = mirror().document()->createBodyRange();
    ASSERT_TRUE(range->findText(u"going"));
    // Replaces "going" without collapsing the range, so the edit belongs to the paragraph the page
    // is removing.
    range->pasteHTML(u"<b>went</b>");
    ASSERT_TRUE(mirror().Send());
    range = mirror().document()->createBodyRange();
    ASSERT_TRUE(range->findText(u"here"));
    range->setEndPoint(platform::html::EndPoint::StartToEnd, *range);
    range->pasteHTML(u"<i>[h]</i>");
    ASSERT_TRUE(mirror().Flush());
    EXPECT_EQ(snapshot.count(), 1);
    // The paste into the removed paragraph is lost with it, while the edit made after the
    // hand-over still reaches the page and the model.
    EXPECT_EQ(mirror().document()->bodyText(), u"staying here[h]");
    ExpectModelMatchesPage();
}

// Inserts " typed" at offset 4 of "edit here", then applies bold at a collapsed caret, so the text
// becomes "edit typed here".
TEST_F(LivePageTest, ADesignModeEditIsInTheModelBeforeTheNextCommand) {
    Load("<p id=p>edit here</p>");
    Main("document.designMode = 'on'; var p = document.getElementById('p');"
         "var r = document.createRange(); r.setStart(p.firstChild, 4); r.collapse(true);"
         "getSelection().removeAllRanges(); getSelection().addRange(r);"
         "document.execCommand('insertText', false, ' typed');"
         "document.execCommand('bold');");
    // A single Sync is enough to bring the editor's changes into the model.
    ASSERT_TRUE(mirror().Sync());
    EXPECT_EQ(mirror().document()->bodyText(), u"edit typed here");
    ExpectModelMatchesPage();
}

// The page's editor splits text nodes and moves their parts into new elements; the model takes
// each node once, without a new snapshot.
TEST_F(LivePageTest, EditsThatSplitAndMoveTextReachTheModelAsThePageHasThem) {
    // In "some middle words", 5 to 11 is "middle", 12 to 17 is "words" and 0 to 4 is "some".
    struct Case {
        const char* name;
        const char* command;
        int from; // the selected part of the paragraph's text
        int to;
    } cases[] = {
        {"font size on the middle", "document.execCommand('fontSize', false, '5')", 5, 11},
        {"font size on the end", "document.execCommand('fontSize', false, '2')", 12, 17},
        {"bold on the start", "document.execCommand('bold')", 0, 4},
        {"colour on the middle", "document.execCommand('foreColor', false, '#ff0000')", 5, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("<p id=p>some middle words</p>");
        QSignalSpy snapshots(&mirror(), &LivePage::snapshotTaken);
        Main(QStringLiteral("document.designMode = 'on'; var t = document.getElementById('p')"
                            ".firstChild; var r = document.createRange(); r.setStart(t, %1);"
                            "r.setEnd(t, %2); getSelection().removeAllRanges();"
                            "getSelection().addRange(r); %3;")
                 .arg(c.from)
                 .arg(c.to)
                 .arg(QString::fromUtf8(c.command)));
        ExpectModelMatchesPage();
        EXPECT_EQ(mirror().document()->bodyText(), u"some middle words");
        // Collapsed to the end of the body, so "[r]" is pasted behind the nodes the editor split,
        // and the Flush must find them as the model holds them.
        std::optional<TextRange> range = mirror().document()->createBodyRange();
        range->setEndPoint(platform::html::EndPoint::StartToEnd, *range);
        range->pasteHTML(u"<i>[r]</i>");
        ASSERT_TRUE(mirror().Flush());
        // No snapshot means that each split and moved node matched in page and model.
        EXPECT_EQ(snapshots.count(), 0) << "the page and its model differed";
    }
}

// The page script keeps the ids of the nodes the model holds only: a node the page removed is
// unknown to it afterwards, while a node it moved within one change keeps working.
TEST_F(LivePageTest, RemovedNodesLoseTheirIdsAndMovedOnesKeepWorking) {
    Load("<p id=gone>gone</p><ul id=l><li>one</li><li>two</li></ul>");
    // The id of the text node "gone" in the model, which has the page's ids.
    const QJsonArray body = mirror().ModelDump()[u"children"][0][4][1][4].toArray();
    // [0] is the text's id and [2] its data, as the assertion on [2] checks.
    const QJsonArray goneText = body[0][4][0].toArray();
    ASSERT_EQ(goneText[2].toString(), QStringLiteral("gone"));
    QSignalSpy snapshots(&mirror(), &LivePage::snapshotTaken);
    Main("document.getElementById('gone').remove(); var l = document.getElementById('l');"
         "l.insertBefore(l.lastChild, l.firstChild);");
    ExpectModelMatchesPage();

    // An apply that names the removed text's id must skip it rather than resolve it.
    const QJsonObject answer =
        QJsonDocument::fromJson(
            RunPageScript(
                *page_,
                QStringLiteral("qnMirror.apply({ops: [['t', %1, 'back']], select: false})")
                    .arg(goneText[0].toDouble()),
                QWebEngineScript::ApplicationWorld)
                .toString()
                .toUtf8())
            .object();
    EXPECT_EQ(answer[u"skipped"].toInt(), 1) << "the removed node's id still resolves";

    std::optional<TextRange> range = mirror().document()->createBodyRange();
    ASSERT_TRUE(range->findText(u"two"));
    range->setEndPoint(platform::html::EndPoint::StartToEnd, *range);
    range->pasteHTML(u"<i>[2]</i>");
    ASSERT_TRUE(mirror().Flush());
    // After the move, "two" comes first. The paste behind it lands in the moved item, giving
    // "two[2]one".
    EXPECT_EQ(Main("document.getElementById('l').textContent").toString(),
              QStringLiteral("two[2]one"));
    EXPECT_EQ(snapshots.count(), 0);
    ExpectModelMatchesPage();
}

// Changes the model made for a document the page no longer shows are not applied to it.
TEST_F(LivePageTest, ThePageRefusesChangesMadeForAnotherDocument) {
    // An apply with a token the page does not hold is refused. The answer carries the page's own
    // token and the text stays "one".
    Load("<p id=p>one</p>");
    const QJsonArray body = mirror().ModelDump()[u"children"][0][4][1][4].toArray();
    const QJsonArray text = body[0][4][0].toArray();
    ASSERT_EQ(text[2].toString(), QStringLiteral("one"));
    const QJsonObject answer =
        QJsonDocument::fromJson(
            RunPageScript(*page_,
                          QStringLiteral("qnMirror.apply({token: 'another', ops: [['t', %1, "
                                         "'two']], select: false})")
                              .arg(text[0].toDouble()),
                          QWebEngineScript::ApplicationWorld)
                .toString()
                .toUtf8())
            .object();
    EXPECT_NE(answer[u"token"].toString(), QStringLiteral("another"));
    EXPECT_EQ(Main("document.getElementById('p').textContent").toString(), QStringLiteral("one"));
}

// Offsets 6 to 12 of "first second third" select "second". After Sync, the model's selection reads
// the same.
TEST_F(LivePageTest, SelectionsGoBothWays) {
    Load("<p id=p>first second third</p>");
    Main("var t = document.getElementById('p').firstChild; var r = document.createRange();"
         "r.setStart(t, 6); r.setEnd(t, 12); getSelection().removeAllRanges();"
         "getSelection().addRange(r);");
    ASSERT_TRUE(mirror().Sync());
    std::optional<TextRange> selected = mirror().document()->createSelectionRange();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->text(), u"second");

    std::optional<TextRange> range = mirror().document()->createBodyRange();
    ASSERT_TRUE(range->findText(u"third"));
    // Selecting "third" in the model reaches the page's selection at the Flush.
    range->select();
    ASSERT_TRUE(mirror().Flush());
    EXPECT_EQ(Main("getSelection().toString()").toString(), QStringLiteral("third"));
}

// There are 200 lines with "target" at index 150, far below the first screen. After the Flush its
// selection's middle must be within 0.05 of the window's half height.
TEST_F(LivePageTest, ASelectionOutOfSightComesIntoTheMiddleOfTheWindow) {
    QString html;
    for (int i = 0; i < 200; ++i) {
        html += QStringLiteral("<p>line %1</p>")
                    .arg(i == 150 ? QStringLiteral("target") : QString::number(i));
    }
    Load(html);
    std::optional<TextRange> range = mirror().document()->createBodyRange();
    ASSERT_TRUE(range->findText(u"target"));
    range->select();
    ASSERT_TRUE(mirror().Flush());
    const double middle = Main("var b = getSelection().getRangeAt(0).getBoundingClientRect();"
                               "(b.top + b.bottom) / 2 / innerHeight")
                              .toDouble();
    EXPECT_NEAR(middle, 0.5, 0.05);

    // A selection in sight does not move the page.
    const int scrolled = Main("scrollY").toInt();
    range = mirror().document()->createBodyRange();
    ASSERT_TRUE(range->findText(u"line 148"));
    range->select();
    ASSERT_TRUE(mirror().Flush());
    EXPECT_EQ(Main("scrollY").toInt(), scrolled);
}

TEST_F(LivePageTest, AChangeThatMeetsAGoneNodeTakesANewSnapshot) {
    Load("<p id=gone>going</p><p>staying</p>");
    QSignalSpy snapshot(&mirror(), &LivePage::snapshotTaken);
    // The page removes the paragraph while the model writes into it.
    page_->runJavaScript(QStringLiteral("document.getElementById('gone').remove()"));
    // The removal above was not awaited, so this paste over "going" meets a node the page has
    // removed. The Flush then takes one snapshot and leaves "staying".
    std::optional<TextRange> range = mirror().document()->createBodyRange();
    ASSERT_TRUE(range->findText(u"going"));
    range->pasteHTML(u"<b>went</b>");
    ASSERT_TRUE(mirror().Flush());
    EXPECT_EQ(snapshot.count(), 1);
    EXPECT_EQ(mirror().document()->bodyText(), u"staying");
    ExpectModelMatchesPage();
}

// New nodes reach the page as HTML it parses where the parser reads them back exactly, else as
// trees built node for node; either way the page ends as the model without a new snapshot.
TEST_F(LivePageTest, PastedNodesOfEveryKindReachThePageAsTheModelHasThem) {
    // Each case is pasted over "two" and again, as an insertion, behind "three". Both replacing
    // and inserting must reach the page without a snapshot.
    struct Case {
        const char* name;
        const char16_t* html;
    } cases[] = {
        {"texts side by side", u"x<b>y</b>z"},
        {"nested inline elements with attributes", u"<font color=\"#ff0000\" face='a \"b\" &amp; "
                                                   u"c'><i><sub>[&lt;&amp;&gt;]</sub></i></font>"},
        {"the same element deeply nested", u"<i><i><i><i><i>deep</i></i></i></i></i>"},
        {"a link, which the parser would not nest", u"<a href=\"x.htm\">link<b>!</b></a>"},
        {"a block, a comment and a line break", u"<div>block</div><!--note--><br>"},
        {"text with a carriage return", u"<u>one\rtwo</u>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("<p id=p>one two three</p>");
        QSignalSpy snapshots(&mirror(), &LivePage::snapshotTaken);
        std::optional<TextRange> range = mirror().document()->createBodyRange();
        ASSERT_TRUE(range->findText(u"two"));
        range->pasteHTML(c.html);
        range = mirror().document()->createBodyRange();
        ASSERT_TRUE(range->findText(u"three"));
        range->setEndPoint(platform::html::EndPoint::StartToEnd, *range);
        range->pasteHTML(c.html);
        ASSERT_TRUE(mirror().Flush());
        EXPECT_EQ(snapshots.count(), 0) << "the page and its model differed";
        ExpectModelMatchesPage();
    }
}

// Pasting from the back splits one text node again and again; the page takes its last data.
TEST_F(LivePageTest, ATextChangedSeveralTimesBeforeAFlushReachesThePageAsTheModelHasIt) {
    Load("<p id=p>one two three four</p>");
    QSignalSpy snapshots(&mirror(), &LivePage::snapshotTaken);
    // Working from the back, each paste splits the same first text node again, so its data changes
    // three times before a single Flush.
    for (const char16_t* word : {u"three", u"two", u"one"}) {
        std::optional<TextRange> range = mirror().document()->createBodyRange();
        ASSERT_TRUE(range->findText(word));
        range->setEndPoint(platform::html::EndPoint::StartToEnd, *range);
        range->pasteHTML(u"<i>[" + std::u16string(word) + u"]</i>");
    }
    ASSERT_TRUE(mirror().Flush());
    EXPECT_EQ(Main("document.getElementById('p').textContent").toString(),
              QStringLiteral("one[one] two[two] three[three] four"));
    EXPECT_EQ(snapshots.count(), 0);
    ExpectModelMatchesPage();
}

// A flush compares digests only when the page changed on its own since the last comparison:
// the model's changes alone reach the page as the model made them.
TEST_F(LivePageTest, ThePageGivesADigestOnlyWhenItChangedOnItsOwnSinceItsLast) {
    Load("<p id=p>one two</p>");
    // Asks for an apply with no ops. With lazyDigest set, the page gives a digest only when it
    // changed on its own since its last one.
    const auto digestOf = [&](bool lazy) -> QJsonValue {
        return QJsonDocument::fromJson(
                   RunPageScript(*page_,
                                 QStringLiteral("qnMirror.apply({ops: [], select: false, "
                                                "lazyDigest: %1})")
                                     .arg(lazy ? QStringLiteral("true") : QStringLiteral("false")),
                                 QWebEngineScript::ApplicationWorld)
                       .toString()
                       .toUtf8())
            .object()
            .value(u"digest");
    };
    // Right after the load's snapshot there is nothing to compare, so a lazy request gets no
    // digest.
    EXPECT_TRUE(digestOf(true).isNull()) << "after the snapshot";
    EXPECT_TRUE(digestOf(false).isDouble()) << "asked for one";
    Main("document.getElementById('p').firstChild.data = 'one two three'");
    ASSERT_TRUE(mirror().Sync());
    // A hand-over marked noDigest gets no digest, even though the page has just changed.
    EXPECT_TRUE(QJsonDocument::fromJson(RunPageScript(*page_,
                                                      QStringLiteral("qnMirror.apply({ops: [], "
                                                                     "select: false, noDigest: "
                                                                     "true})"),
                                                      QWebEngineScript::ApplicationWorld)
                                            .toString()
                                            .toUtf8())
                    .object()
                    .value(u"digest")
                    .isNull())
        << "a hand-over";
    // The page's own change is still unreported, so a lazy request now gets a digest, and the one
    // right after it gets none.
    EXPECT_TRUE(digestOf(true).isDouble()) << "after a change of the page and a hand-over";
    EXPECT_TRUE(digestOf(true).isNull()) << "right after the last";
    std::optional<TextRange> range = mirror().document()->createBodyRange();
    ASSERT_TRUE(range->findText(u"two"));
    range->pasteHTML(u"<b>2</b>");
    ASSERT_TRUE(mirror().Flush());
    // The model's paste alone does not count as a change of the page, so no digest follows.
    EXPECT_TRUE(digestOf(true).isNull()) << "after the model's changes";
    ExpectModelMatchesPage();
}

TEST_F(LivePageTest, ThePageAndTheModelChangingOneTextAtOnceEndInANewSnapshot) {
    // Both sides rewrite the same text node. Neither change meets a removed node, yet the Flush
    // must notice the mismatch and take one snapshot.
    Load("<p id=p>one two</p>");
    QSignalSpy snapshot(&mirror(), &LivePage::snapshotTaken);
    // The page rewrites the text while the model pastes into it; neither change meets a gone
    // node, but the page ends with the model's text and the model with the page's.
    page_->runJavaScript(QStringLiteral("document.getElementById('p').firstChild.data = 'page'"));
    std::optional<TextRange> range = mirror().document()->createBodyRange();
    ASSERT_TRUE(range->findText(u"one"));
    range->setEndPoint(platform::html::EndPoint::StartToEnd, *range);
    range->pasteHTML(u"<b>[1]</b>");
    ASSERT_TRUE(mirror().Flush());
    EXPECT_EQ(snapshot.count(), 1);
    ExpectModelMatchesPage();
}

TEST_F(LivePageTest, OwnSchemeAddressesReachTheProgramAsWritten) {
    // Clicking the link with the mouse sends its address as written, uppercase scheme included,
    // and the second argument is true.
    Load("<a id=l href='QN://Remark_All'>annotate</a>");
    QSignalSpy requests(&mirror(), &LivePage::requestMade);
    QVariantList box = Main("var r = document.getElementById('l').getBoundingClientRect();"
                            "[r.left + r.width / 2, r.top + r.height / 2]")
                           .toList();
    ASSERT_EQ(box.size(), 2);
    QTest::mouseClick(view_.focusProxy(), Qt::LeftButton, {},
                      QPoint(box[0].toInt(), box[1].toInt()));
    ASSERT_TRUE(requests.wait(30000));
    EXPECT_EQ(requests.at(0).at(0).toString(), QStringLiteral("QN://Remark_All"));
    EXPECT_TRUE(requests.at(0).at(1).toBool());

    Main("location.href = 'qn-Func://Echo:a%20b:c/'");
    // The request may already have arrived while Main ran, so the count is checked before waiting.
    ASSERT_TRUE(requests.count() == 2 || requests.wait(30000));
    // This time the scheme arrives in lowercase, the second argument is false, and the page stays
    // on kOrigin.
    EXPECT_EQ(requests.at(1).at(0).toString(), QStringLiteral("qn-func://Echo:a%20b:c/"));
    EXPECT_FALSE(requests.at(1).at(1).toBool());
    EXPECT_EQ(page_->url(), kOrigin);
}

TEST_F(LivePageTest, ThePagesScriptDialogsAreAnsweredThroughTheServices) {
    Load("<p>questions</p>");
    // The answers are queued in order: "Ann" for the first prompt, none for the second, and
    // IDCANCEL for the confirm.
    ScriptedUiServices services;
    services.AnswerText(CString("Ann"));
    services.AnswerText(std::nullopt);
    services.AnswerMessageBox(IDCANCEL);
    // The services also record each question, so the prompts, the proposal and the confirm text
    // are checked afterwards.
    EXPECT_EQ(Main("prompt('Your name?', 'nobody')").toString(), QStringLiteral("Ann"));
    EXPECT_TRUE(Main("prompt('Again?') === null").toBool());
    EXPECT_FALSE(Main("confirm('Sure?')").toBool());
    ASSERT_EQ(services.textQuestions.size(), 2u);
    EXPECT_EQ(services.textQuestions[0].prompt, "Your name?");
    EXPECT_EQ(services.textQuestions[0].proposal, "nobody");
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].text, "Sure?");
}

TEST_F(LivePageTest, PressesInsideThePageAreRecordedAcrossNavigations) {
    // The clock starts 100 seconds past its zero point, and only the test moves it forward.
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::seconds(100);
    platform::webhost::UserPresses presses([&] { return now; });
    platform::webhost::PressWatcher watcher(view_, presses);
    Load("<p style='height:400px'>first page</p>");
    QTest::mouseClick(view_.focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(presses.RecentPress());

    // Ten seconds later, on a new page, the earlier press is no longer recent.
    now += std::chrono::seconds(10);
    QSignalSpy snapshot(&mirror(), &LivePage::snapshotTaken);
    page_->setHtml(QStringLiteral("<p style='height:400px'>second page</p>"),
                   QUrl(QStringLiteral("https://elsewhere.test/")));
    ASSERT_TRUE(snapshot.wait(15000));
    EXPECT_FALSE(presses.RecentPress());
    QTest::mouseClick(view_.focusProxy(), Qt::RightButton, {}, QPoint(20, 20));
    // A right-click on the new page is recorded, so AllowNewWindow(false) is granted.
    EXPECT_TRUE(presses.AllowNewWindow(false));
}

} // namespace
