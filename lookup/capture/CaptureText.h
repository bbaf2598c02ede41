#pragma once

#include "platform/base/text/String.h"

#include <cstddef>
#include <string>

// The one cut that every capture source applies to the text it read around the pointer (UTF-16,
// with the offset of the character under the pointer). A character of 0x80 or above at the
// offset starts the text there; an ASCII letter, '-' or '\'' starts it at the beginning of its
// run; anything else gives nothing. The text runs to the end of its line (the first control
// character other than a tab), is cut before the first character that code page 936 cannot hold
// (a lone surrogate included) and to at most kMaxCapturedBytes bytes on a character boundary, at
// the last blank when the text goes on past the cut.
inline constexpr int kMaxCapturedBytes = 255;
CString CutCapturedText(const std::u16string& text, std::size_t offset);
