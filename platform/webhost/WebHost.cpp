#include "platform/webhost/WebHost.h"

#include "platform/ui/app/WebEnginePreparation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// What a page from the disk may load of the disk: the engine's own rule
// (LocalContentCanAccessFileUrls) either lets it read every file by script or refuses it even its
// own pictures, so the requests are sorted here. A local page's script reads no file (XHR and
// fetch are refused), and it loads nothing outside its own folder and the folders below it; its
// pictures, style sheets, scripts and frames there load as before. Requests of pages from the
// web are not touched (the engine refuses them every file anyway).
class LocalFileGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl page = info.firstPartyUrl();
        if (!info.requestUrl().isLocalFile() || !page.isLocalFile() ||
            info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
            return;
        }
        const QString folder = QFileInfo(page.toLocalFile()).absolutePath();
        const QString file = QDir::cleanPath(info.requestUrl().toLocalFile());
        const bool inPageFolder = file.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
        if (!inPageFolder || ReadsByScript(info.resourceType())) {
            info.block(true);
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
