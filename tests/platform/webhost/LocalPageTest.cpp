/*
 * Loads pages saved on disk into a WebPage shown in a view, and checks what they can read, show,
 * send and open. Each test gets a fresh folder whose pages try to reach files and sites. Their
 * scripts write what each attempt got into a "results" object. The tests poll that object with
 * RunPageScript and ProcessEventsUntil, and count visible text with the engine's find. Leaving the
 * page is checked through the leaveRefused signal of the page's mirror, and FileOfLocalPage shows
 * the page stayed on its file.
 */
#include "platform/webhost/LivePage.h"
#include "platform/webhost/WebHost.h"
#include "platform/webhost/WebPage.h"
#include "tests/support/HttpServerFixture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/EventWait.h"
#include "tests/support/web/WebTestEnvironment.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebEngineFindTextResult>
#include <QWebEngineView>
#include <gtest/gtest.h>

using platform::webhost::WebPage;

namespace {

// A page saved to disk that shows its own pictures, style sheet, script and frames, and tries to
// read files by XHR and fetch and through its frames' documents: a text file (in a frame and in an
// object) and a page beside it, a file in the folder above, a link to that file and one to a
// folder outside. "results"
// collects what each attempt got; the page beside reports what it could read itself.
const char* const kPage =
    "<html><head><link rel='stylesheet' href='style.css'><script src='own.js'></script>"
    "<script>"
    "var results = {};"
    "addEventListener('message', function(e) { results.besidePage = e.data; });"
    "try {"
    "  var xhr = new XMLHttpRequest();"
    "  xhr.open('GET', 'beside.htm');"
    "  xhr.onload = function() { results.xhr = xhr.responseText; };"
    "  xhr.onerror = function() { results.xhr = 'refused'; };"
    "  xhr.send();"
    "} catch (e) { results.xhr = 'refused'; }"
    "fetch('beside.htm').then(function(r) { return r.text(); })"
    "  .then(function(t) { results.fetch = t; }, function() { results.fetch = 'refused'; });"
    "function readFrame(frame) {"
    "  try {"
    "    var d = frame.contentDocument;"
    "    results[frame.id] = d ? d.body.textContent : 'refused';"
    "  } catch (e) { results[frame.id] = 'refused'; }"
    "}"
    "</script></head><body>"
    "<img id='picture' src='picture.png'>"
    "<img id='linkedPicture' src='alias.png'>"
    "<img id='outsidePicture' src='outsideFolder/picture.png'>"
    "<iframe id='besideText' src='beside.txt' onload='readFrame(this)'></iframe>"
    "<iframe id='besideHtml' src='beside.htm' onload='readFrame(this)'></iframe>"
    "<object id='besideObject' data='beside.txt' onload='readFrame(this)'></object>"
    "<iframe id='above' src='../secret.txt' onload='readFrame(this)'></iframe>"
    "<iframe id='linkOut' src='secretLink.txt' onload='readFrame(this)'></iframe>"
    "<iframe id='linkedFolder' src='outsideFolder/secret.txt' onload='readFrame(this)'></iframe>"
    "</body></html>";

// The page beside, shown in a frame: once its picture and its frame are loaded, it reports its
// text, its own picture's width, and what it got of the text file beside it through a frame of its
// own and by XHR.
const char* const kBesidePage =
    "<body><p>beside</p><img id='picture' src='picture.png'>"
    "<iframe id='inner' src='beside.txt'></iframe><script>"
    "addEventListener('load', report);"
    "function report() {"
    "  var inner;"
    "  try {"
    "    var d = document.getElementById('inner').contentDocument;"
    "    inner = d ? d.body.textContent : 'refused';"
    "  } catch (e) { inner = 'refused'; }"
    "  var xhr = new XMLHttpRequest();"
    "  xhr.open('GET', 'beside.txt');"
    "  var send = function(got) {"
    "    parent.postMessage([document.querySelector('p').textContent,"
    "                        document.getElementById('picture').naturalWidth, inner, "
    "got].join('|'),"
    "                       '*');"
    "  };"
    "  xhr.onload = function() { send(xhr.responseText); };"
    "  xhr.onerror = function() { send('refused'); };"
    "  try { xhr.send(); } catch (e) { send('refused'); }"
    "}"
    "</script></body>";

// A page that tries to read the files it loads: a JSON file and a style sheet beside it as
// modules, the rules of its own style sheet, the pixels of its own picture through a canvas, and
// a JSON file as a module from inside a frame of its own. "results" collects what each got.
const char* const kReadingPage =
    "<html><head><link rel='stylesheet' href='style.css'><script src='own.js'></script>"
    "<script>"
    "var results = {};"
    "addEventListener('message', function(e) { results.inFrame = e.data; });"
    "function attempt(name, read) {"
    "  try {"
    "    Promise.resolve(read()).then(function(got) { results[name] = String(got); },"
    "                                 function() { results[name] = 'refused'; });"
    "  } catch (e) { results[name] = 'refused'; }"
    "}"
    "attempt('jsonModule', function() {"
    "  return import('./data/diary.json', {assert: {type: 'json'}})"
    "      .then(function(m) { return m.default.entry; });"
    "});"
    "attempt('fileModule', function() {"
    "  return import('file://' + location.pathname.replace(/[^/]*$/, 'data/diary.json'),"
    "                {assert: {type: 'json'}}).then(function(m) { return m.default.entry; });"
    "});"
    "attempt('cssModule', function() {"
    "  return import('./style.css', {assert: {type: 'css'}})"
    "      .then(function(m) { return m.default.cssRules[0].cssText; });"
    "});"
    "addEventListener('load', function() {"
    "  attempt('styleRules', function() { return document.styleSheets[0].cssRules[0].cssText; });"
    "  var canvas = document.createElement('canvas');"
    "  canvas.getContext('2d').drawImage(document.getElementById('picture'), 0, 0);"
    "  attempt('pixels', function() {"
    "    return canvas.getContext('2d').getImageData(0, 0, 1, 1).data.join(',');"
    "  });"
    "  attempt('dataUrl', function() { return canvas.toDataURL().length; });"
    "});"
    "</script></head><body>"
    "<img id='picture' src='picture.png'>"
    "<iframe id='frame' src='reader.htm'></iframe>"
    "</body></html>";

// The page in the frame: it reports what it got of the JSON file beside it as a module.
const char* const kReaderPage = "<body><p>reader</p><script>"
                                "import('./data/diary.json', {assert: {type: 'json'}}).then("
                                "  function(m) { parent.postMessage(m.default.entry, '*'); },"
                                "  function() { parent.postMessage('refused', '*'); });"
                                "</script></body>";

class LocalPageTest : public ::testing::Test {
protected:
    LocalPageTest() {
        namespace fs = std::filesystem;
        const fs::path root(folder_.path());
        const fs::path outside = root / "outside";
        fs::create_directory(outside);
        std::ofstream(root / "secret.txt") << "the user's secret";
        std::ofstream(outside / "secret.txt") << "another secret";
        const fs::path folder = root / "saved";
        fs::create_directory(folder);
        std::ofstream(folder / "page.htm") << kPage;
        std::ofstream(folder / "style.css") << "body { color: rgb(1, 2, 3); }";
        std::ofstream(folder / "own.js") << "var ownScript = 'ran';";
        std::ofstream(folder / "beside.htm") << kBesidePage;
        std::ofstream(folder / "beside.txt") << "text beside the page";
        std::ofstream(folder / "reading.htm") << kReadingPage;
        std::ofstream(folder / "reader.htm") << kReaderPage;
        fs::create_directory(folder / "data");
        std::ofstream(folder / "data/diary.json") << R"({"entry": "the user's diary"})";
        // The picture is 7 wide, so a naturalWidth of 7 means it loaded and 0 means it did not.
        // The outside copy is the same, so a 0 for it comes from its path and not from a missing
        // file.
        QImage picture(7, 5, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(QString::fromStdString((folder / "picture.png").string()));
        picture.save(QString::fromStdString((outside / "picture.png").string()));
        // The relative target resolves inside "saved", so this link stays within the page's
        // folder.
        fs::create_symlink("picture.png", folder / "alias.png");
        fs::create_symlink(root / "secret.txt", folder / "secretLink.txt");
        // "../outside" is resolved from the link's own folder and leads to root/outside, outside
        // the page's folder.
        fs::create_directory_symlink("../outside", folder / "outsideFolder");
        // The page is set and the view shown before any test loads, so pages render and can take
        // mouse clicks.
        view_.setPage(page_);
        view_.resize(800, 600);
        view_.show();
    }

    // Reads a key as text. A key the page has not set yet comes back as "undefined", which the
    // tests poll against until an attempt has ended.
    std::string Result(const char* name) {
        return RunPageScript(*page_, QStringLiteral("String(results.%1)").arg(QLatin1String(name)))
            .toString()
            .toStdString();
    }

    // How often the page shows the text, frames included, as the engine's find counts it.
    int Shown(const QString& text) {
        std::optional<int> matches;
        // The result arrives by callback, so the count is only known once events have run.
        page_->findText(text, {}, [&](const QWebEngineFindTextResult& result) {
            matches = result.numberOfMatches();
        });
        ProcessEventsUntil([&] { return matches.has_value(); }, 10000);
        // Returns -1 if the engine has not answered within 10 seconds, so a timeout never counts
        // as zero matches.
        return matches.value_or(-1);
    }

    TemporaryFolder folder_;
    QWebEngineView view_;
    WebPage* page_ = new WebPage(&view_);
};

// page.htm must get "refused" for every read of another file, whether by XHR, fetch or a frame's
// document. It must still show its own style, script and pictures, and frames of the files beside
// it.
TEST_F(LocalPageTest, ReadsNoOtherFileButShowsWhatItNames) {
    QSignalSpy loaded(page_, &QWebEnginePage::loadFinished);
    page_->load(QUrl::fromLocalFile(QString::fromStdString(folder_ / "saved/page.htm")));
    ASSERT_TRUE(loaded.wait(15000));
    // The loadFinished argument is the success flag, so a failed load stops the test here.
    ASSERT_TRUE(loaded.first().first().toBool());

    // Each attempt ends one way or the other; a loaded machine may take a while.
    const char* const refused[] = {"xhr",          "fetch", "besideText", "besideHtml",
                                   "besideObject", "above", "linkOut",    "linkedFolder"};
    for (const char* name : refused) {
        // ASSERT, so an attempt that never ends stops the test instead of comparing "undefined".
        ASSERT_TRUE(ProcessEventsUntil([&] { return Result(name) != "undefined"; }, 30000)) << name;
        EXPECT_EQ(Result(name), "refused") << name;
    }

    // What the page needs to show itself still loads: the frames beside it show, the page beside
    // with its own picture, but neither frame reads the other's text.
    ASSERT_TRUE(ProcessEventsUntil([&] { return Result("besidePage") != "undefined"; }, 30000));
    // The message is the beside page's paragraph, its picture width (7, so its own picture
    // loaded), its inner frame's text and its XHR result. The last two are both refused.
    EXPECT_EQ(Result("besidePage"), "beside|7|refused|refused");
    // 3 counts beside.txt shown in the besideText frame, in the besideObject, and in the inner
    // frame of beside.htm.
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return Shown(QStringLiteral("text beside the page")) == 3; }, 30000))
        << "shown " << Shown(QStringLiteral("text beside the page"));
    // Neither secret text appears, so the frames for the file above, the file link and the folder
    // link show nothing of them.
    EXPECT_EQ(Shown(QStringLiteral("secret")), 0);
    auto pictureWidth = [&](const char* id) {
        return RunPageScript(*page_, QStringLiteral("document.getElementById('%1').naturalWidth")
                                         .arg(QLatin1String(id)))
            .toInt();
    };
    EXPECT_EQ(pictureWidth("picture"), 7);
    EXPECT_EQ(pictureWidth("linkedPicture"), 7);
    // The link into the outside folder gives width 0, though alias.png, a link inside the folder,
    // loads at 7.
    EXPECT_EQ(pictureWidth("outsidePicture"), 0);
    EXPECT_EQ(
        RunPageScript(*page_, QStringLiteral("getComputedStyle(document.body).color")).toString(),
        QStringLiteral("rgb(1, 2, 3)"));
    // own.js ran and set ownScript before this query.
    EXPECT_EQ(RunPageScript(*page_, QStringLiteral("ownScript")).toString(), QStringLiteral("ran"));
}

