#include "platform/webhost/WebHost.h"

#include "platform/base/files/RealPathInside.h"
#include "platform/base/process/SystemCalls.h"
#include "platform/ui/app/WebEnginePreparation.h"
#include "platform/webhost/LocalFileHosts.h"

#include <memory>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace platform::webhost {
namespace {

bool offTheRecord = false;

// Every request of an own scheme fails: the program acts on the address, never loads it.
class RefusingSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

// The scheme under which pages from the disk, their frames and the files they load show
// (LocalFileGuard).
constexpr char kLocalScheme[] = "qn-frame";

// The file's name on disk.
std::string DiskPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The address of the local scheme under which the file at the path shows with the host.
QUrl LocalAddress(const std::string& host, const QString& path) {
    QUrl address;
    address.setScheme(QLatin1String(kLocalScheme));
    address.setHost(QString::fromStdString(host));
    address.setPath(path);
    return address;
}

// True for a web archive, which the engine reads only from a file address.
bool IsArchive(const QString& path) {
    return path.endsWith(QStringLiteral(".mht"), Qt::CaseInsensitive) ||
           path.endsWith(QStringLiteral(".mhtml"), Qt::CaseInsensitive);
}

// What a page from the disk may load of the disk. The engine's own rule
// (LocalContentCanAccessFileUrls) makes all files one origin that reads every other, or refuses
// a page even its own pictures, so the requests are sorted here, and each file shows under an
// address of the local scheme with a host of its own (LocalFileHosts): the engine's same-origin
// rule then keeps every file apart as a desktop browser keeps file pages apart. A page from the
// disk shows under its document host; so does each of its frames. The files it loads (pictures,
// style sheets, scripts) go to their resource hosts, which refuse the requests that would read
// them (module imports, fonts: the scheme has no cross-origin sharing), and whose handler sends
// the others on to the file's address with a one-time pass (LocalFilePasses): the file then
// arrives as another origin's, so a canvas it is drawn into is tainted and its style rules are
// refused. A local page's script reads no file (XHR and fetch are refused) and no site (it loads
// no address but those of the disk and the page's own), and it loads nothing whose real path,
// links and ".." resolved, lies outside the real path of its own folder. Requests of pages from
// the web are not touched (the engine refuses them every file) and may load no address of the
// local scheme. Web archives stay file pages: the engine reads them from no other address, and
// runs no script in them.
class LocalFileGuard : public QWebEngineUrlRequestInterceptor {
public:
    LocalFileGuard(std::shared_ptr<LocalFilePasses> passes, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), passes_(std::move(passes)) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
            GuardPage(info);
            return;
        }
        const QUrl url = info.requestUrl();
        const bool localScheme = url.scheme() == QLatin1String(kLocalScheme);
        const QUrl page = FileOfLocalPage(info.firstPartyUrl());
        if (page.isEmpty()) {
            info.block(localScheme);
            return;
        }
        if (!url.isLocalFile() && !localScheme) {
            info.block(!IsPageOwnAddress(url));
            return;
        }
        const QWebEngineUrlRequestInfo::ResourceType type = info.resourceType();
        const QString path = QDir::cleanPath(localScheme ? url.path() : url.toLocalFile());
        const std::optional<std::string> realPath =
            RealPathInside(DiskPath(QFileInfo(page.toLocalFile()).absolutePath()), DiskPath(path));
        if (!realPath.has_value() || ReadsByScript(type)) {
            info.block(true);
            return;
        }
        if (url.isLocalFile() && type != QWebEngineUrlRequestInfo::ResourceTypeSubFrame &&
            passes_->Take(DiskPath(path), url.query().toStdString())) {
            return;
        }
        const QUrl shown = LocalAddress(type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame
                                            ? hosts_.DocumentHost(*realPath)
                                            : hosts_.ResourceHost(*realPath),
                                        path);
        if (shown != url) {
            info.redirect(shown);
        }
    }

private:
    // A page: a file's shows under its document host. An address of the local scheme loads as a
    // page only with the document host given for its file, and only when the program or a page
    // from the disk asks: a page from the web opens no file.
    void GuardPage(QWebEngineUrlRequestInfo& info) {
        const QUrl url = info.requestUrl();
        const bool localScheme = url.scheme() == QLatin1String(kLocalScheme);
        if (!localScheme && !url.isLocalFile()) {
            return;
        }
        const QString path = QDir::cleanPath(localScheme ? url.path() : url.toLocalFile());
        if (!localScheme && IsArchive(path)) {
            return;
        }
        const std::string realPath = RealPath(DiskPath(path));
        if (realPath.empty()) {
            info.block(true);
            return;
        }
        if (!localScheme) {
            info.redirect(LocalAddress(hosts_.DocumentHost(realPath), path));
            return;
        }
        const QUrl initiator = info.initiator();
        info.block(!hosts_.IsDocumentHostOf(url.host().toStdString(), realPath) ||
                   !(initiator.isEmpty() || initiator.isLocalFile() ||
                     initiator.scheme() == QLatin1String(kLocalScheme)));
    }

    // XHR and fetch (both kXhr), and the kinds a script starts without showing anything.
    static bool ReadsByScript(QWebEngineUrlRequestInfo::ResourceType type) {
        switch (type) {
        case QWebEngineUrlRequestInfo::ResourceTypeXhr:
        case QWebEngineUrlRequestInfo::ResourceTypePing:
        case QWebEngineUrlRequestInfo::ResourceTypePrefetch:
        case QWebEngineUrlRequestInfo::ResourceTypeCspReport:
        case QWebEngineUrlRequestInfo::ResourceTypeSubResource:
        case QWebEngineUrlRequestInfo::ResourceTypeWorker:
        case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
        case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
        case QWebEngineUrlRequestInfo::ResourceTypeUnknown:
            return true;
        default:
            return false;
        }
    }

    // The addresses a page makes of its own content, which reach no site.
    static bool IsPageOwnAddress(const QUrl& url) {
        const QString scheme = url.scheme();
        return scheme == QLatin1String("data") || scheme == QLatin1String("blob") ||
               scheme == QLatin1String("about");
    }

    std::shared_ptr<LocalFilePasses> passes_;
    LocalFileHosts hosts_;
};

