/*
 * Converts GUIDs to and from the 38-character braced text form. ParseGuid checks the length, the
 * braces and the four dash positions, packs the 32 hexadecimal digits into 16 bytes in text order
 * and then assembles the fields big-endian. FormatGuid writes the same layout with upper-case
 * digits.
 */
#include "platform/com/Guid.h"

#include <cstdio>

namespace com {
namespace {

// "{" 8 "-" 4 "-" 4 "-" 4 "-" 12 "}".
constexpr std::size_t kTextLength = 38;
// Indices count from the opening brace at 0: 1 + 8 = 9, 9 + 1 + 4 = 14, then 19 and 24.
constexpr std::size_t kDashes[] = {9, 14, 19, 24};

int HexValue(char ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    return -1;
}

bool IsDashPosition(std::size_t index) {
    for (const std::size_t dash : kDashes) {
        if (dash == index) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<GUID> ParseGuid(std::string_view text) {
    if (text.size() != kTextLength || text.front() != '{' || text.back() != '}') {
        return std::nullopt;
    }
    // The 32 digits in order, big-endian within each field.
    std::uint8_t bytes[16] = {};
    std::size_t digit = 0;
    // The braces at index 0 and at the last index are skipped; the 36 characters between them,
    // minus 4 dashes, give exactly 32 digits.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (IsDashPosition(i)) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            continue;
        }
        const int value = HexValue(text[i]);
        if (value < 0) {
            return std::nullopt;
        }
        // Each digit shifts into the low nibble, two digits per byte: "1A" becomes 0x01 and then
        // 0x1A.
        bytes[digit / 2] = static_cast<std::uint8_t>(bytes[digit / 2] << 4 | value);
        ++digit;
    }
    GUID guid;
    // The first digit is the most significant, so the text "12345678" gives Data1 0x12345678.
    guid.Data1 = static_cast<std::uint32_t>(bytes[0]) << 24 |
                 static_cast<std::uint32_t>(bytes[1]) << 16 |
                 static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    guid.Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    guid.Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    // Data4 takes the last two groups byte for byte in text order, the 4-digit group becoming
    // Data4[0] and Data4[1].
    for (int i = 0; i < 8; ++i) {
        guid.Data4[i] = bytes[8 + i];
    }
    return guid;
}

std::string FormatGuid(const GUID& guid) {
    char text[kTextLength + 1];
    // The widths fill every field, so the output is exactly 38 characters plus the NUL that the
    // buffer holds.
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

} // namespace com
