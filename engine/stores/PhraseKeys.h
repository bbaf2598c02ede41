#pragma once

#include "platform/base/text/String.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The keys of an open phrase store with their flag bytes, copied out of its files once and never
// changed afterwards, so that any number of threads look phrases up in it at once without a lock.
// A key is found exactly when the store's index (case-sensitive, _mbscmp) holds an equal one.
// The phrase rules (lower-casing, scrambling, joining and splitting words) are those of the store,
// whose type decides whether a phrase is words or two-byte characters.
class PhraseKeys {
public:
    // A stored key: its scrambled text and the flag byte that follows it in the data file.
    struct Key {
        std::string_view text;
        unsigned char flag = 0;
    };

    // A word as part of a key: the hash of its bytes lower-cased and scrambled, and their
    // count. Covered when it is not empty and its bytes are ASCII that neither scramble to a space
    // nor are blanks or control characters, so that it stands unchanged in the key of any phrase
    // it is a word of.
    struct WordKey {
        std::uint64_t hash = 0;
        std::uint64_t scale = 1; // the hash's factor for each byte of the word
        std::size_t length = 0;
        bool covered = true;
    };

    // The keys in index order; of keys equal by _mbscmp the first is kept.
    PhraseKeys(std::int32_t type, const std::vector<Key>& keys);

    std::int32_t GetType() const { return type_; }
    std::size_t GetCount() const { return entries_.size(); }

    // Looks a scrambled key up: true with its flag byte when the store holds it.
    bool Find(std::string_view scrambledKey, unsigned char& flag) const;
    // The word's bytes as MakeKey makes them part of a key.
    static WordKey KeyOfWord(std::string_view word);
    // Whether a key of the store may begin with the key of a phrase whose first words (one to
    // kHeadWords of them) are these: false only when none does, so that no phrase beginning so
    // needs a look-up; for one word, a phrase of two or more words. True when a word is not
    // covered or the words with a space after them pass kMaxKeyBytes.
    bool MayBeginKey(std::initializer_list<WordKey> words) const;
    // The most words MayBeginKey is told about.
    static constexpr std::size_t kHeadWords = 3;
    // Whether the phrase (lower-cased, cut to CPhraseFile::kMaxKeyBytes) is a key of the store,
    // with its flag.
    bool ContainsPhrase(const CString& phrase, unsigned char& flag) const;
    // The longest whole phrase made of the leading words (at least three of them), else the first
    // two words when firstFlag (the flag of the first two words) marks them a whole phrase.
    // matched keeps the words' case; count is the phrase's word count (2 when nothing matched or
    // fewer words were given).
    bool MatchLongestPhrase(const std::vector<CString>& words, CString& matched, int& count,
                            unsigned char firstFlag) const;

    // The phrase's words in a store of the type: two-byte pieces for a Chinese store; otherwise
    // the runs between single spaces (a leading or doubled space gives an empty word, a trailing
    // one none).
    static void SplitPhrase(std::int32_t type, const CString& phrase, std::vector<CString>& words);
    // The key a phrase is looked up under: lower-cased, cut to kMaxKeyBytes, scrambled.
    static CString MakeKey(const CString& phrase);

    // Implementation details follow.
private:
    // Where a key's text lies in texts_, and its flag byte.
    struct Entry {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        unsigned char flag = 0;
    };

    // The bytes two keys share exactly when _mbscmp finds them equal.
    static std::string_view ComparedBytes(std::string_view text);
    // The phrase of the words, trimmed: each word followed by a space, or joined without one in a
    // Chinese store.
    CString JoinWords(const std::vector<CString>& words, size_t count) const;
    std::string_view TextOf(const Entry& entry) const {
        return std::string_view(texts_).substr(entry.offset, entry.length);
    }

    std::int32_t type_;
    std::string texts_;          // every kept key's compared bytes, one after the other
    std::vector<Entry> entries_; // in index order
    // Open addressing over entries_: 1 + an entry's index, 0 for a free slot; a power of two in
    // size, at most half full.
    std::vector<std::uint32_t> slots_;
    // A bit for the hash of each head of a key: its first one to kHeadWords words (one word only of
    // a key of several). A power of two in bits, at most one in 16 set.
    std::vector<std::uint64_t> heads_;
    int headShift_ = 63; // 64 less the bits of a bit's index
};
