/*
 * Keeps the known words in an open-addressed table with linear probing. Each slot holds the high
 * half of a word's hash as a tag and the entry's index plus one. The search starts at the hash's
 * low bits masked to the table size. Entries live in a deque, so growing the table or adding
 * entries never moves them, and a word's counts pointer may point into the own counts of another
 * entry. Add keeps at most half the slots taken. Grow rebuilds every slot from the entries' stored
 * hashes. Clear empties all three containers.
 */
#include "engine/stores/KnownWords.h"

#include "platform/base/text/MixBits.h"

#include <cstring>

namespace {

constexpr std::size_t kFirstSlots = 1024;

std::uint32_t TagOf(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> 32);
}

} // namespace

std::uint64_t KnownWords::Hash(std::string_view word) {
    // The length is mixed into the seed, so "a" and "a" followed by a zero byte hash apart even
    // though the tail of both is zero-padded alike.
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ word.size();
    std::size_t at = 0;
    for (; at + 8 <= word.size(); at += 8) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, word.data() + at, 8);
        hash = MixBits(hash ^ bytes);
    }
    // A tail of 1 to 7 bytes is copied into a zeroed word, in host byte order as the full chunks
    // are. For "abc", the loop does not run and only this step mixes.
    if (at < word.size()) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, word.data() + at, word.size() - at);
        hash = MixBits(hash ^ bytes);
    }
    return hash;
}

std::string_view KnownWords::TextOf(const Word& word) const {
    return word.length <= kInlineText
               ? std::string_view(word.text, word.length)
               : std::string_view(m_longTexts).substr(word.textOffset, word.length);
}

KnownWords::Word* KnownWords::Find(std::string_view word, std::uint64_t hash) {
    if (m_slots.empty()) {
        return nullptr;
    }
    const std::uint32_t tag = TagOf(hash);
    // The loop always ends because Add keeps at least half the slots empty, so an empty slot stops
    // any miss. The cheap tag check comes before comparing the full hash and the text.
    for (std::size_t at = Home(hash);; at = (at + 1) & (m_slots.size() - 1)) {
        const Slot slot = m_slots[at];
        if (slot.index == 0) {
            return nullptr;
        }
        if (slot.tag == tag) {
            Word& known = m_words[slot.index - 1];
            if (known.hash == hash && TextOf(known) == word) {
                return &known;
            }
        }
    }
}

KnownWords::Word* KnownWords::Add(std::string_view word, std::uint64_t hash,
                                  const FileBTreeKey& key, Counts* shared, const Counts& own) {
    // At most half the slots are taken.
    if ((m_words.size() + 1) * 2 > m_slots.size()) {
        Grow();
    }
    Word& added = m_words.emplace_back();
    added.hash = hash;
    added.key = key;
    added.own = own;
    // With no shared counts, the word points at its own copy, whose address the deque keeps
    // stable.
    added.counts = shared ? shared : &added.own;
    added.length = static_cast<std::uint32_t>(word.size());
    if (word.size() <= kInlineText) {
        std::memcpy(added.text, word.data(), word.size());
    } else {
        added.textOffset = static_cast<std::uint32_t>(m_longTexts.size());
        m_longTexts.append(word);
    }
    std::size_t at = Home(hash);
    while (m_slots[at].index != 0) {
        at = (at + 1) & (m_slots.size() - 1);
    }
    // The stored index is the entry's position plus one, so 0 keeps meaning an empty slot.
    m_slots[at] = {TagOf(hash), static_cast<std::uint32_t>(m_words.size())};
    return &added;
}

void KnownWords::Grow() {
    std::vector<Slot> slots(m_slots.empty() ? kFirstSlots : m_slots.size() * 2);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        // This is Home under the new size. Entry i goes back in as index i + 1, in entry order.
        std::size_t at = m_words[i].hash & mask;
        while (slots[at].index != 0) {
            at = (at + 1) & mask;
        }
        slots[at] = {TagOf(m_words[i].hash), static_cast<std::uint32_t>(i + 1)};
    }
    m_slots = std::move(slots);
}

void KnownWords::PrefetchSlot(std::uint64_t hash) const {
    if (!m_slots.empty()) {
        __builtin_prefetch(&m_slots[Home(hash)]);
    }
}

void KnownWords::PrefetchWord(std::uint64_t hash) const {
    if (m_slots.empty()) {
        return;
    }
    // Only the first slot is looked at, and a tag match there may still name another word. The
    // prefetch is only a hint.
    const Slot slot = m_slots[Home(hash)];
    if (slot.index != 0 && slot.tag == TagOf(hash)) {
        __builtin_prefetch(&m_words[slot.index - 1]);
    }
}

void KnownWords::Clear() {
    // Leaving no slots makes Find return null and the next Add grow back to kFirstSlots.
    m_slots = {};
    m_words.clear();
    m_longTexts.clear();
}
