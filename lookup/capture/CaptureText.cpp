/*
 * Implements the cut described for CutCapturedText. It finds where the text starts from the
 * character under the pointer, then walks forward one code point at a time, turning each into code
 * page 936 bytes, until a line end, an unconvertible character or the byte limit stops it.
 */
#include "lookup/capture/CaptureText.h"

#include "platform/base/text/CodePage.h"
#include "platform/base/text/LatinLetters.h"

#include <string>

namespace {

// The character at text[i] is one of a word's: a letter (ASCII or with marks), '-', '\'', or the
// typographic apostrophe between two letters.
bool IsWordCharacterAt(const std::u16string& text, std::size_t i) {
    const char16_t c = text[i];
    return platform::IsWordLetter(c) || c == u'-' || c == u'\'' ||
           platform::IsApostropheOfWord(i > 0 ? text[i - 1] : 0, c,
                                        i + 1 < text.size() ? text[i + 1] : 0);
}

bool EndsLine(char16_t c) {
    return (c < 0x20 && c != u'\t') || c == 0x7F;
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

CString CutCapturedText(const std::u16string& text, std::size_t offset) {
    if (offset >= text.size()) {
        return {};
    }
    std::size_t start = offset;
    if (IsWordCharacterAt(text, offset)) {
        // Backs up over the run of word characters, so a pointer on the 'n' of "don't" starts the
        // text at the 'd'.
        while (start > 0 && IsWordCharacterAt(text, start - 1)) {
            --start;
        }
    } else if (text[offset] < 0x80) {
        return {};
    }
    std::string bytes;
    std::size_t lastBlank = std::string::npos;
    bool goesOn = false;
    for (std::size_t i = start; i < text.size();) {
        char16_t unit = text[i];
        if (EndsLine(unit)) {
            break;
        }
        char32_t codePoint = unit;
        std::size_t units = 1;
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600, and the step then covers two units.
            codePoint = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                        (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            units = 2;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            break;
        }
        std::string character;
        if (platform::IsApostropheOfWord(i > 0 ? text[i - 1] : 0, unit,
                                         i + 1 < text.size() ? text[i + 1] : 0)) {
            character = "'";
        } else if (platform::IsCombiningMark(codePoint)) {
            i += units;
            continue;
        } else if (!platform::CodePointToCp936(codePoint, character)) {
            character = platform::LettersWithoutMarks(codePoint);
            if (character.empty()) {
                break;
            }
        }
        if (bytes.size() + character.size() > static_cast<std::size_t>(kMaxCapturedBytes)) {
            goesOn = true;
            break;
        }
        // The blank's position is taken before the blank is appended, so a cut there also drops
        // the blank: "hello world..." running past the limit, with its only blank at 5, keeps
        // "hello".
        if (unit == u' ' || unit == u'\t') {
            lastBlank = bytes.size();
        }
        bytes += character;
        i += units;
    }
    // The check on lastBlank > 0 keeps a leading blank from cutting everything away; with no
    // blank, the text stays cut after the last whole character that fitted.
    if (goesOn && lastBlank != std::string::npos && lastBlank > 0) {
        bytes.resize(lastBlank);
    }
    return CString(bytes);
}
