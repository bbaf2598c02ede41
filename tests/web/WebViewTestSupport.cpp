#include "WebViewTestSupport.h"

#include "platform/ui/CmdTarget.h"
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

// The web engine's own code, built without the sanitizers, frees some of its objects through a
// type of another size and keeps some at exit; a sanitizer build of this program reads this and
// leaves those two checks off.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0:detect_leaks=0";
}

namespace web_views_test {
namespace {

const QUrl kOrigin(QStringLiteral("https://quorin.test/page.htm"));

// The application object for the whole program, with the web engine prepared as the main
// program's main() prepares it, and a profile that leaves nothing behind.
class WebViewEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        platform::webhost::RegisterWebSchemes();
        platform::webhost::UseOffTheRecordProfile();
        static int argc = 1;
        static char name[] = "web_views_tests";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<QApplication> application_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WebViewEnvironment);

} // namespace

QVariant RunPageScript(QWebEnginePage& page, const QString& script) {
    auto result = std::make_shared<std::optional<QVariant>>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    page.runJavaScript(script, [result, waiting](const QVariant& value) {
        *result = value;
        if (waiting != nullptr) {
            waiting->quit();
        }
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!result->has_value()) {
        loop.exec();
    }
    return result->value_or(QVariant());
}

TestWebTemplate::TestWebTemplate(MainAppServices& app)
    : CDocTemplate(133, {}, "CMyHtmlEditDoc", {}, "CMyHtmlView"), app_(app) {}

TestWebTemplate::~TestWebTemplate() {
    views.clear();
}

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
    ASSERT_TRUE(snapshot.wait(15000)) << "no model of the page";
}

void WebViewTest::Sync(LivePageView& view) {
    ASSERT_TRUE(view.SyncPage()) << "the page did not answer";
}

WebViewTest::CommandState WebViewTest::UpdateOf(LivePageView& view, UINT id) {
    CCmdUI cmdUI(id);
    cmdUI.DoUpdate(&view, true);
    return {cmdUI.enabled.value_or(false), cmdUI.check.value_or(0)};
}

QString WebViewTest::PageText(LivePageView& view) {
    return RunPageScript(view.GetPage(), QStringLiteral("document.body.innerText")).toString();
}

} // namespace web_views_test
