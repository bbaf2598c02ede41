#pragma once

#include "platform/base/archive/ColorRef.h"

#include <cstdint>

// The character format of the rich-edit text view, laid out as the original platform's 84-byte
// structure (its byte size is stored in cbSize). The option block keeps the default font of text
// documents in it; the field names are the keys of the "DefaultFont" element.
struct CHARFORMAT2 {
    std::uint32_t cbSize = 0;
    std::uint32_t dwMask = 0;    // which of the fields below are valid (CFM_*)
    std::uint32_t dwEffects = 0; // CFE_* effects
    std::int32_t yHeight = 0;    // twips
    std::int32_t yOffset = 0;    // twips above (positive) or below the base line
    COLORREF crTextColor = 0;
    std::uint8_t bCharSet = 0;
    std::uint8_t bPitchAndFamily = 0;
    char szFaceName[32] = {}; // NUL-terminated code page 936 text
    std::uint16_t wWeight = 0;
    std::int16_t sSpacing = 0;
    COLORREF crBackColor = 0;
    std::uint32_t lcid = 0;
    std::uint32_t dwReserved = 0;
    std::int16_t sStyle = 0;
    std::uint16_t wKerning = 0;
    std::uint8_t bUnderlineType = 0;
    std::uint8_t bAnimation = 0;
    std::uint8_t bRevAuthor = 0;
    std::uint8_t bReserved1 = 0;
};
static_assert(sizeof(CHARFORMAT2) == 84, "the rich edit control's character format is 84 bytes");

// Effects bits of CHARFORMAT2::dwEffects, as the rich edit control numbers them.
inline constexpr std::uint32_t CFE_BOLD = 0x00000001;
inline constexpr std::uint32_t CFE_AUTOBACKCOLOR = 0x04000000;
inline constexpr std::uint32_t CFE_AUTOCOLOR = 0x40000000;
