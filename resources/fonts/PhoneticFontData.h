#pragma once

#include <cstddef>

// The phonetic font "ReZuredoro" (TrueType), made at build time by make_phonetic_font.py and
// linked in from the library quorin_phonetic_font.
extern const unsigned char kPhoneticFontData[];
extern const std::size_t kPhoneticFontDataSize;
