#include "platform/richedit/RichTextBuffer.h"

#include "platform/base/text/LatinLetters.h"
#include "platform/richedit/DocumentDisposal.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <algorithm>
#include <chrono>
#include <future>

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTimerEvent>

namespace platform {

namespace {

// Properties of our own in Qt's formats.
constexpr int kLineEndProperty = QTextFormat::UserProperty + 1;    // block: LineEnd, when not usual
constexpr int kCharSetProperty = QTextFormat::UserProperty + 2;    // character: \fcharset value
constexpr int kObjectDataProperty = QTextFormat::UserProperty + 3; // object: its RTF group
constexpr int kCharStyleProperty = QTextFormat::UserProperty + 4;  // character: style name
// Object type of an embedded object kept as its RTF group.
constexpr int kRtfObjectType = QTextFormat::UserObject + 1;

constexpr double kTwipsPerPoint = 20.0;
// Display lengths of paragraph formats: 1440 twips per inch at 96 pixels per inch.
constexpr double kTwipsPerPixel = 15.0;

// Qt's separators of blocks and of lines inside a block.
constexpr char16_t kQtParagraphSeparator = 0x2029;
constexpr char16_t kQtLineSeparator = 0x2028;

constexpr char16_t kParagraphEndReading = u'\r';
constexpr char16_t kLineBreakReading = u'\v';

QTextCharFormat ToQt(const CharFormat& format) {
    QTextCharFormat q;
    if (!format.face.empty()) {
        q.setFontFamilies(QStringList{QString::fromStdU16String(format.face)});
    }
    q.setProperty(kCharSetProperty, format.charSet);
    q.setFontPointSize(format.height / kTwipsPerPoint);
    if (!format.autoColor) {
        q.setForeground(QColor(static_cast<int>(format.color & 0xFF),
                               static_cast<int>((format.color >> 8) & 0xFF),
                               static_cast<int>((format.color >> 16) & 0xFF)));
    }
    q.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    q.setFontItalic(format.italic);
    q.setFontUnderline(format.underline);
    q.setFontStrikeOut(format.strikeOut);
    switch (format.verticalPosition) {
    case VerticalPosition::Normal:
        q.setVerticalAlignment(QTextCharFormat::AlignNormal);
        break;
    case VerticalPosition::Subscript:
        q.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        break;
    case VerticalPosition::Superscript:
        q.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        break;
    }
    if (!format.characterStyle.empty()) {
        q.setProperty(kCharStyleProperty, QString::fromStdU16String(format.characterStyle));
    }
    return q;
}

CharFormat FromQt(const QTextCharFormat& q) {
    CharFormat format;
    if (const QStringList families = q.fontFamilies().toStringList(); !families.isEmpty()) {
        format.face = families.first().toStdU16String();
    }
    if (q.hasProperty(kCharSetProperty)) {
        format.charSet = q.intProperty(kCharSetProperty);
    }
    if (q.hasProperty(QTextFormat::FontPointSize)) {
        format.height = qRound(q.fontPointSize() * kTwipsPerPoint);
    }
    if (q.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor color = q.foreground().color();
        format.autoColor = false;
        format.color = static_cast<std::uint32_t>(color.red()) |
                       static_cast<std::uint32_t>(color.green()) << 8 |
                       static_cast<std::uint32_t>(color.blue()) << 16;
    }
    format.bold = q.fontWeight() >= QFont::Bold;
    format.italic = q.fontItalic();
    format.underline = q.fontUnderline();
    format.strikeOut = q.fontStrikeOut();
    switch (q.verticalAlignment()) {
    case QTextCharFormat::AlignSubScript:
        format.verticalPosition = VerticalPosition::Subscript;
        break;
    case QTextCharFormat::AlignSuperScript:
        format.verticalPosition = VerticalPosition::Superscript;
        break;
    default:
        break;
    }
    if (q.hasProperty(kCharStyleProperty)) {
        format.characterStyle = q.stringProperty(kCharStyleProperty).toStdU16String();
    }
    return format;
}

bool IsRtfObject(const QTextCharFormat& q) {
    return q.objectType() == kRtfObjectType;
}

QTextCharFormat ObjectFormat(const CharFormat& format, const std::string& object) {
    QTextCharFormat q = ToQt(format);
    q.setObjectType(kRtfObjectType);
    q.setProperty(kObjectDataProperty,
                  QByteArray(object.data(), static_cast<qsizetype>(object.size())));
    return q;
}

// A new format for the characters that now have old: an object stays that object.
QTextCharFormat Reformatted(const QTextCharFormat& old, const CharFormat& format) {
    QTextCharFormat q = ToQt(format);
    if (IsRtfObject(old)) {
        q.setObjectType(kRtfObjectType);
        q.setProperty(kObjectDataProperty, old.property(kObjectDataProperty));
    }
    return q;
}

ParagraphFormat FromQt(const QTextBlockFormat& q) {
    ParagraphFormat format;
    format.leftIndent = qRound(q.leftMargin() * kTwipsPerPixel);
    format.rightIndent = qRound(q.rightMargin() * kTwipsPerPixel);
    format.firstLineIndent = qRound(q.textIndent() * kTwipsPerPixel);
    format.spaceBefore = qRound(q.topMargin() * kTwipsPerPixel);
    format.spaceAfter = qRound(q.bottomMargin() * kTwipsPerPixel);
    const Qt::Alignment alignment = q.alignment();
    if (alignment & Qt::AlignHCenter) {
        format.alignment = Alignment::Center;
    } else if (alignment & Qt::AlignRight) {
        format.alignment = Alignment::Right;
    } else if (alignment & Qt::AlignJustify) {
        format.alignment = Alignment::Justify;
    }
    return format;
}

void SetParagraphFormat(QTextBlockFormat& q, const ParagraphFormat& format) {
    q.setLeftMargin(format.leftIndent / kTwipsPerPixel);
    q.setRightMargin(format.rightIndent / kTwipsPerPixel);
    q.setTextIndent(format.firstLineIndent / kTwipsPerPixel);
    q.setTopMargin(format.spaceBefore / kTwipsPerPixel);
    q.setBottomMargin(format.spaceAfter / kTwipsPerPixel);
    switch (format.alignment) {
    case Alignment::Left:
        q.setAlignment(Qt::AlignLeft);
        break;
    case Alignment::Center:
        q.setAlignment(Qt::AlignHCenter);
        break;
    case Alignment::Right:
        q.setAlignment(Qt::AlignRight);
        break;
    case Alignment::Justify:
        q.setAlignment(Qt::AlignJustify);
        break;
    }
}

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

// A block's text as the readings give it: a line break reads as VT.
std::u16string ReadingText(const QString& text) {
    std::u16string reading = text.toStdU16String();
    std::replace(reading.begin(), reading.end(), kQtLineSeparator, kLineBreakReading);
    return reading;
}

// A reading in code page 936: the letters with marks that the code page lacks are read without
// their marks, so that the words they are letters of stay whole ("naïve" reads "naive").
std::string ReadingBytes(std::u16string_view reading) {
    return EncodeText(WithoutMarksCp936Lacks(reading), TextEncoding::Cp936);
}

// Text to insert into the document: line ends become paragraph ends, and the frame marks that
// Qt would take as structure become U+FFFD.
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

// The number of positions that text takes once inserted.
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

// The conversion of from, looked up among the last ones kept (at most 16), or made and kept.
template <typename From, typename To>
const To& Converted(std::vector<std::pair<From, To>>& kept, const From& from,
                    To (*convert)(const From&)) {
    constexpr size_t kKept = 16;
    for (const auto& [key, converted] : kept) {
        if (key == from) {
            return converted;
        }
    }
    if (kept.size() == kKept) {
        kept.clear();
    }
    return kept.emplace_back(from, convert(from)).second;
}

// Character classes whose changes bound a whole word.
enum class CharacterClass { Word, Separator, Cjk };

CharacterClass ClassOf(char16_t unit) {
    if (unit < 0x80) {
        const bool alphanumeric = (unit >= u'0' && unit <= u'9') ||
                                  (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
        return alphanumeric ? CharacterClass::Word : CharacterClass::Separator;
    }
    if (!QChar(unit).isLetterOrNumber() && !QChar::isSurrogate(unit)) {
        return CharacterClass::Separator;
    }
    const bool cjk = (unit >= 0x2E80 && unit <= 0x2FDF) || // radicals
                     (unit >= 0x3040 && unit <= 0x31FF) || // kana, bopomofo
                     (unit >= 0x3400 && unit <= 0x4DBF) || // ideographs, extension A
                     (unit >= 0x4E00 && unit <= 0x9FFF) || // ideographs
                     (unit >= 0xAC00 && unit <= 0xD7AF) || // hangul
                     (unit >= 0xF900 && unit <= 0xFAFF) || // compatibility ideographs
                     QChar::isSurrogate(unit);             // ideographs beyond U+FFFF
    return cjk ? CharacterClass::Cjk : CharacterClass::Word;
}

// A search text as positions read: each line end is one paragraph end.
std::u16string SearchText(std::u16string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
        }
        out += text[i] == u'\n' ? kParagraphEndReading : text[i];
    }
    std::replace(out.begin(), out.end(), kQtLineSeparator, kLineBreakReading);
    return out;
}

char16_t Folded(char16_t unit) {
    return static_cast<char16_t>(QChar::toCaseFolded(unit));
}

// Whether pattern (as SearchText gives it) matches haystack at position at.
bool MatchesAt(std::u16string_view haystack, std::u16string_view pattern, int at, bool matchCase,
               bool wholeWord) {
    const int size = static_cast<int>(pattern.size());
    for (int k = 0; k < size; ++k) {
        const char16_t a = haystack[static_cast<size_t>(at + k)];
        const char16_t b = pattern[static_cast<size_t>(k)];
        if (a != b && (matchCase || Folded(a) != Folded(b))) {
            return false;
        }
    }
    if (!wholeWord) {
        return true;
    }
    const int end = static_cast<int>(haystack.size());
    const auto classAt = [&](int i) { return ClassOf(haystack[static_cast<size_t>(i)]); };
    return (at == 0 || classAt(at - 1) != classAt(at)) &&
           (at + size == end || classAt(at + size) != classAt(at + size - 1));
}

// The positions Replace All reads or searches between two questions to its monitor.
constexpr int kSearchStretch = 65536;

bool IsLaidOut(const QTextBlock& block) {
    return block.layout()->lineCount() > 0;
}

// The characters ahead of the laid-out text that a slice of the paced layout marks changed: far
// more than one of Qt's smallest steps lays out in any window.
constexpr int kMarkedSpan = 65536;

// The characters a layout brought up to a place lays out between two questions to its monitor.
constexpr int kLayoutStretch = 8192;

} // namespace

