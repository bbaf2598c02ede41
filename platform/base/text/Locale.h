#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

// Number formatting and parsing with the "C" locale's conventions (decimal point '.', no digit
// grouping), whatever locale the process or the calling thread has set. Stored files and
// settings hold numbers in this form on every machine.
namespace platform {

// printf-style formatting.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatCV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Strict parsing: the whole text is one number (an optional sign, then digits; for doubles also
// a fraction and an exponent), without white space. Returns false, leaving value untouched, when
// the text is not such a number or is out of range.
bool ParseInt(std::string_view text, int& value);
bool ParseDouble(std::string_view text, double& value);

// The C library's atol and atof: leading white space is skipped, the longest number prefix is
// read, and 0 comes back when the text does not begin with a number. LeadingLong reads a 32-bit
// long, as the original platform's atol did, clamping values out of range to its limits.
std::int32_t LeadingLong(std::string_view text);
double LeadingDouble(std::string_view text);

// The value of a hexadecimal digit in either case, or -1 for any other character.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace platform
