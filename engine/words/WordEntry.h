#pragma once

#include "platform/base/archive/Object.h"
#include "platform/base/text/String.h"

#include <cstdint>
#include <vector>

class CDictGroup;

// One English word carried through the system: a word cut out of a text, a word looked up, or a
// word queued for a user dictionary. It holds what a look-up found for it, its counts, its state
// in the word lists, and the candidate base forms under which a look-up tries it when the word
// itself is not in a dictionary.
//
// A registered run-time class (schema 2, versionable) whose serialization stores nothing.
class CWordEntry : public CObject {
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }

    CWordEntry() = default;
    CWordEntry(const CWordEntry&) = default;
    CWordEntry& operator=(const CWordEntry&) = default;
    CWordEntry(CWordEntry&&) = default;
    CWordEntry& operator=(CWordEntry&&) = default;

    // The explanation, or "(matched word):explanation" when the matched word is not empty and
    // differs from the word (exact byte comparison) and the explanation is not empty. The word
    // lists show and sort by this text.
    CString GetDisplayExplanation() const;

    // Appends form to the base forms unless an equal string (exact) is already there.
    void AddBaseForm(const CString& form);

    // Empties the base forms, clears the irregular flag and fills the base forms by the English
    // suffix rules. The rules only propose candidates; a dictionary look-up decides.
    void ReduceInflection(const CString& word);

    // False when letter occurs in "aeiouy" (case-sensitive: an upper-case vowel counts as a
    // consonant), true otherwise.
    static bool IsConsonant(const CString& letter);
    // True when stem ends in a short closed syllable: exactly one of a, e, i, o, u (lower case);
    // last character none of a, e, i, o, u, r, w, x, y; second-to-last one of a, e, i, o, u.
    static bool IsCvcStem(const CString& stem);

    CString m_strWord;         // as in the text or as asked; a queued word may hold "a;b" forms
    CString m_strExplanation;  // of the first hit; empty until a look-up succeeds
    CString m_strPhonetic;     // of the first hit
    std::int32_t m_nCount = 1; // occurrences in the analysed text
    std::int32_t m_nPosition =
        0; // tokenizer: index of the last character; word lists: history total
    std::int32_t m_nHistoryFiles = 0; // counted files that contained the word
    std::int32_t m_nGroupIndex = -1;  // analysis group whose page holds the word; -1 unknown
    std::vector<CString> m_baseForms; // candidates in the order they are tried; no duplicates
    unsigned char m_bIrregular = 0;   // base forms came from the irregular-form table
    CString m_strMatchedWord;    // headword of the first hit; for a queued word, the preferred form
    unsigned char m_bPhrase = 0; // a phrase of several words: no base-form reduction
    unsigned char m_bAnnotated = 0;    // annotated in the text
    unsigned char m_bInDictionary = 0; // added to a user dictionary from a word list
    unsigned char m_bModified = 0;     // explanation edited in a word list
};

// A word entry with the group and the dictionary of a hit: what the group look-ups return.
class CWordEntryEx : public CWordEntry {
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }

    CString m_strGroupName;
    CString m_strDictName;
    CDictGroup* m_pGroup = nullptr; // the group of the hit; not owned
};