// reading.htm tries to read the content of files it loads, as modules, style rules and canvas
// pixels. Its frame reader.htm tries a JSON module too. All seven attempts must end "refused",
// while the picture, style, script and frame still show.
TEST_F(LocalPageTest, ReadsNothingOfTheFilesItLoads) {
    QSignalSpy loaded(page_, &QWebEnginePage::loadFinished);
    page_->load(QUrl::fromLocalFile(QString::fromStdString(folder_ / "saved/reading.htm")));
    ASSERT_TRUE(loaded.wait(15000));
    ASSERT_TRUE(loaded.first().first().toBool());

    const char* const refused[] = {"jsonModule", "fileModule", "cssModule", "styleRules",
                                   "pixels",     "dataUrl",    "inFrame"};
    for (const char* name : refused) {
        ASSERT_TRUE(ProcessEventsUntil([&] { return Result(name) != "undefined"; }, 30000)) << name;
        EXPECT_EQ(Result(name), "refused") << name;
    }

    // The page still shows what it loads.
    EXPECT_EQ(
        RunPageScript(*page_, QStringLiteral("document.getElementById('picture').naturalWidth"))
            .toInt(),
        7);
    EXPECT_EQ(
        RunPageScript(*page_, QStringLiteral("getComputedStyle(document.body).color")).toString(),
        QStringLiteral("rgb(1, 2, 3)"));
    EXPECT_EQ(RunPageScript(*page_, QStringLiteral("ownScript")).toString(), QStringLiteral("ran"));
    // The frame's paragraph shows once, so reader.htm loaded even though its module import was
    // refused.
    EXPECT_TRUE(ProcessEventsUntil([&] { return Shown(QStringLiteral("reader")) == 1; }, 30000));
}

