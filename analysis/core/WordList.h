#pragma once

#include "engine/words/WordEntry.h"

#include <cstddef>
#include <vector>

// The word records of one analysis, in text order of first occurrence. The list owns the records
// in blocks that grow as it grows and frees them all at once when it goes: a text of a million
// words makes a few dozen allocations instead of one per word. A record keeps its address while
// the list lives (moving the list moves no record); records made but not listed, or no longer
// listed, stay in their block until the list is cleared or destroyed unless given back.
class WordList {
public:
    using const_iterator = std::vector<CWordEntry*>::const_iterator;

    WordList() = default;
    WordList(WordList&& other) noexcept;
    WordList& operator=(WordList&& other) noexcept;
    WordList(const WordList&) = delete;
    WordList& operator=(const WordList&) = delete;
    ~WordList();

    // A new empty record owned by this list and not listed yet: one given back, or a fresh one.
    CWordEntry* NewRecord();
    // Takes back a record of this list that is not listed, emptied for the next NewRecord.
    void GiveBack(CWordEntry* record);
    // Lists record, which NewRecord of this list made, at the end.
    void push_back(CWordEntry* record) { order_.push_back(record); }
    // Lists exactly these records of this list, in this order, and frees every other record: the
    // kept ones move into blocks of their own, so pointers taken before no longer hold.
    void KeepOnly(const std::vector<CWordEntry*>& kept);

    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    CWordEntry* operator[](size_t index) const { return order_[index]; }
    const_iterator begin() const { return order_.begin(); }
    const_iterator end() const { return order_.end(); }

    // Frees every record.
    void clear();

private:
    struct Block {
        CWordEntry* records = nullptr;
        size_t used = 0;
        size_t capacity = 0;
    };

    std::vector<Block> blocks_;
    std::vector<CWordEntry*> order_;
    std::vector<CWordEntry*> spare_;
};
