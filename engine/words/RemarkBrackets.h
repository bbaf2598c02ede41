#pragma once

#include <algorithm>
#include <vector>

// Where the remarks of a text are, one rule for the analysis, the annotation and the removal: a
// remark is the text from a "[" to the "]" that closes it, brackets included, however long and
// over any number of lines. Nested brackets make one remark of the outermost pair, a "]" that
// closes nothing is ignored and a "[" that is never closed is passed over (the brackets after it
// still pair). Positions are the caller's; at(position) gives the character there (0 or any
// other character for a byte that is no bracket, such as the trail byte of a two-byte character).

struct RemarkPair {
    int open;  // position of the "["
    int close; // position of its "]"
};

// Pairs the brackets of a text read in order: one stack of the open "[".
class RemarkMatcher {
public:
    void Open(int position) { open_.push_back(position); }
    // A "]" at position. True when it closes a remark and no "[" before it is left open: the
    // remarks up to position are known.
    bool Close(int position);
    // The remarks, in text order: the outermost pairs, those that closed inside a "[" never
    // closed among them.
    std::vector<RemarkPair> Remarks() const;
    // The "[" read and not closed so far, in the order read.
    const std::vector<int>& LeftOpen() const { return open_; }

private:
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
        const auto c = at(p);
        if (c == '[') {
            matcher.Open(p);
        } else if (c == ']' && matcher.Close(p) && !all) {
            return matcher.Remarks();
        }
    }
    std::vector<RemarkPair> found = matcher.Remarks();
    if (!all && found.size() > 1) {
        found.resize(1);
    }
    return found;
}

// The bracket that pairs with the one at position, looked for towards bound (inclusive): for a "["
// the "]" that closes it, for a "]" the "[" that it closes; -1 when none does, and then leftOpen,
// when given, gets the brackets of position's kind that the reading left open, position first:
// none of them pairs up to bound either. Read backwards the brackets swap their parts and pair
// alike: a "[" and a "]" pair when the brackets between them balance, whichever end the reading
// starts from.
template <typename CharacterAt>
int PairedBracket(int position, int bound, CharacterAt at, std::vector<int>* leftOpen = nullptr) {
    const bool forward = at(position) == '[';
    const int step = forward ? 1 : -1;
    const char opening = forward ? '[' : ']';
    const char closing = forward ? ']' : '[';
    RemarkMatcher matcher;
    matcher.Open(position);
    for (int p = position + step; forward ? p <= bound : p >= std::max(bound, 0); p += step) {
        const auto c = at(p);
        if (c == opening) {
            matcher.Open(p);
        } else if (c == closing && matcher.Close(p)) {
            return p;
        }
    }
    if (leftOpen != nullptr) {
        *leftOpen = matcher.LeftOpen();
    }
    return -1;
}
