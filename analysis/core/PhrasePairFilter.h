#pragma once

#include "engine/stores/PhraseKeys.h"
#include "platform/base/text/String.h"

#include <cstddef>
#include <deque>
#include <vector>

class CDictManager;

// Tells the pairs of neighbouring words that begin no phrase of the phrase store, so that their
// phrase candidates need no look-up, and the candidates that continue into no longer phrase: a
// pair passes when a candidate that CDictManager::ExpandPhraseForms makes of it may begin a key
// (PhraseKeys::MayBeginKey), and a candidate when it may with the next word. A word is reduced
// to its forms once (FormsOf); the caller keeps them for the word's repeats and hands them back.
// One filter serves one text on one thread.
class PhrasePairFilter {
public:
    // Where a word's forms lie: the keys of the word and its base forms (FindPhraseWordForms),
    // first those that may begin a key, then the others; and its base forms.
    struct Forms {
        std::size_t begin = 0;
        std::size_t starts = 0;
        std::size_t count = 0;
        std::size_t bases = 0;
    };

    PhrasePairFilter(const CDictManager& manager, const PhraseKeys& keys);

    // Reduces word to its forms; kept by this filter until it goes.
    Forms FormsOf(const CString& word);
    // The base forms of a word reduced by FormsOf, in FindPhraseWordForms's order.
    const std::vector<CString>& BaseForms(const Forms& forms) const { return bases_[forms.bases]; }

    // False when no phrase of the store can begin with the two words.
    bool MayBeginPhrase(const Forms& first, const Forms& second) const;
    // False when no phrase of the store can begin with the words of a two-word candidate of
    // ExpandPhraseForms followed by the third word or one of its base forms, so that the candidate
    // continues into no longer phrase (a store of words only).
    bool MayContinuePhrase(const CString& candidate, const Forms& third) const;

    // Implementation details follow.
private:
    const CDictManager& manager_;
    const PhraseKeys& keys_;
    std::deque<PhraseKeys::WordKey> formKeys_; // of every word reduced
    std::deque<std::vector<CString>> bases_;   // of every word reduced
    // The keys of the word being reduced that begin no key.
    std::vector<PhraseKeys::WordKey> others_;
};
