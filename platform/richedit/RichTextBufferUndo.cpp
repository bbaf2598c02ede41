// RichTextBuffer's undo history: its steps and their parts, the undo limit, undo groups and
// their pauses, and the undo or redo of a large step part by part.

#include "platform/richedit/RichTextBuffer.h"

#include <algorithm>

#include <QTextDocument>

namespace platform {

void RichTextBuffer::onUndoCommandAdded() {
    // Qt adds a step of its own at every end of an edit block: the ends at the pauses of an undo
    // group add parts to the group's step.
    if (openUndoGroups_ > 0 && groupRecorded_) {
        ++steps_[stepsDone_ - 1].parts;
        return;
    }
    groupRecorded_ = openUndoGroups_ > 0;
    steps_.resize(stepsDone_);
    steps_.emplace_back();
    ++stepsDone_;
    if (undoLimit_ > 0) {
        undoDepth_ = std::min(undoDepth_ + 1, undoLimit_);
    }
}

void RichTextBuffer::onChangeSpan(int removed, int added) {
    // Qt tells the change of an edit block (or of a lone edit) after the history step it added or
    // joined, and the layout's own marks, the loads and the history's replays are no steps.
    if (nudgingLayout_ || replayingHistory_ || !document_->isUndoRedoEnabled() || stepsDone_ == 0) {
        return;
    }
    int& span = steps_[stepsDone_ - 1].span;
    span = std::max({span, removed, added});
}

void RichTextBuffer::clearUndoHistory() {
    document_->clearUndoRedoStacks();
    undoDepth_ = 0;
    steps_.clear();
    stepsDone_ = 0;
    groupRecorded_ = false;
}

bool RichTextBuffer::canUndo() const {
    return document_->isUndoAvailable() && (undoLimit_ == 0 || undoDepth_ > 0);
}

bool RichTextBuffer::canRedo() const {
    return document_->isRedoAvailable();
}

bool RichTextBuffer::undoIsLarge() const {
    if (!canUndo() || stepsDone_ == 0) {
        return false;
    }
    const UndoStep& step = steps_[stepsDone_ - 1];
    return step.parts > 1 || step.span >= kLargeStepSpan;
}

bool RichTextBuffer::redoIsLarge() const {
    if (!canRedo() || stepsDone_ >= steps_.size()) {
        return false;
    }
    const UndoStep& step = steps_[stepsDone_];
    return step.parts > 1 || step.span >= kLargeStepSpan;
}

void RichTextBuffer::undoStep(bool redo, UndoMonitor* monitor) {
    replayingHistory_ = true;
    if (redo ? redoIsLarge() : undoIsLarge()) {
        undoInParts(steps_[redo ? stepsDone_ : stepsDone_ - 1].parts, redo, monitor);
    } else if (redo) {
        document_->redo(&cursor_);
    } else {
        document_->undo(&cursor_);
    }
    replayingHistory_ = false;
}

bool RichTextBuffer::undo(UndoMonitor* monitor) {
    if (!canUndo()) {
        return false;
    }
    undoStep(false, monitor);
    stepsDone_ -= stepsDone_ > 0 ? 1 : 0;
    if (undoLimit_ > 0) {
        --undoDepth_;
    }
    emit selectionChanged();
    return true;
}

bool RichTextBuffer::redo(UndoMonitor* monitor) {
    if (!canRedo()) {
        return false;
    }
    undoStep(true, monitor);
    stepsDone_ += stepsDone_ < steps_.size() ? 1 : 0;
    if (undoLimit_ > 0) {
        undoDepth_ = std::min(undoDepth_ + 1, undoLimit_);
    }
    emit selectionChanged();
    return true;
}

void RichTextBuffer::undoInParts(int parts, bool redo, UndoMonitor* monitor) {
    // Qt undoes a step as one change, which a shown document lays out at once over the whole
    // stretch it spans: seconds for a run over a text of megabytes. Part by part with the layout
    // deferred, each part costs about what its stretch of the run did, and the text is laid out
    // afterwards in the paced slices. The selection follows the edits, as during the run: moved
    // to where the last part ends (the text's end for a redo), it would have the view lay the
    // text out up to there at once.
    // Deferring the layout forgets that of every paragraph, tens of milliseconds in a large text:
    // a report may be due before the first part.
    beginDeferredLayout();
    for (int part = 0; part < parts; ++part) {
        if (monitor != nullptr && monitor->IsDue()) {
            monitor->Report(static_cast<double>(part) / parts);
        }
        if (redo) {
            document_->redo();
        } else {
            document_->undo();
        }
    }
    endDeferredLayout();
}

void RichTextBuffer::setUndoLimit(int limit) {
    undoLimit_ = std::max(limit, 0);
    undoDepth_ = std::min(document_->availableUndoSteps(), undoLimit_);
}

void RichTextBuffer::beginUndoGroup() {
    if (openUndoGroups_++ == 0) {
        groupRecorded_ = false;
    }
    cursor_.beginEditBlock();
}

void RichTextBuffer::endUndoGroup() {
    cursor_.endEditBlock();
    --openUndoGroups_;
    resumeWaitingLayout();
}

void RichTextBuffer::pauseUndoGroup(const std::function<void()>& pause) {
    // The changes after the pause are a part of their own in Qt's history, which the group's step
    // counts (onUndoCommandAdded); a group that recorded nothing yet joins no step before it.
    cursor_.endEditBlock();
    --openUndoGroups_;
    resumeWaitingLayout();
    pause();
    ++openUndoGroups_;
    cursor_.beginEditBlock();
}

} // namespace platform
