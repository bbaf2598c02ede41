#pragma once

// Shared by the files of RichTextBuffer only: the properties it keeps in Qt's formats, the
// conversions between its formats and Qt's, the readings of the document's text and their cache.

#include "platform/richedit/RichTextBuffer.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>
#include <QTextFormat>

class QTextBlock;

namespace platform {

// Properties of our own in Qt's formats.
constexpr int kLineEndProperty = QTextFormat::UserProperty + 1;    // block: LineEnd, when not usual
constexpr int kCharSetProperty = QTextFormat::UserProperty + 2;    // character: \fcharset value
constexpr int kObjectDataProperty = QTextFormat::UserProperty + 3; // object: its RTF group
constexpr int kCharStyleProperty = QTextFormat::UserProperty + 4;  // character: style name
// Object type of an embedded object kept as its RTF group.
constexpr int kRtfObjectType = QTextFormat::UserObject + 1;

// Qt's separators of blocks and of lines inside a block.
constexpr char16_t kQtParagraphSeparator = 0x2029;
constexpr char16_t kQtLineSeparator = 0x2028;

constexpr char16_t kParagraphEndReading = u'\r';
constexpr char16_t kLineBreakReading = u'\v';

QTextCharFormat ToQt(const CharFormat& format);
CharFormat FromQt(const QTextCharFormat& q);
bool IsRtfObject(const QTextCharFormat& q);
ParagraphFormat FromQt(const QTextBlockFormat& q);
void SetParagraphFormat(QTextBlockFormat& q, const ParagraphFormat& format);

std::u16string_view LineEndText(LineEnd lineEnd);
// A block's text as the readings give it: a line break reads as VT.
std::u16string ReadingText(const QString& text);
// A reading in code page 936: the letters with marks that the code page lacks are read without
// their marks, so that the words they are letters of stay whole ("naïve" reads "naive").
std::string ReadingBytes(std::u16string_view reading);
// Text to insert into the document: line ends become paragraph ends, and the frame marks that
// Qt would take as structure become U+FFFD.
QString DocumentText(std::u16string_view text);
// The number of positions that text takes once inserted.
long long DocumentLength(std::u16string_view text);

// The positions Replace All reads or searches between two questions to its monitor.
constexpr int kSearchStretch = 65536;

// The code page 936 whole text and where each block starts in it, and the text with one unit
// per position for find; each part built when first asked for after a change.
struct RichTextBuffer::TextCache {
    std::shared_ptr<const CString> wholeText;
    bool losesMarks = false; // some letter of wholeText lost its marks
    std::vector<int> blockByteStarts;
    std::optional<std::u16string> positionText;
};

// Whether the document's layout has laid the block out.
bool IsLaidOut(const QTextBlock& block);

} // namespace platform
