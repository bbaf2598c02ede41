#pragma once

#include "platform/base/CString.h"

#include <string>

// Text rules of the word analysis that the text views, the web views and the annotation engines
// share. Words are runs of the ASCII letters; a byte of a two-byte character is never a letter.

// True when text is not empty and every byte is an ASCII letter, or '-' when hyphens are allowed,
// or '\'' when apostrophes are allowed.
bool IsWordText(const CString& text, bool hyphen, bool apostrophe);

// The same test for one character.
bool IsWordCharacter(char32_t character, bool hyphen, bool apostrophe);

// Drops annotation remarks and everything that is not ASCII, in place: "[" opens a remark (nested
// ones count), "]" closes one (an unmatched "]" is dropped), and outside remarks only bytes 1..127
// are kept. English words separated only by Chinese text run together ("apple苹果tree" becomes
// "appletree").
void StripRemarks(CString& text);

// A key under which texts equal ignoring case (as CString::CompareNoCase compares them) are equal:
// single-byte A-Z folded to a-z, the bytes of two-byte characters kept as they are.
std::string FoldCaseKey(const CString& text);
