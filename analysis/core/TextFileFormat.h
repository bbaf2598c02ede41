#pragma once

#include "platform/base/CString.h"
#include "platform/base/PlainTextCodec.h"

#include <string>
#include <string_view>

// How a text document reads and writes its files, without widgets: the encoding of a plain-text
// file and the names the save dialog proposes.

enum class PlainTextEncoding { Cp936, Utf8, Utf16Le, Utf16Be };

// The encoding of a plain-text file and whether it began with a byte-order mark. A save writes
// both back.
struct PlainTextFormat {
    PlainTextEncoding encoding = PlainTextEncoding::Cp936;
    bool byteOrderMark = false;

    friend bool operator==(const PlainTextFormat&, const PlainTextFormat&) = default;
};

// A plain-text file split into its format and its text: the bytes after the byte-order mark, cut
// before the first zero unit (a zero byte; a zero 16-bit unit in UTF-16), in UTF-16 little-endian
// order, ready for the buffer's decoder.
struct PlainTextFile {
    PlainTextFormat format;
    std::string text;
    platform::TextEncoding decodeAs = platform::TextEncoding::Cp936;
};

// A UTF-8 or UTF-16 (either order) byte-order mark selects that encoding; without one, bytes that
// are valid UTF-8 and hold a non-ASCII sequence are UTF-8; anything else is code page 936.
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
