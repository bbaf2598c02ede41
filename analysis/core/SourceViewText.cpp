/*
 * Finds word, trimmed-range and paragraph boundaries for the source views. WordAt scans forward
 * and backward from a position with a word-character test. TrimRange shrinks a range over white
 * space. CurrentParagraph cuts a CString's bytes up to the next line break.
 */
#include "analysis/core/SourceViewText.h"

#include "engine/words/WordText.h"
#include "platform/base/text/LatinLetters.h"

#include <algorithm>

namespace {

bool IsSpaceOrLineEnd(char32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

WordRange WordAt(const CharacterText& text, int position, bool hyphen, bool apostrophe) {
    auto isWord = [&](int p) {
        const char32_t c = text.at(p);
        if (platform::IsWordLetter(c) || IsWordCharacter(c, hyphen, apostrophe)) {
            return true;
        }
        // A character that is not a letter may still be an apostrophe of a word, judged by its
        // neighbours; 0 stands in for a neighbour outside the text.
        return apostrophe && platform::IsApostropheOfWord(p > 0 ? text.at(p - 1) : 0, c,
                                                          p + 1 < text.length ? text.at(p + 1) : 0);
    };
    int end = -1;
    if (position >= text.length) {
        // Example: length 5 and position 9 give end 4, and start is clamped to 5 and scanned back
        // from there.
        end = text.length - 1;
    } else {
        int p = std::max(position, 0);
        while (p < text.length && isWord(p)) {
            ++p;
        }
        // When the character at position is not a word character, end is position - 1.
        end = p - 1;
    }
    int start = std::min(std::max(position, 0), text.length);
    while (start > 0 && isWord(start - 1)) {
        --start;
    }
    // Example: in "ab cd" at position 2 (the space), end is 1 and start goes back to 0, so the
    // result is {0, 2}, "ab". Spaces on both sides give start > end, which means no word; an empty
    // text also gives none.
    if (start <= end) {
        return {start, end + 1};
    }
    return {};
}

WordRange TrimRange(const CharacterText& text, WordRange range) {
    // A range of only blanks shrinks to start == end, not to -1, -1: {2, 5} over "ab   " gives {2,
    // 2}.
    while (range.end > range.start && IsSpaceOrLineEnd(text.at(range.end - 1))) {
        --range.end;
    }
    while (range.start < range.end && IsSpaceOrLineEnd(text.at(range.start))) {
        ++range.start;
    }
    return range;
}

CString CurrentParagraph(const CString& text, int selectionStart, int selectionEnd) {
    const int length = text.GetLength();
    if (selectionStart < 0 || selectionEnd < selectionStart || selectionEnd > length) {
        return {};
    }
    const std::string_view bytes = text.view();
    // find_first_of takes whichever of CR or LF comes first. A selection end at the length finds
    // nothing, so stop is length - 1.
    const size_t found = bytes.find_first_of("\r\n", static_cast<size_t>(selectionEnd));
    const int stop = found == std::string_view::npos ? length - 1 : static_cast<int>(found);
    // The count includes the break character at stop, and Trim removes it: "ab\r\ncd" with a
    // selection of 0 to 1 gives "ab\r", then "ab".
    CString paragraph = text.Mid(selectionStart, stop - selectionStart + 1);
    paragraph.Trim();
    return paragraph;
}
