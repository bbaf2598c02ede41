/*
 * Detects and writes the encodings of plain-text files. ReadPlainTextFile checks byte-order marks
 * first, then guesses UTF-16 in either byte order, and otherwise chooses strict UTF-8 or CP936.
 * UTF-16 text is held as little-endian units. Trailing zero padding is dropped, and any zero unit
 * left inside marks the file as binary. WritePlainTextFile puts back the mark and swaps big-endian
 * units again. ProposeSaveName and SavePathFor switch names between .txt and .rtf.
 */
#include "analysis/core/TextFileFormat.h"

#include "platform/base/text/Utf8Decoder.h"

#include <algorithm>
#include <cstddef>

namespace {

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    // substr clamps, so bytes shorter than the prefix just compare unequal.
    return bytes.substr(0, prefix.size()) == prefix;
}

// The 16-bit units of bytes in little-endian order, swapped when they are big-endian.
std::string LittleEndianUnits(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        // Example: big-endian bytes "\x00" "A" become "A" "\x00".
        out += bigEndian ? bytes[i + 1] : bytes[i];
        out += bigEndian ? bytes[i] : bytes[i + 1];
    }
    if (i < bytes.size()) {
        out += bytes[i]; // an odd last byte stays a raw byte
    }
    return out;
}

// Whether bytes without a byte-order mark are UTF-16 in the given order: an even count, at least
// half of the units with a zero high byte and almost none with a zero low byte (text whose
// characters are mostly Latin), and no unpaired surrogate.
bool LooksLikeUtf16(std::string_view bytes, bool bigEndian) {
    const size_t units = bytes.size() / 2;
    // An empty or odd-length input is never taken for UTF-16.
    if (units == 0 || bytes.size() % 2 != 0) {
        return false;
    }
    size_t zeroHigh = 0;
    size_t zeroLow = 0;
    bool highSurrogate = false;
    for (size_t i = 0; i < units; ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        const unsigned high = bigEndian ? first : second;
        const unsigned low = bigEndian ? second : first;
        zeroHigh += high == 0 ? 1 : 0;
        zeroLow += low == 0 ? 1 : 0;
        const bool isHigh = high >= 0xD8 && high <= 0xDB;
        const bool isLow = high >= 0xDC && high <= 0xDF;
        // Catches both a low surrogate with no high one before it and a high surrogate followed by
        // anything else.
        if (isLow != highSurrogate) {
            return false;
        }
        highSurrogate = isHigh;
    }
    // Example: of 100 units, 60 with a zero high byte and 5 with a zero low byte pass (120 ≥ 100,
    // 50 ≤ 60). A text ending in a high surrogate fails.
    return !highSurrogate && zeroHigh * 2 >= units && zeroLow * 10 <= zeroHigh;
}

// Drops trailing zero units of unitBytes bytes; true when no other zero unit is left.
bool DropZeroPadding(std::string& text, size_t unitBytes) {
    const std::string zero(unitBytes, '\0');
    // Trailing zeros are removed first so that padding does not count as binary.
    while (text.size() >= unitBytes &&
           text.compare(text.size() - unitBytes, unitBytes, zero) == 0) {
        text.resize(text.size() - unitBytes);
    }
    // The check steps by whole units, so the UTF-16 unit "A\0" (little-endian, already swapped) is
    // not a zero unit.
    for (size_t i = 0; i + unitBytes <= text.size(); i += unitBytes) {
        if (text.compare(i, unitBytes, zero) == 0) {
            return false;
        }
    }
    return true;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

} // namespace

