#include "platform/base/text/CodePage.h"

#include "platform/base/text/String.h"
#include "platform/base/text/Utf8Decoder.h"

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

// EncodeCp936 for code points without tag characters.
bool EncodeUntagged(std::u32string_view codePoints, Unmappable unmappable, std::string& out) {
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

// iconv drops the tag characters U+E0000..U+E007F without a word; here they are unmappable.
bool IsTagCharacter(char32_t codePoint) {
    return codePoint >= 0xE0000 && codePoint <= 0xE007F;
}

// Code points to code page 936 bytes; returns false when some code point did not map (those are
// written as unmappable says).
bool EncodeCp936(std::u32string_view codePoints, Unmappable unmappable, std::string& out) {
    bool allMapped = true;
    for (;;) {
        const auto tag =
            static_cast<size_t>(std::find_if(codePoints.begin(), codePoints.end(), IsTagCharacter) -
                                codePoints.begin());
        allMapped = EncodeUntagged(codePoints.substr(0, tag), unmappable, out) && allMapped;
        if (tag == codePoints.size()) {
            return allMapped;
        }
        AppendUnmappable(codePoints[tag], unmappable, out);
        allMapped = false;
        codePoints.remove_prefix(tag + 1);
    }
}

// UTF-8 to code points; each maximal ill-formed subsequence becomes one U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string codePoints;
    for (size_t index = 0; index < utf8.size();) {
        const Utf8Step step = ReadUtf8(utf8, index);
        codePoints += step.codePoint;
        index += step.length;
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

// Names on disk in code page 936. The codes of the user-defined area F8A1..FEFE (lead bytes
// F8..FE, trail bytes A1..FE: 7 rows of 94) are numbered row by row from 0 and carry what the code
// page cannot hold. A character of plane 0 is a high code and a low code (bits 15..8 and 7..0 of
// its value); a character of planes 1..16 is a plane code followed by those two; a byte outside
// well-formed UTF-8 (always 0x80..0xFF) is one byte code. A backslash, which paths in memory read
// as a separator but which is a plain character of a name on disk, is a code of its own. Trail
// bytes A1..FE are never ASCII, so a carrying code is never taken for a separator.
constexpr unsigned kCarrierFirstLead = 0xF8;
constexpr unsigned kCarrierLastLead = 0xFE;
constexpr unsigned kCarrierFirstTrail = 0xA1;
constexpr unsigned kCarrierLastTrail = 0xFE;
constexpr unsigned kCarriersPerRow = kCarrierLastTrail - kCarrierFirstTrail + 1; // 94
// Numbers of the carrying codes: 256 high codes, 256 low codes, 16 plane codes (planes 1..16),
// 128 byte codes (0x80..0xFF), the backslash; the area's last code is unused.
constexpr unsigned kFirstHighCode = 0;
constexpr unsigned kFirstLowCode = 256;
constexpr unsigned kFirstPlaneCode = 512;
constexpr unsigned kFirstByteCode = 528;
constexpr unsigned kBackslashCode = 656;
constexpr unsigned kCarrierCodes = 657;
constexpr unsigned kNoCarrier = UINT32_MAX;

void AppendCarrier(unsigned number, std::string& out) {
    out += static_cast<char>(kCarrierFirstLead + number / kCarriersPerRow);
    out += static_cast<char>(kCarrierFirstTrail + number % kCarriersPerRow);
}

// The number of the carrying code at cp936[index], or kNoCarrier.
unsigned CarrierAt(std::string_view cp936, size_t index) {
    if (index + 1 >= cp936.size()) {
        return kNoCarrier;
    }
    const unsigned lead = static_cast<unsigned char>(cp936[index]);
    const unsigned trail = static_cast<unsigned char>(cp936[index + 1]);
    if (lead < kCarrierFirstLead || lead > kCarrierLastLead || trail < kCarrierFirstTrail ||
        trail > kCarrierLastTrail) {
        return kNoCarrier;
    }
    const unsigned number =
        (lead - kCarrierFirstLead) * kCarriersPerRow + trail - kCarrierFirstTrail;
    return number < kCarrierCodes ? number : kNoCarrier;
}

bool InRange(unsigned number, unsigned first, unsigned count) {
    return number != kNoCarrier && number >= first && number < first + count;
}

// What the carrying codes at cp936[index] stand for: a character or a byte, and how many bytes of
// cp936 they take; length 0 when no well-formed carrying sequence starts there.
struct Carried {
    size_t length = 0;
    char32_t codePoint = 0;
    bool isByte = false;
};

Carried ReadCarried(std::string_view cp936, size_t index) {
    const unsigned first = CarrierAt(cp936, index);
    if (InRange(first, kFirstByteCode, 128)) {
        return {2, static_cast<char32_t>(0x80 + first - kFirstByteCode), true};
    }
    if (first == kBackslashCode) {
        return {2, U'\\', true};
    }
    char32_t plane = 0;
    size_t at = index;
    if (InRange(first, kFirstPlaneCode, 16)) {
        plane = first - kFirstPlaneCode + 1;
        at += 2;
    }
    const unsigned high = CarrierAt(cp936, at);
    const unsigned low = CarrierAt(cp936, at + 2);
    if (!InRange(high, kFirstHighCode, 256) || !InRange(low, kFirstLowCode, 256)) {
        return {};
    }
    const char32_t codePoint = plane << 16 | (high - kFirstHighCode) << 8 | (low - kFirstLowCode);
    if (IsSurrogate(codePoint)) {
        return {};
    }
    return {at + 4 - index, codePoint, false};
}

// Splits a name in code page 936 into runs of plain code page text, passed to run(bytes), and
// carried characters and bytes, passed to carried(Carried). The walk keeps to character
// boundaries: a lead byte takes the byte after it.
template <typename Run, typename OnCarried>
void SplitCarried(std::string_view cp936, Run&& run, OnCarried&& carried) {
    size_t runStart = 0;
    size_t index = 0;
    while (index < cp936.size()) {
        if (const Carried item = ReadCarried(cp936, index); item.length > 0) {
            run(cp936.substr(runStart, index - runStart));
            carried(item);
            index += item.length;
            runStart = index;
        } else {
            const bool pair =
                IsLeadByte(static_cast<unsigned char>(cp936[index])) && index + 1 < cp936.size();
            index += pair ? 2 : 1;
        }
    }
    run(cp936.substr(runStart));
}

// Appends the code page bytes of a character that the code page holds as itself and returns true;
// false for anything else. A character never maps onto a carrying code (iconv maps nothing into
// the user-defined area), which keeps the carrying codes unambiguous.
bool AppendHeld(char32_t codePoint, std::string& out) {
    std::string bytes;
    if (!EncodeCp936(std::u32string_view(&codePoint, 1), Unmappable::QuestionMark, bytes) ||
        CarrierAt(bytes, 0) != kNoCarrier) {
        return false;
    }
    out += bytes;
    return true;
}

} // namespace

std::string DiskNameToCp936(std::string_view diskName) {
    std::string cp936;
    for (size_t index = 0; index < diskName.size();) {
        const Utf8Step step = ReadUtf8(diskName, index);
        if (!step.wellFormed) {
            for (size_t k = 0; k < step.length; ++k) {
                const auto byte = static_cast<unsigned char>(diskName[index + k]);
                AppendCarrier(kFirstByteCode + byte - 0x80, cp936);
            }
        } else if (step.codePoint == U'\\') {
            AppendCarrier(kBackslashCode, cp936);
        } else if (step.codePoint < 0x80) {
            cp936 += static_cast<char>(step.codePoint);
        } else if (!AppendHeld(step.codePoint, cp936)) {
            if (step.codePoint > 0xFFFF) {
                AppendCarrier(kFirstPlaneCode + (step.codePoint >> 16) - 1, cp936);
            }
            AppendCarrier(kFirstHighCode + (step.codePoint >> 8 & 0xFF), cp936);
            AppendCarrier(kFirstLowCode + (step.codePoint & 0xFF), cp936);
        }
        index += step.length;
    }
    return cp936;
}

std::string Cp936ToDiskName(std::string_view cp936) {
    std::string diskName;
    SplitCarried(
        cp936, [&](std::string_view run) { diskName += EncodeUtf8(DecodeCp936(run)); },
        [&](const Carried& item) {
            if (item.isByte) {
                diskName += static_cast<char>(item.codePoint);
            } else {
                AppendUtf8(item.codePoint, diskName);
            }
        });
    return diskName;
}

std::u16string Cp936DiskNameToUtf16(std::string_view cp936) {
    std::u16string text;
    SplitCarried(
        cp936, [&](std::string_view run) { text += EncodeUtf16(DecodeCp936(run)); },
        [&](const Carried& item) {
            // A carried backslash is the character itself.
            const bool character = !item.isByte || item.codePoint == U'\\';
            text += EncodeUtf16(std::u32string(1, character ? item.codePoint : kReplacement));
        });
    return text;
}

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