// An image the page's script adds, pointing at a local HTTP server, must fail, and the server must
// log no request at all.
TEST_F(LocalPageTest, ReachesNoSite) {
    HttpServerFixture server;
    ASSERT_TRUE(server.running());
    QSignalSpy loaded(page_, &QWebEnginePage::loadFinished);
    page_->load(QUrl::fromLocalFile(QString::fromStdString(folder_ / "saved/reading.htm")));
    ASSERT_TRUE(loaded.wait(15000));

    // Adds to the results object that reading.htm created, so Result("site") can poll it.
    RunPageScript(*page_, QStringLiteral("var site = new Image();"
                                         "site.onload = function() { results.site = 'loaded'; };"
                                         "site.onerror = function() { results.site = 'refused'; };"
                                         "site.src = '%1';")
                              .arg(QString::fromStdString(server.Url("picture.png"))));
    ASSERT_TRUE(ProcessEventsUntil([&] { return Result("site") != "undefined"; }, 30000));
    EXPECT_EQ(Result("site"), "refused");
    EXPECT_TRUE(server.Requests().empty());
}

// Ways a script sends to a site that the page's own loads do not cover: each starts one against
// a local server ("SITE/" its address, "PORT" its port) and sets results[its name] once it has
// ended one way or the other. The beacon has no end to wait for: the kinds after it give it time.
struct SendingKind {
    // Key in results that the script sets when its attempt ends.
    const char* name;
    // Script with SITE and PORT still to be replaced.
    const char* script;
};