PlainTextFile ReadPlainTextFile(std::string_view bytes) {
    PlainTextFile file;
    if (StartsWith(bytes, kUtf8Mark)) {
        file.format = {PlainTextEncoding::Utf8, true};
        file.text = bytes.substr(kUtf8Mark.size());
    } else if (StartsWith(bytes, kUtf16LeMark)) {
        file.format = {PlainTextEncoding::Utf16Le, true};
        file.text = LittleEndianUnits(bytes.substr(kUtf16LeMark.size()), false);
    } else if (StartsWith(bytes, kUtf16BeMark)) {
        file.format = {PlainTextEncoding::Utf16Be, true};
        file.text = LittleEndianUnits(bytes.substr(kUtf16BeMark.size()), true);
    } else if (LooksLikeUtf16(bytes, false)) {
        file.format = {PlainTextEncoding::Utf16Le, false};
        file.text = LittleEndianUnits(bytes, false);
    } else if (LooksLikeUtf16(bytes, true)) {
        file.format = {PlainTextEncoding::Utf16Be, false};
        file.text = LittleEndianUnits(bytes, true);
    } else {
        file.text = bytes;
    }
    const bool utf16 = file.format.encoding == PlainTextEncoding::Utf16Le ||
                       file.format.encoding == PlainTextEncoding::Utf16Be;
    if (!DropZeroPadding(file.text, utf16 ? 2 : 1)) {
        file.binary = true;
        // A binary file keeps its detected format, and decodeAs is still set below.
        file.text.clear();
    } else if (!file.format.byteOrderMark && !utf16) {
        // Only text with no mark that was not taken for UTF-16 gets this check; text after a UTF-8
        // mark stays UTF-8 unchecked.
        file.format.encoding =
            platform::IsStrictUtf8(file.text) ? PlainTextEncoding::Utf8 : PlainTextEncoding::Cp936;
    }
    file.decodeAs = BufferEncodingOf(file.format.encoding);
    return file;
}

std::string WritePlainTextFile(const PlainTextFormat& format, std::string_view encoded) {
    std::string bytes;
    switch (format.encoding) {
    case PlainTextEncoding::Cp936:
        // CP936 has no mark, so the bytes are written as given.
        return std::string(encoded);
    case PlainTextEncoding::Utf8:
        if (format.byteOrderMark) {
            bytes = kUtf8Mark;
        }
        return bytes + std::string(encoded);
    case PlainTextEncoding::Utf16Le:
        if (format.byteOrderMark) {
            bytes = kUtf16LeMark;
        }
        return bytes + std::string(encoded);
    case PlainTextEncoding::Utf16Be:
        if (format.byteOrderMark) {
            bytes = kUtf16BeMark;
        }
        // Swapping pairs back is the inverse of the swap that read them.
        return bytes + LittleEndianUnits(encoded, true);
    }
    // Reached only by a value outside the listed enumerators.
    return std::string(encoded);
}

platform::TextEncoding BufferEncodingOf(PlainTextEncoding encoding) {
    switch (encoding) {
    case PlainTextEncoding::Cp936:
        return platform::TextEncoding::Cp936;
    case PlainTextEncoding::Utf8:
        return platform::TextEncoding::Utf8;
    case PlainTextEncoding::Utf16Le:
    case PlainTextEncoding::Utf16Be:
        return platform::TextEncoding::Utf16;
    }
    // Reached only by a value outside the listed enumerators.
    return platform::TextEncoding::Cp936;
}

bool IsRtfPath(const CString& path) {
    // The length is checked before Right(4); the comparison ignores case, so "A.RTF" matches.
    return path.GetLength() >= 4 && path.Right(4).CompareNoCase(".rtf") == 0;
}

CString ProposeSaveName(const CString& pathName, const CString& title, bool replace,
                        bool richText) {
    // An empty pathName is an unsaved document. Without replace, the empty name is returned as it
    // is. Otherwise the title is cut at its first ':', '/' or '\': "Notes: draft" gives
    // "Notes.txt" or "Notes.rtf".
    if (pathName.IsEmpty()) {
        if (!replace) {
            return pathName;
        }
        const int cut = title.FindOneOf(":/\\");
        return (cut >= 0 ? title.Left(cut) : title) + (richText ? ".rtf" : ".txt");
    }
    auto withExtension = [&](const char* extension) {
        const int dot = pathName.ReverseFind('.');
        return (dot >= 0 ? pathName.Left(dot) : CString()) + extension;
    };
    // Only a mismatch changes the name: rich text saved as "doc.txt" becomes "doc.rtf", and plain
    // text saved as an .rtf becomes .txt.
    if (richText && !IsRtfPath(pathName)) {
        return withExtension(".rtf");
    }
    if (!richText && IsRtfPath(pathName)) {
        return withExtension(".txt");
    }
    return pathName;
}

CString SavePathFor(const CString& chosen, bool richText) {
    if (!richText) {
        return chosen;
    }
    const int dot = chosen.ReverseFind('.');
    // A dot counts as an extension only after the last separator: "C:\a.b\file" has none and gets
    // ".rtf" appended, while "x.RTF" is kept since the comparison ignores case.
    const int slash = std::max(chosen.ReverseFind('/'), chosen.ReverseFind('\\'));
    const CString extension = dot > slash ? chosen.Mid(dot + 1) : CString();
    return extension.CompareNoCase("rtf") == 0 ? chosen : chosen + ".rtf";
}
