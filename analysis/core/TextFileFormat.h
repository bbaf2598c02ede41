#pragma once

#include "platform/base/text/PlainTextCodec.h"
#include "platform/base/text/String.h"

#include <string>
#include <string_view>

// How a text document reads and writes its files, without widgets: the encoding of a plain-text
// file and the names the save dialog proposes.

enum class PlainTextEncoding { Cp936, Utf8, Utf16Le, Utf16Be };

// The encoding of a plain-text file and whether it began with a byte-order mark. A save writes
// both back; a new text is saved as UTF-8, the plain-text encoding of this platform.
struct PlainTextFormat {
    PlainTextEncoding encoding = PlainTextEncoding::Utf8;
    bool byteOrderMark = false;

    friend bool operator==(const PlainTextFormat&, const PlainTextFormat&) = default;
};

// A plain-text file split into its format and its text: the bytes after the byte-order mark, in
// UTF-16 little-endian order for UTF-16, ready for the buffer's decoder. Zero units (a zero byte;
// a zero 16-bit unit in UTF-16) at the end are padding and dropped; a zero unit before other text
// makes the file no text (binary), and its text stays empty: nothing is ever cut.
struct PlainTextFile {
    PlainTextFormat format;
    std::string text;
    platform::TextEncoding decodeAs = platform::TextEncoding::Utf8;
    bool binary = false;
};

// A UTF-8 or UTF-16 (either order) byte-order mark selects that encoding. Without one: UTF-16 when
// the bytes read as UTF-16 whose characters are mostly below U+0100 (every other byte zero, in
// either order); else UTF-8 when they are valid UTF-8 (plain ASCII too); else code page 936.
PlainTextFile ReadPlainTextFile(std::string_view bytes);
// The file's bytes for a text encoded as decodeAs of its format (UTF-16 little-endian for both
// UTF-16 orders): the byte-order mark when the format had one, then the text.
std::string WritePlainTextFile(const PlainTextFormat& format, std::string_view encoded);
// The buffer encoding that reads and writes a format's text.
platform::TextEncoding BufferEncodingOf(PlainTextEncoding encoding);

// True when the last four characters of path are ".rtf", ignoring case.
bool IsRtfPath(const CString& path);

// The name the save dialog proposes. With replace set and no path yet: the title cut before its
// first ':', '/' or '\' plus ".rtf" or ".txt". With a path: as rich text, a path not ending in
// ".rtf" takes ".rtf" in place of its part from the last '.' (the whole path when it has none); as
// plain text, a path ending in ".rtf" takes ".txt" the same way; any other path stays.
CString ProposeSaveName(const CString& pathName, const CString& title, bool replace, bool richText);
// The path a save writes: as rich text, a chosen file whose extension is not "rtf" gets ".rtf".
CString SavePathFor(const CString& chosen, bool richText);