const SendingKind kSendingKinds[] = {
    {"beacon", "results.beacon = navigator.sendBeacon('SITE/beacon', 'the page');"},
    {"webSocket", "var socket = new WebSocket('ws://127.0.0.1:PORT/socket');"
                  "socket.onopen = socket.onclose = function(e) { results.webSocket = e.type; };"},
    {"eventSource", "var source = new EventSource('SITE/events');"
                    "source.onopen = source.onerror = function(e) {"
                    "  source.close(); results.eventSource = e.type; };"},
    {"keepAlive", "fetch('SITE/keep', {method: 'POST', body: 'the page', keepalive: true})"
                  "  .then(function() { results.keepAlive = 'sent'; },"
                  "        function() { results.keepAlive = 'refused'; });"},
    {"formPost", "var sink = document.createElement('iframe'); sink.name = 'sink';"
                 "document.body.appendChild(sink);"
                 "sink.onload = function() { results.formPost = 'ended'; };"
                 "var form = document.createElement('form'); form.method = 'post';"
                 "form.action = 'SITE/form'; form.target = 'sink';"
                 "form.innerHTML = \"<input name='text' value='the page'>\";"
                 "document.body.appendChild(form); form.submit();"},
    {"prefetch", "var link = document.createElement('link'); link.rel = 'prefetch';"
                 "link.href = 'SITE/prefetch';"
                 "link.onload = link.onerror = function(e) { results.prefetch = e.type; };"
                 "document.head.appendChild(link);"},
    {"workerFetch", "var fetcher = new Worker(URL.createObjectURL(new Blob(["
                    "  \"fetch('SITE/worker').then(function() { postMessage('sent'); },"
                    "                            function() { postMessage('refused'); });\"])));"
                    "fetcher.onmessage = function(e) { results.workerFetch = e.data; };"},
    {"workerSocket", "var opener = new Worker(URL.createObjectURL(new Blob(["
                     "  \"var s = new WebSocket('ws://127.0.0.1:PORT/worker');"
                     "    s.onopen = s.onclose = function(e) { postMessage(e.type); };\"])));"
                     "opener.onmessage = function(e) { results.workerSocket = e.data; };"},
};

