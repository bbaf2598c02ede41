/*
 * Word-level text rules for code page 936 strings: testing whether a text is one word, turning
 * typographic apostrophes inside words into '\'', dropping remarks and non-ASCII text, and
 * building case-folded keys. Every byte walk treats a byte in 0x81..0xFE as the lead of a two-byte
 * character and steps over its trail, so a trail byte is never read as an ASCII letter, bracket or
 * apostrophe. StripRemarks first asks WordRemarkMatcher for the remark spans, then copies the
 * bytes, jumping over each span as its opening byte is reached.
 */
#include "engine/words/WordText.h"

#include "engine/words/RemarkBrackets.h"

#include <string_view>
#include <vector>

namespace {

bool IsAsciiLetter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A byte in this range always takes the next byte with it, whatever that byte is.
bool IsLeadRangeByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

bool IsTypographicApostrophe(unsigned char lead, unsigned char trail) {
    return lead == static_cast<unsigned char>(kTypographicApostropheCp936[0]) &&
           trail == static_cast<unsigned char>(kTypographicApostropheCp936[1]);
}

// The bytes of the letter at text[i]: 1 for an ASCII letter, 2 for an accented one, else 0.
int LetterBytesAt(std::string_view text, size_t i) {
    if (i >= text.size()) {
        return 0;
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    if (IsAsciiLetter(byte)) {
        return 1;
    }
    // A lead byte at the very end has no trail, so it is no letter.
    return i + 1 < text.size() && IsAccentedLetter(byte, static_cast<unsigned char>(text[i + 1]))
               ? 2
               : 0;
}

// The remarks of a code page 936 text, by byte index: a trail byte is never a bracket.
std::vector<RemarkPair> RemarksOf(std::string_view text) {
    WordRemarkMatcher matcher;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (IsLeadRangeByte(byte)) {
            const bool letter = i + 1 < text.size() &&
                                IsAccentedLetter(byte, static_cast<unsigned char>(text[i + 1]));
            // A two-byte character reaches the matcher as 0, so its bytes never count as brackets,
            // while the letter flag still says whether a word stands before a following bracket.
            matcher.Read(static_cast<int>(i), 0, letter);
            ++i;
        } else {
            matcher.Read(static_cast<int>(i), byte, IsAsciiLetter(byte));
        }
    }
    return matcher.Remarks();
}

} // namespace

bool IsWordCharacter(char32_t character, bool hyphen, bool apostrophe) {
    return IsAsciiLetter(character) || (hyphen && character == '-') ||
           (apostrophe && character == '\'');
}

bool IsAccentedLetter(char32_t character) {
    return character >= 0xC0 && character <= 0x24F && character != 0xD7 && character != 0xF7;
}

bool IsAccentedLetter(unsigned char lead, unsigned char trail) {
    return lead == 0xA8 && trail >= 0xA1 && trail <= 0xC0;
}

bool JoinsWord(char32_t joiner, char32_t next) {
    if (joiner == '-') {
        return next != '-';
    }
    // Any joiner other than '-' joins only before a letter; next of 0 at the end of the text gives
    // false.
    return IsAsciiLetter(next) || IsAccentedLetter(next);
}

bool IsWordText(const CString& text, bool hyphen, bool apostrophe) {
    const std::string_view bytes = text.view();
    // An empty text is no word.
    if (bytes.empty()) {
        return false;
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Any other two-byte character fails at its lead byte, which is no word character.
        if (IsLeadRangeByte(byte) && i + 1 < bytes.size() &&
            (IsAccentedLetter(byte, static_cast<unsigned char>(bytes[i + 1])) ||
             (apostrophe &&
              IsTypographicApostrophe(byte, static_cast<unsigned char>(bytes[i + 1]))))) {
            ++i;
        } else if (!IsWordCharacter(byte, hyphen, apostrophe)) {
            return false;
        }
    }
    return true;
}

void PlainApostrophesBetweenLetters(CString& text) {
    const std::string_view bytes = text.view();
    // A byte search first: most texts hold no typographic apostrophe.
    if (bytes.find(kTypographicApostropheCp936) == std::string_view::npos) {
        return;
    }
    std::string plain;
    plain.reserve(bytes.size());
    // True only right after a letter: a typographic apostrophe is plain only between letters, so
    // "don" A1 AF "t" gives "don't", while a closing quote after "word" stays two bytes.
    bool afterLetter = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (const int letter = LetterBytesAt(bytes, i); letter > 0) {
            plain.append(bytes.substr(i, static_cast<size_t>(letter)));
            i += static_cast<size_t>(letter) - 1;
            afterLetter = true;
            continue;
        }
        const bool pair = IsLeadRangeByte(byte) && i + 1 < bytes.size();
        if (pair && afterLetter &&
            IsTypographicApostrophe(byte, static_cast<unsigned char>(bytes[i + 1])) &&
            LetterBytesAt(bytes, i + 2) > 0) {
            plain += '\'';
        } else {
            plain.append(bytes.substr(i, pair ? 2 : 1));
        }
        // Every pair moves past its trail, whether it was replaced or copied as it is.
        i += pair ? 1 : 0;
        afterLetter = false;
    }
    text = CString(std::move(plain));
}

void StripRemarks(CString& text) {
    const std::string_view bytes = text.view();
    const std::vector<RemarkPair> remarks = RemarksOf(bytes);
    auto remark = remarks.begin();
    std::string kept;
    kept.reserve(bytes.size());
    bool afterLetter = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        bool letter = false;
        // The remarks are matched in the order returned, one at a time, so they must come in
        // ascending order of their opening byte.
        if (remark != remarks.end() && static_cast<size_t>(remark->open) == i) {
            // The loop's ++i then moves past the closing bracket; afterLetter becomes false, since
            // letter stays false.
            i = static_cast<size_t>(remark->close);
            ++remark;
        } else if (IsLeadRangeByte(byte) && i + 1 < bytes.size()) {
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            letter = IsAccentedLetter(byte, trail);
            if (letter || (afterLetter && IsTypographicApostrophe(byte, trail) &&
                           LetterBytesAt(bytes, i + 2) > 0)) {
                kept.append(bytes.substr(i, 2));
            } else {
                kept += byte == 0xA1 && trail == 0xA1 ? ' ' : '\n';
            }
            ++i;
        } else if (byte == '[' || byte == ']') {
            kept += '\n'; // a bracket of no remark keeps the words around it apart
        } else if (byte >= 1 && byte <= 127) {
            kept += static_cast<char>(byte);
            letter = IsAsciiLetter(byte);
        }
        // Cleared after each non-letter, so an apostrophe pair is kept only when a letter comes
        // right before it.
        afterLetter = letter;
    }
    text = CString(std::move(kept));
}

std::string FoldCaseKey(const CString& text) {
    std::string key(text.view());
    for (size_t i = 0; i < key.size(); ++i) {
        const auto byte = static_cast<unsigned char>(key[i]);
        // Skipping the trail keeps a trail byte that lies in 'A'..'Z' unfolded, as the header
        // says; a lead byte followed by NUL is handled alone, so the NUL is not skipped.
        if (IsLeadRangeByte(byte) && i + 1 < key.size() && key[i + 1] != '\0') {
            ++i; // the trail byte stays as it is
        } else if (byte >= 'A' && byte <= 'Z') {
            key[i] = static_cast<char>(byte - 'A' + 'a');
        }
    }
    return key;
}
