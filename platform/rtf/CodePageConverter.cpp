/*
 * Converts between Windows code pages and UTF-16 for RTF text: decode turns a run of bytes into
 * UTF-16, and encode turns one code point into the bytes of a code page. The symbol code page is
 * handled by arithmetic, code page 936 by the Cp936 functions, and every other code page by iconv
 * descriptors that are opened on first use for each code page and direction and kept in
 * descriptors_ until the destructor closes them. encode caches each result, failures included, and
 * keeps only mappings that decode back to the same text. CodePageOfCharacterSet maps RTF character
 * set numbers to code pages.
 */
#include "platform/rtf/CodePageConverter.h"

#include "platform/base/text/CodePage.h"

#include <cerrno>
#include <iconv.h>
#include <string>

namespace platform {

namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;
constexpr int kGbkCodePage = 936;
// Symbol fonts map byte b to U+F000 + b.
constexpr char32_t kSymbolBase = 0xF000;

// iconv_open reports failure as (iconv_t)-1, and this gives that value for comparisons.
iconv_t InvalidDescriptor() {
    return reinterpret_cast<iconv_t>(-1);
}

// iconv's name of a Windows code page.
std::string IconvName(int codePage) {
    // Code pages whose iconv names do not follow the CP pattern are named here. Every other code
    // page becomes "CP" plus its number: 1252 gives "CP1252".
    switch (codePage) {
    case 1361:
        return "JOHAB";
    case 10000:
        return "MACINTOSH";
    default:
        return "CP" + std::to_string(codePage);
    }
}

void AppendUtf16(std::u16string& out, char32_t codePoint) {
    // A code point past the basic plane becomes a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
    // which gives 0xD83D and then 0xDE00.
    if (codePoint >= 0x10000) {
        codePoint -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
        out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    } else {
        out += static_cast<char16_t>(codePoint);
    }
}

} // namespace

int CodePageOfCharacterSet(int charSet) {
    // Character set numbers and the code pages they stand for, as the original platform defines
    // them.
    switch (charSet) {
    case 0: // ANSI
        return 1252;
    case 2: // symbol
        return kSymbolCodePage;
    case 77: // Macintosh
        return 10000;
    case 128: // Shift-JIS
        return 932;
    case 129: // Hangul
        return 949;
    case 130: // Johab
        return 1361;
    case 134: // GB 2312
        return 936;
    case 136: // Big5
        return 950;
    case 161: // Greek
        return 1253;
    case 162: // Turkish
        return 1254;
    case 163: // Vietnamese
        return 1258;
    case 177: // Hebrew
        return 1255;
    case 178: // Arabic
        return 1256;
    case 186: // Baltic
        return 1257;
    case 204: // Russian
        return 1251;
    case 222: // Thai
        return 874;
    case 238: // Eastern Europe
        return 1250;
    case 255: // OEM
        return 437;
    default: // 1 (default) and anything unknown
        // Callers get 0 both for character set 1 and for any number not listed.
        return 0;
    }
}

CodePageConverter::~CodePageConverter() {
    for (auto& [key, cd] : descriptors_) {
        // Failed opens are cached as well, so only real descriptors are closed.
        if (cd != InvalidDescriptor()) {
            iconv_close(static_cast<iconv_t>(cd));
        }
    }
}

void* CodePageConverter::descriptor(int codePage, bool toUnicode) {
    // The first request for a code page and direction opens the descriptor. A failed open stays
    // cached, so iconv_open is not tried again.
    auto [it, inserted] = descriptors_.try_emplace({codePage, toUnicode}, nullptr);
    if (inserted) {
        const std::string name = IconvName(codePage);
        it->second =
            toUnicode ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
    }
    return it->second;
}

std::u16string CodePageConverter::decode(int codePage, std::string_view bytes) {
    if (bytes.empty()) {
        return {};
    }
    // Each byte maps into the symbol range: byte 0x41 becomes U+F041.
    if (codePage == kSymbolCodePage) {
        std::u16string out;
        for (unsigned char byte : bytes) {
            out += static_cast<char16_t>(kSymbolBase + byte);
        }
        return out;
    }
    if (codePage == kGbkCodePage) {
        return Cp936ToUtf16(bytes);
    }
    return decodeWithIconv(codePage, bytes);
}

