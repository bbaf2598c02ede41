/*
 * Keeps the word records in raw blocks from std::allocator and builds each record in place: the
 * first block holds 64 records, and each later block holds twice as many as the last, up to 8192.
 * A record that is given back waits on a spare stack, which NewRecord empties before it touches a
 * block. order_ and spare_ hold only pointers. clear destroys the used part of every block at
 * once, so listed, spare and unlisted records all go together.
 */
#include "analysis/core/WordList.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace {

constexpr size_t kFirstBlockRecords = 64;
constexpr size_t kLargestBlockRecords = 8192;

} // namespace

WordList::WordList(WordList&& other) noexcept
    : blocks_(std::exchange(other.blocks_, {})), order_(std::exchange(other.order_, {})),
      spare_(std::exchange(other.spare_, {})) {}

WordList& WordList::operator=(WordList&& other) noexcept {
    if (this != &other) {
        // Frees what this list owns before taking the other list's blocks. The self-check keeps a
        // self-move from freeing the very blocks it would take.
        clear();
        blocks_ = std::exchange(other.blocks_, {});
        order_ = std::exchange(other.order_, {});
        spare_ = std::exchange(other.spare_, {});
    }
    return *this;
}

WordList::~WordList() {
    clear();
}

CWordEntry* WordList::NewRecord() {
    if (!spare_.empty()) {
        CWordEntry* record = spare_.back();
        spare_.pop_back();
        return record;
    }
    // Only the last block is ever filled, and a new one is added when it is full. So 200 fresh
    // records take blocks of 64, 128 and 256.
    if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) {
        const size_t capacity = blocks_.empty()
                                    ? kFirstBlockRecords
                                    : std::min(blocks_.back().capacity * 2, kLargestBlockRecords);
        blocks_.push_back({std::allocator<CWordEntry>().allocate(capacity), 0, capacity});
    }
    Block& block = blocks_.back();
    // used counts the records built in the block, and clear relies on it to destroy exactly those.
    CWordEntry* record = new (block.records + block.used) CWordEntry;
    ++block.used;
    return record;
}

void WordList::GiveBack(CWordEntry* record) {
    *record = CWordEntry();
    spare_.push_back(record);
}

void WordList::KeepOnly(const std::vector<CWordEntry*>& kept) {
    WordList moved;
    if (!kept.empty()) {
        // The kept records get one block of exactly their number. The next NewRecord then finds it
        // full and adds a block of twice that size, capped at 8192.
        moved.blocks_.push_back(
            {std::allocator<CWordEntry>().allocate(kept.size()), 0, kept.size()});
    }
    for (CWordEntry* record : kept) {
        Block& block = moved.blocks_.back();
        CWordEntry* copy = new (block.records + block.used) CWordEntry(std::move(*record));
        ++block.used;
        moved.order_.push_back(copy);
    }
    *this = std::move(moved);
}

void WordList::clear() {
    order_.clear();
    spare_.clear();
    for (const Block& block : blocks_) {
        std::destroy_n(block.records, block.used);
        std::allocator<CWordEntry>().deallocate(block.records, block.capacity);
    }
    blocks_.clear();
}
