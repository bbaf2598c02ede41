#include "platform/webhost/WebHost.h"

#include "platform/base/files/RealPathInside.h"
#include "platform/ui/app/WebEnginePreparation.h"
#include "platform/webhost/LocalFrameHosts.h"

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

// The scheme under which the frames of a page from the disk show their files (LocalFileGuard).
constexpr char kLocalFrameScheme[] = "qn-frame";

// The file's name on disk.
std::string DiskPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// What a page from the disk may load of the disk: the engine's own rule
// (LocalContentCanAccessFileUrls) either lets it read every file by script or refuses it even its
// own pictures, so the requests are sorted here. A local page's script reads no file (XHR and
// fetch are refused), and it loads nothing whose real path, links and ".." resolved, lies outside
// the real path of its own folder; its pictures, style sheets, scripts and frames there load as
// before. Each frame shows its file under an address of the frame scheme with a host of that
// file's own, so that the engine's same-origin rule keeps the frame's document from the page's
// script and from every other frame's; the files of those addresses are checked here too, against
// the folder of the page at the top. Requests of pages from the web are not touched (the engine
// refuses them every file anyway) and may load no address of the frame scheme.
class LocalFileGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        const bool frameFile = url.scheme() == QLatin1String(kLocalFrameScheme);
        if (!url.isLocalFile() && !frameFile) {
            return;
        }
        const QUrl page = info.firstPartyUrl();
        const QWebEngineUrlRequestInfo::ResourceType type = info.resourceType();
        if (!page.isLocalFile() || type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
            info.block(frameFile);
            return;
        }
        const QString path = QDir::cleanPath(frameFile ? url.path() : url.toLocalFile());
        const std::optional<std::string> realPath =
            RealPathInside(DiskPath(QFileInfo(page.toLocalFile()).absolutePath()), DiskPath(path));
        if (!realPath.has_value() || ReadsByScript(type)) {
            info.block(true);
            return;
        }
        if (type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame) {
            QUrl shown;
            shown.setScheme(QLatin1String(kLocalFrameScheme));
            shown.setHost(QString::fromStdString(frameHosts_.HostOf(*realPath)));
            shown.setPath(path);
            if (shown != url) {
                info.redirect(shown);
            }
        }
    }

private:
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

    LocalFrameHosts frameHosts_;
};

// Serves the files of the frame scheme's addresses, which LocalFileGuard lets through only for
// files inside the folder of the local page at the top.
class LocalFrameFileHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QString path = job->requestUrl().path();
        auto* file = new QFile(path, job);
        if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        job->reply(QMimeDatabase().mimeTypeForFile(path).name().toUtf8(), file);
    }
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

QUrl FileOfLocalFrame(const QUrl& address) {
    return address.scheme() == QLatin1String(kLocalFrameScheme)
               ? QUrl::fromLocalFile(QDir::cleanPath(address.path()))
               : QUrl();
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
    // A local scheme: pages from the web may not load it.
    QWebEngineUrlScheme frames(kLocalFrameScheme);
    frames.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    frames.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(frames);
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
        created->installUrlSchemeHandler(kLocalFrameScheme, new LocalFrameFileHandler(created));
        InstallPageScript(*created);
        // A page that declares no charset reads as the page model reads it: UTF-8 unless the
        // engine's detection finds another encoding (it never reports UTF-8 itself for pages
        // from the web).
        created->settings()->setDefaultTextEncoding(QStringLiteral("UTF-8"));
        // A page from the disk (a download opened for annotation) reads no other site by
        // script, and no file: see LocalFileGuard.
        created->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                                          false);
        created->setUrlRequestInterceptor(new LocalFileGuard(created));
        return created;
    }();
    return profile;
}

} // namespace platform::webhost
