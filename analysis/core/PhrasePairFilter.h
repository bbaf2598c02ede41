#pragma once

#include "analysis/core/TextKeyedTable.h"
#include "engine/stores/PhraseKeys.h"
#include "platform/base/String.h"

#include <cstddef>
#include <deque>
#include <vector>

class CDictManager;

// Tells the pairs of neighbouring words that begin no phrase of the phrase store, so that their
// phrase candidates need no look-up, and the candidates that continue into no longer phrase: a
// pair passes when a candidate that CDictManager::ExpandPhraseForms makes of it may begin a key
// (PhraseKeys::MayBeginKey), and a candidate when it may with the next word. Keeps
// the forms of each word it was asked about, so that a repeated word is reduced once; one filter
// serves one text on one thread.
class PhrasePairFilter {
public:
    PhrasePairFilter(const CDictManager& manager, const PhraseKeys& keys);

    // False when no phrase of the store can begin with the two words.
    bool MayBeginPhrase(const CString& first, const CString& second);
    // False when no phrase of the store can begin with the words of a two-word candidate of
    // ExpandPhraseForms followed by third or one of its base forms, so that the candidate
    // continues into no longer phrase (a store of words only).
    bool MayContinuePhrase(const CString& candidate, const CString& third);

    // Implementation details follow.
private:
    // Where the keys of a word's forms (itself and FindPhraseWordForms) lie in formKeys_: first
    // those that may begin a key, then the others.
    struct Forms {
        std::size_t begin = 0;
        std::size_t starts = 0;
        std::size_t count = 0;
    };

    Forms FormsOf(const CString& word);

    const CDictManager& manager_;
    const PhraseKeys& keys_;
    TextKeyedTable<Forms> forms_;              // by the word as written
    std::deque<PhraseKeys::WordKey> formKeys_; // of every word in forms_
    std::vector<CString> words_;               // the forms of the word being reduced
    std::vector<PhraseKeys::WordKey> others_;  // its keys that begin no key
};
