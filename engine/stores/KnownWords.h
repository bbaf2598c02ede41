#pragma once

#include "engine/stores/StoreDataFile.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// The words a history met since its files opened, as spelled then, each with its record's index
// key and the counts it shares with the other spellings of that record. Found by their bytes
// through an open-addressed table of indexes into entries that keep their addresses; a word's
// text lies in its entry when short. Prefetch starts the memory loads of a word that the caller
// will look up soon, so that the loads of several words overlap.
class KnownWords {
public:
    // A record's two counts.
    struct Counts {
        std::uint32_t total = 0;
        std::uint32_t files = 0;
        bool waiting = false; // changed, not handed to the data file yet
    };

    // The text bytes kept inside an entry; longer texts go to one shared string.
    static constexpr std::size_t kInlineText = 20;

    struct alignas(64) Word {
        std::uint64_t hash = 0;
        Counts* counts = nullptr; // own, or those of the record's first spelling
        FileBTreeKey key;
        Counts own;
        std::uint32_t length = 0;
        std::uint32_t textOffset = 0; // in the shared string when longer than kInlineText
        char text[kInlineText] = {};
    };

    static std::uint64_t Hash(std::string_view word);

    // The word as spelled, or null.
    Word* Find(std::string_view word, std::uint64_t hash);
    // Adds a word that Find does not hold, with the counts it shares (null: counts of its own,
    // starting at own).
    Word* Add(std::string_view word, std::uint64_t hash, const FileBTreeKey& key, Counts* shared,
              const Counts& own);
    // Starts loading the table slot where the word's search begins.
    void PrefetchSlot(std::uint64_t hash) const;
    // Starts loading the entry that the word's first slot points at, when its hash matches.
    void PrefetchWord(std::uint64_t hash) const;
    void Clear();

private:
    struct Slot {
        std::uint32_t tag = 0;   // the hash's high half
        std::uint32_t index = 0; // into m_words, plus one; 0 for an empty slot
    };

    std::string_view TextOf(const Word& word) const;
    void Grow();
    std::size_t Home(std::uint64_t hash) const { return hash & (m_slots.size() - 1); }

    std::vector<Slot> m_slots;
    std::deque<Word> m_words;
    std::string m_longTexts;
};
