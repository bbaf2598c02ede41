#include "platform/webhost/PageCompletion.h"

#include "platform/webhost/WebHost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace platform::webhost {
namespace {

// The address a document was opened with: a page from the disk's file (FileShownAt).
QString OpenedAddress(const QUrl& shown) {
    const QUrl file = FileShownAt(shown);
    return (file.isEmpty() ? shown : file).toString();
}

} // namespace

PageCompletion::PageCompletion(QWebEnginePage& page) : QObject(&page), page_(page) {
    // The load ends once every frame of the page has loaded; the frames' addresses and the top
    // document's HTML are read then, in the program's world.
    connect(&page_, &QWebEnginePage::loadFinished, this, [this](bool) {
        QPointer<PageCompletion> self(this);
        QString pageUrl = OpenedAddress(page_.url());
        page_.runJavaScript(
            QStringLiteral(
                "JSON.stringify({frames: Array.prototype.map.call("
                "document.querySelectorAll('iframe, frame'), function (f) { return f.src; }),"
                "html: document.documentElement && document.documentElement.tagName === 'HTML' ?"
                " document.documentElement.innerHTML : ''})"),
            QWebEngineScript::ApplicationWorld, [self, pageUrl](const QVariant& value) {
                // A page destroyed before it answered calls back with no value, from inside its
                // destructor: its owner may be half destroyed then, so nothing is told.
                if (self == nullptr || !value.isValid()) {
                    return;
                }
                QJsonObject answer = QJsonDocument::fromJson(value.toString().toUtf8()).object();
                QString html = answer.value(u"html").toString();
                for (const QJsonValue& frame : answer.value(u"frames").toArray()) {
                    emit self->documentCompleted(OpenedAddress(QUrl(frame.toString())), html);
                }
                emit self->documentCompleted(pageUrl, html);
            });
    });
}

} // namespace platform::webhost
