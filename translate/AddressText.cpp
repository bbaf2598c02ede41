/*
 * Turns a page's UTF-16 argument into the text of a web address. The whole argument is first
 * checked for control characters, then converted to UTF-8. Each UTF-8 byte is then copied or
 * percent-encoded, depending on MustEncode, the part of the address and whether a '%' already
 * starts an escape.
 */
#include "translate/AddressText.h"

#include "platform/base/text/CodePage.h"

#include <cctype>

namespace translate {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char16_t kLastControl = 0x1F;
constexpr char16_t kDelete = 0x7F;

bool IsControl(char16_t unit) {
    return unit <= kLastControl || unit == kDelete;
}

bool IsHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Bytes that an address cannot carry as they stand, wherever they are.
bool MustEncode(unsigned char byte) {
    // Each byte of a multi-byte UTF-8 sequence is encoded on its own, so "中" becomes "%E4%B8%AD".
    if (byte >= 0x80) {
        return true;
    }
    switch (byte) {
    case ' ':
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
        return true;
    default:
        return false;
    }
}

void AppendEscape(unsigned char byte, std::string& out) {
    out += '%';
    // High nibble, then low nibble, in upper-case hex: byte 0xE4 gives "%E4".
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

} // namespace

std::optional<std::string> AddressText(std::u16string_view argument, AddressPart part) {
    for (char16_t unit : argument) {
        if (IsControl(unit)) {
            return std::nullopt;
        }
    }
    const std::string utf8 = platform::Utf16ToUtf8(argument);
    std::string address;
    address.reserve(utf8.size());
    for (size_t index = 0; index < utf8.size(); ++index) {
        const auto byte = static_cast<unsigned char>(utf8[index]);
        // "%41" stays as written, while a '%' with fewer than two hex digits after it becomes
        // "%25": "100%" gives "100%25" and "%zz" gives "%25zz".
        const bool escapeAsWritten = byte == '%' && index + 2 < utf8.size() &&
                                     IsHexDigit(utf8[index + 1]) && IsHexDigit(utf8[index + 2]);
        if (MustEncode(byte) || (byte == '#' && part == AddressPart::Query) ||
            (byte == '%' && !escapeAsWritten)) {
            AppendEscape(byte, address);
        } else {
            address += static_cast<char>(byte);
        }
    }
    return address;
}

} // namespace translate
