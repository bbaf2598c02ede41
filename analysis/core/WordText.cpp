/*
 * Keeps the byte-level word rules. A word byte is an ASCII letter, or '-' or '\'' when allowed, so
 * any byte of 0x80 or above fails. StripRemarks counts bracket depth to drop remarks and non-ASCII
 * bytes. FoldCaseKey lowercases single-byte letters and steps over each two-byte character whole.
 */
#include "analysis/core/WordText.h"

namespace {

bool IsAsciiLetter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsLeadRangeByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

} // namespace

bool IsWordCharacter(char32_t character, bool hyphen, bool apostrophe) {
    return IsAsciiLetter(character) || (hyphen && character == '-') ||
           (apostrophe && character == '\'');
}

bool IsWordText(const CString& text, bool hyphen, bool apostrophe) {
    if (text.IsEmpty()) {
        return false;
    }
    // Each byte is widened as unsigned, so a byte of a two-byte character arrives as 0x80 or above
    // and fails the letter test.
    for (const char byte : text.view()) {
        if (!IsWordCharacter(static_cast<unsigned char>(byte), hyphen, apostrophe)) {
            return false;
        }
    }
    return true;
}

void StripRemarks(CString& text) {
    std::string kept;
    kept.reserve(text.view().size());
    // Depth counts the open brackets. For "a[b[c]d]e" it goes 0,1,2,1,0, so only "ae" is kept. A
    // zero byte is dropped as well.
    int depth = 0;
    for (const char byte : text.view()) {
        if (byte == '[') {
            ++depth;
        } else if (byte == ']') {
            if (depth > 0) {
                --depth;
            }
        } else if (const auto value = static_cast<unsigned char>(byte);
                   depth == 0 && value >= 1 && value <= 127) {
            kept += byte;
        }
    }
    text = CString(std::move(kept));
}

std::string FoldCaseKey(const CString& text) {
    std::string key(text.view());
    for (size_t i = 0; i < key.size(); ++i) {
        const auto byte = static_cast<unsigned char>(key[i]);
        // A lead byte followed by a non-zero byte starts a two-byte character. Its trail byte can
        // fall in 'A'..'Z', so skipping it keeps that character from being altered.
        if (IsLeadRangeByte(byte) && i + 1 < key.size() && key[i + 1] != '\0') {
            ++i; // the trail byte stays as it is
        } else if (byte >= 'A' && byte <= 'Z') {
            key[i] = static_cast<char>(byte - 'A' + 'a');
        }
    }
    return key;
}
