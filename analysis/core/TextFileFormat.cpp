#include "analysis/core/TextFileFormat.h"

#include <algorithm>
#include <cstddef>

namespace {

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// Whether bytes are well-formed UTF-8 (no overlong forms, surrogates or values beyond U+10FFFF)
// holding at least one multi-byte sequence.
bool IsUtf8WithNonAscii(std::string_view bytes) {
    bool nonAscii = false;
    for (size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + length > bytes.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto trail = static_cast<unsigned char>(bytes[i + k]);
            const unsigned char min = k == 1 ? low : 0x80;
            const unsigned char max = k == 1 ? high : 0xBF;
            if (trail < min || trail > max) {
                return false;
            }
        }
        nonAscii = true;
        i += length;
    }
    return nonAscii;
}

std::string CutAtZeroByte(std::string_view bytes) {
    return std::string(bytes.substr(0, std::min(bytes.find('\0'), bytes.size())));
}

// The bytes up to the first zero 16-bit unit, swapped into little-endian order when needed.
std::string CutAtZeroUnit(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == '\0' && bytes[i + 1] == '\0') {
            return out;
        }
        out += bigEndian ? bytes[i + 1] : bytes[i];
        out += bigEndian ? bytes[i] : bytes[i + 1];
    }
    if (i < bytes.size()) {
        out += bytes[i]; // an odd last byte stays a raw byte
    }
    return out;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

} // namespace

PlainTextFile ReadPlainTextFile(std::string_view bytes) {
    PlainTextFile file;
    if (StartsWith(bytes, kUtf8Mark)) {
        file.format = {PlainTextEncoding::Utf8, true};
        file.text = CutAtZeroByte(bytes.substr(kUtf8Mark.size()));
    } else if (StartsWith(bytes, kUtf16LeMark)) {
        file.format = {PlainTextEncoding::Utf16Le, true};
        file.text = CutAtZeroUnit(bytes.substr(kUtf16LeMark.size()), false);
    } else if (StartsWith(bytes, kUtf16BeMark)) {
        file.format = {PlainTextEncoding::Utf16Be, true};
        file.text = CutAtZeroUnit(bytes.substr(kUtf16BeMark.size()), true);
    } else {
        file.text = CutAtZeroByte(bytes);
        file.format.encoding =
            IsUtf8WithNonAscii(file.text) ? PlainTextEncoding::Utf8 : PlainTextEncoding::Cp936;
    }
    file.decodeAs = BufferEncodingOf(file.format.encoding);
    return file;
}

std::string WritePlainTextFile(const PlainTextFormat& format, std::string_view encoded) {
    std::string bytes;
    switch (format.encoding) {
    case PlainTextEncoding::Cp936:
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
        // Swapping pairs back is the inverse of CutAtZeroUnit's swap.
        return bytes + CutAtZeroUnit(encoded, true);
    }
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
    return platform::TextEncoding::Cp936;
}

bool IsRtfPath(const CString& path) {
    return path.GetLength() >= 4 && path.Right(4).CompareNoCase(".rtf") == 0;
}

CString ProposeSaveName(const CString& pathName, const CString& title, bool replace,
                        bool richText) {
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
    const int slash = std::max(chosen.ReverseFind('/'), chosen.ReverseFind('\\'));
    const CString extension = dot > slash ? chosen.Mid(dot + 1) : CString();
    return extension.CompareNoCase("rtf") == 0 ? chosen : chosen + ".rtf";
}
