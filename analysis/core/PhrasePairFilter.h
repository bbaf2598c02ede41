#pragma once

#include "engine/stores/PhraseKeys.h"
#include "platform/base/String.h"

#include <string>
#include <unordered_map>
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
    // The keys of a word's forms (PhraseWordForms), and of those that may begin a key.
    struct Forms {
        std::vector<PhraseKeys::WordKey> all;
        std::vector<PhraseKeys::WordKey> starts;
    };

    const Forms& FormsOf(const CString& word);

    const CDictManager& manager_;
    const PhraseKeys& keys_;
    std::unordered_map<std::string, Forms> forms_; // by the word as written
    std::vector<CString> words_;                   // the forms of the word being reduced
};
