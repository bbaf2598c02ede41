#include "platform/speech/SpokenText.h"

#include "platform/base/text/CodePage.h"
#include "platform/base/text/String.h"

namespace platform {
namespace {

bool IsWhiteSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' ||
           c == U'\u3000';
}

// True when a piece may end after code point `index`: a line break, a full-width sentence mark,
// or an ASCII one followed by white space or the end of the text.
bool EndsSentence(const std::u32string& text, std::size_t index) {
    switch (text[index]) {
    case U'\n':
    case U'\u3002': // ideographic full stop
    case U'\uFF01': // full-width exclamation mark
    case U'\uFF1F': // full-width question mark
    case U'\uFF1B': // full-width semicolon
        return true;
    case U'.':
    case U'!':
    case U'?':
    case U';':
        return index + 1 == text.size() || IsWhiteSpace(text[index + 1]);
    default:
        return false;
    }
}

} // namespace

SpokenText::SpokenText(std::string_view cp936) {
    const std::size_t size = cp936.size();
    std::size_t i = 0;
    while (i < size) {
        const auto byte = static_cast<unsigned char>(cp936[i]);
        if (byte < 0x80) {
            byteOffsets_.push_back(static_cast<int>(i));
            codePoints_.push_back(byte);
            ++i;
            continue;
        }
        const bool pair = IsLeadByte(byte) && i + 1 < size && cp936[i + 1] != '\0';
        const std::size_t length = pair ? 2 : 1;
        // Code page 936 lies in the Basic Multilingual Plane, so each UTF-16 unit is one code
        // point; a character that does not decode gives U+FFFD per byte, all at its position.
        for (char16_t unit : Cp936ToUtf16(cp936.substr(i, length))) {
            byteOffsets_.push_back(static_cast<int>(i));
            codePoints_.push_back(unit);
        }
        i += length;
    }
    byteOffsets_.push_back(static_cast<int>(size));
}

int SpokenText::BytePosition(std::size_t index) const {
    return index < codePoints_.size() ? byteOffsets_[index] : byteOffsets_.back();
}

std::vector<SpokenText::Range> SpokenText::Pieces(std::size_t preferredLength,
                                                  std::size_t maximumLength) const {
    std::vector<Range> pieces;
    const std::size_t size = codePoints_.size();
    std::size_t start = 0;
    while (start < size) {
        const std::size_t limit = std::min(size, start + std::max<std::size_t>(maximumLength, 1));
        std::size_t end = 0;
        for (std::size_t i = start + std::max<std::size_t>(preferredLength, 1) - 1; i < limit;
             ++i) {
            if (EndsSentence(codePoints_, i)) {
                end = i + 1;
                break;
            }
        }
        if (end == 0 && limit == size) {
            end = size;
        }
        for (std::size_t i = limit; end == 0 && i > start + 1; --i) {
            if (IsWhiteSpace(codePoints_[i - 1])) {
                end = i;
            }
        }
        if (end == 0) {
            end = limit;
        }
        pieces.push_back({start, end});
        start = end;
    }
    return pieces;
}

} // namespace platform
