#pragma once

#include "platform/base/archive/ColorRef.h"
#include "platform/base/text/String.h"

#include <vector>

// Text helpers of the skin code, over code page 936 bytes.

// Replaces every occurrence of oldText by newText, leftmost first, searching on after each
// inserted text (so replacing "&" by "&amp;" ends). An empty oldText changes nothing.
void ReplaceAll(CString& text, const CString& oldText, const CString& newText);

// Appends the pieces of text between separators ("|" when separator is empty) to pieces. A piece
// that holds more than blanks is appended as it is; a blank first piece is appended as an empty
// text when keepEmpty is set; other blank pieces are dropped. A separator byte that trails a
// two-byte character does not split.
void SplitText(const CString& text, const CString& separator, std::vector<CString>& pieces,
               bool keepEmpty);

// The first position of part in text comparing with ASCII capitals folded to small letters, or -1
// when either is empty or part does not occur.
int ContainsNoCase(const CString& text, const CString& part);

// A skin file's colour: exactly six hexadecimal digits RRGGBB. False for any other value.
bool ReadSkinColour(const CString& value, COLORREF& colour);
