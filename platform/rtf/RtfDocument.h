#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The neutral rich-text model that the RTF reader fills and the RTF writer writes: paragraphs with
// their format, each a sequence of runs that share one character format. Lengths are in twips
// (1/1440 inch); colours are 0x00BBGGRR values.
namespace platform {

// Character set numbers of a font (the values RTF writes after \fcharset).
inline constexpr int kAnsiCharSet = 0;
inline constexpr int kDefaultCharSet = 1; // "the document's code page"
inline constexpr int kSymbolCharSet = 2;
inline constexpr int kGb2312CharSet = 134;

// Text height when a document names none: 12 points.
inline constexpr int kDefaultHeightTwips = 240;

enum class VerticalPosition { Normal, Subscript, Superscript };

// The character attributes a run carries.
struct CharFormat {
    std::u16string face; // font face name; empty when the document named none
    int charSet = kDefaultCharSet;
    int height = kDefaultHeightTwips; // twips; RTF keeps half points, so a multiple of 10
    bool autoColor = true;            // the text takes the window's text colour; color is unused
    std::uint32_t color = 0;          // 0x00BBGGRR
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    VerticalPosition verticalPosition = VerticalPosition::Normal;
    // The name of the character style the run carries (RTF "\csN" with its stylesheet entry);
    // empty for none. Word processors keep a character style through their own saves.
    std::u16string characterStyle;

    friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

enum class Alignment { Left, Center, Right, Justify };

// The attributes of a paragraph, in twips.
struct ParagraphFormat {
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0; // relative to the left indent; negative for a hanging indent
    int spaceBefore = 0;
    int spaceAfter = 0;
    Alignment alignment = Alignment::Left;

    friend bool operator==(const ParagraphFormat&, const ParagraphFormat&) = default;
};

// A stretch of a paragraph with one character format: text, or one embedded object. Text holds
// no paragraph ends; a tab is U+0009 and a line break inside the paragraph is U+2028.
struct RtfRun {
    CharFormat format;
    std::u16string text; // empty for an object
    // An embedded object (picture, object, shape) exactly as its group stood in the RTF, braces
    // included; empty for text. It is written back unchanged.
    std::string object;

    bool isObject() const { return !object.empty(); }
    friend bool operator==(const RtfRun&, const RtfRun&) = default;
};

struct RtfParagraph {
    ParagraphFormat format;
    std::vector<RtfRun> runs;

    friend bool operator==(const RtfParagraph&, const RtfParagraph&) = default;
};

// A document is a list of paragraphs; the last one has no paragraph end of its own. A document
// read from RTF always has at least one paragraph.
struct RtfDocument {
    std::vector<RtfParagraph> paragraphs;

    friend bool operator==(const RtfDocument&, const RtfDocument&) = default;
};

} // namespace platform
