// RichTextBuffer's formats: the conversions to and from Qt's, the character and paragraph
// formats of the selection or of a range, and the insertion format.

#include "platform/richedit/RichTextBuffer.h"
#include "platform/richedit/RichTextBufferInternal.h"

#include <algorithm>

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace platform {

namespace {

// CharFormat heights are in twips: a height of 240 becomes a 12-point Qt size, and FromQt turns
// 12.5 points back into 250.
constexpr double kTwipsPerPoint = 20.0;
// Display lengths of paragraph formats: 1440 twips per inch at 96 pixels per inch.
constexpr double kTwipsPerPixel = 15.0;

} // namespace

// Face and character style are set only when they are not empty. The foreground is set only when
// autoColor is off, so a missing brush stands for the automatic color, and FromQt reads it back
// that way.
QTextCharFormat ToQt(const CharFormat& format) {
    QTextCharFormat q;
    if (!format.face.empty()) {
        q.setFontFamilies(QStringList{QString::fromStdU16String(format.face)});
    }
    q.setProperty(kCharSetProperty, format.charSet);
    q.setFontPointSize(format.height / kTwipsPerPoint);
    if (!format.autoColor) {
        // color holds red in its low byte, green in the next byte and blue in the third:
        // 0x00FF8000 gives red 0, green 0x80 and blue 0xFF.
        q.setForeground(QColor(static_cast<int>(format.color & 0xFF),
                               static_cast<int>((format.color >> 8) & 0xFF),
                               static_cast<int>((format.color >> 16) & 0xFF)));
    }
    // Only Bold or Normal is written. FromQt counts any weight at or above Bold as bold, so other
    // weights collapse to these two on a round trip.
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

// Starts from a default CharFormat and overwrites only what Qt's format holds: face, character
// set, size, color and style stay at their defaults when the property is absent. Only the first
// font family is kept.
CharFormat FromQt(const QTextCharFormat& q) {
    CharFormat format;
    if (const QStringList families = q.fontFamilies().toStringList(); !families.isEmpty()) {
        format.face = families.first().toStdU16String();
    }
    if (q.hasProperty(kCharSetProperty)) {
        format.charSet = q.intProperty(kCharSetProperty);
    }
    if (q.hasProperty(QTextFormat::FontPointSize)) {
        // qRound picks the nearest twip: 10.5 points gives 210, and 10.51 points gives 210 too
        // (210.2 rounded).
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
    // Any alignment other than sub- or superscript keeps the default vertical position.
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

namespace {

// A new format for the characters that now have old: an object stays that object.
QTextCharFormat Reformatted(const QTextCharFormat& old, const CharFormat& format) {
    // ToQt alone carries neither the object type nor its RTF group. Copying both back keeps an
    // embedded object an object after its characters are reformatted.
    QTextCharFormat q = ToQt(format);
    if (IsRtfObject(old)) {
        q.setObjectType(kRtfObjectType);
        q.setProperty(kObjectDataProperty, old.property(kObjectDataProperty));
    }
    return q;
}

} // namespace

// Qt's margins are pixels, and each one is multiplied by 15 and rounded: a 48-pixel left margin
// gives 720 twips. Alignment is tested in the order center, right, justify, and any other value
// keeps ParagraphFormat's default.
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

// Writes into an existing Qt block format, so q's other properties stay as they were. Lengths are
// divided by 15: 720 twips give 48 pixels, and 725 twips give 48.33, which FromQt rounds back to
// 725.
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

namespace {

// The conversion of from, looked up among the last ones kept (at most 16), or made and kept.
template <typename From, typename To>
const To& Converted(std::vector<std::pair<From, To>>& kept, const From& from,
                    To (*convert)(const From&)) {
    // A linear search over at most 16 entries. When the cache is full it is emptied and refilled
    // rather than having one entry evicted. The returned reference points into kept and lasts only
    // until the next call that adds an entry, because emplace_back may reallocate and clear
    // empties the vector.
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

} // namespace

void RichTextBuffer::setDefaultFormat(const CharFormat& format, std::uint32_t mask) {
    // Only the fields selected by mask change. formatAtInsertionPoint returns this format while
    // the document is empty.
    ApplyCharFormat(defaultFormat_, format, mask);
}

// True inside an open undo group (edit block) or once layout has reached position. Callers use a
// QTextCursor only then, and otherwise read fragments directly.
bool RichTextBuffer::cursorLaysNothingOut(int position) const {
    // Qt places a cursor in the document's fragments at once, but outside an edit block it then
    // lays the text out up to the cursor's paragraph (seconds in a text of megabytes).
    return openUndoGroups_ > 0 || isLaidOutTo(position);
}

// Returns the first fragment of the block that ends after position. A position past every fragment
// is the block's separator.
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

// Reads the unit before position, or the unit at position when position starts a paragraph that
// holds text (a block's length counts its separator). Example: for a block at 10 with length 5,
// position 10 reads 10 and position 12 reads 11. Position 0 in an empty first block gives read -1,
// which falls back to the block's own character format.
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
        // With a collapsed selection only the pending insertion format changes. It is seeded from
        // the caret's format the first time, so later calls add their fields on top of earlier
        // ones.
        CharFormat insertion = insertionFormat_.value_or(formatAtInsertionPoint(range.start));
        ApplyCharFormat(insertion, format, mask);
        insertionFormat_ = insertion;
        return;
    }
    setFormatOf(range.start, range.end, format, mask);
}

// True for a range of exactly one position that lies inside the text and is not a paragraph
// separator: (5, 6) qualifies when character 5 is ordinary.
bool RichTextBuffer::isOneCharacter(int from, int to) const {
    return to == from + 1 && from >= 0 && from < length() &&
           document_->characterAt(from) != QChar::ParagraphSeparator;
}

// Moves the caller's cursor to position + 1 when it uses it. When layout has not reached the
// position, it reads the fragments instead, so that moving the cursor does not start a layout.
QTextCharFormat RichTextBuffer::formatOfCharacter(QTextCursor& at, int position) const {
    if (!cursorLaysNothingOut(position)) {
        return formatOfUnit(position);
    }
    // The cursor behind a character that ends no paragraph reads that character's format.
    at.setPosition(position + 1);
    return at.charFormat();
}

// Changes only the fields selected by mask. Each fragment keeps its other fields, and fragments
// that end up unchanged are left untouched.
void RichTextBuffer::setFormatOf(int from, int to, const CharFormat& format, std::uint32_t mask) {
    if (isOneCharacter(from, to)) {
        // One character (an annotation's underline of a first letter) is found in the document's
        // fragments directly, not by walking its paragraph's.
        QTextCursor edit(document_);
        const QTextCharFormat q = formatOfCharacter(edit, from);
        const CharFormat& old = convertedFormat(q);
        CharFormat changed = old;
        ApplyCharFormat(changed, format, mask);
        // Writing only on a real change means an unchanged character records no undo step.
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
    // Changes are collected first and applied afterwards, because each setCharFormat can split or
    // merge the very fragments being walked.
    std::vector<Change> changes;
    for (QTextBlock block = document_->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int position = fragment.position();
            if (position >= to) {
                break;
            }
            // Each fragment is clipped to [from, to): a fragment spanning 0 to 10, with from 4 and
            // to 20, gives start 4 and end 10.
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
    // One edit block turns all the collected changes into a single undo step.
    edit.beginEditBlock();
    for (const Change& change : changes) {
        edit.setPosition(change.start);
        edit.setPosition(change.end, QTextCursor::KeepAnchor);
        edit.setCharFormat(change.format);
    }
    edit.endEditBlock();
}

// Leaves the character alone when the fields in keptMask already equal format's. Otherwise it
// applies the fields in mask.
void RichTextBuffer::setCharacterFormatUnless(int position, const CharFormat& format,
                                              std::uint32_t mask, std::uint32_t keptMask) {
    // True when applying format's keptMask fields would change nothing in old.
    const auto kept = [&](const CharFormat& old) {
        CharFormat given = old;
        ApplyCharFormat(given, format, keptMask);
        return given == old;
    };
    if (!isOneCharacter(position, position + 1)) {
        std::uint32_t same = 0;
        // For a position that is not one ordinary character, the fields in keptMask must also be
        // the same over every fragment there. If they are not, the format is applied.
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
    // A pending insertion format wins at a collapsed selection, and it is reported with every
    // field the same.
    if (range.start == range.end && insertionFormat_) {
        if (mask) {
            *mask = kCharFormatMaskAll;
        }
        return *insertionFormat_;
    }
    return formatOf(range.start, range.end, mask);
}

// Returns the first overlapping fragment's format. The mask keeps only the bits of fields that are
// equal in every fragment overlapping [from, to): a bold fragment followed by a plain one clears
// the bold bit.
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
                // A copy is needed because later convertedFormat calls may clear or reallocate the
                // cache the reference points into.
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
    // With no overlapping fragment, the mask stays all set and the format at the insertion point
    // is returned.
    return first ? *first : formatAtInsertionPoint(from);
}

void RichTextBuffer::setParagraphFormat(const ParagraphFormat& format, std::uint32_t mask) {
    const TextRange range = selection();
    // Every block from the one at the selection's start through the one at its end is changed,
    // both included.
    const int lastBlock = document_->findBlock(range.end).blockNumber();
    QTextCursor edit(document_);
    edit.beginEditBlock();
    for (QTextBlock block = document_->findBlock(range.start);
         block.isValid() && block.blockNumber() <= lastBlock; block = block.next()) {
        // Each block keeps its own values for the fields outside mask. The result is written into
        // a copy of the block's Qt format so that its other properties stay.
        ParagraphFormat paragraph = FromQt(block.blockFormat());
        ApplyParagraphFormat(paragraph, format, mask);
        QTextBlockFormat blockFormat = block.blockFormat();
        SetParagraphFormat(blockFormat, paragraph);
        // Only blocks whose format actually changed are written.
        if (blockFormat != block.blockFormat()) {
            edit.setPosition(block.position());
            edit.setBlockFormat(blockFormat);
        }
    }
    edit.endEditBlock();
}

ParagraphFormat RichTextBuffer::paragraphFormat() const {
    // Only the block at the selection's start is read.
    return FromQt(document_->findBlock(selection().start).blockFormat());
}

const QTextCharFormat& RichTextBuffer::preparedFormat(const CharFormat& format) {
    // An annotation run inserts a handful of formats thousands of times.
    return Converted(preparedFormats_, format, ToQt);
}

const CharFormat& RichTextBuffer::convertedFormat(const QTextCharFormat& format) const {
    // A document holds a handful of formats, read again for every fragment.
    return Converted(convertedFormats_, format, FromQt);
}

} // namespace platform