// The code page 936 whole text and where each block starts in it, and the text with one unit
// per position for find; each part built when first asked for after a change.
struct RichTextBuffer::TextCache {
    std::shared_ptr<const CString> wholeText;
    bool losesMarks = false; // some letter of wholeText lost its marks
    std::vector<int> blockByteStarts;
    std::optional<std::u16string> positionText;
};

RichTextBuffer::RichTextBuffer(QObject* parent)
    : QObject(parent), document_(new QTextDocument(this)), cursor_(document_),
      insertion_(document_) {
    connect(document_, &QTextDocument::contentsChanged, this, &RichTextBuffer::onContentsChange);
    connect(document_, &QTextDocument::undoCommandAdded, this, &RichTextBuffer::onUndoCommandAdded);
    connect(document_, &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) { onChangeSpan(removed, added); });
}

RichTextBuffer::~RichTextBuffer() {
    // The document goes to be freed with nothing of this buffer left on it.
    layoutPacer_.stop();
    if (layoutDeferrals_ > 0 && layoutDeferred_) {
        document_->documentLayout()->removeEventFilter(this);
    }
    cursor_ = QTextCursor();
    insertion_ = QTextCursor();
    document_->disconnect(this);
    document_->setParent(nullptr);
    FreeDocument(std::unique_ptr<QTextDocument>(document_));
}

