/*
 * Builds the pieces a web view test needs: a document template that makes an edit document with a
 * view of its own, an application object over the fixture's dictionary manager, and fixture
 * helpers that show, load, sync and query a live page view. A test calls Show first so the pane
 * and frame are attached. It then loads HTML and waits for the page's snapshot, and calls Sync
 * before reading state that the page changed.
 */
#include "tests/web/WebViewTestSupport.h"

#include "platform/ui/commands/CmdTarget.h"
#include "platform/webhost/LivePage.h"
#include "platform/webhost/WebHost.h"
#include "web/views/MyHtmlEditDoc.h"
#include "web/views/MyHtmlView.h"
#include "web/views/ViewPage.h"

#include <optional>

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEngineView>

namespace web_views_test {
namespace {

// Passed as the base URL to every setHtml call made by Load.
const QUrl kOrigin(QStringLiteral("https://quorin.test/page.htm"));

} // namespace

TestWebTemplate::TestWebTemplate(MainAppServices& app)
    : CDocTemplate(133, {}, "CMyHtmlEditDoc", {}, "CMyHtmlView"), app_(app) {}

TestWebTemplate::~TestWebTemplate() {
    views.clear();
}

// Ignores the path: each call makes a new document, registers it, and creates a 400 x 300 view
// bound to it through a create context. The template keeps the view alive in views.
CDocument* TestWebTemplate::OpenDocumentFile(const CString&, bool) {
    auto* document = new CMyHtmlEditDoc(app_);
    AddDocument(document);
    auto view = std::make_unique<CMyHtmlView>(app_);
    CCreateContext context;
    context.m_pCurrentDoc = document;
    context.m_pNewDocTemplate = this;
    view->Create(nullptr, &context);
    view->resize(400, 300);
    view->OnInitialUpdate();
    views.push_back(std::move(view));
    return document;
}

TestApplication::TestApplication(CDictManager& manager) : manager_(manager) {
    address.setEditable(true);
}

TestApplication::~TestApplication() = default;

WebViewTest::WebViewTest() = default;

WebViewTest::~WebViewTest() = default;

void WebViewTest::Show(LivePageView& view) {
    pane.SetSource(SourceKind::WebPage, false, &view, &frame);
    view.SetAnalyzerPane(&pane);
    view.resize(800, 600);
    view.show();
}

void WebViewTest::Load(LivePageView& view, const QString& html) {
    QSignalSpy snapshot(&view.GetPage().mirror(), &platform::webhost::LivePage::snapshotTaken);
    view.GetPage().setHtml(html, kOrigin);
    // Waits up to 15 seconds for the mirror's snapshotTaken signal; a timeout fails the test.
    ASSERT_TRUE(snapshot.wait(15000)) << "no model of the page";
}

void WebViewTest::Sync(LivePageView& view) {
    ASSERT_TRUE(view.SyncPage()) << "the page did not answer";
}

WebViewTest::CommandState WebViewTest::UpdateOf(LivePageView& view, UINT id) {
    CCmdUI cmdUI(id);
    cmdUI.DoUpdate(&view, true);
    // A handler that leaves either value unset reads as disabled and unchecked.
    return {cmdUI.enabled.value_or(false), cmdUI.check.value_or(0)};
}

QString WebViewTest::PageText(LivePageView& view) {
    return RunPageScript(view.GetPage(), QStringLiteral("document.body.innerText")).toString();
}

} // namespace web_views_test
