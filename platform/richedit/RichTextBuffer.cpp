// RichTextBuffer's core: construction, the readings of the text by position and as a whole,
// and the text cache they share.

#include "platform/richedit/RichTextBuffer.h"

#include "platform/base/text/LatinLetters.h"
#include "platform/richedit/DocumentDisposal.h"
#include "platform/richedit/RichTextBufferInternal.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace platform {

// A value outside the enum falls back to CR LF.
std::u16string_view LineEndText(LineEnd lineEnd) {
    switch (lineEnd) {
    case LineEnd::CrLf:
        return u"\r\n";
    case LineEnd::Lf:
        return u"\n";
    case LineEnd::Cr:
        return u"\r";
    }
    return u"\r\n";
}

// block.text() holds no paragraph separators, so the only unit rewritten is Qt's line break inside
// a paragraph, which becomes the reading's line break.
std::u16string ReadingText(const QString& text) {
    std::u16string reading = text.toStdU16String();
    std::replace(reading.begin(), reading.end(), kQtLineSeparator, kLineBreakReading);
    return reading;
}

std::string ReadingBytes(std::u16string_view reading) {
    return EncodeText(WithoutMarksCp936Lacks(reading), TextEncoding::Cp936);
}

// CR LF, a lone CR and a lone LF each become one paragraph separator: "a\r\nb\rc" gives a, PS, b,
// PS, c. These are the same five units that DocumentLength counts.
QString DocumentText(std::u16string_view text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'\r' || unit == u'\n') {
            if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            out += QChar(kQtParagraphSeparator);
        } else if (unit == 0xFDD0 || unit == 0xFDD1) {
            out += QChar::ReplacementCharacter;
        } else {
            out += QChar(unit);
        }
    }
    return out;
}

// A CR followed by LF counts once: "a\r\nb" is 3.
long long DocumentLength(std::u16string_view text) {
    long long length = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
        }
        ++length;
    }
    return length;
}

RichTextBuffer::RichTextBuffer(QObject* parent)
    : QObject(parent), document_(new QTextDocument(this)), cursor_(document_),
      insertion_(document_) {
    connect(document_, &QTextDocument::contentsChanged, this, &RichTextBuffer::onContentsChange);
    connect(document_, &QTextDocument::undoCommandAdded, this, &RichTextBuffer::onUndoCommandAdded);
    // Forwards only the removed and added counts; the position of the change is not used.
    connect(document_, &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) { onChangeSpan(removed, added); });
}

RichTextBuffer::~RichTextBuffer() {
    // The document goes to be freed with nothing of this buffer left on it.
    layoutPacer_.stop();
    if (layoutDeferrals_ > 0 && layoutDeferred_) {
        document_->documentLayout()->removeEventFilter(this);
    }
    // The cursors, the signal connections and the parent all have to go before the hand-over,
    // since FreeDocument needs a parentless document that nothing of the caller still uses.
    cursor_ = QTextCursor();
    insertion_ = QTextCursor();
    document_->disconnect(this);
    document_->setParent(nullptr);
    FreeDocument(std::unique_ptr<QTextDocument>(document_));
}

void RichTextBuffer::onContentsChange() {
    // A change made only to pace the layout leaves the text as it was, so the caches stay valid
    // and no changed() is sent.
    if (nudgingLayout_) {
        return;
    }
    textCache_.reset();
    insertionFormat_.reset();
    emit changed();
}

int RichTextBuffer::PositionsOf(std::u16string_view text) {
    return static_cast<int>(DocumentLength(text));
}

int RichTextBuffer::length() const {
    // characterCount includes the separator that ends the last paragraph, so an empty document has
    // length 0.
    return document_->characterCount() - 1;
}

char16_t RichTextBuffer::characterAt(int position) const {
    if (position < 0 || position >= length()) {
        return 0;
    }
    const QChar c = document_->characterAt(position);
    if (c == QChar::ParagraphSeparator) {
        return kParagraphEndReading;
    }
    if (c == QChar::LineSeparator) {
        return kLineBreakReading;
    }
    return c.unicode();
}

