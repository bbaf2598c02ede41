/*
 * Decodes UTF-8 one step at a time. ReadUtf8 uses the lead byte to pick a sequence length and its
 * payload bits, then checks each following byte against its allowed range and shifts in six bits
 * per byte. An ill-formed sequence stops at the first byte that cannot belong and returns the
 * bytes read so far as one U+FFFD step, so the caller resumes at the offending byte. IsStrictUtf8
 * walks these steps and fails at the first ill-formed one.
 */
#include "platform/base/text/Utf8Decoder.h"

namespace platform {

Utf8Step ReadUtf8(std::string_view utf8, std::size_t index) {
    constexpr char32_t kReplacement = 0xFFFD;
    const unsigned lead = static_cast<unsigned char>(utf8[index]);
    if (lead < 0x80) {
        return {1, lead, true};
    }
    std::size_t length = 0;
    char32_t codePoint = 0;
    // The allowed range of the second byte narrows for E0, ED, F0 and F4 so that overlong forms,
    // surrogates and values past U+10FFFF are rejected at the first byte they show.
    unsigned secondLow = 0x80;
    unsigned secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;
        secondHigh = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    }
    // Bytes 80..C1 and F5..FF cannot start a sequence here, so each is one ill-formed byte.
    if (length == 0) {
        return {1, kReplacement, false};
    }
    for (std::size_t consumed = 1; consumed < length; ++consumed) {
        if (index + consumed >= utf8.size()) {
            return {consumed, kReplacement, false};
        }
        const unsigned byte = static_cast<unsigned char>(utf8[index + consumed]);
        const unsigned low = consumed == 1 ? secondLow : 0x80;
        const unsigned high = consumed == 1 ? secondHigh : 0xBF;
        if (byte < low || byte > high) {
            return {consumed, kReplacement, false};
        }
        codePoint = codePoint << 6 | (byte & 0x3F);
    }
    return {length, codePoint, true};
}

bool IsStrictUtf8(std::string_view bytes) {
    for (std::size_t index = 0; index < bytes.size();) {
        const Utf8Step step = ReadUtf8(bytes, index);
        if (!step.wellFormed) {
            return false;
        }
        index += step.length;
    }
    return true;
}

} // namespace platform
