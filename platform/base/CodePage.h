#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Conversion between code page 936 (the text of every file format and of CString) and the
// Unicode forms used at the edges: UTF-8 (file names, URLs, speech) and UTF-16 (Qt, add-on
// exports). One module converts; it uses iconv's "CP936".
namespace platform {

// How a character that the target cannot hold is written.
enum class Unmappable {
    QuestionMark, // '?', as the original platform's default conversion does
    CharRef,      // "&#N;" with the character's code point, for HTML
};

// Code page 936 to Unicode. Bytes that do not decode become U+FFFD (one per undecodable byte).
std::string Cp936ToUtf8(std::string_view cp936);
std::u16string Cp936ToUtf16(std::string_view cp936);

// Unicode to code page 936; characters outside the code page are written as `unmappable` says.
// Invalid UTF-8 sequences count as unmappable characters (code point U+FFFD).
std::string Utf8ToCp936(std::string_view utf8, Unmappable unmappable = Unmappable::QuestionMark);
std::string Utf16ToCp936(std::u16string_view utf16,
                         Unmappable unmappable = Unmappable::QuestionMark);

// Appends the code page 936 bytes of one Unicode code point to out; returns false (and leaves out
// untouched) when code page 936 cannot hold it. For formats that must know which characters do
// not map.
bool CodePointToCp936(char32_t codePoint, std::string& out);

// UTF-8 <-> UTF-16 without the code page in between.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

} // namespace platform
