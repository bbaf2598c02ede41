#pragma once

#include "platform/base/text/MultibyteString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// An open-addressed hash set of the ordinals of a caller's texts, keyed as _mbsicmp compares
// them (by HashNoCase): texts that _mbsicmp finds equal share one slot. The caller keeps the
// texts; textAt(ordinal) gives the NUL-terminated text of an ordinal. Linear probing over a
// power of two of slots, at most half full, so that a probe ends at an empty slot.
class FoldedHashSlots {
public:
    // Empties the set and sizes it for count texts.
    void Reset(size_t count) {
        size_t size = 16;
        while (size < 2 * count) {
            size *= 2;
        }
        m_slots.assign(size, Slot{});
    }
    void Clear() { m_slots = std::vector<Slot>(); }
    bool IsEmpty() const { return m_slots.empty(); }

    // The position of word's slot (hash is HashNoCase(word)): the one holding an equal text,
    // else the empty one where it would go. The set must not be empty.
    template <class TextAt>
    size_t SlotOf(const TextAt& textAt, const char* word, std::uint64_t hash) const {
        const size_t mask = m_slots.size() - 1;
        const std::uint32_t tag = TagOf(hash);
        for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.ordinal < 0 ||
                (slot.tag == tag && _mbsicmp(textAt(slot.ordinal), word) == 0)) {
                return i;
            }
        }
    }
    // The ordinal of the text equal to word, or -1 (also when the set is empty).
    template <class TextAt>
    std::int32_t Find(const TextAt& textAt, const char* word, std::uint64_t hash) const {
        return m_slots.empty() ? -1 : m_slots[SlotOf(textAt, word, hash)].ordinal;
    }

    std::int32_t OrdinalAt(size_t slot) const { return m_slots[slot].ordinal; }
    // Puts ordinal, of a text of that hash, into the slot SlotOf gave for it.
    void Set(size_t slot, std::uint64_t hash, std::int32_t ordinal) {
        m_slots[slot] = {TagOf(hash), ordinal};
    }
    // Lets an occupied slot stand for another ordinal of an equal text.
    void SetOrdinal(size_t slot, std::int32_t ordinal) { m_slots[slot].ordinal = ordinal; }

private:
    struct Slot {
        std::uint32_t tag = 0;     // the upper half of the text's hash
        std::int32_t ordinal = -1; // -1: empty
    };

    // The slot's check of a hash: its upper half (the lower bits choose the slot).
    static std::uint32_t TagOf(std::uint64_t hash) {
        return static_cast<std::uint32_t>(hash >> 32);
    }

    std::vector<Slot> m_slots;
};
