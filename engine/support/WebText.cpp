/*
 * Two appenders that keep text from altering markup or addresses: one replaces the five
 * markup-special characters with references, the other converts code page 936 to UTF-8 and
 * percent-encodes it.
 */
#include "engine/support/WebText.h"

#include "platform/base/text/CodePage.h"

void AppendEscaped(std::string& out, std::string_view text) {
    for (char ch : text) {
        switch (ch) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            // A numeric reference, because the named &apos; is absent from HTML 4.
            out += "&#39;";
            break;
        default:
            out += ch;
        }
    }
}

void AppendPercentEncoded(std::string& out, std::string_view cp936) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Encoding follows conversion, so each UTF-8 byte becomes its own escape: a character of three
    // UTF-8 bytes gives nine output characters.
    for (char ch : platform::Cp936ToUtf8(cp936)) {
        auto byte = static_cast<unsigned char>(ch);
        bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                          byte == '_' || byte == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            // High nibble first: byte 0x20 gives %20 and byte 0xE4 gives %E4.
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
}
