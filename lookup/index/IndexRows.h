#pragma once

#include "lookup/index/IndexSource.h"
#include "platform/base/text/String.h"

#include <functional>
#include <memory>
#include <vector>

// The rows of one index list: its source, its number of rows and a cache of one page of texts
// around the last row asked for. A row outside [0, count) is never read. A read that finds
// another count drops the cache and reports the new count. A read that cannot be made now (the
// dictionary is locked elsewhere) blocks further reads until Retry, so that drawing a screen of
// rows waits at most once; meanwhile rows keep their cached text or are empty.
class IndexRows {
public:
    // Rows read at a time.
    static constexpr int kPageRows = 256;

    // Takes a new source and drops the cache; the count is the source's (0 while it is blocked).
    void Fill(std::unique_ptr<IndexSource> source);
    int Count() const { return count_; }
    // The text of a row; empty outside [0, count) or when it cannot be read now.
    CString Text(int row);
    bool IsBlocked() const { return blocked_; }
    // Unblocks and reads the page around row again; false when the source is still blocked.
    bool Retry(int row);
    // The row of a word, clamped to the last row; -1 without rows or when it cannot be read.
    int Locate(const CString& word);
    // The system dictionary behind the rows, found now; null for any other source.
    CDictFile* EntryDictionary();

    // Told of a read that was given up (once until Retry), and of a read that found another
    // count of rows.
    std::function<void()> onBlocked;
    std::function<void(int count)> onCountChanged;

private:
    // Reads the page around row; false when the source could not be read.
    bool ReadPageAround(int row);
    void Block();

    std::unique_ptr<IndexSource> source_;
    int count_ = 0;
    int cacheFirst_ = 0;
    std::vector<CString> cache_; // rows cacheFirst_ onwards
    bool blocked_ = false;
};