CString RichTextBuffer::characterBytesAt(int position) const {
    if (position < 0 || position >= length()) {
        return CString();
    }
    const char16_t c = characterAt(position);
    // A paragraph end or line break is encoded as its reading unit, not as Qt's separator.
    return CString(EncodeText(std::u16string_view(&c, 1), TextEncoding::Cp936));
}

std::u16string RichTextBuffer::characters(int from, int to) const {
    // Without a monitor readCharacters cannot stop, so the optional always holds a value here.
    return *readCharacters(from, to, nullptr);
}

std::optional<std::u16string> RichTextBuffer::readCharacters(int from, int to,
                                                             ReplaceMonitor* monitor) const {
    const int end = length();
    if (to < 0 || to > end) {
        to = end;
    }
    from = std::clamp(from, 0, end);
    if (from >= to) {
        return std::u16string();
    }
    // Read paragraph by paragraph: a cursor over the range would have Qt lay the text out up to
    // the range's end at once where it is not laid out yet.
    std::u16string units;
    units.reserve(static_cast<size_t>(to - from));
    // The monitor is asked only after a paragraph that ends at least kSearchStretch positions past
    // the last question, which keeps the checks rare.
    int nextQuestion = from + kSearchStretch;
    for (QTextBlock block = document_->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        const int start = block.position();
        const QString blockText = block.text();
        const int paragraphEnd = start + static_cast<int>(blockText.size());
        const int first = std::max(from, start) - start;
        const int last = std::min(to, paragraphEnd) - start;
        if (last > first) {
            units += ReadingText(blockText.mid(first, last - first));
        }
        // A paragraph end is included only when it lies inside from..to. Since to is at most
        // length(), the last paragraph's end never is: for "ab" and "cd", 0..5 reads "ab", CR,
        // "cd".
        if (paragraphEnd >= from && paragraphEnd < to) {
            units += kParagraphEndReading;
        }
        if (monitor != nullptr && paragraphEnd >= nextQuestion) {
            nextQuestion = paragraphEnd + kSearchStretch;
            // A stop drops everything read so far.
            if (monitor->IsDue() && !monitor->Report(0)) {
                return std::nullopt;
            }
        }
    }
    return units;
}

std::vector<TextRange> RichTextBuffer::styledRanges(std::u16string_view style, int from,
                                                    int to) const {
    const int end = length();
    if (to < 0 || to > end) {
        to = end;
    }
    from = std::clamp(from, 0, end);
    std::vector<TextRange> ranges;
    const QString name = QString::fromUtf16(style.data(), static_cast<qsizetype>(style.size()));
    for (QTextBlock block = document_->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The fragment is clipped to from..to; nothing is left when it lies outside.
            const int start = std::max(fragment.position(), from);
            const int stop = std::min(fragment.position() + fragment.length(), to);
            if (start >= stop || fragment.charFormat().stringProperty(kCharStyleProperty) != name) {
                continue;
            }
            // A stretch that starts where the last one ended extends it, so fragments [0,3) and
            // [3,5) give one range [0,5).
            if (!ranges.empty() && ranges.back().end == start) {
                ranges.back().end = stop;
            } else {
                ranges.push_back(TextRange{start, stop});
            }
        }
    }
    return ranges;
}

LineEnd RichTextBuffer::lineEndAfter(const QTextBlock& block) const {
    const QVariant lineEnd = block.blockFormat().property(kLineEndProperty);
    // A paragraph that carries no line end of its own takes the buffer's default.
    return lineEnd.isValid() ? static_cast<LineEnd>(lineEnd.toInt()) : defaultLineEnd_;
}

