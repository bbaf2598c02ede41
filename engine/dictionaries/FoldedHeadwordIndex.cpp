#include "engine/dictionaries/FoldedHeadwordIndex.h"

#include "engine/dictionaries/DictFileReader.h"
#include "platform/base/MultibyteString.h"

namespace {

// The first power of two that holds count entries at most half full.
size_t SlotCountFor(size_t count) {
    size_t slots = 16;
    while (slots < 2 * count) {
        slots *= 2;
    }
    return slots;
}

// The slot's check of a hash: its upper half (the lower bits choose the slot).
std::uint32_t TagOf(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> 32);
}

} // namespace

void FoldedHeadwordIndex::Build(const DictFileReader& reader,
                                const std::function<std::int32_t(std::int32_t)>& searchOrdinal) {
    Clear();
    const std::int32_t count = reader.GetEntryCount();
    if (count == 0) {
        return;
    }
    m_slots.resize(SlotCountFor(static_cast<size_t>(count)));
    size_t last = 0; // the slot of the headword before
    for (std::int32_t i = 0; i < count; ++i) {
        const char* word = reader.GetWordText(i);
        const int order = i == 0 ? -1 : _mbsicmp(reader.GetWordText(i - 1), word);
        if (order > 0) {
            Clear();
            return;
        }
        if (order == 0) {
            m_slots[last].ordinal = searchOrdinal(i);
            continue;
        }
        const std::uint64_t hash = HashNoCase(word);
        last = SlotOf(reader, word, hash);
        m_slots[last] = {TagOf(hash), i};
    }
}

void FoldedHeadwordIndex::Clear() {
    m_slots = std::vector<Slot>();
}

size_t FoldedHeadwordIndex::SlotOf(const DictFileReader& reader, const char* word,
                                   std::uint64_t hash) const {
    const size_t mask = m_slots.size() - 1;
    const std::uint32_t tag = TagOf(hash);
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.ordinal < 0 ||
            (slot.tag == tag && _mbsicmp(reader.GetWordText(slot.ordinal), word) == 0)) {
            return i;
        }
    }
}

std::int32_t FoldedHeadwordIndex::Find(const DictFileReader& reader, const char* word) const {
    if (m_slots.empty()) {
        return -1;
    }
    return m_slots[SlotOf(reader, word, HashNoCase(word))].ordinal;
}