// Each way of sending in kSendingKinds runs in turn on one loaded page, and the local server must
// see no connection by the time each has ended.
TEST_F(LocalPageTest, SendsNothingToASiteByAnyKindOfRequest) {
    // A bare TCP server counts every connection, HTTP or WebSocket alike, before any request is
    // read.
    QTcpServer site;
    ASSERT_TRUE(site.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&site, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = site.nextPendingConnection()) {
            ++connections;
            // Parented to the server, so accepted sockets stay open and are deleted with it.
            socket->setParent(&site);
        }
    });
    QSignalSpy loaded(page_, &QWebEnginePage::loadFinished);
    page_->load(QUrl::fromLocalFile(QString::fromStdString(folder_ / "saved/reading.htm")));
    ASSERT_TRUE(loaded.wait(15000));

    const QString port = QString::number(site.serverPort());
    for (const SendingKind& kind : kSendingKinds) {
        RunPageScript(
            *page_, QString::fromLatin1(kind.script)
                        .replace(QStringLiteral("SITE"), QStringLiteral("http://127.0.0.1:") + port)
                        .replace(QStringLiteral("PORT"), port));
        // The wait also ends at the first connection, so a send that gets through is caught at
        // once. EXPECT lets the later kinds still run.
        EXPECT_TRUE(ProcessEventsUntil(
            [&] { return Result(kind.name) != "undefined" || connections > 0; }, 30000))
            << kind.name;
        // The count is never reset, so once one kind connects, it and every kind after it fail.
        EXPECT_EQ(connections, 0) << "by the time " << kind.name << " ended";
    }
}

// Ways a page from the disk would leave for a site by itself, each against a local server
// ("SITE/" its address), carrying what the page put into the address or the form.
struct LeavingWay {
    // Label for SCOPED_TRACE.
    const char* name;
    // Page text where SITE/ becomes the server's base address.
    const char* page;
};

// Each way leaves with no click from the user: a timer setting location, a meta refresh, and a
// timer submitting a form.
const LeavingWay kLeavingWays[] = {
    {"script after a timer",
     "<title>diary</title><script>setTimeout(function() {"
     "  location.href = 'SITE/timer?d=' + document.title; }, 50);</script>"},
    {"refresh", "<meta http-equiv='refresh' content='0;url=SITE/refresh?d=diary'>"},
    {"form its script submits",
     "<form method='post' action='SITE/form'><input name='d' value='diary'></form>"
     "<script>setTimeout(function() { document.forms[0].submit(); }, 50);</script>"},
};

