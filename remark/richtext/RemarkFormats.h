#pragma once

#include "platform/base/text/String.h"
#include "platform/rtf/RtfDocument.h"

#include <cstdint>

class CRemarkSetting;

// The character formats an annotation style gives the text it inserts. A format carries only the
// attributes whose mask bit is set; the others stay as the text around the insertion has them.
namespace remark {

struct MaskedFormat {
    platform::CharFormat format;
    std::uint32_t mask = 0;
};

// The face of the phonetic ("[...]" with the entry's phonetic) and of its two brackets.
inline constexpr char16_t kPhoneticFace[] = u"ReZuredoro";
inline constexpr char16_t kBracketFace[] = u"Courier New";
// The character styles that mark the text an annotation inserted and the underlines it made, so
// that removing remarks removes those alone; an RTF file keeps them, and so do word processors.
inline constexpr char16_t kRemarkStyle[] = u"Quorin Remark";
inline constexpr char16_t kRemarkUnderlineStyle[] = u"Quorin Underline";
// A style colour that stands for the automatic text colour (the colour popup's automatic entry).
inline constexpr std::uint32_t kAutomaticRemarkColor = 0xFF000000;

// Colour, and italic, subscript and size (FontSize × 20 twips) where the style asks for them.
// With a non-empty face the format also carries that face when the style includes the phonetic
// (the word list's and the current word's annotations use the text's default face).
MaskedFormat AnnotationFormat(const CRemarkSetting& style, const CString& face = CString());
// The annotation format with the remark style: the format of an inserted remark text.
MaskedFormat RemarkTextFormat(const CRemarkSetting& style, const CString& face);
// The remark text format with the phonetic face.
MaskedFormat PhoneticFormat(const CRemarkSetting& style);
// The phonetic format with the bracket face.
MaskedFormat BracketFormat(const CRemarkSetting& style);

} // namespace remark
