/*
 * Builds the masked character formats for inserted annotation text, each one extending the one
 * before it: the annotation format, then the remark text with its character style, then the
 * phonetic face, then the bracket face. Colour is always in the mask. The other attributes enter
 * it only when the style asks for them.
 */
#include "remark/richtext/RemarkFormats.h"

#include "engine/config/RemarkSetting.h"
#include "platform/base/text/PlainTextCodec.h"
#include "platform/richedit/FormatMasks.h"

namespace remark {

using namespace platform;

MaskedFormat AnnotationFormat(const CRemarkSetting& style, const CString& face) {
    MaskedFormat result;
    result.mask = CFM_COLOR;
    // The automatic sentinel sets autoColor instead of a colour value, so the text follows the
    // automatic text colour.
    if (style.m_crRemarkColor == kAutomaticRemarkColor) {
        result.format.autoColor = true;
    } else {
        result.format.autoColor = false;
        result.format.color = style.m_crRemarkColor;
    }
    if (style.m_bItalic != 0) {
        result.format.italic = true;
        result.mask |= CFM_ITALIC;
    }
    if (style.m_bSubScript != 0) {
        result.format.verticalPosition = VerticalPosition::Subscript;
        result.mask |= CFM_SUBSCRIPT;
    }
    if (style.m_nFontSize > 0) {
        // Points times 20 gives twips, so size 12 becomes 240.
        result.format.height = style.m_nFontSize * 20;
        result.mask |= CFM_SIZE;
    }
    if (!face.IsEmpty() && style.m_bIncludePhone != 0) {
        // The face is held in code page 936 and is decoded to UTF-16 here.
        result.format.face = DecodeText(face.view(), TextEncoding::Cp936);
        result.mask |= CFM_FACE;
    }
    return result;
}

MaskedFormat RemarkTextFormat(const CRemarkSetting& style, const CString& face) {
    MaskedFormat result = AnnotationFormat(style, face);
    result.format.characterStyle = kRemarkStyle;
    result.mask |= CFM_STYLE;
    return result;
}

MaskedFormat PhoneticFormat(const CRemarkSetting& style) {
    // The empty face skips the face step; the phonetic face set below supplies it instead.
    MaskedFormat result = RemarkTextFormat(style, CString());
    result.format.face = kPhoneticFace;
    result.mask |= CFM_FACE;
    return result;
}

MaskedFormat BracketFormat(const CRemarkSetting& style) {
    MaskedFormat result = PhoneticFormat(style);
    // CFM_FACE is already in the mask from PhoneticFormat, so only the face name changes.
    result.format.face = kBracketFace;
    return result;
}

} // namespace remark