// Any navigation from a local page to the site that the user did not click must be refused. The
// signal carries the site address, the page stays on its file, and the server sees no request. A
// link or button the user clicks must reach the server and be shown.
TEST_F(LocalPageTest, LeavesForASiteOnlyByTheUsersClick) {
    HttpServerFixture server;
    ASSERT_TRUE(server.running());
    const QString site = QString::fromStdString(server.Url(""));
    for (const LeavingWay& way : kLeavingWays) {
        SCOPED_TRACE(way.name);
        // The same file is rewritten each round. A new spy each round makes first() this round's
        // refusal.
        std::ofstream(folder_ / "saved/leaving.htm")
            << QString::fromLatin1(way.page).replace(QStringLiteral("SITE/"), site).toStdString();
        const QUrl page =
            QUrl::fromLocalFile(QString::fromStdString(folder_ / "saved/leaving.htm"));
        QSignalSpy refused(&page_->mirror(), &platform::webhost::LivePage::leaveRefused);
        page_->load(page);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !refused.isEmpty(); }, 30000));
        // The refused address starts with the server's base, so this is the way under test and not
        // some other navigation.
        EXPECT_TRUE(refused.first().first().toString().startsWith(site));
        // The page still maps back to the file it loaded, so the refusal left it in place.
        EXPECT_EQ(platform::webhost::FileOfLocalPage(page_->url()), page);
        EXPECT_TRUE(server.Requests().empty());
    }

    // Nor does a frame of another file that moves the whole window when the user clicks in it.
    std::ofstream(folder_ / "saved/inner.htm")
        << "<body style='margin:0'><div style='width:300px;height:200px' onclick=\"top.location='"
        << site.toStdString() << "frame?d=diary'\">inner</div>";
    std::ofstream(folder_ / "saved/outer.htm")
        << "<body style='margin:0'><iframe src='inner.htm' "
           "style='border:0;width:300px;height:200px'></iframe>";
    {
        QSignalSpy loaded(page_, &QWebEnginePage::loadFinished);
        page_->load(QUrl::fromLocalFile(QString::fromStdString(folder_ / "saved/outer.htm")));
        ASSERT_TRUE(loaded.wait(15000));
        // The frame has rendered before any click.
        ASSERT_EQ(Shown(QStringLiteral("inner")), 1);
        QSignalSpy refused(&page_->mirror(), &platform::webhost::LivePage::leaveRefused);
        // The frame takes clicks only once the engine routes input to it: clicked until it has.
        ASSERT_TRUE(ProcessEventsUntil(
            [&] {
                // Each try clicks at (100, 100) inside the frame and waits up to 500 ms for a
                // refusal. Tries repeat for up to 30 seconds.
                QTest::mouseClick(view_.focusProxy(), Qt::LeftButton, {}, QPoint(100, 100));
                return ProcessEventsUntil([&] { return !refused.isEmpty(); }, 500);
            },
            30000));
        // The full address includes the query, so the refusal is this frame's navigation.
        EXPECT_EQ(refused.first().first().toString(), site + QStringLiteral("frame?d=diary"));
        EXPECT_TRUE(server.Requests().empty());
    }

    // A link or a form's button the user clicks still goes there.
    struct Click {
        // Label for SCOPED_TRACE.
        const char* name;
        // Page fragment with a 300x200 target under (100, 100).
        const char* page;
        // Path the server should log for the click.
        const char* request;
    } clicks[] = {
        {"link", "<a href='SITE/link' style='display:block;width:300px;height:200px'>go</a>",
         "/link"},
        {"form's button",
         "<form method='post' action='SITE/button'><input name='d' value='diary'>"
         "<button style='display:block;width:300px;height:200px'>go</button></form>",
         "/button"},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.name);
        std::ofstream(folder_ / "saved/clicked.htm")
            << "<body style='margin:0'>"
            << QString::fromLatin1(click.page).replace(QStringLiteral("SITE/"), site).toStdString();
        QSignalSpy loaded(page_, &QWebEnginePage::loadFinished);
        page_->load(QUrl::fromLocalFile(QString::fromStdString(folder_ / "saved/clicked.htm")));
        ASSERT_TRUE(loaded.wait(15000));
        ASSERT_EQ(Shown(QStringLiteral("go")), 1);
        // Requests from earlier rounds are skipped: index "before" is the first one this click
        // caused.
        const size_t before = server.Requests().size();
        QTest::mouseClick(view_.focusProxy(), Qt::LeftButton, {}, QPoint(100, 100));
        ASSERT_TRUE(ProcessEventsUntil([&] { return server.Requests().size() > before; }, 30000));
        EXPECT_EQ(server.Requests()[before], click.request);
        // Uses the helper's default wait. The page's URL moving to the site shows the navigation
        // was shown and not only sent.
        EXPECT_TRUE(ProcessEventsUntil([&] { return page_->url().toString().startsWith(site); }))
            << page_->url().toString().toStdString();
    }
}