void RichTextBuffer::onContentsChange() {
    if (nudgingLayout_) {
        return;
    }
    textCache_.reset();
    insertionFormat_.reset();
    emit changed();
}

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

int RichTextBuffer::PositionsOf(std::u16string_view text) {
    return static_cast<int>(DocumentLength(text));
}

int RichTextBuffer::length() const {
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
    return CString(EncodeText(std::u16string_view(&c, 1), TextEncoding::Cp936));
}

std::u16string RichTextBuffer::characters(int from, int to) const {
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
        if (paragraphEnd >= from && paragraphEnd < to) {
            units += kParagraphEndReading;
        }
        if (monitor != nullptr && paragraphEnd >= nextQuestion) {
            nextQuestion = paragraphEnd + kSearchStretch;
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
            const int start = std::max(fragment.position(), from);
            const int stop = std::min(fragment.position() + fragment.length(), to);
            if (start >= stop || fragment.charFormat().stringProperty(kCharStyleProperty) != name) {
                continue;
            }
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
                bytes += EncodeText(LineEndText(lineEndAfter(block)), TextEncoding::Cp936);
            }
        }
        textCache_->blockByteStarts = std::move(blockByteStarts);
        textCache_->wholeText = std::make_shared<const CString>(std::move(bytes));
    }
    return *textCache_;
}

int RichTextBuffer::byteOffset(int position) const {
    position = std::clamp(position, 0, length());
    const QTextBlock block = document_->findBlock(position);
    const TextCache& cache = textCache();
    const QString before = block.text().left(position - block.position());
    return cache.blockByteStarts[static_cast<size_t>(block.blockNumber())] +
           static_cast<int>(ReadingBytes(ReadingText(before)).size());
}

TextSnapshot RichTextBuffer::snapshot() const {
    const auto [start, end] = selectionByteRange();
    return TextSnapshot{textCache().wholeText, start, end};
}

void RichTextBuffer::clearUndoHistory() {
    document_->clearUndoRedoStacks();
    undoDepth_ = 0;
    steps_.clear();
    stepsDone_ = 0;
    groupRecorded_ = false;
}

void RichTextBuffer::beginLoad(QTextCursor& edit) {
    // Emptied by clear inside the load's edit block, as Qt's setPlainText does, the document's
    // layout sees the load as a new document and lays it out step by step from the event loop;
    // after a removal it would lay out the whole text at once.
    emit loadStarted();
    layoutPacer_.stop();
    layoutWaitsForGroup_ = false;
    document_->setUndoRedoEnabled(false);
    edit.beginEditBlock();
    document_->clear();
}

void RichTextBuffer::endLoad(QTextCursor& edit) {
    edit.endEditBlock();
    // Over a shown document Qt has laid out the text's start and goes on in steps that grow far
    // longer than a pause may last: the paced layout takes over.
    if (IsLaidOut(document_->firstBlock()) && !IsLaidOut(document_->lastBlock())) {
        layoutPacer_.start(0, this);
    }
    document_->setUndoRedoEnabled(true);
    clearUndoHistory();
    textCache_.reset();
    cursor_ = QTextCursor(document_);
    insertionFormat_.reset();
    emit loaded();
    emit selectionChanged();
}

