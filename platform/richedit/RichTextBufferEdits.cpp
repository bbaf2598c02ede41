// RichTextBuffer's selection and the edits at it or at a position: replacing the selection and
// inserting formatted texts, each in the format the rich edit control's rule gives.

#include "platform/richedit/RichTextBuffer.h"
#include "platform/richedit/RichTextBufferInternal.h"

#include <algorithm>

#include <QTextDocument>

namespace platform {

TextRange RichTextBuffer::selection() const {
    return TextRange{cursor_.selectionStart(), cursor_.selectionEnd()};
}

// Positions below 0 or past the end are taken as the end, not as 0, so setSelection(-1, -1) puts
// the caret at the end. Dropping insertionFormat_ discards any format kept for the next typed
// text.
void RichTextBuffer::setSelection(int anchor, int position) {
    const int end = length();
    const auto clamped = [end](int value) { return value < 0 || value > end ? end : value; };
    cursor_.setPosition(clamped(anchor));
    cursor_.setPosition(clamped(position), QTextCursor::KeepAnchor);
    insertionFormat_.reset();
    emit selectionChanged();
}

int RichTextBuffer::caret() const {
    return cursor_.position();
}

std::pair<int, int> RichTextBuffer::selectionByteRange() const {
    const TextRange range = selection();
    return {byteOffset(range.start), byteOffset(range.end)};
}

// Nothing changes and false is returned when the result would pass kTextLimit. For example, length
// 100, selection 10..30 and a 5-unit text give 100 - 20 + 5 = 85.
bool RichTextBuffer::replaceSelection(std::u16string_view text, bool canUndo) {
    const TextRange range = selection();
    if (length() - (range.end - range.start) + DocumentLength(text) > kTextLimit) {
        return false;
    }
    // Only an empty selection uses a pending insertion format. Otherwise the format comes from the
    // selection start.
    CharFormat format = range.start == range.end && insertionFormat_
                            ? *insertionFormat_
                            : formatAtInsertionPoint(range.start);
    // A character style stays with the text it was given to: new text takes none of it.
    format.characterStyle.clear();
    // With undo off, the edit is kept out of the history, and the whole history is then cleared.
    if (!canUndo) {
        document_->setUndoRedoEnabled(false);
    }
    // Removal and insertion inside one edit block make a single undo step.
    cursor_.beginEditBlock();
    cursor_.removeSelectedText();
    cursor_.insertText(DocumentText(text), ToQt(format));
    cursor_.endEditBlock();
    if (!canUndo) {
        document_->setUndoRedoEnabled(true);
        clearUndoHistory();
    }
    insertionFormat_.reset();
    emit selectionChanged();
    return true;
}

bool RichTextBuffer::replaceSelection(const CString& text, bool canUndo) {
    return replaceSelection(DecodeText(text.view(), TextEncoding::Cp936), canUndo);
}

// Out-of-range positions are clamped to 0..length here, unlike setSelection, which moves them to
// the end.
CharFormat RichTextBuffer::insertionFormatAt(int position) const {
    CharFormat format = formatAtInsertionPoint(std::clamp(position, 0, length()));
    format.characterStyle.clear();
    return format;
}

// Works through insertion_, so cursor_ and the selection stay where they are. It returns the
// inserted length, or 0 for no text or when kTextLimit would be passed.
int RichTextBuffer::insertFormatted(int position, const std::vector<FormattedText>& texts,
                                    bool canUndo) {
    long long inserted = 0;
    for (const FormattedText& text : texts) {
        inserted += DocumentLength(text.text);
    }
    if (inserted == 0 || length() + inserted > kTextLimit) {
        return 0;
    }
    if (!canUndo) {
        document_->setUndoRedoEnabled(false);
    }
    insertion_.setPosition(std::clamp(position, 0, length()));
    insertion_.beginEditBlock();
    // Texts of one format go in as one: Qt would join their fragments anyway.
    QString run;
    const CharFormat* runFormat = nullptr;
    for (const FormattedText& text : texts) {
        if (text.text.empty()) {
            continue;
        }
        // Empty texts neither flush nor break a run. Formats A, empty, A, B give two insertText
        // calls.
        if (runFormat && *runFormat != text.format) {
            insertion_.insertText(run, preparedFormat(*runFormat));
            run.clear();
        }
        run += DocumentText(text.text);
        // Points into texts, which outlive the loop and the final flush.
        runFormat = &text.format;
    }
    if (runFormat) {
        insertion_.insertText(run, preparedFormat(*runFormat));
    }
    insertion_.endEditBlock();
    if (!canUndo) {
        document_->setUndoRedoEnabled(true);
        clearUndoHistory();
    }
    insertionFormat_.reset();
    return static_cast<int>(inserted);
}

} // namespace platform
