#pragma once

#include "platform/base/text/String.h"

#include <functional>

// The text-access rules of the source views, over any text read character by character.

// A text read by position: length and the character at a position (UTF-16 unit).
struct CharacterText {
    int length = 0;
    std::function<char32_t(int)> at;
};

// A range of positions, start inclusive, end exclusive; -1 and -1 when there is none.
struct WordRange {
    int start = -1;
    int end = -1;

    friend bool operator==(const WordRange&, const WordRange&) = default;
};

// The word around position: forward from the position over word characters (ASCII letters,
// letters with marks, and '-' or an apostrophe when allowed: '\'' anywhere, the typographic one
// between letters), backward from the character before it. A position at or beyond the
// length ends the word at the last character. No word gives -1, -1.
WordRange WordAt(const CharacterText& text, int position, bool hyphen, bool apostrophe);

// The range with blanks, tabs, CR and LF dropped at both ends (end first, then start).
WordRange TrimRange(const CharacterText& text, WordRange range);

// The paragraph from the selection start to the nearer of the first CR and the first LF at or
// after the selection end (inclusive; the end of the text without either), white space trimmed at
// both ends. Offsets are bytes of text; empty when they are not valid.
CString CurrentParagraph(const CString& text, int selectionStart, int selectionEnd);
