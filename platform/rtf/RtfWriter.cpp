#include "platform/rtf/RtfWriter.h"

#include "platform/rtf/CodePageConverter.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The code page the writer declares (\ansicpg) and uses for fonts whose character set names none.
constexpr int kDocumentCodePage = 936;
constexpr int kTwipsPerHalfPoint = 10;

// One pass over a document: collects the font, colour and character-style tables, then writes
// the RTF text.
class Writer {
public:
    explicit Writer(const RtfDocument& document) : document_(document) {}

    std::string write();

private:
    int fontIndex(const CharFormat& format) const;
    int colorIndex(const CharFormat& format) const;
    int styleNumber(const std::u16string& style) const;
    void collectTables();
    void writeParagraphFormat(const ParagraphFormat& format);
    void writeCharFormat(const CharFormat& format);
    void writeText(std::u16string_view text, int charSet, bool fontName);

    // Appends a control word with an optional number; text that follows gets a delimiter.
    void word(std::string_view name);
    void word(std::string_view name, int value);
    void raw(char c);
    void hexByte(unsigned char byte);

    const RtfDocument& document_;
    std::vector<std::pair<std::u16string, int>> fonts_; // face and character set, in order of use
    std::vector<std::uint32_t> colors_;                 // colour table entries 1..n
    std::vector<std::u16string> styles_;                // character styles \cs1..n
    CodePageConverter converter_;
    std::string out_;
    bool needDelimiter_ = false;
};

void Writer::word(std::string_view name) {
    out_ += '\\';
    out_ += name;
    needDelimiter_ = true;
}

void Writer::word(std::string_view name, int value) {
    word(name);
    out_ += std::to_string(value);
}

void Writer::raw(char c) {
    if (needDelimiter_) {
        out_ += ' ';
        needDelimiter_ = false;
    }
    out_ += c;
}

void Writer::hexByte(unsigned char byte) {
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\'%02x", byte);
    out_ += escape;
    needDelimiter_ = false;
}

int Writer::fontIndex(const CharFormat& format) const {
    const auto it = std::find(fonts_.begin(), fonts_.end(), std::pair(format.face, format.charSet));
    return static_cast<int>(it - fonts_.begin());
}

int Writer::colorIndex(const CharFormat& format) const {
    if (format.autoColor) {
        return 0;
    }
    const auto it = std::find(colors_.begin(), colors_.end(), format.color);
    return static_cast<int>(it - colors_.begin()) + 1;
}

int Writer::styleNumber(const std::u16string& style) const {
    return static_cast<int>(std::find(styles_.begin(), styles_.end(), style) - styles_.begin()) + 1;
}

void Writer::collectTables() {
    for (const RtfParagraph& paragraph : document_.paragraphs) {
        for (const RtfRun& run : paragraph.runs) {
            const std::pair font(run.format.face, run.format.charSet);
            if (std::find(fonts_.begin(), fonts_.end(), font) == fonts_.end()) {
                fonts_.push_back(font);
            }
            if (!run.format.characterStyle.empty() &&
                std::find(styles_.begin(), styles_.end(), run.format.characterStyle) ==
                    styles_.end()) {
                styles_.push_back(run.format.characterStyle);
            }
            if (!run.format.autoColor &&
                std::find(colors_.begin(), colors_.end(), run.format.color) == colors_.end()) {
                colors_.push_back(run.format.color);
            }
        }
    }
}

void Writer::writeParagraphFormat(const ParagraphFormat& format) {
    word("pard");
    const std::pair<const char*, int> lengths[] = {
        {"li", format.leftIndent},  {"ri", format.rightIndent}, {"fi", format.firstLineIndent},
        {"sb", format.spaceBefore}, {"sa", format.spaceAfter},
    };
    for (const auto& [name, value] : lengths) {
        if (value != 0) {
            word(name, value);
        }
    }
    switch (format.alignment) {
    case Alignment::Left:
        break;
    case Alignment::Center:
        word("qc");
        break;
    case Alignment::Right:
        word("qr");
        break;
    case Alignment::Justify:
        word("qj");
        break;
    }
}

void Writer::writeCharFormat(const CharFormat& format) {
    word("plain");
    if (!format.characterStyle.empty()) {
        word("cs", styleNumber(format.characterStyle));
    }
    word("f", fontIndex(format));
    word("fs", std::max(1, (format.height + kTwipsPerHalfPoint / 2) / kTwipsPerHalfPoint));
    if (const int color = colorIndex(format); color != 0) {
        word("cf", color);
    }
    if (format.bold) {
        word("b");
    }
    if (format.italic) {
        word("i");
    }
    if (format.underline) {
        word("ul");
    }
    if (format.strikeOut) {
        word("strike");
    }
}

// The format that stays in force between runs: sub- and superscript are written inside a group of
// their own around the run's text, as word processors write them, since some of them drop the
// rest of a paragraph after an inline \super.
CharFormat OutsideFormat(CharFormat format) {
    format.verticalPosition = VerticalPosition::Normal;
    return format;
}

