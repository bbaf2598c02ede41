#include "platform/webhost/WebPage.h"

#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/webhost/LivePage.h"
#include "platform/webhost/WebHost.h"

#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace platform::webhost {
namespace {

// Addresses of documents that a page makes of its own content.
bool IsPageMadeAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("blob") || scheme == QLatin1String("data") ||
           scheme == QLatin1String("filesystem");
}

} // namespace

WebPage::WebPage(QObject* parent, PageMirror mirror)
    : QWebEnginePage(WebProfile(), parent), channel_(new QWebChannel(this)),
      mirror_(new LivePage(*this, mirror == PageMirror::Model)) {
    channel_->registerObject(QStringLiteral("qnHost"), mirror_);
    setWebChannel(channel_, QWebEngineScript::ApplicationWorld);
    connect(mirror_, &LivePage::leaveAnnounced, this,
            [this](const QString& address) { leavePermit_ = QUrl(address); });
    connect(this, &QWebEnginePage::loadFinished, this, [this] { leaving_ = false; });
}

WebPage::~WebPage() = default;

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (OwnSchemes().contains(url.scheme().toLower()) || (!url.isValid() && !url.isEmpty())) {
        return false;
    }
    // What a page from the disk starts itself (the program's own navigations, an address typed
    // or set, a reload, a step back or forward, go as they are):
    const bool pageStarted = isMainFrame && !FileOfLocalPage(this->url()).isEmpty() &&
                             type != NavigationTypeTyped && type != NavigationTypeReload &&
                             type != NavigationTypeBackForward;
    // It never shows a document it made of its own content (a blob or data address), which would
    // stand outside the rules of local pages (LocalFileGuard).
    if (pageStarted && IsPageMadeAddress(url)) {
        mirror_->receiveRefusal(url.toString());
        return false;
    }
    // Nor does it leave the disk but for the user's click, which the page script announced (a
    // script's navigation it cancels itself): a frame of another file, which moves the whole
    // window without the page script seeing it, is refused. A site's redirects follow the click.
    if (pageStarted && FileOfLocalPage(url).isEmpty()) {
        const bool clicked =
            (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted) &&
            url == leavePermit_;
        leavePermit_.clear();
        if (!clicked && !(type == NavigationTypeRedirect && leaving_)) {
            mirror_->receiveRefusal(url.toString());
            return false;
        }
        leaving_ = true;
    }
    // A page from the disk shows under the local scheme (WebProfile) as it loads, reloads or
    // comes back. Any other way to such an address (a link, in the page or in one of its frames
    // that takes the whole window, or its script) opens the file itself, from a page from the
    // disk only.
    const QUrl file = FileShownAt(url);
    if (isMainFrame && !file.isEmpty() && type != NavigationTypeRedirect &&
        type != NavigationTypeReload && type != NavigationTypeBackForward) {
        if (!FileOfLocalPage(this->url()).isEmpty()) {
            QMetaObject::invokeMethod(
                this, [this, file] { setUrl(file); }, Qt::QueuedConnection);
        }
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void WebPage::javaScriptAlert(const QUrl&, const QString& message) {
    UiServices::Current().MessageBox(QWebEngineView::forPage(this), FromQString(message), {},
                                     MB_OK | MB_ICONWARNING);
}

bool WebPage::javaScriptConfirm(const QUrl&, const QString& message) {
    return UiServices::Current().MessageBox(QWebEngineView::forPage(this), FromQString(message), {},
                                            MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

bool WebPage::javaScriptPrompt(const QUrl&, const QString& message, const QString& defaultValue,
                               QString* result) {
    CString text = FromQString(defaultValue);
    if (!UiServices::Current().InputText(QWebEngineView::forPage(this), {}, FromQString(message),
                                         text)) {
        return false;
    }
    *result = ToQString(text);
    return true;
}

QStringList WebPage::chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                                 const QStringList&) {
    FileDialogRequest request;
    request.open = true;
    request.fileMustExist = true;
    if (!oldFiles.isEmpty()) {
        request.initialName = FromQString(oldFiles.first());
    }
    CString path;
    if (mode != QWebEnginePage::FileSelectOpen ||
        !UiServices::Current().ChooseFile(QWebEngineView::forPage(this), request, path)) {
        return {};
    }
    return {ToQString(path)};
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                       const QString&) {}

} // namespace platform::webhost
