#include "engine/words/RemarkBrackets.h"

bool RemarkMatcher::Read(int position, char32_t character) {
    if (character == '[') {
        open_.push_back(position);
    } else if (character == ']') {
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
    std::vector<RemarkPair> remarks = found_;
    remarks.insert(remarks.end(), pending_.begin(), pending_.end());
    return remarks;
}
