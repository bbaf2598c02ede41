#pragma once

#include <string>
#include <string_view>

// Lossless conversion between bytes (a plain-text file, or code page 936 text shown in a widget)
// and UTF-16 text. Bytes that do not decode, and decoded characters that a rich-text buffer cannot
// hold as they are (U+2028, U+2029, U+FDD0, U+FDD1, lone surrogates and the private-use characters
// used here), become one private-use character per byte, U+F700 + byte, which encoding turns back
// into that byte. So bytes decoded and encoded again come back unchanged.
namespace platform {

enum class TextEncoding {
    Cp936,
    Utf8,
    Utf16, // little-endian
};

// First of the 256 private-use characters that stand for raw bytes.
inline constexpr char16_t kRawByteBase = 0xF700;

std::u16string DecodeText(std::string_view bytes, TextEncoding encoding);

// Characters that the encoding cannot hold become '?' (code page 936) or U+FFFD (UTF-8 for a lone
// surrogate).
std::string EncodeText(std::u16string_view text, TextEncoding encoding);

// Code page 936 encoding that also reports the characters the code page cannot hold: each is
// written as '?' and appended to unmappable (surrogates unpaired in text count as U+FFFD).
std::string EncodeCp936Checked(std::u16string_view text, std::u32string& unmappable);

} // namespace platform
