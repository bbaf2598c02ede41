#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

// Conversion between the code pages that RTF fonts name and UTF-16. Code page 936 goes through
// the platform's own conversion (platform/base/text/CodePage.h); every other code page goes through
// iconv, here and nowhere else in the RTF code.
namespace platform {

// Pseudo code page of symbol fonts: byte b stands for U+F000 + b, as the original platform maps it.
inline constexpr int kSymbolCodePage = 42;

// The code page that text in a font of this character set (\fcharset) is written in, or 0 when
// the character set says nothing about it and the document's code page (\ansicpg) applies.
int CodePageOfCharacterSet(int charSet);

// Converts text of one code page at a time; keeps its iconv descriptors open between calls.
// Not thread-safe: one converter per reader or writer.
class CodePageConverter {
public:
    CodePageConverter() = default;
    CodePageConverter(const CodePageConverter&) = delete;
    CodePageConverter& operator=(const CodePageConverter&) = delete;
    ~CodePageConverter();

    // Decodes bytes of the code page. A byte that does not decode becomes U+FFFD; an unknown code
    // page decodes ASCII only.
    std::u16string decode(int codePage, std::string_view bytes);

    // Appends the bytes of one character (a Unicode code point) in the code page and returns
    // true, or returns false when the code page cannot hold the character or would not give it
    // back unchanged when decoded.
    bool encode(int codePage, char32_t codePoint, std::string& out);

private:
    // iconv descriptor to or from UTF-16LE, opened on first use; (iconv_t)-1 when the code page
    // is unknown to iconv.
    void* descriptor(int codePage, bool toUnicode);
    std::u16string decodeWithIconv(int codePage, std::string_view bytes);

    std::map<std::pair<int, bool>, void*> descriptors_;
    // Characters already encoded: (code page, code point) -> bytes, empty when not encodable.
    std::map<std::pair<int, char32_t>, std::string> encoded_;
};

} // namespace platform
