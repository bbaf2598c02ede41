/*
 * Converts between a CharFormat's attributes and the mask and effect bit words of the rich edit
 * control, copies the attributes a mask names from one format to another, and finds the mask bits
 * in which two formats differ. EffectsOf and SetEffects are the two directions of the effect-bit
 * mapping. ApplyCharFormat and CharFormatDifferences test the same mask bits, so applying b to a
 * under CharFormatDifferences(a, b) makes a agree with b on every attribute that mask names.
 * Paragraph formats carry only right indent and the spacing before and after.
 */
#include "platform/richedit/FormatMasks.h"

namespace platform {

std::uint32_t EffectsOf(const CharFormat& format) {
    std::uint32_t effects = 0;
    if (format.bold) {
        effects |= CFE_BOLD;
    }
    if (format.italic) {
        effects |= CFE_ITALIC;
    }
    if (format.underline) {
        effects |= CFE_UNDERLINE;
    }
    if (format.strikeOut) {
        effects |= CFE_STRIKEOUT;
    }
    // The vertical position is one enum value, so at most one of the two bits is ever set here.
    if (format.verticalPosition == VerticalPosition::Subscript) {
        effects |= CFE_SUBSCRIPT;
    } else if (format.verticalPosition == VerticalPosition::Superscript) {
        effects |= CFE_SUPERSCRIPT;
    }
    if (format.autoColor) {
        effects |= CFE_AUTOCOLOR;
    }
    return effects;
}

void SetEffects(CharFormat& format, std::uint32_t effects) {
    format.bold = (effects & CFE_BOLD) != 0;
    format.italic = (effects & CFE_ITALIC) != 0;
    format.underline = (effects & CFE_UNDERLINE) != 0;
    format.strikeOut = (effects & CFE_STRIKEOUT) != 0;
    // When both bits are set, subscript wins: effects 0x00030000 gives Subscript.
    format.verticalPosition = (effects & CFE_SUBSCRIPT)     ? VerticalPosition::Subscript
                              : (effects & CFE_SUPERSCRIPT) ? VerticalPosition::Superscript
                                                            : VerticalPosition::Normal;
    format.autoColor = (effects & CFE_AUTOCOLOR) != 0;
}

void ApplyCharFormat(CharFormat& target, const CharFormat& source, std::uint32_t mask) {
    if (mask & CFM_FACE) {
        target.face = source.face;
    }
    if (mask & CFM_CHARSET) {
        target.charSet = source.charSet;
    }
    if (mask & CFM_SIZE) {
        target.height = source.height;
    }
    if (mask & CFM_COLOR) {
        // An automatic colour is stored as 0, so two automatic formats end up with the same colour
        // value whatever the source held.
        target.autoColor = source.autoColor;
        target.color = source.autoColor ? 0 : source.color;
    }
    if (mask & CFM_BOLD) {
        target.bold = source.bold;
    }
    if (mask & CFM_ITALIC) {
        target.italic = source.italic;
    }
    if (mask & CFM_UNDERLINE) {
        target.underline = source.underline;
    }
    if (mask & CFM_STRIKEOUT) {
        target.strikeOut = source.strikeOut;
    }
    // CFM_SUBSCRIPT spans both bits (0x00030000), so a mask holding only the superscript bit still
    // copies the whole vertical position.
    if (mask & CFM_SUBSCRIPT) {
        target.verticalPosition = source.verticalPosition;
    }
    if (mask & CFM_STYLE) {
        target.characterStyle = source.characterStyle;
    }
}

std::uint32_t CharFormatDifferences(const CharFormat& a, const CharFormat& b) {
    std::uint32_t differences = 0;
    if (a.face != b.face) {
        differences |= CFM_FACE;
    }
    if (a.charSet != b.charSet) {
        differences |= CFM_CHARSET;
    }
    if (a.height != b.height) {
        differences |= CFM_SIZE;
    }
    // Two automatic colours never differ, whatever their colour values hold; this matches
    // ApplyCharFormat, which zeroes the colour of an automatic one.
    if (a.autoColor != b.autoColor || (!a.autoColor && a.color != b.color)) {
        differences |= CFM_COLOR;
    }
    if (a.bold != b.bold) {
        differences |= CFM_BOLD;
    }
    if (a.italic != b.italic) {
        differences |= CFM_ITALIC;
    }
    if (a.underline != b.underline) {
        differences |= CFM_UNDERLINE;
    }
    if (a.strikeOut != b.strikeOut) {
        differences |= CFM_STRIKEOUT;
    }
    if (a.verticalPosition != b.verticalPosition) {
        differences |= CFM_SUBSCRIPT;
    }
    if (a.characterStyle != b.characterStyle) {
        differences |= CFM_STYLE;
    }
    return differences;
}

// Mask bits other than these three have no effect here.
void ApplyParagraphFormat(ParagraphFormat& target, const ParagraphFormat& source,
                          std::uint32_t mask) {
    if (mask & PFM_RIGHTINDENT) {
        target.rightIndent = source.rightIndent;
    }
    if (mask & PFM_SPACEBEFORE) {
        target.spaceBefore = source.spaceBefore;
    }
    if (mask & PFM_SPACEAFTER) {
        target.spaceAfter = source.spaceAfter;
    }
}

} // namespace platform
