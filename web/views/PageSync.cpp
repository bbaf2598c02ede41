#include "web/views/PageSync.h"

#include "platform/webhost/LivePage.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

// The digest of the page's tree as the page computes it, after it sent its pending changes; null
// when the page did not change on its own since it last gave its digest (or its snapshot), which
// was compared with the model then: the model's own changes reach the page as the model made them.
// Nothing when the page did not answer in time.
std::optional<QJsonValue> PageDigest(QWebEnginePage& page, int timeoutMs) {
    auto answer = std::make_shared<std::optional<QString>>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    page.runJavaScript(
        QStringLiteral(
            "window.qnMirror ? qnMirror.apply({ops: [], select: false, lazyDigest: true}) : ''"),
        QWebEngineScript::ApplicationWorld, [answer, waiting](const QVariant& value) {
            *answer = value.toString();
            if (waiting != nullptr) {
                waiting->quit();
            }
        });
    if (!answer->has_value()) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const QJsonObject reply =
        answer->has_value() ? QJsonDocument::fromJson((*answer)->toUtf8()).object() : QJsonObject();
    if (!reply.contains(u"digest")) {
        return std::nullopt;
    }
    return reply.value(u"digest");
}

} // namespace

bool SyncPageModel(QWebEnginePage& page, platform::webhost::LivePage& mirror, int timeoutMs,
                   int mirrorTimeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    const auto remaining = [&deadline] {
        return static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
    };
    // Every wait below takes what is left of the one time limit.
    struct TimeoutReset {
        platform::webhost::LivePage& mirror;
        int timeoutMs;
        ~TimeoutReset() { mirror.setTimeout(timeoutMs); }
    } reset{mirror, mirrorTimeoutMs};
    mirror.setTimeout(remaining());
    // The model's own changes reach the page first; a page that had to skip one of them is
    // snapshot anew there, since its digest below is given only for changes of its own.
    if (mirror.document() != nullptr && !mirror.Flush()) {
        return false;
    }
    mirror.setTimeout(remaining());
    if (!mirror.Sync()) {
        return false;
    }
    std::optional<QJsonValue> digest = PageDigest(page, remaining());
    if (!digest) {
        return false;
    }
    if (mirror.document() != nullptr &&
        (digest->isNull() || static_cast<std::uint32_t>(digest->toDouble()) ==
                                 platform::webhost::TreeDigest(*mirror.document()))) {
        return true;
    }
    mirror.setTimeout(remaining());
    return mirror.Resnapshot();
}
