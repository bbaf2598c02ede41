/*
 * Serves row texts from a single cached page read from an IndexSource. The page around a row is
 * re-read whenever that row falls outside the cache. A negative answer from the source blocks
 * reads until Retry. A page read that reports another total updates count_ and calls
 * onCountChanged.
 */
#include "lookup/index/IndexRows.h"

#include <algorithm>

void IndexRows::Fill(std::unique_ptr<IndexSource> source) {
    source_ = std::move(source);
    cache_.clear();
    blocked_ = false;
    // A negative Prepare means the source is blocked: the count becomes 0 and onBlocked fires.
    const int count = source_ ? source_->Prepare() : 0;
    count_ = std::max(0, count);
    if (count < 0) {
        Block();
    }
}

CString IndexRows::Text(int row) {
    if (row < 0 || row >= count_) {
        return CString();
    }
    const auto inCache = [this](int r) {
        return r >= cacheFirst_ && r < cacheFirst_ + static_cast<int>(cache_.size());
    };
    // While blocked, a miss returns empty without calling the source. The second inCache check
    // covers a page that no longer reaches row because the count shrank.
    if (!inCache(row) && (blocked_ || !ReadPageAround(row))) {
        return CString();
    }
    return inCache(row) ? cache_[row - cacheFirst_] : CString();
}

bool IndexRows::Retry(int row) {
    blocked_ = false;
    // The row is clamped, so any value works, including a count of 0.
    return ReadPageAround(std::clamp(row, 0, std::max(0, count_ - 1)));
}

int IndexRows::Locate(const CString& word) {
    if (!source_ || blocked_) {
        return -1;
    }
    const int position = source_->Locate(word);
    if (position < 0 || count_ == 0) {
        return -1;
    }
    // A position past the end, such as a word sorting after every row, maps to the last row.
    return std::min(position, count_ - 1);
}

CDictFile* IndexRows::EntryDictionary() {
    return source_ ? source_->EntryDictionary() : nullptr;
}

bool IndexRows::ReadPageAround(int row) {
    if (!source_) {
        return false;
    }
    // The page is centred on row but kept inside the rows. With 1000 rows and row 990, first is
    // clamp(862, 0, 744) = 744, so rows 744 to 999 are read.
    const int first = std::clamp(row - kPageRows / 2, 0, std::max(0, count_ - kPageRows));
    std::vector<CString> words;
    const int count = source_->ReadPage(first, std::min(kPageRows, count_), words);
    if (count < 0) {
        Block();
        return false;
    }
    cacheFirst_ = first;
    cache_ = std::move(words);
    // The cache is replaced before the count changes, so the handler already sees the new page.
    if (count != count_) {
        count_ = count;
        if (onCountChanged) {
            onCountChanged(count_);
        }
    }
    return true;
}

void IndexRows::Block() {
    blocked_ = true;
    if (onBlocked) {
        onBlocked();
    }
}