// Serves the addresses of the local scheme, which LocalFileGuard lets through only for files
// inside the folder of the page from the disk at the top: a document host's file itself, a
// resource host's as its file address with a one-time pass.
class LocalFileHandler : public QWebEngineUrlSchemeHandler {
public:
    LocalFileHandler(std::shared_ptr<LocalFilePasses> passes, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), passes_(std::move(passes)) {}

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QUrl url = job->requestUrl();
        const QString path = url.path();
        if (url.host().startsWith(u'r')) {
            QUrl file = QUrl::fromLocalFile(path);
            file.setQuery(QString::fromStdString(passes_->Give(DiskPath(path))));
            job->redirect(file);
            return;
        }
        auto* file = new QFile(path, job);
        if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        job->reply(QMimeDatabase().mimeTypeForFile(path).name().toUtf8(), file);
    }

private:
    std::shared_ptr<LocalFilePasses> passes_;
};

QString ReadResource(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing resource %s", qPrintable(name));
    }
    return QString::fromUtf8(file.readAll());
}

void InstallPageScript(QWebEngineProfile& profile) {
    QWebEngineScript script;
    script.setName(QStringLiteral("quorin-mirror"));
    // The channel's client and the mirror in one source, so that they run in this order.
    script.setSourceCode(ReadResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) +
                         QStringLiteral("\n") +
                         ReadResource(QStringLiteral(":/quorin/webhost/PageScript.js")));
    // With the document, so that a page still loading can be read as far as it has arrived.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    profile.scripts()->insert(script);
}

} // namespace

const QStringList& OwnSchemes() {
    static const QStringList schemes{
        QStringLiteral("qn"),         QStringLiteral("qn-mini"),   QStringLiteral("qn-html"),
        QStringLiteral("qn-func"),    QStringLiteral("qn-getweb"), QStringLiteral("qn-loaddll"),
        QStringLiteral("qn-gettext"), QStringLiteral("play"),      QStringLiteral("qn-lookup")};
    return schemes;
}

bool IsOwnSchemeAddress(const QString& address) {
    QString trimmed = address.trimmed();
    qsizetype colon = trimmed.indexOf(u':');
    return colon > 0 && OwnSchemes().contains(trimmed.left(colon).toLower());
}

QUrl FileShownAt(const QUrl& address) {
    return address.scheme() == QLatin1String(kLocalScheme)
               ? QUrl::fromLocalFile(QDir::cleanPath(address.path()))
               : QUrl();
}

QUrl FileOfLocalPage(const QUrl& address) {
    return address.isLocalFile() ? address : FileShownAt(address);
}

void RegisterWebSchemes() {
    PrepareWebEngineBeforeApplication();
    RegisterOwnSchemes();
}

void RegisterOwnSchemes() {
    for (const QString& name : OwnSchemes()) {
        QWebEngineUrlScheme scheme(name.toLatin1());
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
    // Not a local scheme, whose requests the engine would let every local page read: its
    // cross-origin requests that would read a file are refused (LocalFileGuard). Its pages load
    // files and count as secure, as file pages do.
    QWebEngineUrlScheme local(kLocalScheme);
    local.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    local.setFlags(QWebEngineUrlScheme::LocalAccessAllowed | QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(local);
}

void UseOffTheRecordProfile() {
    offTheRecord = true;
}

QWebEngineProfile* WebProfile() {
    static QWebEngineProfile* profile = [] {
        auto* created = offTheRecord ? new QWebEngineProfile(QCoreApplication::instance())
                                     : new QWebEngineProfile(QStringLiteral("quorin"),
                                                             QCoreApplication::instance());
        auto* handler = new RefusingSchemeHandler(created);
        for (const QString& name : OwnSchemes()) {
            created->installUrlSchemeHandler(name.toLatin1(), handler);
        }
        auto passes = std::make_shared<LocalFilePasses>();
        created->installUrlSchemeHandler(kLocalScheme, new LocalFileHandler(passes, created));
        InstallPageScript(*created);
        // A page that declares no charset reads as the page model reads it: UTF-8 unless the
        // engine's detection finds another encoding (it never reports UTF-8 itself for pages
        // from the web).
        created->settings()->setDefaultTextEncoding(QStringLiteral("UTF-8"));
        // A page from the disk (a download opened for annotation) reads no other site by
        // script, and no file: see LocalFileGuard.
        created->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                                          false);
        created->setUrlRequestInterceptor(new LocalFileGuard(passes, created));
        return created;
    }();
    return profile;
}

} // namespace platform::webhost