std::u16string RichTextBuffer::textUtf16(int from, int to) const {
    const int end = length();
    if (to < 0 || to > end) {
        to = end;
    }
    from = std::clamp(from, 0, end);
    std::u16string out;
    for (QTextBlock block = document_->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        const int start = block.position();
        const QString blockText = block.text();
        const int first = std::max(from, start) - start;
        const int last = std::min(to, start + static_cast<int>(blockText.size())) - start;
        if (last > first) {
            out += ReadingText(blockText.mid(first, last - first));
        }
        const int paragraphEnd = start + static_cast<int>(blockText.size());
        // A paragraph end takes one position but is written as its line end (one or two units).
        // The last paragraph gets none.
        if (paragraphEnd >= from && paragraphEnd < to && block.next().isValid()) {
            out += LineEndText(lineEndAfter(block));
        }
    }
    return out;
}

CString RichTextBuffer::text(int from, int to) const {
    return CString(ReadingBytes(textUtf16(from, to)));
}

std::u16string RichTextBuffer::wholeTextUtf16() const {
    return textUtf16(0, -1);
}

CString RichTextBuffer::wholeText() const {
    return *textCache().wholeText;
}

bool RichTextBuffer::wholeTextLosesMarks() const {
    return textCache().losesMarks;
}

// The cache is built lazily and dropped on every change. Its whole text and per-paragraph byte
// starts are filled in a single pass, and losesMarks accumulates across every paragraph in that
// pass.
const RichTextBuffer::TextCache& RichTextBuffer::textCache() const {
    if (!textCache_) {
        textCache_ = std::make_unique<TextCache>();
    }
    if (!textCache_->wholeText) {
        std::vector<int> blockByteStarts;
        std::string bytes;
        blockByteStarts.reserve(static_cast<size_t>(document_->blockCount()));
        for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
            blockByteStarts.push_back(static_cast<int>(bytes.size()));
            const std::u16string reading = ReadingText(block.text());
            textCache_->losesMarks = textCache_->losesMarks || LosesMarksInCp936(reading);
            bytes += ReadingBytes(reading);
            if (block.next().isValid()) {
                // Line-end bytes are counted before the next paragraph's start is recorded: "ab",
                // CR LF, "c" gives starts {0, 4}.
                bytes += EncodeText(LineEndText(lineEndAfter(block)), TextEncoding::Cp936);
            }
        }
        textCache_->blockByteStarts = std::move(blockByteStarts);
        textCache_->wholeText = std::make_shared<const CString>(std::move(bytes));
    }
    return *textCache_;
}

// The result is the paragraph's cached byte start plus the encoded length of the text before
// position in that paragraph. In the example above, position 3 (before "c") gives 4 + 0 = 4.
int RichTextBuffer::byteOffset(int position) const {
    position = std::clamp(position, 0, length());
    const QTextBlock block = document_->findBlock(position);
    const TextCache& cache = textCache();
    const QString before = block.text().left(position - block.position());
    return cache.blockByteStarts[static_cast<size_t>(block.blockNumber())] +
           static_cast<int>(ReadingBytes(ReadingText(before)).size());
}

TextSnapshot RichTextBuffer::snapshot() const {
    // The snapshot shares the cached bytes, so it costs no copy, and its selection offsets are
    // measured in those same bytes.
    const auto [start, end] = selectionByteRange();
    return TextSnapshot{textCache().wholeText, start, end};
}

const std::u16string& RichTextBuffer::positionText() const {
    return *positionText(nullptr);
}

const std::u16string* RichTextBuffer::positionText(ReplaceMonitor* monitor) const {
    if (!textCache_) {
        textCache_ = std::make_unique<TextCache>();
    }
    // After a stop the cache stays empty, so the next call reads the text again.
    if (!textCache_->positionText) {
        textCache_->positionText = readCharacters(0, -1, monitor);
    }
    // Null only when the monitor stopped this reading.
    return textCache_->positionText ? &*textCache_->positionText : nullptr;
}

} // namespace platform
