#pragma once

#include "platform/base/text/FoldedHashSlots.h"

#include <cstdint>
#include <functional>

class DictFileReader;

// A hash index over the headwords of a dictionary read into memory whose key order is _mbsicmp
// (the English-keyed types): a word finds the ordinal that the dictionary's binary search finds
// for it, with one hash and, as a rule, one comparison.
//
// Headwords that _mbsicmp finds equal share one slot, holding the ordinal that the dictionary's
// own search gives for them (among equal neighbours the search, not the first of them, decides).
// Headwords out of order are refused: the binary search may then miss a headword that a hash
// would find, so such a dictionary keeps searching.
class FoldedHeadwordIndex {
public:
    // Builds the index over the reader's headwords; searchOrdinal(i) is the ordinal that the
    // dictionary's search finds for the headword at i, asked only for equal neighbours. Leaves
    // the index empty when the headwords are out of order.
    void Build(const DictFileReader& reader,
               const std::function<std::int32_t(std::int32_t)>& searchOrdinal);
    void Clear();
    bool IsBuilt() const { return !m_slots.IsEmpty(); }

    // The ordinal of the headword equal to word (a NUL-terminated text) under _mbsicmp, or -1;
    // hash is HashNoCase(word). The reader must be the one the index was built over, still open.
    std::int32_t Find(const DictFileReader& reader, const char* word, std::uint64_t hash) const;

private:
    FoldedHashSlots m_slots;
};
