/*
 * Hosts one web page and turns the engine's signals into virtual operations, each of whose base
 * versions packs an NMBROWSEREVENT and hands it to Notify. BrowserPage sends every navigation the
 * engine asks about to AcceptNavigation, which calls OnBeforeNavigate for the main frame and
 * FilterNavigate for every frame. Two fields are shared by Navigate, AcceptNavigation and the load
 * signals, and IsLoading reads them. m_navigationRequested covers the gap between a request and
 * its loadStarted. m_loadsInFlight counts the loads that have started and not yet finished.
 */
#include "lookup/results/views/WebBrowserCtrl.h"

#include "platform/ui/dialogs/FindReplaceDialog.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/webhost/LivePage.h"
#include "platform/webhost/WebHost.h"

#include <algorithm>

namespace {

CString UrlText(const QUrl& url) {
    return FromQString(url.toString());
}

} // namespace

// The host's page: asks the host about every navigation that may load.
class CWebBrowserCtrl::BrowserPage : public platform::webhost::WebPage {
public:
    BrowserPage(CWebBrowserCtrl& host, platform::webhost::PageMirror mirror)
        : WebPage(&host, mirror), host_(host) {}

protected:
    // The base page's rule runs first and short-circuits, so a navigation it refuses never reaches
    // AcceptNavigation or OnBeforeNavigate.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        return WebPage::acceptNavigationRequest(url, type, isMainFrame) &&
               host_.AcceptNavigation(url, type, isMainFrame);
    }

private:
    CWebBrowserCtrl& host_;
};

CWebBrowserCtrl::CWebBrowserCtrl(QWidget* parent, platform::webhost::PageMirror mirror)
    : QWebEngineView(parent), m_page(new BrowserPage(*this, mirror)), m_find(*m_page) {
    setPage(m_page);
    // Requests reported by the page mirror reach OnBeforeNavigate only as notices: the return
    // value is discarded, so a receiver setting cancel has no effect on them.
    connect(&m_page->mirror(), &platform::webhost::LivePage::requestMade, this,
            [this](const QString& address, bool) {
                OnBeforeNavigate(FromQString(address), {}, nullptr, 0, {});
            });
    // Once the engine has started the load, the counter takes over from the request flag, so
    // IsLoading stays true without a gap.
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_navigationRequested = false;
        ++m_loadsInFlight;
        OnDownloadBegin();
    });
    connect(m_page, &QWebEnginePage::loadProgress, this,
            [this](int percent) { OnProgressChange(percent, 100); });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool) {
        // The count is clamped at zero, so a finish with no counted start leaves it at 0 rather
        // than going negative and making IsLoading false for a later load.
        m_loadsInFlight = std::max(m_loadsInFlight - 1, 0);
        OnDownloadComplete();
        // The address is read from the page at the end of the load, after any redirects, not taken
        // from the original request.
        OnDocumentComplete(UrlText(m_page->url()));
    });
    connect(m_page, &QWebEnginePage::urlChanged, this,
            [this](const QUrl& url) { OnNavigateComplete(UrlText(url)); });
    connect(m_page, &QWebEnginePage::linkHovered, this,
            [this](const QString& text) { OnStatusTextChange(FromQString(text)); });
    connect(m_page, &QWebEnginePage::titleChanged, this,
            [this](const QString& text) { OnTitleChange(FromQString(text)); });
    // The blank page is loaded at construction, so IsLoading is true from the start until that
    // first load ends; a subclass setting a page meanwhile sees the view loading.
    Navigate("about:blank");
}

CWebBrowserCtrl::~CWebBrowserCtrl() = default;

void CWebBrowserCtrl::Navigate(const CString& url) {
    // The flag is set before load(), so IsLoading is already true when this returns, even before
    // the engine emits loadStarted.
    m_navigationRequested = true;
    m_page->load(QUrl(ToQString(url)));
}

void CWebBrowserCtrl::SelectAll() {
    m_page->triggerAction(QWebEnginePage::SelectAll);
}

void CWebBrowserCtrl::ExecCopy() {
    m_page->triggerAction(QWebEnginePage::Copy);
}

void CWebBrowserCtrl::ShowFindDialog() {
    CFindReplaceDialog::Show(window(), this, &m_find, false, m_page->selectedText());
}

bool CWebBrowserCtrl::AcceptNavigation(const QUrl& url, QWebEnginePage::NavigationType type,
                                       bool isMainFrame) {
    CString address = UrlText(url);
    // OnBeforeNavigate runs first and only for the main frame. FilterNavigate then runs for every
    // frame, even when the navigation is already cancelled. Either one returning true cancels it.
    bool cancel = isMainFrame && OnBeforeNavigate(address, {}, nullptr, 0, {});
    cancel = FilterNavigate(address) || cancel;
    // A redirect (a page from the disk goes on to its address of the local scheme) belongs to the
    // load already started, which its own end finishes.
    if (!cancel && isMainFrame && type != QWebEnginePage::NavigationTypeRedirect) {
        // Only an accepted main-frame navigation marks the view as loading. A subframe's load, or
        // a cancelled one, leaves IsLoading unchanged.
        m_navigationRequested = true;
    }
    return !cancel;
}

void CWebBrowserCtrl::Notify(NMBROWSEREVENT& event) {
    // Without a receiver the event goes nowhere and cancel stays false, so OnBeforeNavigate's base
    // lets every navigation through.
    if (m_notify) {
        m_notify(event);
    }
}

bool CWebBrowserCtrl::FilterNavigate(const CString&) {
    return false;
}

bool CWebBrowserCtrl::OnBeforeNavigate(const CString& url, const CString& targetFrameName,
                                       const unsigned char* postData, int postDataSize,
                                       const CString& headers) {
    NMBROWSEREVENT event;
    event.code = NMBROWSEREVENT::BeforeNavigate;
    event.url = url;
    event.targetFrameName = targetFrameName;
    event.postData = postData;
    event.postDataSize = postDataSize;
    event.headers = headers;
    Notify(event);
    return event.cancel;
}

void CWebBrowserCtrl::OnDocumentComplete(const CString& url) {
    NMBROWSEREVENT event;
    event.code = NMBROWSEREVENT::DocumentComplete;
    event.url = url;
    Notify(event);
}

void CWebBrowserCtrl::OnDownloadBegin() {
    NMBROWSEREVENT event;
    event.code = NMBROWSEREVENT::DownloadBegin;
    Notify(event);
}

void CWebBrowserCtrl::OnProgressChange(int progress, int progressMax) {
    NMBROWSEREVENT event;
    event.code = NMBROWSEREVENT::ProgressChange;
    event.progress = progress;
    event.progressMax = progressMax;
    Notify(event);
}

void CWebBrowserCtrl::OnDownloadComplete() {
    NMBROWSEREVENT event;
    event.code = NMBROWSEREVENT::DownloadComplete;
    Notify(event);
}

void CWebBrowserCtrl::OnNavigateComplete(const CString& url) {
    NMBROWSEREVENT event;
    event.code = NMBROWSEREVENT::NavigateComplete;
    event.url = url;
    Notify(event);
}

void CWebBrowserCtrl::OnStatusTextChange(const CString& text) {
    NMBROWSEREVENT event;
    event.code = NMBROWSEREVENT::StatusTextChange;
    event.text = text;
    Notify(event);
}

void CWebBrowserCtrl::OnTitleChange(const CString& text) {
    NMBROWSEREVENT event;
    event.code = NMBROWSEREVENT::TitleChange;
    event.text = text;
    Notify(event);
}
