/*
 * Converts between bytes in one of three encodings and UTF-16 so that the round trip loses
 * nothing. DecodeText sends bytes to a decoder per encoding. Each decoder turns whatever it cannot
 * or must not decode into raw-byte characters, U+F700 + byte. EncodeText and EncodeCp936Checked
 * split the text at those characters, encode the pieces between them, and write each raw-byte
 * character back as its byte. The code page 936 paths try a whole line or segment first and fall
 * back to character-by-character work only when the fast result does not round-trip.
 */
#include "platform/base/text/PlainTextCodec.h"

#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Decoder.h"

#include <cstdint>
#include <type_traits>

namespace platform {

namespace {

bool IsRawByte(char16_t unit) {
    return unit >= kRawByteBase && unit <= kRawByteBase + 0xFF;
}

// ASCII text is the same in code page 936 and needs no conversion.
template <typename Text>
bool IsAscii(Text text) {
    // The cast through the unsigned type keeps bytes of 0x80 and above from going negative in a
    // char view. The same test then serves for both char and char16_t text.
    for (const auto unit : text) {
        if (static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<decltype(unit)>>(unit)) >=
            0x80) {
            return false;
        }
    }
    return true;
}

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Decoded characters that are kept as their raw bytes: the buffer would turn the separators and
// frame marks into structure, and the private-use range is taken by raw bytes.
bool MustStayRaw(char32_t c) {
    // The raw-byte range itself is included. Otherwise a decoded U+F7xx would be taken for a raw
    // byte when encoding and turned into a single byte.
    return c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || IsSurrogate(c) ||
           (c >= kRawByteBase && c <= kRawByteBase + 0xFF);
}

void AppendRaw(std::u16string& out, std::string_view bytes) {
    for (const unsigned char byte : bytes) {
        out += static_cast<char16_t>(kRawByteBase + byte);
    }
}

bool IsGbkTrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// Decodes one code page 936 character; returns false when it does not decode to one character
// that encodes back to the same bytes.
bool DecodeGbkCharacter(std::string_view bytes, std::u16string& out) {
    const std::u16string decoded = Cp936ToUtf16(bytes);
    // The round-trip test rejects bytes that decode only by replacement or that encode back
    // differently. The caller then keeps such bytes raw.
    if (decoded.size() != 1 || decoded[0] == 0xFFFD || MustStayRaw(decoded[0]) ||
        Utf16ToCp936(decoded) != bytes) {
        return false;
    }
    out += decoded;
    return true;
}

// For example, with bytes 81 30 the second byte is not a trail byte. So 81 is tried alone, becomes
// U+F781 if it does not decode by itself, and 30 then gives '0'.
void DecodeGbkSlowly(std::string_view bytes, std::u16string& out) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            out += static_cast<char16_t>(byte);
            ++i;
        } else if (byte >= 0x81 && byte <= 0xFE && i + 1 < bytes.size() &&
                   IsGbkTrailByte(static_cast<unsigned char>(bytes[i + 1])) &&
                   DecodeGbkCharacter(bytes.substr(i, 2), out)) {
            i += 2;
        } else {
            // A byte of 0x80 or above that cannot start a pair is still tried as a single code
            // page character before it goes raw.
            if (!DecodeGbkCharacter(bytes.substr(i, 1), out)) {
                AppendRaw(out, bytes.substr(i, 1));
            }
            ++i;
        }
    }
}

std::u16string DecodeGbk(std::string_view bytes) {
    std::u16string out;
    // Line by line: a line that decodes and encodes back unchanged is taken whole; any other is
    // decoded character by character.
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t newline = bytes.find('\n', start);
        // Each line keeps its '\n', so one bad byte only sends its own line down the slow path.
        const size_t end = newline == std::string_view::npos ? bytes.size() : newline + 1;
        const std::string_view line = bytes.substr(start, end - start);
        if (IsAscii(line)) {
            out.append(line.begin(), line.end());
            start = end;
            continue;
        }
        const std::u16string decoded = Cp936ToUtf16(line);
        bool clean = true;
        for (const char16_t unit : decoded) {
            if (unit == 0xFFFD || MustStayRaw(unit)) {
                clean = false;
                break;
            }
        }
        // A line with no replacement or raw-range characters is taken whole only if encoding it
        // gives exactly the same bytes.
        if (clean && Utf16ToCp936(decoded) == line) {
            out += decoded;
        } else {
            DecodeGbkSlowly(line, out);
        }
        start = end;
    }
    return out;
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        // For example, U+1F600 becomes 0xF600 after the subtraction. That gives D83D (0xD800 +
        // 0x3D) and DE00 (0xDC00 + 0x200).
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<char16_t>(c);
    }
}

