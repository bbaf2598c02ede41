/*
 * Runs the engine's find with case and direction flags, then waits in a local event loop that
 * takes no user input until the result callback comes or five seconds pass; a timeout counts as no
 * match.
 */
#include "platform/webhost/PageFind.h"

#include <memory>
#include <optional>

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

namespace platform::webhost {
namespace {

// How long a search may wait for the page's answer.
constexpr int kFindTimeoutMs = 5000;

} // namespace

bool PageFind::FindNext(std::u16string_view text, const platform::SearchOptions& options) {
    QWebEnginePage::FindFlags flags;
    if (options.matchCase) {
        flags |= QWebEnginePage::FindCaseSensitively;
    }
    if (!options.forward) {
        flags |= QWebEnginePage::FindBackward;
    }
    // Shared and guarded so a callback that arrives after a timeout writes to live storage and
    // never quits a destroyed loop.
    auto found = std::make_shared<std::optional<bool>>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    page_.findText(QString::fromStdU16String(std::u16string(text)), flags,
                   [found, waiting](const QWebEngineFindTextResult& result) {
                       *found = result.numberOfMatches() > 0;
                       if (waiting != nullptr) {
                           waiting->quit();
                       }
                   });
    // Entering the loop only while no result has come avoids waiting for a quit that already
    // happened.
    if (!found->has_value()) {
        QTimer::singleShot(kFindTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return found->value_or(false);
}

} // namespace platform::webhost