bool RunBeside(const std::function<void()>& work, LoadMonitor& monitor) {
    auto done = std::async(std::launch::async, work);
    bool stopped = false;
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        if (!stopped && monitor.IsDue() && !monitor.Report(0)) {
            stopped = true;
        }
    }
    done.get();
    return !stopped;
}

namespace {

// A plain text as the document takes it: paragraphs end at CR LF, LF and CR, each remembering
// which.
struct SplitText {
    QString text;
    std::vector<LineEnd> lineEnds;
};

SplitText SplitParagraphs(std::string_view bytes, TextEncoding encoding) {
    const std::u16string decoded = DecodeText(bytes, encoding);
    SplitText split;
    split.text.reserve(static_cast<qsizetype>(decoded.size()));
    for (size_t i = 0; i < decoded.size(); ++i) {
        const char16_t unit = decoded[i];
        if (unit == u'\r' && i + 1 < decoded.size() && decoded[i + 1] == u'\n') {
            split.lineEnds.push_back(LineEnd::CrLf);
            ++i;
        } else if (unit == u'\r') {
            split.lineEnds.push_back(LineEnd::Cr);
        } else if (unit == u'\n') {
            split.lineEnds.push_back(LineEnd::Lf);
        } else {
            split.text += QChar(unit);
            continue;
        }
        split.text += QChar(kQtParagraphSeparator);
    }
    return split;
}

// Decodes on a worker while the monitor is asked on this thread; a stop gives nothing.
std::optional<SplitText> SplitParagraphsBeside(std::string_view bytes, TextEncoding encoding,
                                               LoadMonitor& monitor) {
    SplitText split;
    if (!RunBeside([&] { split = SplitParagraphs(bytes, encoding); }, monitor)) {
        return std::nullopt;
    }
    return split;
}

// The characters a slice of a monitored load inserts. A slice may end inside a paragraph, or
// between the units of a surrogate pair: the document joins the pieces.
constexpr qsizetype kLoadSlice = 1 << 16;

} // namespace

LoadResult RichTextBuffer::loadPlainText(std::string_view bytes, TextEncoding encoding,
                                         LoadMonitor* monitor) {
    std::optional<SplitText> split;
    if (monitor != nullptr) {
        split = SplitParagraphsBeside(bytes, encoding, *monitor);
        if (!split) {
            // As a stop while inserting: nothing of the old text or the new stays.
            loadPlainText({}, encoding);
            return LoadResult::Stopped;
        }
    } else {
        split = SplitParagraphs(bytes, encoding);
    }
    const QString& text = split->text;
    const std::vector<LineEnd>& lineEnds = split->lineEnds;
    if (text.size() > kTextLimit) {
        return LoadResult::TooLong;
    }
    // The paragraphs take the format the first paragraph had.
    QTextBlockFormat paragraphFormat = document_->begin().blockFormat();
    paragraphFormat.clearProperty(kLineEndProperty);
    const QTextCharFormat format = ToQt(defaultFormat_);

    QTextCursor edit(document_);
    beginLoad(edit);
    edit.setBlockFormat(paragraphFormat);
    edit.setBlockCharFormat(format);
    // The first line end is the usual one, which also ends paragraphs made later; blocks whose
    // line end differs carry theirs.
    defaultLineEnd_ = lineEnds.empty() ? LineEnd::CrLf : lineEnds.front();
    size_t ended = 0; // paragraphs whose line end is set
    const auto markLineEnds = [&](size_t count) {
        QTextBlock block = document_->findBlockByNumber(static_cast<int>(ended));
        for (; ended < count; ++ended, block = block.next()) {
            const LineEnd lineEnd = lineEnds[ended];
            if (lineEnd != defaultLineEnd_) {
                QTextBlockFormat blockFormat = block.blockFormat();
                blockFormat.setProperty(kLineEndProperty, static_cast<int>(lineEnd));
                QTextCursor(block).setBlockFormat(blockFormat);
            }
        }
    };
    if (monitor == nullptr) {
        edit.insertText(text, format);
        markLineEnds(lineEnds.size());
        endLoad(edit);
        return LoadResult::Ok;
    }
    // In slices inside the load's one edit block, so that the document's layout sees one change
    // at the end, as from a load in one piece.
    size_t paragraphs = 0;
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype to = std::min(text.size(), from + kLoadSlice);
        const QString slice = text.sliced(from, to - from);
        edit.insertText(slice, format);
        paragraphs += static_cast<size_t>(slice.count(QChar(kQtParagraphSeparator)));
        markLineEnds(paragraphs);
        from = to;
        if (monitor->IsDue() &&
            !monitor->Report(static_cast<double>(from) / static_cast<double>(text.size()))) {
            // Nothing of the text stays: the buffer is as after a load of no text.
            document_->clear();
            edit.setBlockFormat(paragraphFormat);
            edit.setBlockCharFormat(format);
            defaultLineEnd_ = LineEnd::CrLf;
            endLoad(edit);
            return LoadResult::Stopped;
        }
    }
    endLoad(edit);
    return LoadResult::Ok;
}

std::string RichTextBuffer::savePlainText(TextEncoding encoding,
                                          const FaceTextRewrite* rewrite) const {
    return EncodeText(*savedText(encoding, rewrite, nullptr), encoding);
}

