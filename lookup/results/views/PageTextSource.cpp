/*
 * Reads the word under a screen point of a web view for the capture. Start maps the global point
 * into the view and divides it by the zoom to get page coordinates. It then runs a script in the
 * application world that returns the text node and the character offset under that point. The
 * reply arrives later, and the answer callback gets the request's id and whether any text was
 * found. A shared flag, cleared by the destructor, keeps a late reply from touching a destroyed
 * source.
 */
#include "lookup/results/views/PageTextSource.h"

#include "lookup/capture/CaptureText.h"

#include <string>

#include <QVariantMap>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

// The text node under a point of the page and the offset of the character under it; null where no
// character lies under the point (the caret's place snaps to the nearest text).
constexpr const char* kTextAtPoint = R"((function (x, y) {
    var range = document.caretRangeFromPoint(x, y);
    if (!range || range.startContainer.nodeType !== Node.TEXT_NODE) {
        return null;
    }
    var node = range.startContainer;
    function under(index) {
        if (index < 0 || index >= node.data.length) {
            return false;
        }
        var character = document.createRange();
        character.setStart(node, index);
        character.setEnd(node, index + 1);
        var box = character.getBoundingClientRect();
        return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
    }
    // The caret lies between characters: the one under the point is after it or before it.
    var offset = range.startOffset;
    if (!under(offset)) {
        offset -= 1;
        if (!under(offset)) {
            return null;
        }
    }
    return {text: node.data, offset: offset};
})(%1, %2))";

} // namespace

// view_ is a QPointer, so a view deleted since construction reads as null in Start.
PageTextSource::PageTextSource(QWebEngineView& view, Answer answer)
    : view_(&view), answer_(std::move(answer)) {}

PageTextSource::~PageTextSource() {
    *alive_ = false;
}

void PageTextSource::Start(const CaptureRequest& request, unsigned id) {
    // Cleared first, so Text() never gives the previous request's word while a reply is pending or
    // after a failure.
    text_.Empty();
    if (view_ == nullptr) {
        answer_(id, false);
        return;
    }
    // A zoom of zero or below is taken as 1.0 rather than divided by. For example, a view point of
    // (200, 100) at zoom 2 becomes (100, 50) in page coordinates.
    const double zoom = view_->zoomFactor() > 0 ? view_->zoomFactor() : 1.0;
    const QPointF point = QPointF(view_->mapFromGlobal(QPoint(request.x, request.y))) / zoom;
    const QString script = QString::fromLatin1(kTextAtPoint).arg(point.x()).arg(point.y());
    view_->page()->runJavaScript(
        script, QWebEngineScript::ApplicationWorld,
        [this, id, alive = alive_](const QVariant& value) {
            if (!*alive) {
                return;
            }
            const QVariantMap found = value.toMap();
            // The script's null, like any reply that is not an object, converts to an empty map.
            if (found.isEmpty()) {
                answer_(id, false);
                return;
            }
            const std::u16string text =
                found.value(QStringLiteral("text")).toString().toStdU16String();
            // The offset counts UTF-16 code units of the script's string, matching the u16string
            // it indexes.
            const auto offset =
                static_cast<std::size_t>(found.value(QStringLiteral("offset")).toInt());
            text_ = CutCapturedText(text, offset);
            // A cut that leaves nothing counts as no text found.
            answer_(id, !text_.IsEmpty());
        });
}
