#include "platform/webhost/WebPage.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/EventWait.h"
#include "tests/support/web/WebTestEnvironment.h"

#include <filesystem>
#include <fstream>

#include <QImage>
#include <QSignalSpy>
#include <QWebEngineView>
#include <gtest/gtest.h>

using platform::webhost::WebPage;

namespace {

// A page saved to disk that shows its own picture, style sheet, script and frame, and tries to
// read a file beside it by XHR and fetch and one in the folder above through a frame's document.
// "results" collects what each attempt got.
const char* const kPage =
    "<html><head><link rel='stylesheet' href='style.css'><script src='own.js'></script>"
    "<script>"
    "var results = {};"
    "addEventListener('message', function(e) { results.frameBeside = e.data; });"
    "try {"
    "  var xhr = new XMLHttpRequest();"
    "  xhr.open('GET', 'beside.htm');"
    "  xhr.onload = function() { results.xhr = xhr.responseText; };"
    "  xhr.onerror = function() { results.xhr = 'refused'; };"
    "  xhr.send();"
    "} catch (e) { results.xhr = 'refused'; }"
    "fetch('beside.htm').then(function(r) { return r.text(); })"
    "  .then(function(t) { results.fetch = t; }, function() { results.fetch = 'refused'; });"
    "function readFrame() {"
    "  try {"
    "    var d = document.getElementById('other').contentDocument;"
    "    results.frame = d ? d.body.textContent : 'refused';"
    "  } catch (e) { results.frame = 'refused'; }"
    "}"
    "</script></head><body>"
    "<img id='picture' src='picture.png'>"
    "<iframe src='beside.htm'></iframe>"
    "<iframe id='other' src='../secret.txt' onload='readFrame()'></iframe>"
    "</body></html>";

class LocalPageTest : public ::testing::Test {
protected:
    LocalPageTest() {
        std::ofstream(std::filesystem::path(folder_.path()) / "secret.txt") << "the user's secret";
        const std::filesystem::path folder = std::filesystem::path(folder_.path()) / "saved";
        std::filesystem::create_directory(folder);
        std::ofstream(folder / "page.htm") << kPage;
        std::ofstream(folder / "style.css") << "body { color: rgb(1, 2, 3); }";
        std::ofstream(folder / "own.js") << "var ownScript = 'ran';";
        std::ofstream(folder / "beside.htm")
            << "<body><p>beside</p><script>"
               "parent.postMessage(document.querySelector('p').textContent, '*');"
               "</script></body>";
        QImage picture(7, 5, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(QString::fromStdString((folder / "picture.png").string()));
        view_.setPage(page_);
        view_.resize(400, 300);
        view_.show();
    }

    QString Result(const QString& name) {
        return RunPageScript(*page_, QStringLiteral("String(results.%1)").arg(name)).toString();
    }

    TemporaryFolder folder_;
    QWebEngineView view_;
    WebPage* page_ = new WebPage(&view_);
};

TEST_F(LocalPageTest, ReadsNoOtherFileButShowsWhatItNames) {
    QSignalSpy loaded(page_, &QWebEnginePage::loadFinished);
    page_->load(QUrl::fromLocalFile(QString::fromStdString(folder_ / "saved/page.htm")));
    ASSERT_TRUE(loaded.wait(15000));
    ASSERT_TRUE(loaded.first().first().toBool());

    // Each attempt ends one way or the other; a loaded machine may take a while.
    for (const char* name : {"xhr", "fetch", "frame", "frameBeside"}) {
        EXPECT_TRUE(ProcessEventsUntil(
            [&] { return Result(QString::fromLatin1(name)) != QStringLiteral("undefined"); },
            30000))
            << name;
    }
    EXPECT_EQ(Result(QStringLiteral("xhr")), QStringLiteral("refused"));
    EXPECT_EQ(Result(QStringLiteral("fetch")), QStringLiteral("refused"));
    EXPECT_EQ(Result(QStringLiteral("frame")), QStringLiteral("refused"));

    // What the page needs to show itself still loads.
    EXPECT_EQ(Result(QStringLiteral("frameBeside")), QStringLiteral("beside"));
    EXPECT_EQ(
        RunPageScript(*page_, QStringLiteral("document.getElementById('picture').naturalWidth"))
            .toInt(),
        7);
    EXPECT_EQ(
        RunPageScript(*page_, QStringLiteral("getComputedStyle(document.body).color")).toString(),
        QStringLiteral("rgb(1, 2, 3)"));
    EXPECT_EQ(RunPageScript(*page_, QStringLiteral("ownScript")).toString(), QStringLiteral("ran"));
}

} // namespace
