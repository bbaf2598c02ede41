#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

// Latin letters with diacritics, for cutting words and looking them up: "naïve", "résumé" and
// "nai\u0308ve" are one word each wherever words are cut, and a dictionary (code page 936, which
// holds only some of these letters) is asked for the word without its marks.
namespace platform {

// A Latin letter with a diacritic or another Latin letter beyond ASCII: U+00C0..U+024F but the
// signs × and ÷.
bool IsLatinLetterWithMarks(char32_t character);

// A combining diacritical mark (U+0300..U+036F): part of the letter before it.
bool IsCombiningMark(char32_t character);

// The typographic apostrophe (U+2019, A1 AF in code page 936). Between two letters it is an
// apostrophe of its word as "'" is ("don\u2019t", "rock\u2019n\u2019roll"); anywhere else it is a
// closing quote and no part of a word ("\u2018word\u2019").
inline constexpr char32_t kTypographicApostrophe = 0x2019;

// A letter of a word wherever words are cut: an ASCII letter, a Latin letter with marks, or a
// combining mark (part of the letter before it).
bool IsWordLetter(char32_t character);

// Whether character, with before and after on either side of it (0 where there is none), is the
// typographic apostrophe of a word: U+2019 between two word letters.
bool IsApostropheOfWord(char32_t before, char32_t character, char32_t after);

// The letter, or letters, without marks ("ï" -> "i", "Æ" -> "AE", "ß" -> "ss"); empty for a
// character that is no Latin letter of U+00C0..U+017F.
std::string_view LettersWithoutMarks(char32_t character);

// Text as code page 936 can carry its words: a Latin letter with marks that the code page lacks
// becomes its letters without marks and a combining mark goes; everything else stays as it is.
std::u16string WithoutMarksCp936Lacks(std::u16string_view text);

// Whether WithoutMarksCp936Lacks changes text: it holds a combining mark or a letter with marks
// that code page 936 lacks.
bool LosesMarksInCp936(std::u16string_view text);

// The spellings with marks that WithoutMarksCp936Lacks takes from the words of a text ("na\u00EFve"
// becomes "naive"): for each run of word letters that loses a mark, the run as it was first met in
// the text, under the code page 936 letters it becomes. A run first met as the code page has it
// (a plain "naive" before "na\u00EFve") keeps that spelling and is not listed. Empty when no letter
// of the text loses a mark.
using WordSpellings = std::unordered_map<std::string, std::u16string>;
WordSpellings SpellingsWithMarks(std::u16string_view text);

// A word or words of code page 936 text as spellings gives them back: each run of its letters
// (ASCII, and those of row A8) that spellings lists is its spelling; everything else is the text
// as it is, in UTF-16.
std::u16string WithSpellings(std::string_view cp936, const WordSpellings& spellings);

// The text without the marks of its Latin letters, code page 936 (whose letters with marks are
// those of row A8): "caf\xA8\xA6" -> "cafe". Unchanged when it holds none.
std::string Cp936WithoutMarks(std::string_view cp936);

} // namespace platform
