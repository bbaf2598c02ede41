#pragma once

#include <cstdint>

// Multibyte comparisons and case rules of code page 936 text. Their results decide the order of
// keys in files that other installations wrote, so they follow the original platform's rules
// exactly:
// - a lead byte (0x81..0xFE) and its trail byte form one 16-bit unit (lead << 8 | trail) that is
//   compared as a whole and never case-folded;
// - a lead byte followed by NUL ends the string there;
// - single bytes compare as unsigned values; the case-insensitive form folds A-Z to a-z first, so
//   '[' (0x5B), '^' (0x5E) and '_' (0x5F), which lie between the upper-case and the lower-case
//   letters, sort before every letter there (and after the upper-case letters in _mbscmp).
// Results are <0, 0 or >0.

int _mbscmp(const unsigned char* a, const unsigned char* b);
int _mbsicmp(const unsigned char* a, const unsigned char* b);
// A hash of text as _mbsicmp reads it: texts that _mbsicmp finds equal hash alike.
std::uint64_t HashNoCase(const unsigned char* text);
// Lower-cases single-byte A-Z in place, leaving two-byte characters untouched; returns text.
unsigned char* _mbslwr(unsigned char* text);

inline int _mbscmp(const char* a, const char* b) {
    return _mbscmp(reinterpret_cast<const unsigned char*>(a),
                   reinterpret_cast<const unsigned char*>(b));
}
inline int _mbsicmp(const char* a, const char* b) {
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a),
                    reinterpret_cast<const unsigned char*>(b));
}
inline std::uint64_t HashNoCase(const char* text) {
    return HashNoCase(reinterpret_cast<const unsigned char*>(text));
}
inline char* _mbslwr(char* text) {
    return reinterpret_cast<char*>(_mbslwr(reinterpret_cast<unsigned char*>(text)));
}