std::optional<std::u16string> RichTextBuffer::savedText(TextEncoding encoding,
                                                        const FaceTextRewrite* rewrite,
                                                        LoadMonitor* monitor) const {
    // A code page 936 save writes the runs of the rewrite's face as they are.
    const bool rewriting = rewrite != nullptr && encoding != TextEncoding::Cp936;
    const QString face = rewriting ? QString::fromStdU16String(rewrite->face) : QString();
    const double blocks = document_->blockCount();
    std::u16string out;
    // Grown as it is read, the text would be copied at each doubling, ≈0.1–0.3 s at once.
    out.reserve(static_cast<size_t>(length()) + 2 * static_cast<size_t>(blocks));
    int done = 0;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        if (!rewriting) {
            out += ReadingText(block.text());
        }
        for (auto fragment = block.begin(); rewriting && !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            const QStringList families = piece.charFormat().fontFamilies().toStringList();
            std::u16string text = ReadingText(piece.text());
            if (!families.isEmpty() && families.first() == face) {
                text = rewrite->rewrite(text);
            }
            out += text;
        }
        if (block.next().isValid()) {
            out += LineEndText(lineEndAfter(block));
        }
        ++done;
        if (monitor != nullptr && monitor->IsDue() && !monitor->Report(done / blocks)) {
            return std::nullopt;
        }
    }
    return out;
}

LoadResult RichTextBuffer::loadRtf(std::string_view bytes) {
    if (!bytes.starts_with("{\\rtf")) {
        return loadPlainText(bytes, TextEncoding::Cp936);
    }
    const RtfReadResult read = ReadRtf(bytes);
    long long total = static_cast<long long>(read.document.paragraphs.size()) - 1;
    for (const RtfParagraph& paragraph : read.document.paragraphs) {
        for (const RtfRun& run : paragraph.runs) {
            total += run.isObject() ? 1 : DocumentLength(run.text);
        }
    }
    if (total > kTextLimit) {
        return LoadResult::TooLong;
    }
    QTextCursor edit(document_);
    beginLoad(edit);
    for (size_t p = 0; p < read.document.paragraphs.size(); ++p) {
        const RtfParagraph& paragraph = read.document.paragraphs[p];
        QTextBlockFormat blockFormat;
        SetParagraphFormat(blockFormat, paragraph.format);
        // A paragraph end takes the format of its paragraph's first run (text typed into an
        // empty paragraph takes it).
        const QTextCharFormat endFormat =
            ToQt(paragraph.runs.empty() ? defaultFormat_ : paragraph.runs.front().format);
        if (p == 0) {
            edit.setBlockFormat(blockFormat);
            edit.setBlockCharFormat(endFormat);
        } else {
            edit.insertBlock(blockFormat, endFormat);
        }
        for (const RtfRun& run : paragraph.runs) {
            if (run.isObject()) {
                edit.insertText(QString(QChar::ObjectReplacementCharacter),
                                ObjectFormat(run.format, run.object));
            } else {
                edit.insertText(DocumentText(run.text), ToQt(run.format));
            }
        }
    }
    defaultLineEnd_ = LineEnd::CrLf;
    endLoad(edit);
    return read.status == RtfReadStatus::Ok ? LoadResult::Ok : LoadResult::Malformed;
}

std::string RichTextBuffer::saveRtf() const {
    RtfDocument content;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        RtfParagraph paragraph;
        paragraph.format = FromQt(block.blockFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat q = fragment.charFormat();
            const CharFormat format = FromQt(q);
            const std::u16string text = fragment.text().toStdU16String();
            const QByteArray object = q.property(kObjectDataProperty).toByteArray();
            if (IsRtfObject(q) && !object.isEmpty()) {
                for (size_t i = 0; i < text.size(); ++i) {
                    paragraph.runs.push_back(RtfRun{format, {}, object.toStdString()});
                }
            } else if (!paragraph.runs.empty() && !paragraph.runs.back().isObject() &&
                       paragraph.runs.back().format == format) {
                paragraph.runs.back().text += text;
            } else {
                paragraph.runs.push_back(RtfRun{format, text, {}});
            }
        }
        content.paragraphs.push_back(std::move(paragraph));
    }
    return WriteRtf(content);
}

void RichTextBuffer::setDefaultFormat(const CharFormat& format, std::uint32_t mask) {
    ApplyCharFormat(defaultFormat_, format, mask);
}

bool RichTextBuffer::cursorLaysNothingOut(int position) const {
    // Qt places a cursor in the document's fragments at once, but outside an edit block it then
    // lays the text out up to the cursor's paragraph (seconds in a text of megabytes).
    return openUndoGroups_ > 0 || isLaidOutTo(position);
}

QTextCharFormat RichTextBuffer::formatOfUnit(int position) const {
    const QTextBlock block = document_->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (position < fragment.position() + fragment.length()) {
            return fragment.charFormat();
        }
    }
    // A paragraph's end: Qt keeps its format as that of the next paragraph.
    return block.next().charFormat();
}

