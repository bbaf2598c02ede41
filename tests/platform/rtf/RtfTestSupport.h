/*
 * Builders for character formats and runs, a plain-text view of a document, and PrintTo overloads.
 * GoogleTest finds these overloads in namespace platform when it prints a failing comparison of
 * formats, runs or documents.
 */
#pragma once

#include "platform/rtf/RtfDocument.h"

#include <ostream>
#include <string>

// Builders and printers that keep the RTF tests short and their failures readable.
namespace platform {

// Defaults to GB2312, the character set most test runs use.
inline CharFormat Format(std::u16string face, int charSet = kGb2312CharSet) {
    CharFormat format;
    format.face = std::move(face);
    format.charSet = charSet;
    return format;
}

// A text run carries an empty object string, while an object run below carries empty text.
inline RtfRun TextRun(CharFormat format, std::u16string text) {
    return RtfRun{std::move(format), std::move(text), {}};
}

inline RtfRun ObjectRun(CharFormat format, std::string object) {
    return RtfRun{std::move(format), {}, std::move(object)};
}

// The document's text with "\n" between paragraphs and "<object>" for each object.
inline std::u16string PlainText(const RtfDocument& document) {
    // Example: paragraphs "a" and "" plus an object-only paragraph give "a\n\n<object>".
    std::u16string text;
    for (size_t p = 0; p < document.paragraphs.size(); ++p) {
        if (p > 0) {
            text += u'\n';
        }
        for (const RtfRun& run : document.paragraphs[p].runs) {
            text += run.isObject() ? u"<object>" : run.text;
        }
    }
    return text;
}

// Printable ASCII passes through unchanged. Every other unit prints as its decimal value between
// "\x" and ";", so é (0xE9) prints as "\x233;" and a surrogate pair prints as two such entries.
inline std::string Escaped(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else {
            out += "\\x" + std::to_string(static_cast<unsigned>(unit)) + ";";
        }
    }
    return out;
}

// Colour is printed in decimal, and "auto" replaces it when autoColor is set, so a diff shows at
// once whether the colour or the flag differs.
inline void PrintTo(const CharFormat& f, std::ostream* os) {
    *os << "{face=" << Escaped(f.face) << " charSet=" << f.charSet << " height=" << f.height
        << (f.autoColor ? " auto" : " color=" + std::to_string(f.color)) << (f.bold ? " b" : "")
        << (f.italic ? " i" : "") << (f.underline ? " ul" : "") << (f.strikeOut ? " strike" : "")
        << " vpos=" << static_cast<int>(f.verticalPosition) << "}";
}

inline void PrintTo(const RtfRun& run, std::ostream* os) {
    PrintTo(run.format, os);
    if (run.isObject()) {
        *os << " object(" << run.object << ")";
    } else {
        *os << " \"" << Escaped(run.text) << "\"";
    }
}

// Each paragraph's indents, spacing and alignment go on one line, with its runs indented under it.
inline void PrintTo(const RtfDocument& document, std::ostream* os) {
    for (const RtfParagraph& paragraph : document.paragraphs) {
        const ParagraphFormat& f = paragraph.format;
        *os << "\n[li=" << f.leftIndent << " ri=" << f.rightIndent << " fi=" << f.firstLineIndent
            << " sb=" << f.spaceBefore << " sa=" << f.spaceAfter
            << " align=" << static_cast<int>(f.alignment) << "]";
        for (const RtfRun& run : paragraph.runs) {
            *os << "\n    ";
            PrintTo(run, os);
        }
    }
}

} // namespace platform
