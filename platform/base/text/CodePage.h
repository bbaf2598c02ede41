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

// Names on disk (file and folder names, paths, environment values) are bytes: UTF-8 as a rule, but
// any byte other than NUL may stand in them. They map into code page 936 reversibly, so that every
// name read from the disk leads back to the same file: characters the code page holds stand as
// themselves; every other character, every byte that is not part of well-formed UTF-8, and the
// backslash (a separator in memory, a plain character on disk) are carried by codes of the code
// page's user-defined area F8A1..FEFE, which no character uses (docs/platform-base.md, "File names
// outside the code page").
std::string DiskNameToCp936(std::string_view diskName);
// The disk bytes of a name in code page 936: the inverse of DiskNameToCp936. Code page 936 text
// from elsewhere converts as Cp936ToUtf8 does, except for the carrying codes it holds.
std::string Cp936ToDiskName(std::string_view cp936);
// A name in code page 936 in its own characters: each character that a code of the
// user-defined area carries as itself, each carried byte as U+FFFD (a carried backslash as
// itself), the rest as Cp936ToUtf16 gives it.
std::u16string Cp936DiskNameToUtf16(std::string_view cp936);

} // namespace platform