std::u16string DecodeUtf8(std::string_view bytes) {
    std::u16string out;
    size_t i = 0;
    while (i < bytes.size()) {
        const Utf8Step step = ReadUtf8(bytes, i);
        if (!step.wellFormed) {
            // Byte by byte: each byte of an ill-formed sequence comes back as itself.
            AppendRaw(out, bytes.substr(i, 1));
            ++i;
            continue;
        }
        if (MustStayRaw(step.codePoint)) {
            // A well-formed character that must stay raw keeps every one of its bytes, and
            // encoding writes them back as they were.
            AppendRaw(out, bytes.substr(i, step.length));
        } else {
            AppendUtf16(out, step.codePoint);
        }
        i += step.length;
    }
    return out;
}

std::u16string DecodeUtf16(std::string_view bytes) {
    std::u16string out;
    const auto unitAt = [&](size_t i) {
        // A little-endian unit. The loop condition i + 1 < size keeps bytes[i + 1] in range.
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     static_cast<unsigned char>(bytes[i + 1]) << 8);
    };
    size_t i = 0;
    while (i + 1 < bytes.size()) {
        const char16_t unit = unitAt(i);
        // A high surrogate is kept only when a low one follows it. A lone surrogate fails this
        // test and goes raw through MustStayRaw as its two bytes.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size() && unitAt(i + 2) >= 0xDC00 &&
            unitAt(i + 2) <= 0xDFFF) {
            out += unit;
            out += unitAt(i + 2);
            i += 4;
        } else if (MustStayRaw(unit)) {
            AppendRaw(out, bytes.substr(i, 2));
            i += 2;
        } else {
            out += unit;
            i += 2;
        }
    }
    // The substring is empty for an even length, so nothing is added then.
    AppendRaw(out, bytes.substr(i)); // an odd last byte
    return out;
}

// Segments never hold raw-byte characters, since the callers cut them out and write those bytes
// themselves.
void EncodeSegment(std::u16string_view text, TextEncoding encoding, std::string& out) {
    switch (encoding) {
    case TextEncoding::Cp936:
        if (IsAscii(text)) {
            out.append(text.begin(), text.end());
        } else {
            out += Utf16ToCp936(text);
        }
        break;
    case TextEncoding::Utf8:
        out += Utf16ToUtf8(text); // a lone surrogate as U+FFFD
        break;
    case TextEncoding::Utf16:
        for (const char16_t unit : text) {
            // Low byte first, the order that DecodeUtf16 reads.
            out += static_cast<char>(unit & 0xFF);
            out += static_cast<char>(unit >> 8);
        }
        break;
    }
}

// Encodes a text without raw bytes character by character, noting what does not map.
void EncodeCp936Slowly(std::u16string_view text, std::string& out, std::u32string& unmappable) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // A pair is combined into one code point. A lone surrogate becomes U+FFFD and is
            // reported as that.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (IsSurrogate(c)) {
            c = 0xFFFD;
        }
        if (!CodePointToCp936(c, out)) {
            out += '?';
            unmappable += c;
        }
    }
}

} // namespace

std::u16string DecodeText(std::string_view bytes, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Cp936:
        return DecodeGbk(bytes);
    case TextEncoding::Utf8:
        return DecodeUtf8(bytes);
    case TextEncoding::Utf16:
        return DecodeUtf16(bytes);
    }
    return {};
}

std::string EncodeText(std::u16string_view text, TextEncoding encoding) {
    std::string out;
    size_t segmentStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsRawByte(text[i])) {
            EncodeSegment(text.substr(segmentStart, i - segmentStart), encoding, out);
            out += static_cast<char>(text[i] - kRawByteBase);
            segmentStart = i + 1;
        }
    }
    EncodeSegment(text.substr(segmentStart), encoding, out);
    return out;
}

std::string EncodeCp936Checked(std::u16string_view text, std::u32string& unmappable) {
    std::string out;
    // A segment whose fast encoding holds no more '?' than the text has is clean; any other is
    // encoded again character by character.
    const auto encodeSegment = [&](std::u16string_view segment) {
        if (IsAscii(segment)) {
            out.append(segment.begin(), segment.end());
            return;
        }
        const std::string bytes = Utf16ToCp936(segment);
        // Counts how often mark occurs in a byte string or a UTF-16 string.
        const auto marks = [](auto range, auto mark) {
            size_t count = 0;
            for (const auto unit : range) {
                count += unit == mark ? 1 : 0;
            }
            return count;
        };
        // When the text already holds '?', a matching count shows that no new '?' was added. For
        // example, one '?' in the segment but two in the bytes means a character failed, so the
        // whole segment is encoded again on the slow path, which also reports it.
        if (marks(bytes, '?') == marks(segment, u'?')) {
            out += bytes;
        } else {
            EncodeCp936Slowly(segment, out, unmappable);
        }
    };
    size_t segmentStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsRawByte(text[i])) {
            encodeSegment(text.substr(segmentStart, i - segmentStart));
            // A raw-byte character is written back as its byte and is never reported as
            // unmappable.
            out += static_cast<char>(text[i] - kRawByteBase);
            segmentStart = i + 1;
        }
    }
    encodeSegment(text.substr(segmentStart));
    return out;
}

} // namespace platform
