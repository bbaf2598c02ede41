// RichTextBuffer's paced layout: the deferral of the layout, its slices from the event loop, and
// the layout brought up to a place under a monitor.

#include "platform/richedit/RichTextBuffer.h"
#include "platform/richedit/RichTextBufferInternal.h"

#include <algorithm>
#include <chrono>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimerEvent>

namespace platform {

namespace {

// The characters ahead of the laid-out text that a slice of the paced layout marks changed: far
// more than one of Qt's smallest steps lays out in any window.
constexpr int kMarkedSpan = 65536;

// The characters a layout brought up to a place lays out between two questions to its monitor.
constexpr int kLayoutStretch = 8192;

} // namespace

bool IsLaidOut(const QTextBlock& block) {
    return block.layout()->lineCount() > 0;
}

void RichTextBuffer::resumeWaitingLayout() {
    if (openUndoGroups_ == 0 && layoutWaitsForGroup_) {
        layoutWaitsForGroup_ = false;
        layoutPacer_.start(0, this);
    }
}

void RichTextBuffer::beginDeferredLayout() {
    if (layoutDeferrals_++ > 0) {
        return;
    }
    // A null page size stops the layout: it only forgets what it had laid out of each change. A
    // document that no view shows has none. A layout still under way (after a load) is stopped
    // too; the end starts it again from the text's start.
    layoutDeferred_ = isLayingOut() || document_->lastBlock().layout()->lineCount() > 0;
    if (layoutDeferred_) {
        layoutPacer_.stop();
        layoutWaitsForGroup_ = false;
        deferredPageSize_ = document_->pageSize();
        // Qt's own steps of a layout under way would go on at no width, each as long as a whole
        // layout of up to 200,000 characters: its layout gets no timer events until the end.
        document_->documentLayout()->installEventFilter(this);
        document_->setPageSize(QSizeF(0, 0));
        emit layoutDeferralStarted();
    }
}

void RichTextBuffer::endDeferredLayout() {
    if (--layoutDeferrals_ > 0 || !layoutDeferred_) {
        return;
    }
    document_->documentLayout()->removeEventFilter(this);
    // A view that set a page size of its own meanwhile (it was resized) keeps it.
    if (document_->pageSize().isNull()) {
        document_->setPageSize(deferredPageSize_);
        layoutPacer_.start(0, this);
    }
}

bool RichTextBuffer::eventFilter(QObject* watched, QEvent* event) {
    // Only while the deferral's null page size stands: a page size a view set meanwhile lays out.
    return event->type() == QEvent::Timer && watched == document_->documentLayout() &&
           document_->pageSize().isNull();
}

void RichTextBuffer::timerEvent(QTimerEvent* event) {
    if (event->timerId() == layoutPacer_.timerId()) {
        layOutSlice();
    } else {
        QObject::timerEvent(event);
    }
}

namespace {

// The first block that is not laid out: the layout goes from the start, so the blocks laid out
// are the first ones.
QTextBlock FirstBlockNotLaidOut(const QTextDocument& document) {
    int low = 0;
    int high = document.blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (IsLaidOut(document.findBlockByNumber(middle))) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return document.findBlockByNumber(low);
}

} // namespace

bool RichTextBuffer::layOutStep() {
    if (document_->pageSize().isNull()) {
        return false;
    }
    const QTextBlock front = FirstBlockNotLaidOut(*document_);
    if (IsLaidOut(front)) {
        return false;
    }
    // Qt's layout goes on from the event loop in steps that double up to 200,000 characters, of
    // which a text with many formats takes far longer than a pause may last. A change marked
    // where the layout stands sets them back to their smallest and lays out one of them. It is
    // marked over the text ahead, so that the step ends inside it: a text past the marked range
    // and not yet laid out would be taken for laid out.
    const int span = std::min(document_->characterCount() - front.position(), kMarkedSpan);
    nudgingLayout_ = true;
    document_->markContentsDirty(front.position(), span);
    nudgingLayout_ = false;
    // A block the layout leaves out: Qt's own steps go on.
    return IsLaidOut(front);
}

void RichTextBuffer::layOutSlice() {
    if (openUndoGroups_ > 0) {
        // A mark inside an open group would lay out the group's changes so far with it: the
        // layout goes on once the group ends.
        layoutPacer_.stop();
        layoutWaitsForGroup_ = true;
        return;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kLayoutSlice);
    while (layOutStep()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return;
        }
    }
    layoutPacer_.stop();
}

bool RichTextBuffer::isLaidOutTo(int position) const {
    const QTextBlock block =
        position < 0 ? document_->lastBlock() : document_->findBlock(std::min(position, length()));
    return document_->pageSize().isNull() || IsLaidOut(block);
}

bool RichTextBuffer::layOutTo(int position, LoadMonitor& monitor) {
    const QTextBlock target =
        position < 0 ? document_->lastBlock() : document_->findBlock(std::min(position, length()));
    return layOutUntil([&] { return IsLaidOut(target); }, target.position(),
                       [&] {
                           return static_cast<double>(FirstBlockNotLaidOut(*document_).position()) /
                                  std::max(target.position(), 1);
                       },
                       monitor);
}

qreal RichTextBuffer::laidOutHeight() const {
    QTextBlock last = FirstBlockNotLaidOut(*document_);
    if (!IsLaidOut(last)) {
        last = last.previous();
    }
    if (!last.isValid()) {
        return 0;
    }
    const QTextLayout* layout = last.layout();
    return layout->position().y() + layout->boundingRect().bottom();
}

bool RichTextBuffer::isLaidOutToHeight(qreal height) const {
    return isLaidOutTo(-1) || laidOutHeight() >= height;
}

bool RichTextBuffer::layOutToHeight(qreal height, LoadMonitor& monitor) {
    return layOutUntil([&] { return isLaidOutToHeight(height); }, length(),
                       [&] { return laidOutHeight() / std::max(height, qreal(1)); }, monitor);
}

bool RichTextBuffer::layOutUntil(const std::function<bool()>& reached, int end,
                                 const std::function<double()>& done, LoadMonitor& monitor) {
    if (openUndoGroups_ > 0) {
        return true;
    }
    // The slices from the event loop would only lengthen the monitor's passes: they go on
    // afterwards from where this layout stopped.
    const bool paced = layoutPacer_.isActive();
    layoutPacer_.stop();
    QAbstractTextDocumentLayout* layout = document_->documentLayout();
    bool stopped = false;
    while (!reached() && layOutStep()) {
        // The step set Qt's steps back to their smallest: Qt's own layout goes on from there up
        // to a stretch further at a time, which lays a text out faster than steps each marked.
        for (QTextBlock front = FirstBlockNotLaidOut(*document_); !reached() && !monitor.IsDue();) {
            layout->blockBoundingRect(
                document_->findBlock(std::min(front.position() + kLayoutStretch, end)));
            const QTextBlock next = FirstBlockNotLaidOut(*document_);
            if (next == front) {
                break;
            }
            front = next;
        }
        if (monitor.IsDue() && !monitor.Report(std::min(1.0, done()))) {
            stopped = true;
            break;
        }
    }
    if (paced) {
        layoutPacer_.start(0, this);
    }
    return !stopped;
}

} // namespace platform
