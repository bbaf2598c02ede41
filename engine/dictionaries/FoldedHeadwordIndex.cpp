/*
 * Maps case-folded headwords of an open DictFileReader to their ordinals. Build walks the
 * headwords once in index order, giving each new headword a slot keyed by HashNoCase and folding
 * equal neighbours into the slot before them; Find looks words up in the same slots. The slots
 * hold no text: HeadwordAt fetches a headword from the reader by ordinal to compare it.
 */
#include "engine/dictionaries/FoldedHeadwordIndex.h"

#include "engine/dictionaries/DictFileReader.h"
#include "platform/base/text/MultibyteString.h"

namespace {

// The headword texts of the reader, by ordinal.
struct HeadwordAt {
    const DictFileReader& reader;
    const char* operator()(std::int32_t ordinal) const { return reader.GetWordText(ordinal); }
};

} // namespace

void FoldedHeadwordIndex::Build(const DictFileReader& reader,
                                const std::function<std::int32_t(std::int32_t)>& searchOrdinal) {
    Clear();
    const std::int32_t count = reader.GetEntryCount();
    if (count == 0) {
        return;
    }
    m_slots.Reset(static_cast<size_t>(count));
    const HeadwordAt headwordAt{reader};
    size_t last = 0; // the slot of the headword before
    for (std::int32_t i = 0; i < count; ++i) {
        const char* word = reader.GetWordText(i);
        // The first headword has no predecessor, so -1 makes it new; a positive order, such as "b"
        // before "a", empties the index.
        const int order = i == 0 ? -1 : _mbsicmp(reader.GetWordText(i - 1), word);
        if (order > 0) {
            Clear();
            return;
        }
        if (order == 0) {
            m_slots.SetOrdinal(last, searchOrdinal(i));
            continue;
        }
        const std::uint64_t hash = HashNoCase(word);
        last = m_slots.SlotOf(headwordAt, word, hash);
        m_slots.Set(last, hash, i);
    }
}

void FoldedHeadwordIndex::Clear() {
    m_slots.Clear();
}

std::int32_t FoldedHeadwordIndex::Find(const DictFileReader& reader, const char* word,
                                       std::uint64_t hash) const {
    return m_slots.Find(HeadwordAt{reader}, word, hash);
}
