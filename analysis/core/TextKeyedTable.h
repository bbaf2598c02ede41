#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A table from texts to values for the many look-ups of one analysis: open addressing over a
// slot array that keeps each key's hash, so that a look-up mostly reads one slot and the key it
// finds, and the keys kept one after the other in one buffer. A value keeps its address
// while the table lives. Nothing is ever removed.
template <typename Value>
class TextKeyedTable {
public:
    // The value of key, added (value-initialised) when the table has none; added is set then.
    Value& FindOrAdd(std::string_view key, bool& added) {
        if ((values_.size() + 1) * 2 > slots_.size()) {
            Grow();
        }
        const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const Slot& found = slots_[slot];
            if (found.index == 0) {
                slots_[slot] = {hash, static_cast<std::uint32_t>(values_.size() + 1),
                                static_cast<std::uint32_t>(keys_.size()),
                                static_cast<std::uint32_t>(key.size())};
                keys_.append(key);
                values_.emplace_back();
                added = true;
                return values_.back();
            }
            if (found.hash == hash && found.length == key.size() &&
                std::string_view(keys_).substr(found.begin, found.length) == key) {
                added = false;
                return values_[found.index - 1];
            }
        }
    }

private:
    // A key's hash (its low 32 bits, which also place it), 1 + the index of its value (0 for a
    // free slot), and where the key lies in keys_: a look-up reads the slot and the key only.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t index = 0;
        std::uint32_t begin = 0;
        std::uint32_t length = 0;
    };

    void Grow() {
        std::vector<Slot> grown(std::max<std::size_t>(slots_.size() * 2, 64));
        const std::size_t mask = grown.size() - 1;
        for (const Slot& kept : slots_) {
            if (kept.index != 0) {
                std::size_t slot = kept.hash & mask;
                while (grown[slot].index != 0) {
                    slot = (slot + 1) & mask;
                }
                grown[slot] = kept;
            }
        }
        slots_ = std::move(grown);
    }

    std::vector<Slot> slots_;  // a power of two in size, at most half full
    std::string keys_;         // the keys one after the other
    std::deque<Value> values_; // in the order the keys were added
};