CharFormat RichTextBuffer::formatAtInsertionPoint(int position) const {
    if (length() == 0) {
        return defaultFormat_;
    }
    // Qt's rule is the rich edit control's: the character before, or after at a paragraph start.
    if (cursorLaysNothingOut(position)) {
        QTextCursor at(document_);
        at.setPosition(position);
        return convertedFormat(at.charFormat());
    }
    const QTextBlock block = document_->findBlock(position);
    const int read = position == block.position() && block.length() > 1 ? position : position - 1;
    return convertedFormat(read < 0 ? block.charFormat() : formatOfUnit(read));
}

void RichTextBuffer::setFormat(const CharFormat& format, std::uint32_t mask) {
    const TextRange range = selection();
    if (range.start == range.end) {
        CharFormat insertion = insertionFormat_.value_or(formatAtInsertionPoint(range.start));
        ApplyCharFormat(insertion, format, mask);
        insertionFormat_ = insertion;
        return;
    }
    setFormatOf(range.start, range.end, format, mask);
}

bool RichTextBuffer::isOneCharacter(int from, int to) const {
    return to == from + 1 && from >= 0 && from < length() &&
           document_->characterAt(from) != QChar::ParagraphSeparator;
}

QTextCharFormat RichTextBuffer::formatOfCharacter(QTextCursor& at, int position) const {
    if (!cursorLaysNothingOut(position)) {
        return formatOfUnit(position);
    }
    // The cursor behind a character that ends no paragraph reads that character's format.
    at.setPosition(position + 1);
    return at.charFormat();
}

void RichTextBuffer::setFormatOf(int from, int to, const CharFormat& format, std::uint32_t mask) {
    if (isOneCharacter(from, to)) {
        // One character (an annotation's underline of a first letter) is found in the document's
        // fragments directly, not by walking its paragraph's.
        QTextCursor edit(document_);
        const QTextCharFormat q = formatOfCharacter(edit, from);
        const CharFormat& old = convertedFormat(q);
        CharFormat changed = old;
        ApplyCharFormat(changed, format, mask);
        if (changed != old) {
            edit.setPosition(from);
            edit.setPosition(to, QTextCursor::KeepAnchor);
            edit.setCharFormat(IsRtfObject(q) ? Reformatted(q, changed) : preparedFormat(changed));
        }
        return;
    }
    struct Change {
        int start;
        int end;
        QTextCharFormat format;
    };
    std::vector<Change> changes;
    for (QTextBlock block = document_->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int position = fragment.position();
            if (position >= to) {
                break;
            }
            const int start = std::max(position, from);
            const int end = std::min(position + fragment.length(), to);
            if (start >= end) {
                continue;
            }
            const QTextCharFormat q = fragment.charFormat();
            const CharFormat& old = convertedFormat(q);
            CharFormat changed = old;
            ApplyCharFormat(changed, format, mask);
            if (changed != old) {
                changes.push_back(
                    {start, end,
                     IsRtfObject(q) ? Reformatted(q, changed) : preparedFormat(changed)});
            }
        }
    }
    QTextCursor edit(document_);
    edit.beginEditBlock();
    for (const Change& change : changes) {
        edit.setPosition(change.start);
        edit.setPosition(change.end, QTextCursor::KeepAnchor);
        edit.setCharFormat(change.format);
    }
    edit.endEditBlock();
}

void RichTextBuffer::setCharacterFormatUnless(int position, const CharFormat& format,
                                              std::uint32_t mask, std::uint32_t keptMask) {
    const auto kept = [&](const CharFormat& old) {
        CharFormat given = old;
        ApplyCharFormat(given, format, keptMask);
        return given == old;
    };
    if (!isOneCharacter(position, position + 1)) {
        std::uint32_t same = 0;
        if (!kept(formatOf(position, position + 1, &same)) || (same & keptMask) != keptMask) {
            setFormatOf(position, position + 1, format, mask);
        }
        return;
    }
    QTextCursor edit(document_);
    const QTextCharFormat q = formatOfCharacter(edit, position);
    const CharFormat& old = convertedFormat(q);
    if (kept(old)) {
        return;
    }
    CharFormat changed = old;
    ApplyCharFormat(changed, format, mask);
    if (changed != old) {
        edit.setPosition(position);
        edit.setPosition(position + 1, QTextCursor::KeepAnchor);
        edit.setCharFormat(IsRtfObject(q) ? Reformatted(q, changed) : preparedFormat(changed));
    }
}

CharFormat RichTextBuffer::getFormat(std::uint32_t* mask) const {
    const TextRange range = selection();
    if (range.start == range.end && insertionFormat_) {
        if (mask) {
            *mask = kCharFormatMaskAll;
        }
        return *insertionFormat_;
    }
    return formatOf(range.start, range.end, mask);
}

CharFormat RichTextBuffer::formatOf(int from, int to, std::uint32_t* mask) const {
    if (isOneCharacter(from, to)) {
        if (mask) {
            *mask = kCharFormatMaskAll;
        }
        QTextCursor at(document_);
        return convertedFormat(formatOfCharacter(at, from));
    }
    std::uint32_t same = kCharFormatMaskAll;
    const CharFormat* first = nullptr;
    CharFormat firstFormat;
    for (QTextBlock block = document_->findBlock(from);
         from < to && block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() >= to || fragment.position() + fragment.length() <= from) {
                continue;
            }
            const CharFormat& format = convertedFormat(fragment.charFormat());
            if (!first) {
                firstFormat = format;
                first = &firstFormat;
            } else {
                same &= ~CharFormatDifferences(*first, format);
            }
        }
    }
    if (mask) {
        *mask = same;
    }
    return first ? *first : formatAtInsertionPoint(from);
}

