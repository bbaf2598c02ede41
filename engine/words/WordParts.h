#pragma once

#include "platform/base/text/String.h"

#include <vector>

// The words inside a written form that a look-up tries when the form itself has no entry: the
// word before a contraction's ending ("doesn't" -> "does", "we'll" -> "we", "can't" -> "can") and
// the parts of a hyphenated compound ("command-line" -> "line", "command"). The analysis and the
// annotation both meet such forms whole, since the word rules keep apostrophes and hyphens inside
// a word.
class WordParts {
public:
    // The words in the order a look-up tries them, case kept, each once; none for a plain word.
    // A contraction gives the word before its ending. A compound gives its letters written
    // together ("e-mail" -> "email"), then its last part (the head of most English compounds),
    // then the others from the first on, leaving out parts of one letter.
    static std::vector<CString> Of(const CString& word);
};
