/*
 * Finds bracket pairs in text read one character at a time, keeping the enclosing pairs as remarks
 * rather than those nested in them. RemarkMatcher keeps a stack of open positions, pairs closed
 * while an outer bracket is still open, and the settled list. A pair closed at depth zero, or a
 * line break, settles the pending ones. WordRemarkMatcher counts a '[' as starting a remark only
 * right after a word's end or a remark's close, and keeps one list of its own.
 */
#include "engine/words/RemarkBrackets.h"

bool RemarkMatcher::Read(int position, char32_t character) {
    if (character == '[') {
        open_.push_back(position);
    } else if (character == ']') {
        // Read returns true when the character settled new remarks: a ']' closing the outermost
        // bracket, or a line break with pairs pending.
        return Close(position);
    } else if (IsRemarkLineBreak(character)) {
        return EndLine();
    }
    return false;
}

bool RemarkMatcher::Close(int position) {
    if (open_.empty()) {
        return false;
    }
    // In "[a[b]c]" the ']' at 4 pairs with 2 and waits, since 0 is still open; the ']' at 6 pairs
    // with 0, drops (2,4) as inside it and settles (0,6).
    const RemarkPair pair{open_.back(), position};
    open_.pop_back();
    // A pair encloses the pending pairs that lie inside it.
    while (!pending_.empty() && pending_.back().open > pair.open) {
        pending_.pop_back();
    }
    pending_.push_back(pair);
    if (!open_.empty()) {
        return false;
    }
    found_.insert(found_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    return true;
}

// The "[" still open at a line's end close nothing: the pairs closed inside them are remarks.
bool RemarkMatcher::EndLine() {
    open_.clear();
    if (pending_.empty()) {
        return false;
    }
    found_.insert(found_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    return true;
}

std::vector<RemarkPair> RemarkMatcher::Remarks() const {
    // Pending pairs are added so a caller asking mid-line also sees pairs still waiting on an open
    // bracket; found_ itself is not changed.
    std::vector<RemarkPair> remarks = found_;
    remarks.insert(remarks.end(), pending_.begin(), pending_.end());
    return remarks;
}

void WordRemarkMatcher::Read(int position, char32_t character, bool letter) {
    bool closesRemark = false;
    if (character == '[') {
        // The flag records whether this '[' directly follows a word's end (a letter, or a hyphen
        // after a letter) or a remark's close, as the previous character left it.
        open_.push_back({position, endsWord_ || endsRemark_});
    } else if (character == ']' && !open_.empty()) {
        const Open open = open_.back();
        open_.pop_back();
        if (open.remark) {
            // A remark holds the remarks inside it.
            while (!remarks_.empty() && remarks_.back().open > open.position) {
                remarks_.pop_back();
            }
            remarks_.push_back({open.position, position});
            closesRemark = true;
        }
    } else if (IsRemarkLineBreak(character)) {
        open_.clear();
    }
    // These three describe the character just read for the next call; endsRemark_ holds only right
    // after a ']' that closed a remark.
    endsWord_ = letter || (character == '-' && afterLetter_);
    afterLetter_ = letter;
    endsRemark_ = closesRemark;
}
