#pragma once

#include <algorithm>
#include <vector>

// Where the bracket pairs of a text are, one rule for the analysis, the annotation and the
// removal: a pair is a "[" and the "]" that closes it on the same line, however long the line. A
// "]" that closes nothing is ignored and a "[" that is not closed on its line is passed over (the
// brackets after it still pair), so that a stray "[" never reaches a stray "]" lines away. Which
// pairs are remarks: for the analysis and the annotation those right behind a word
// (WordRemarkMatcher), for the removal those that hold what the annotation writes. Positions are
// the caller's; at(position) gives the character there (0 or any other character for a byte that
// is no bracket, such as the trail byte of a two-byte character).

// Whether character ends a line: LF, CR, the vertical tab (a rich text's line break inside a
// paragraph), the form feed, NEL and the line and paragraph separators. The annotation never
// writes one inside a remark.
constexpr bool IsRemarkLineBreak(char32_t character) {
    return character == '\n' || character == '\r' || character == '\v' || character == '\f' ||
           character == 0x85 || character == 0x2028 || character == 0x2029;
}

struct RemarkPair {
    int open;  // position of the "["
    int close; // position of its "]"
};

// The remarks of a text read in order as the annotation passes over them and the analysis leaves
// them out: a pair whose "[" stands right behind a word ("word[remark]") or right behind the "]"
// of such a remark ("word[phonetic][remark]"), with every pair inside it. A word ends at a letter,
// or at a hyphen that follows one ("word-", as a word may end). Every other pair is text, and so
// are the words inside it: "[OPTIONS]", "[citation needed]", the outer pair of "[name[=value]]"
// (whose "[=value]" is a remark). The annotation writes a remark behind a word only.
class WordRemarkMatcher {
public:
    // Reads the character at position, a letter of a word or not; a character of several
    // positions (a two-byte character) is read once.
    void Read(int position, char32_t character, bool letter);
    // The remarks read so far, in text order.
    const std::vector<RemarkPair>& Remarks() const { return remarks_; }

private:
    struct Open {
        int position;
        bool remark;
    };

    std::vector<Open> open_;
    std::vector<RemarkPair> remarks_;
    bool endsWord_ = false;    // the last character read ends a word
    bool afterLetter_ = false; // the last character read is a letter
    bool endsRemark_ = false;  // the last character read is a remark's "]"
};

// Pairs the brackets of a text read in order: one stack of the open "[", emptied at each line's
// end. Nested pairs make one remark of the outermost.
class RemarkMatcher {
public:
    // Reads the character at position. True when remarks up to position became known: it is a
    // "]" that closes a remark and no "[" before it on its line is left open, or it ends a line
    // where remarks closed inside a "[" left open.
    bool Read(int position, char32_t character);
    // The remarks, in text order: the outermost pairs, those that closed inside a "[" never
    // closed among them.
    std::vector<RemarkPair> Remarks() const;
    // The "[" of the current line read and not closed so far, in the order read.
    const std::vector<int>& LeftOpen() const { return open_; }

private:
    bool Close(int position);
    bool EndLine();

    std::vector<int> open_;
    std::vector<RemarkPair> found_;
    std::vector<RemarkPair> pending_; // outermost pairs closed while an earlier "[" was open
};

// The remarks whose brackets both lie in from..to (inclusive), in text order; with all false only
// the first, found as soon as it is known.
template <typename CharacterAt>
std::vector<RemarkPair> MatchRemarks(int from, int to, CharacterAt at, bool all) {
    RemarkMatcher matcher;
    for (int p = std::max(from, 0); p <= to; ++p) {
        if (matcher.Read(p, at(p)) && !all) {
            break;
        }
    }
    std::vector<RemarkPair> found = matcher.Remarks();
    if (!all && found.size() > 1) {
        found.resize(1);
    }
    return found;
}

// The bracket that pairs with the one at position, looked for towards bound (inclusive) on
// position's line: for a "[" the "]" that closes it, for a "]" the "[" that it closes; -1 when
// none does, and then leftOpen, when given, gets the brackets of position's kind that the reading
// left open, position first: none of them pairs up to bound either. Read backwards the brackets
// swap their parts and pair alike: a "[" and a "]" pair when the brackets between them balance,
// whichever end the reading starts from.
template <typename CharacterAt>
int PairedBracket(int position, int bound, CharacterAt at, std::vector<int>* leftOpen = nullptr) {
    const bool forward = at(position) == '[';
    const int step = forward ? 1 : -1;
    RemarkMatcher matcher;
    matcher.Read(position, '[');
    for (int p = position + step; forward ? p <= bound : p >= std::max(bound, 0); p += step) {
        const auto c = at(p);
        if (IsRemarkLineBreak(static_cast<char32_t>(c))) {
            break;
        }
        // Backwards a "]" opens and a "[" closes.
        const char32_t part = forward || (c != '[' && c != ']') ? static_cast<char32_t>(c)
                              : c == '['                        ? U']'
                                                                : U'[';
        if (matcher.Read(p, part) && part == ']') {
            return p;
        }
    }
    if (leftOpen != nullptr) {
        *leftOpen = matcher.LeftOpen();
    }
    return -1;
}