void Writer::writeText(std::u16string_view text, int charSet, bool fontName) {
    // Names of symbol fonts are plain text; a symbol font's characters are glyph indexes, for which
    // even ASCII bytes stand for U+F0xx.
    int codePage = CodePageOfCharacterSet(charSet);
    // Text under a font that names no code page of its own is written as \uN beyond ASCII: other
    // readers decode such a font's bytes by their own guess, not by \ansicpg. Names stay bytes.
    const bool unicodeOnly = codePage == 0 && !fontName;
    if (codePage == 0 || (fontName && codePage == kSymbolCodePage)) {
        codePage = kDocumentCodePage;
    }
    const bool asciiAsIs = codePage != kSymbolCodePage;
    // The reader decodes the bytes of a run together, and some code pages (Vietnamese, Hebrew)
    // combine a letter with a mark that follows it; a character whose bytes would combine with
    // those of the one before is written as \uN instead. Code page 936 and symbol fonts decode
    // each character on its own.
    const bool mayCombine = codePage != kDocumentCodePage && codePage != kSymbolCodePage;
    std::string previousBytes; // the bytes of the character before, when it was written as bytes
    std::u16string_view previousText;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        char32_t codePoint = unit;
        size_t units = 1;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            codePoint = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            units = 2;
        }
        const std::u16string_view character = text.substr(i, units);
        std::string bytes;
        if (asciiAsIs && (codePoint == u'\\' || codePoint == u'{' || codePoint == u'}')) {
            raw('\\');
            out_ += static_cast<char>(codePoint);
            bytes = static_cast<char>(codePoint);
        } else if (fontName && codePoint == u';') {
            hexByte(';'); // a raw ';' would end the name
            bytes = ";";
        } else if (codePoint == u'\t' && !fontName) {
            word("tab");
        } else if (codePoint == 0x2028 && !fontName) {
            word("line");
        } else if (asciiAsIs && codePoint >= 0x20 && codePoint < 0x7F) {
            raw(static_cast<char>(codePoint));
            bytes = static_cast<char>(codePoint);
        } else if (!unicodeOnly && converter_.encode(codePage, codePoint, bytes) &&
                   (!mayCombine || previousBytes.empty() ||
                    converter_.decode(codePage, previousBytes + bytes) ==
                        std::u16string(previousText) + std::u16string(character))) {
            for (const char byte : bytes) {
                hexByte(static_cast<unsigned char>(byte));
            }
        } else {
            bytes.clear();
            for (size_t k = 0; k < units; ++k) {
                // \u takes a signed 16-bit number; the '?' is the fallback that \uc1 skips.
                word("u", static_cast<int>(static_cast<std::int16_t>(text[i + k])));
                out_ += '?';
                needDelimiter_ = false;
            }
        }
        previousBytes = std::move(bytes);
        previousText = character;
        i += units - 1;
    }
}

std::string Writer::write() {
    collectTables();
    out_ = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1{\\fonttbl";
    for (size_t i = 0; i < fonts_.size(); ++i) {
        out_ += "{";
        word("f", static_cast<int>(i));
        word("fnil");
        word("fcharset", fonts_[i].second);
        writeText(fonts_[i].first, fonts_[i].second, true);
        out_ += ";}";
        needDelimiter_ = false;
    }
    out_ += "}\r\n{\\colortbl ;";
    for (const std::uint32_t color : colors_) {
        word("red", static_cast<int>(color & 0xFF));
        word("green", static_cast<int>((color >> 8) & 0xFF));
        word("blue", static_cast<int>((color >> 16) & 0xFF));
        out_ += ';';
        needDelimiter_ = false;
    }
    out_ += "}\r\n";
    needDelimiter_ = false;
    if (!styles_.empty()) {
        out_ += "{\\stylesheet";
        for (const std::u16string& style : styles_) {
            out_ += "{\\*";
            word("cs", styleNumber(style));
            word("additive");
            writeText(style, kDefaultCharSet, true);
            out_ += ";}";
            needDelimiter_ = false;
        }
        out_ += "}\r\n";
    }

    std::optional<CharFormat> current;
    for (size_t p = 0; p < document_.paragraphs.size(); ++p) {
        const RtfParagraph& paragraph = document_.paragraphs[p];
        writeParagraphFormat(paragraph.format);
        for (const RtfRun& run : paragraph.runs) {
            if (run.text.empty() && !run.isObject()) {
                continue;
            }
            const CharFormat outside = OutsideFormat(run.format);
            if (current != outside) {
                writeCharFormat(outside);
                current = outside;
            }
            const bool raised = run.format.verticalPosition != VerticalPosition::Normal;
            if (raised) {
                out_ += '{';
                word(run.format.verticalPosition == VerticalPosition::Subscript ? "sub" : "super");
            }
            if (run.isObject()) {
                out_ += run.object;
                needDelimiter_ = false;
            } else {
                writeText(run.text, run.format.charSet, false);
            }
            if (raised) {
                out_ += '}';
                needDelimiter_ = false;
            }
        }
        if (p + 1 < document_.paragraphs.size()) {
            word("par");
            out_ += "\r\n";
            needDelimiter_ = false;
        }
    }
    out_ += "}";
    return std::move(out_);
}

} // namespace

std::string WriteRtf(const RtfDocument& document) {
    return Writer(document).write();
}

} // namespace platform
