#pragma once

#include "platform/base/text/String.h"

#include <string>

// Text rules of the word analysis that the text views, the web views and the annotation engines
// share. Words are runs of the ASCII letters and the accented ones; no other byte of a two-byte
// character is a letter.

// True when text is not empty and every character is an ASCII letter, an accented letter of code
// page 936, or '-' when hyphens are allowed, or '\'' or the typographic apostrophe when apostrophes
// are allowed.
bool IsWordText(const CString& text, bool hyphen, bool apostrophe);

// The same test for one character, '\'' being the only apostrophe.
bool IsWordCharacter(char32_t character, bool hyphen, bool apostrophe);

// The typographic apostrophe of code page 936 text ("\xA1\xAF").
inline constexpr char kTypographicApostropheCp936[] = "\xA1\xAF";

// Every typographic apostrophe of a code page 936 text that stands between two letters (ASCII or
// accented) becomes '\'', in place, so that "don\u2019t" is cut, counted and looked up as "don't".
// A closing quote after a word stays as it is.
void PlainApostrophesBetweenLetters(CString& text);

// A Latin letter with an accent or another mark (U+00C0..U+024F but the signs × and ÷): it belongs
// to its word as the ASCII letters do ("Résumé" is one word).
bool IsAccentedLetter(char32_t character);
// The same for a two-byte character of code page 936 text: the code page's Latin letters with
// marks lie in row A8, A1..C0 ("é" is A8 A6).
bool IsAccentedLetter(unsigned char lead, unsigned char trail);

// Whether a hyphen or an apostrophe inside a word, allowed by the options, joins the word to what
// follows it; next is the character after it (0 at the end). A hyphen joins unless a hyphen
// follows ("program--to" is two words, "word-" keeps its hyphen); an apostrophe joins only a
// letter ("don't", "it's"; the possessive "users'" ends before it).
bool JoinsWord(char32_t joiner, char32_t next);

// Drops annotation remarks and everything that is not ASCII, in place: a remark (a bracket pair on
// one line right behind a word, WordRemarkMatcher in RemarkBrackets.h) goes with its brackets.
// Outside remarks, bytes 1..127, the accented letters and a typographic apostrophe between letters
// are kept, the full-width blank becomes a blank, and a bracket of no remark ("[OPTIONS]", a "["
// not closed on its line, a "]" that closes nothing) and every other two-byte character a line
// break, so that words apart in the text stay apart ("apple苹果tree" gives "apple\ntree",
// "array[i" gives "array\ni", "a [b] c" gives "a \nb\n c").
void StripRemarks(CString& text);

// A key under which texts equal ignoring case (as CString::CompareNoCase compares them) are equal:
// single-byte A-Z folded to a-z, the bytes of two-byte characters kept as they are.
std::string FoldCaseKey(const CString& text);