std::u16string CodePageConverter::decodeWithIconv(int codePage, std::string_view bytes) {
    // Without a descriptor, ASCII bytes pass through and every other byte becomes U+FFFD.
    auto cd = static_cast<iconv_t>(descriptor(codePage, true));
    std::u16string out;
    if (cd == InvalidDescriptor()) {
        for (unsigned char byte : bytes) {
            out += byte < 0x80 ? static_cast<char16_t>(byte) : kReplacementCharacter;
        }
        return out;
    }
    // Descriptors are shared between calls, so shift state left over from an earlier conversion is
    // reset first.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Code pages with combining marks hold the last character back until told that the input
    // ended or broke off; this writes it out.
    const auto flush = [&]() {
        char16_t held[8];
        auto* heldPtr = reinterpret_cast<char*>(held);
        size_t heldLeft = sizeof held;
        iconv(cd, nullptr, nullptr, &heldPtr, &heldLeft);
        out.append(held, (sizeof held - heldLeft) / sizeof(char16_t));
    };
    auto* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    // The buffer holds two units per byte plus 16. If that is still too small, E2BIG only ends the
    // pass: what was written is appended, and the next pass resumes at in.
    std::u16string chunk(bytes.size() * 2 + 16, u'\0');
    while (inLeft > 0) {
        auto* outStart = reinterpret_cast<char*>(chunk.data());
        char* outPtr = outStart;
        size_t outLeft = chunk.size() * sizeof(char16_t);
        const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(chunk.data(), static_cast<size_t>(outPtr - outStart) / sizeof(char16_t));
        if (result != static_cast<size_t>(-1) || errno == E2BIG) {
            continue;
        }
        const int error = errno;
        // Flushing before the replacement character keeps a held-back character ahead of it in the
        // output.
        flush();
        if (error == EINVAL) { // incomplete character at the end
            out.append(inLeft, kReplacementCharacter);
            return out;
        }
        out += kReplacementCharacter; // EILSEQ: one undecodable byte
        // Skipping the bad byte lets the conversion go on with the next one.
        ++in;
        --inLeft;
    }
    flush();
    return out;
}

// Appends to out without clearing it. Symbol fonts accept only U+F000 to U+F0FF: U+F041 gives byte
// 0x41.
bool CodePageConverter::encode(int codePage, char32_t codePoint, std::string& out) {
    if (codePage == kSymbolCodePage) {
        if (codePoint < kSymbolBase || codePoint > kSymbolBase + 0xFF) {
            return false;
        }
        out += static_cast<char>(codePoint - kSymbolBase);
        return true;
    }
    // Each code page and code point is converted once. A later call reuses the cached bytes or the
    // cached failure.
    auto [it, inserted] = encoded_.try_emplace({codePage, codePoint});
    if (inserted) {
        std::u16string utf16;
        AppendUtf16(utf16, codePoint);
        std::string bytes;
        if (codePage == kGbkCodePage) {
            if (!CodePointToCp936(codePoint, bytes)) {
                bytes.clear();
            }
        } else if (auto cd = static_cast<iconv_t>(descriptor(codePage, false));
                   cd != InvalidDescriptor()) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            auto* in = reinterpret_cast<char*>(utf16.data());
            size_t inLeft = utf16.size() * sizeof(char16_t);
            char buffer[16];
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            // The second call, with no input, writes out any closing bytes that a stateful
            // encoding needs.
            if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) &&
                iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<size_t>(-1)) {
                bytes.assign(buffer, outPtr);
            }
        }
        // Keep only mappings that read back as the same character.
        if (!bytes.empty() && decode(codePage, bytes) != utf16) {
            bytes.clear();
        }
        // A failure is stored as an empty string, so the check below rejects it.
        it->second = std::move(bytes);
    }
    if (it->second.empty()) {
        return false;
    }
    out += it->second;
    return true;
}

} // namespace platform
