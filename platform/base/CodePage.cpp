#include "platform/base/CodePage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>

namespace platform {
namespace {

// iconv's name for the code page of every stored text.
constexpr char kCodePage[] = "CP936";
// Code points travel between iconv and this module as UTF-32 in the machine's byte order.
constexpr const char* kUtf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kLastSurrogate = 0xDFFF;
// Bytes converted per iconv call; the output grows in steps of this size.
constexpr size_t kChunk = 4096;

bool IsSurrogate(char32_t codePoint) {
    return codePoint >= kFirstSurrogate && codePoint <= kLastSurrogate;
}

// One iconv conversion descriptor. A descriptor keeps conversion state, so each thread opens its
// own (see Decoder and Encoder below) instead of sharing one.
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~IconvHandle() {
        if (IsOpen()) {
            iconv_close(handle_);
        }
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool IsOpen() const { return handle_ != kFailed; }

    // One iconv step over in (advanced past what was read) into out (advanced past what was
    // written). Returns 0 on success, else errno (EILSEQ, EINVAL or E2BIG).
    int Convert(std::string_view& in, char*& out, size_t& outLeft) {
        char* inPointer = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        size_t result = iconv(handle_, &inPointer, &inLeft, &out, &outLeft);
        in.remove_prefix(in.size() - inLeft);
        return result == static_cast<size_t>(-1) ? errno : 0;
    }

    void Reset() { iconv(handle_, nullptr, nullptr, nullptr, nullptr); }

private:
    static inline const iconv_t kFailed = reinterpret_cast<iconv_t>(static_cast<intptr_t>(-1));
    iconv_t handle_;
};

IconvHandle& Decoder() {
    thread_local IconvHandle handle(kUtf32, kCodePage);
    return handle;
}

IconvHandle& Encoder() {
    thread_local IconvHandle handle(kCodePage, kUtf32);
    return handle;
}

// Code page 936 bytes to code points; an undecodable byte becomes one U+FFFD. Without an iconv
// that knows the code page, only ASCII decodes.
std::u32string DecodeCp936(std::string_view cp936) {
    std::u32string codePoints;
    IconvHandle& decoder = Decoder();
    if (!decoder.IsOpen()) {
        for (char byte : cp936) {
            codePoints += static_cast<unsigned char>(byte) < 0x80 ? static_cast<char32_t>(byte)
                                                                  : kReplacement;
        }
        return codePoints;
    }
    decoder.Reset();
    std::array<char32_t, kChunk> buffer;
    while (!cp936.empty()) {
        char* out = reinterpret_cast<char*>(buffer.data());
        size_t outLeft = sizeof(buffer);
        int error = decoder.Convert(cp936, out, outLeft);
        codePoints.append(buffer.data(), (sizeof(buffer) - outLeft) / sizeof(char32_t));
        if (error == EILSEQ || error == EINVAL) {
            codePoints += kReplacement;
            cp936.remove_prefix(1);
            decoder.Reset();
        } else if (error != 0 && error != E2BIG) {
            break;
        }
    }
    return codePoints;
}

void AppendUnmappable(char32_t codePoint, Unmappable unmappable, std::string& out) {
    if (unmappable == Unmappable::CharRef) {
        out += "&#" + std::to_string(static_cast<std::uint32_t>(codePoint)) + ";";
    } else {
        out += '?';
    }
}

// Code points to code page 936 bytes; returns false when some code point did not map (those are
// written as unmappable says).
bool EncodeCp936(std::u32string_view codePoints, Unmappable unmappable, std::string& out) {
    bool allMapped = true;
    IconvHandle& encoder = Encoder();
    if (!encoder.IsOpen()) {
        for (char32_t codePoint : codePoints) {
            if (codePoint < 0x80) {
                out += static_cast<char>(codePoint);
            } else {
                AppendUnmappable(codePoint, unmappable, out);
                allMapped = false;
            }
        }
        return allMapped;
    }
    encoder.Reset();
    std::string_view in(reinterpret_cast<const char*>(codePoints.data()),
                        codePoints.size() * sizeof(char32_t));
    std::array<char, kChunk> buffer;
    while (!in.empty()) {
        char* outPointer = buffer.data();
        size_t outLeft = buffer.size();
        int error = encoder.Convert(in, outPointer, outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        if (error == EILSEQ || error == EINVAL) {
            char32_t codePoint = kReplacement;
            std::memcpy(&codePoint, in.data(), std::min(in.size(), sizeof(codePoint)));
            AppendUnmappable(codePoint, unmappable, out);
            allMapped = false;
            in.remove_prefix(std::min(in.size(), sizeof(char32_t)));
            encoder.Reset();
        } else if (error != 0 && error != E2BIG) {
            break;
        }
    }
    return allMapped;
}

// UTF-8 to code points. Each maximal ill-formed subsequence (an unexpected byte, a truncated
// sequence, an overlong form, a surrogate or a value past U+10FFFF) becomes one U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string codePoints;
    size_t index = 0;
    while (index < utf8.size()) {
        unsigned lead = static_cast<unsigned char>(utf8[index]);
        if (lead < 0x80) {
            codePoints += static_cast<char32_t>(lead);
            ++index;
            continue;
        }
        size_t length = 0;
        char32_t codePoint = 0;
        // The allowed range of the second byte narrows for E0, ED, F0 and F4 so that overlong
        // forms, surrogates and values past U+10FFFF are rejected at the first byte they show.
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
        size_t consumed = 1;
        bool valid = length != 0;
        while (valid && consumed < length) {
            if (index + consumed >= utf8.size()) {
                valid = false;
                break;
            }
            unsigned byte = static_cast<unsigned char>(utf8[index + consumed]);
            unsigned low = consumed == 1 ? secondLow : 0x80;
            unsigned high = consumed == 1 ? secondHigh : 0xBF;
            if (byte < low || byte > high) {
                valid = false;
                break;
            }
            codePoint = codePoint << 6 | (byte & 0x3F);
            ++consumed;
        }
        codePoints += valid ? codePoint : kReplacement;
        index += consumed;
    }
    return codePoints;
}

// UTF-16 to code points; an unpaired surrogate becomes U+FFFD.
std::u32string DecodeUtf16(std::u16string_view utf16) {
    std::u32string codePoints;
    for (size_t index = 0; index < utf16.size(); ++index) {
        char32_t unit = utf16[index];
        if (!IsSurrogate(unit)) {
            codePoints += unit;
        } else if (unit < kFirstLowSurrogate && index + 1 < utf16.size() &&
                   utf16[index + 1] >= kFirstLowSurrogate && utf16[index + 1] <= kLastSurrogate) {
            char32_t low = utf16[++index];
            codePoints += 0x10000 + ((unit - kFirstSurrogate) << 10) + (low - kFirstLowSurrogate);
        } else {
            codePoints += kReplacement;
        }
    }
    return codePoints;
}

void AppendUtf8(char32_t codePoint, std::string& out) {
    if (IsSurrogate(codePoint) || codePoint > kLastCodePoint) {
        codePoint = kReplacement;
    }
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | codePoint >> 6);
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | codePoint >> 12);
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | codePoint >> 18);
        out += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