void RichTextBuffer::setParagraphFormat(const ParagraphFormat& format, std::uint32_t mask) {
    const TextRange range = selection();
    const int lastBlock = document_->findBlock(range.end).blockNumber();
    QTextCursor edit(document_);
    edit.beginEditBlock();
    for (QTextBlock block = document_->findBlock(range.start);
         block.isValid() && block.blockNumber() <= lastBlock; block = block.next()) {
        ParagraphFormat paragraph = FromQt(block.blockFormat());
        ApplyParagraphFormat(paragraph, format, mask);
        QTextBlockFormat blockFormat = block.blockFormat();
        SetParagraphFormat(blockFormat, paragraph);
        if (blockFormat != block.blockFormat()) {
            edit.setPosition(block.position());
            edit.setBlockFormat(blockFormat);
        }
    }
    edit.endEditBlock();
}

ParagraphFormat RichTextBuffer::paragraphFormat() const {
    return FromQt(document_->findBlock(selection().start).blockFormat());
}

TextRange RichTextBuffer::selection() const {
    return TextRange{cursor_.selectionStart(), cursor_.selectionEnd()};
}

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

bool RichTextBuffer::replaceSelection(std::u16string_view text, bool canUndo) {
    const TextRange range = selection();
    if (length() - (range.end - range.start) + DocumentLength(text) > kTextLimit) {
        return false;
    }
    CharFormat format = range.start == range.end && insertionFormat_
                            ? *insertionFormat_
                            : formatAtInsertionPoint(range.start);
    // A character style stays with the text it was given to: new text takes none of it.
    format.characterStyle.clear();
    if (!canUndo) {
        document_->setUndoRedoEnabled(false);
    }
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

CharFormat RichTextBuffer::insertionFormatAt(int position) const {
    CharFormat format = formatAtInsertionPoint(std::clamp(position, 0, length()));
    format.characterStyle.clear();
    return format;
}

const QTextCharFormat& RichTextBuffer::preparedFormat(const CharFormat& format) {
    // An annotation run inserts a handful of formats thousands of times.
    return Converted(preparedFormats_, format, ToQt);
}

const CharFormat& RichTextBuffer::convertedFormat(const QTextCharFormat& format) const {
    // A document holds a handful of formats, read again for every fragment.
    return Converted(convertedFormats_, format, FromQt);
}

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
        if (runFormat && *runFormat != text.format) {
            insertion_.insertText(run, preparedFormat(*runFormat));
            run.clear();
        }
        run += DocumentText(text.text);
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

const std::u16string& RichTextBuffer::positionText() const {
    return *positionText(nullptr);
}

const std::u16string* RichTextBuffer::positionText(ReplaceMonitor* monitor) const {
    if (!textCache_) {
        textCache_ = std::make_unique<TextCache>();
    }
    if (!textCache_->positionText) {
        textCache_->positionText = readCharacters(0, -1, monitor);
    }
    return textCache_->positionText ? &*textCache_->positionText : nullptr;
}

TextRange RichTextBuffer::find(std::u16string_view text, bool matchCase, bool wholeWord, int from,
                               int to) const {
    const std::u16string pattern = SearchText(text);
    const std::u16string& haystack = positionText();
    const int end = static_cast<int>(haystack.size());
    const auto clamped = [end](int value) { return value < 0 || value > end ? end : value; };
    const bool forward = clamped(from) <= clamped(to);
    const int low = std::min(clamped(from), clamped(to));
    const int high = std::max(clamped(from), clamped(to));
    const int size = static_cast<int>(pattern.size());
    if (size == 0 || high - low < size) {
        return {};
    }
    if (forward) {
        for (int at = low; at <= high - size; ++at) {
            if (MatchesAt(haystack, pattern, at, matchCase, wholeWord)) {
                return {at, at + size};
            }
        }
    } else {
        for (int at = high - size; at >= low; --at) {
            if (MatchesAt(haystack, pattern, at, matchCase, wholeWord)) {
                return {at, at + size};
            }
        }
    }
    return {};
}

TextRange RichTextBuffer::find(const CString& text, bool matchCase, bool wholeWord, int from,
                               int to) const {
    return find(DecodeText(text.view(), TextEncoding::Cp936), matchCase, wholeWord, from, to);
}

bool RichTextBuffer::FindNext(std::u16string_view text, const SearchOptions& options) {
    const TextRange current = selection();
    TextRange found;
    if (options.forward) {
        found = find(text, options.matchCase, options.wholeWord, current.end, -1);
        if (found.start < 0) {
            found = find(text, options.matchCase, options.wholeWord, 0, -1);
        }
    } else {
        found = find(text, options.matchCase, options.wholeWord, current.start, 0);
        if (found.start < 0) {
            found = find(text, options.matchCase, options.wholeWord, length(), 0);
        }
    }
    if (found.start < 0) {
        return false;
    }
    setSelection(found.start, found.end);
    return true;
}

bool RichTextBuffer::ReplaceSelection(std::u16string_view text, std::u16string_view replacement,
                                      const SearchOptions& options) {
    const TextRange current = selection();
    if (current.start == current.end ||
        find(text, options.matchCase, options.wholeWord, current.start, current.end) != current) {
        return false;
    }
    return replaceSelection(replacement, true);
}

int RichTextBuffer::ReplaceAll(std::u16string_view text, std::u16string_view replacement,
                               const SearchOptions& options, ReplaceMonitor* monitor) {
    const std::u16string pattern = SearchText(text);
    const int size = static_cast<int>(pattern.size());
    std::vector<int> starts;
    {
        // Reading and searching a text of megabytes take a time that shows: the monitor hears of
        // them too (no replacement done yet), and a stop there replaces nothing.
        const std::u16string* read = positionText(monitor);
        if (read == nullptr) {
            return 0;
        }
        const std::u16string& haystack = *read;
        const int end = static_cast<int>(haystack.size());
        int nextQuestion = kSearchStretch;
        for (int at = 0; size > 0 && at <= end - size;) {
            if (MatchesAt(haystack, pattern, at, options.matchCase, options.wholeWord)) {
                starts.push_back(at);
                at += size;
            } else {
                ++at;
            }
            if (monitor != nullptr && at >= nextQuestion) {
                nextQuestion = at + kSearchStretch;
                if (monitor->IsDue() && !monitor->Report(0)) {
                    return 0;
                }
            }
        }
    }
    // Each replacement moves the text behind it by shift; those that would take the text beyond
    // the limit are left out.
    const int shift = PositionsOf(replacement) - size;
    if (shift > 0) {
        const size_t fit = static_cast<size_t>((kTextLimit - length()) / shift);
        starts.resize(std::min(starts.size(), fit));
    }
    if (starts.empty()) {
        return 0;
    }
    const QString inserted = DocumentText(replacement);
    const int count = static_cast<int>(starts.size());
    QTextCursor edit(document_);
    int replaced = 0;
    bool deferred = false;
    beginUndoGroup();
    for (const int start : starts) {
        const int at = start + replaced * shift;
        CharFormat format = formatAtInsertionPoint(at);
        format.characterStyle.clear();
        edit.setPosition(at);
        edit.setPosition(at + size, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
        if (!inserted.isEmpty()) {
            edit.insertText(inserted, preparedFormat(format));
        }
        ++replaced;
        if (monitor == nullptr || replaced == count) {
            continue;
        }
        const bool due = monitor->IsDue();
        if (due && !monitor->Report(static_cast<double>(replaced) / count)) {
            break;
        }
        // A run that reports, or whose changes span a stretch that takes long to lay out, lays
        // nothing out from then on to its end: laid out at its end, the stretch would hold the
        // window; laid out at each pause, each part of it would also move every paragraph
        // behind it, over and over to the text's end. The changes between two reports are a
        // part of their own, which an undo takes back in about the time the run spent on it.
        if (!deferred && (due || edit.position() - starts.front() >= kLargeStepSpan)) {
            beginDeferredLayout();
            deferred = true;
        }
        if (due) {
            pauseUndoGroup([] {});
        }
    }
    endUndoGroup();
    setSelection(edit.position(), edit.position());
    if (deferred) {
        endDeferredLayout();
    }
    return replaced;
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

void RichTextBuffer::resumeWaitingLayout() {
    if (openUndoGroups_ == 0 && layoutWaitsForGroup_) {
        layoutWaitsForGroup_ = false;
        layoutPacer_.start(0, this);
    }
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
    if (openUndoGroups_ > 0) {
        return true;
    }
    const QTextBlock target =
        position < 0 ? document_->lastBlock() : document_->findBlock(std::min(position, length()));
    // The slices from the event loop would only lengthen the monitor's passes: they go on
    // afterwards from where this layout stopped.
    const bool paced = layoutPacer_.isActive();
    layoutPacer_.stop();
    QAbstractTextDocumentLayout* layout = document_->documentLayout();
    bool stopped = false;
    while (!IsLaidOut(target) && layOutStep()) {
        // The step set Qt's steps back to their smallest: Qt's own layout goes on from there up
        // to a stretch further at a time, which lays a text out faster than steps each marked.
        for (QTextBlock front = FirstBlockNotLaidOut(*document_);
             !IsLaidOut(front) && !monitor.IsDue();) {
            layout->blockBoundingRect(document_->findBlock(
                std::min(front.position() + kLayoutStretch, target.position())));
            const QTextBlock next = FirstBlockNotLaidOut(*document_);
            if (next == front) {
                break;
            }
            front = next;
        }
        if (monitor.IsDue()) {
            const int front = FirstBlockNotLaidOut(*document_).position();
            if (!monitor.Report(
                    std::min(1.0, static_cast<double>(front) / std::max(target.position(), 1)))) {
                stopped = true;
                break;
            }
        }
    }
    if (paced) {
        layoutPacer_.start(0, this);
    }
    return !stopped;
}

} // namespace platform