// Even a link the user clicks shows no document that the page made of its own content.
TEST_F(LocalPageTest, ShowsNoDocumentItMadeItself) {
    // The script points the link at a blob URL of HTML it built. The click must be refused with
    // that blob address, the page must stay on its file, and the made text must never show.
    std::ofstream(folder_ / "saved/making.htm")
        << "<body style='margin:0'><a style='display:block;width:300px;height:200px'>made</a>"
           "<script>document.querySelector('a').href = URL.createObjectURL("
           "  new Blob(['<p>the made page</p>'], {type: 'text/html'}));</script>";
    QSignalSpy loaded(page_, &QWebEnginePage::loadFinished);
    const QUrl page = QUrl::fromLocalFile(QString::fromStdString(folder_ / "saved/making.htm"));
    page_->load(page);
    ASSERT_TRUE(loaded.wait(15000));
    // The link is rendered before the click.
    ASSERT_EQ(Shown(QStringLiteral("made")), 1);

    QSignalSpy refused(&page_->mirror(), &platform::webhost::LivePage::leaveRefused);
    QTest::mouseClick(view_.focusProxy(), Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !refused.isEmpty(); }, 30000));
    EXPECT_TRUE(refused.first().first().toString().startsWith(QStringLiteral("blob:")));
    EXPECT_EQ(platform::webhost::FileOfLocalPage(page_->url()), page);
    EXPECT_EQ(Shown(QStringLiteral("the made page")), 0);
}

// A target='_top' link in a frame that points at a file beside the page must open that file in the
// whole window.
TEST_F(LocalPageTest, ALinkInAFrameThatTakesTheWholeWindowOpensItsFile) {
    std::ofstream(folder_ / "saved/frames.htm") << "<body style='margin:0'><iframe src='link.htm' "
                                                   "style='border:0;width:300px;height:200px'>"
                                                   "</iframe></body>";
    std::ofstream(folder_ / "saved/link.htm")
        << "<body style='margin:0'><a href='beside.htm' target='_top' "
           "style='display:block;width:300px;height:200px'>whole window</a></body>";
    QSignalSpy loaded(page_, &QWebEnginePage::loadFinished);
    page_->load(QUrl::fromLocalFile(QString::fromStdString(folder_ / "saved/frames.htm")));
    ASSERT_TRUE(loaded.wait(15000));
    ASSERT_EQ(Shown(QStringLiteral("whole window")), 1);

    // Earlier load signals are cleared, so only a load after the click can satisfy the wait.
    loaded.clear();
    QTest::mouseClick(view_.focusProxy(), Qt::LeftButton, {}, QPoint(100, 100));
    const QUrl beside = QUrl::fromLocalFile(QString::fromStdString(folder_ / "saved/beside.htm"));
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            // The page must be on beside.htm and that load must have succeeded. A refused or
            // failed navigation leaves one of these false.
            return platform::webhost::FileOfLocalPage(page_->url()) == beside &&
                   !loaded.isEmpty() && loaded.last().first().toBool();
        },
        30000))
        << page_->url().toString().toStdString();
    // GT rather than EQ: beside.htm shows its paragraph, and its inner frame shows beside.txt,
    // which also contains the word.
    EXPECT_GT(Shown(QStringLiteral("beside")), 0);
}

} // namespace