void AppendUtf16(char32_t codePoint, std::u16string& out) {
    if (IsSurrogate(codePoint) || codePoint > kLastCodePoint) {
        codePoint = kReplacement;
    }
    if (codePoint < 0x10000) {
        out += static_cast<char16_t>(codePoint);
    } else {
        codePoint -= 0x10000;
        out += static_cast<char16_t>(kFirstSurrogate + (codePoint >> 10));
        out += static_cast<char16_t>(kFirstLowSurrogate + (codePoint & 0x3FF));
    }
}

std::string EncodeUtf8(std::u32string_view codePoints) {
    std::string utf8;
    for (char32_t codePoint : codePoints) {
        AppendUtf8(codePoint, utf8);
    }
    return utf8;
}

std::u16string EncodeUtf16(std::u32string_view codePoints) {
    std::u16string utf16;
    for (char32_t codePoint : codePoints) {
        AppendUtf16(codePoint, utf16);
    }
    return utf16;
}

} // namespace

std::string Cp936ToUtf8(std::string_view cp936) {
    return EncodeUtf8(DecodeCp936(cp936));
}

std::u16string Cp936ToUtf16(std::string_view cp936) {
    return EncodeUtf16(DecodeCp936(cp936));
}

std::string Utf8ToCp936(std::string_view utf8, Unmappable unmappable) {
    std::string cp936;
    EncodeCp936(DecodeUtf8(utf8), unmappable, cp936);
    return cp936;
}

std::string Utf16ToCp936(std::u16string_view utf16, Unmappable unmappable) {
    std::string cp936;
    EncodeCp936(DecodeUtf16(utf16), unmappable, cp936);
    return cp936;
}

bool CodePointToCp936(char32_t codePoint, std::string& out) {
    if (IsSurrogate(codePoint) || codePoint > kLastCodePoint) {
        return false;
    }
    std::string bytes;
    if (!EncodeCp936(std::u32string_view(&codePoint, 1), Unmappable::QuestionMark, bytes)) {
        return false;
    }
    out += bytes;
    return true;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    return EncodeUtf16(DecodeUtf8(utf8));
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    return EncodeUtf8(DecodeUtf16(utf16));
}

} // namespace platform
