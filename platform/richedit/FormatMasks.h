#pragma once

#include "platform/rtf/RtfDocument.h"

#include <cstdint>

// Mask and effect bits of character and paragraph formats, with the values of the original
// platform's rich edit control: the option files store them ("DefaultFont" dwMask and dwEffects)
// and the annotation styles are written in them. A mask says which attributes a format carries.
namespace platform {

// Character format mask bits.
inline constexpr std::uint32_t CFM_BOLD = 0x00000001;
inline constexpr std::uint32_t CFM_ITALIC = 0x00000002;
inline constexpr std::uint32_t CFM_UNDERLINE = 0x00000004;
inline constexpr std::uint32_t CFM_STRIKEOUT = 0x00000008;
// Subscript and superscript share their mask: either bit covers the vertical position.
inline constexpr std::uint32_t CFM_SUBSCRIPT = 0x00030000;
inline constexpr std::uint32_t CFM_SUPERSCRIPT = CFM_SUBSCRIPT;
// The character style; no option file stores it, and kCharFormatMaskAll leaves it out: only
// the code that gives a style copies it.
inline constexpr std::uint32_t CFM_STYLE = 0x00080000;
inline constexpr std::uint32_t CFM_CHARSET = 0x08000000;
inline constexpr std::uint32_t CFM_FACE = 0x20000000;
inline constexpr std::uint32_t CFM_COLOR = 0x40000000;
inline constexpr std::uint32_t CFM_SIZE = 0x80000000;
// Every attribute that CharFormat carries but the character style.
inline constexpr std::uint32_t kCharFormatMaskAll = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE |
                                                    CFM_STRIKEOUT | CFM_SUBSCRIPT | CFM_CHARSET |
                                                    CFM_FACE | CFM_COLOR | CFM_SIZE;

// Character effect bits.
inline constexpr std::uint32_t CFE_BOLD = 0x00000001;
inline constexpr std::uint32_t CFE_ITALIC = 0x00000002;
inline constexpr std::uint32_t CFE_UNDERLINE = 0x00000004;
inline constexpr std::uint32_t CFE_STRIKEOUT = 0x00000008;
inline constexpr std::uint32_t CFE_SUBSCRIPT = 0x00010000;
inline constexpr std::uint32_t CFE_SUPERSCRIPT = 0x00020000;
inline constexpr std::uint32_t CFE_AUTOCOLOR = 0x40000000;

// Paragraph format mask bits.
inline constexpr std::uint32_t PFM_RIGHTINDENT = 0x00000002;
inline constexpr std::uint32_t PFM_SPACEBEFORE = 0x00000040;
inline constexpr std::uint32_t PFM_SPACEAFTER = 0x00000080;

// The effect bits of a format (bold, italic, underline, strike-out, subscript, superscript,
// automatic colour).
std::uint32_t EffectsOf(const CharFormat& format);
// Sets the attributes that effect bits describe from those bits.
void SetEffects(CharFormat& format, std::uint32_t effects);

// Copies the attributes that mask names from source into target.
void ApplyCharFormat(CharFormat& target, const CharFormat& source, std::uint32_t mask);
// The mask bits of the attributes in which the two formats differ.
std::uint32_t CharFormatDifferences(const CharFormat& a, const CharFormat& b);

void ApplyParagraphFormat(ParagraphFormat& target, const ParagraphFormat& source,
                          std::uint32_t mask);

} // namespace platform
