#pragma once

#include <algorithm>
#include <vector>

// The remarks of a text, as every annotation engine finds them: a remark is the text from a "["
// to the "]" that closes it, brackets included. Nested brackets make one remark of the outermost
// pair, a "]" that closes nothing is ignored and a "[" that is never closed is passed over.
namespace remark {

struct RemarkPair {
    int open;  // position of the "["
    int close; // position of its "]"
};

// The remarks whose brackets both lie in from..to (inclusive), in text order; with all false only
// the first, found as soon as it is known. One pass with a stack of the open "[": the first "["
// that closes is known once no earlier "[" is left open. at(position) gives the character there.
template <typename CharacterAt>
std::vector<RemarkPair> MatchRemarks(int from, int to, CharacterAt at, bool all) {
    std::vector<RemarkPair> found;
    std::vector<int> open;
    std::vector<RemarkPair> pending; // outermost pairs closed while an earlier "[" was still open
    for (int p = std::max(from, 0); p <= to; ++p) {
        const auto c = at(p);
        if (c == '[') {
            open.push_back(p);
        } else if (c == ']' && !open.empty()) {
            const RemarkPair pair{open.back(), p};
            open.pop_back();
            // A pair encloses the pending pairs that lie inside it.
            while (!pending.empty() && pending.back().open > pair.open) {
                pending.pop_back();
            }
            pending.push_back(pair);
            if (open.empty()) {
                found.insert(found.end(), pending.begin(), pending.end());
                pending.clear();
                if (!all) {
                    return found;
                }
            }
        }
    }
    found.insert(found.end(), pending.begin(), pending.end());
    if (!all && found.size() > 1) {
        found.resize(1);
    }
    return found;
}

} // namespace remark
