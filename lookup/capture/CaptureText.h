#pragma once

#include "platform/base/text/String.h"

#include <cstddef>
#include <string>

// The one cut that every capture source applies to the text it read around the pointer (UTF-16,
// with the offset of the character under the pointer). A character of a word (a letter, with
// marks or without, '-', '\'' or the typographic apostrophe between letters) starts the text at
// the beginning of its run; another character of 0x80 or above starts it there; anything else
// gives nothing. The text runs to the end of its line (the first control character other than a
// tab), is cut before the first character that code page 936 cannot hold (a lone surrogate
// included) and to at most kMaxCapturedBytes bytes on a character boundary, at the last blank
// when the text goes on past the cut. As the word analysis reads words, a typographic apostrophe
// between letters becomes '\'' ("don\u2019t" is "don't"), and a letter with marks that the code
// page lacks loses its marks ("na\u00EFve" is "naive").
inline constexpr int kMaxCapturedBytes = 255;
CString CutCapturedText(const std::u16string& text, std::size_t offset);
