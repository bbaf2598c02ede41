/*
 * Joins a web engine page to an AddOnBridge. The page itself serves as the bridge's host: it
 * forwards pane requests to the AddOnPaneHost, fetches pages in a hidden page of its own, and runs
 * script calls in the page's main world. Own-scheme requests reported by the page's mirror go to
 * Dispatch together with the page's local file. A failed load can be replaced by a given HTML
 * page, and a window the page opens sends its first address to the desktop's browser.
 */
#include "platform/webhost/AddOnPage.h"

#include "platform/base/files/Path.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/webhost/LivePage.h"
#include "platform/webhost/PageCompletion.h"
#include "platform/webhost/WebHost.h"

#include <QCoreApplication>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>

namespace platform::webhost {
namespace {

// The functor runs queued in the thread of the application object; with no application, the call
// is dropped.
void PostToUiThread(std::function<void()> call) {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
    }
}

QUrl UrlOf(const CString& address) {
    // An address with a scheme is read as a user would type it; anything else is a local path,
    // which becomes a file URL.
    if (IsAddress(address)) {
        return QUrl::fromUserInput(ToQString(address));
    }
    return QUrl::fromLocalFile(QString::fromStdString(ToDiskPath(address)));
}

// A window a pane's page opens: its first address goes to the desktop's browser.
class ExternalWindow : public QWebEnginePage {
public:
    // Deletes itself once the first non-empty address arrives, after handing that address to the
    // desktop; empty URLs in between are ignored.
    explicit ExternalWindow(QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent) {
        connect(this, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
            if (!url.isEmpty()) {
                UiServices::Current().OpenExternal(FromQString(url.toString()));
                deleteLater();
            }
        });
    }
};

} // namespace

AddOnPage::AddOnPage(AddOnPaneHost& host, AddOnBridgeOptions options, QObject* parent)
    : WebPage(parent), host_(host), bridge_(*this, PostToUiThread, std::move(options)) {
    connect(&mirror(), &LivePage::requestMade, this,
            [this](const QString& address, bool) { OnRequest(address); });
    connect(this, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) { OnLoadingChanged(info); });
}

AddOnPage::~AddOnPage() = default;

void AddOnPage::SetUnreachablePage(const std::string& utf8Html) {
    unreachablePage_ = QString::fromStdString(utf8Html);
}

void AddOnPage::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    constexpr int kAborted = -3;
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || unreachablePage_.isEmpty() ||
        info.errorCode() == kAborted ||
        info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        return;
    }
    // Not inside the engine's notification: the page is replaced once the failed load is over.
    QMetaObject::invokeMethod(
        this,
        [this, page = unreachablePage_] { setHtml(page, QUrl(QStringLiteral("about:blank"))); },
        Qt::QueuedConnection);
}

void AddOnPage::NavigatePage(const CString& address) {
    // The folder is set before the load starts, so requests from the new page are checked against
    // the new folder.
    bridge_.SetPageAddress(address);
    load(UrlOf(address));
}

void AddOnPage::OnRequest(const QString& address) {
    const QUrl file = FileOfLocalPage(url());
    // An empty path makes IsTrustedPage refuse every guarded request from a page that is not a
    // local file.
    CString pagePath = file.isEmpty() ? CString() : FromDiskPath(file.toLocalFile().toStdString());
    bridge_.Dispatch(FromQString(address), pagePath);
}

void AddOnPage::FetchWebPage(const CString& address) {
    // The hidden page is created on the first fetch and parented to this page. Later fetches reuse
    // it, so a new load replaces one still running, and each completed document reaches
    // OnWebPageFetched.
    if (fetcher_ == nullptr) {
        fetcher_ = new WebPage(this);
        auto* completion = new PageCompletion(*fetcher_);
        connect(completion, &PageCompletion::documentCompleted, this,
                [this](const QString& url, const QString& html) {
                    bridge_.OnWebPageFetched(FromQString(url), FromQString(html));
                });
    }
    fetcher_->load(QUrl::fromUserInput(ToQString(address)));
}

bool AddOnPage::CallPageScript(const CString& function, const std::vector<CString>& arguments) {
    std::optional<std::u16string> script = PageScriptCall(function, arguments);
    if (!script) {
        return false;
    }
    // The script runs without waiting for its result, so the true returned here says only that the
    // name was accepted, not that the function existed.
    runJavaScript(QString::fromUtf16(script->data(), static_cast<qsizetype>(script->size())),
                  QWebEngineScript::MainWorld);
    return true;
}

QWebEnginePage* AddOnPage::createWindow(WebWindowType) {
    return new ExternalWindow(profile(), this);
}

} // namespace platform::webhost
