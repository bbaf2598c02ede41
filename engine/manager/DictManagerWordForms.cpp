// The word forms of CDictManager: candidate base forms of a word (the irregular-form table first,
// the suffix rules otherwise), and the word sequences under which a run of words is looked up in
// the phrase store.
#include "engine/manager/DictManager.h"
#include "engine/words/SpecialBaseWordTable.h"
#include "engine/words/WordEntry.h"

#include <algorithm>

void CDictManager::FindBaseForms(CWordEntry* entry) const {
    if (entry == nullptr) {
        return;
    }
    entry->m_baseForms.clear();
    if (m_pSpecialBaseWords && m_pSpecialBaseWords->Lookup(entry->m_strWord, &entry->m_baseForms)) {
        entry->m_bIrregular = 1;
        return;
    }
    entry->ReduceInflection(entry->m_strWord);
}

bool CDictManager::ExpandPhraseForms(const std::vector<CString>& words, int n,
                                     std::vector<CString>& candidates, int limit) const {
    auto roomForVariant = [&] {
        return limit < 0 || candidates.size() <= static_cast<size_t>(limit);
    };
    CWordEntry entry;
    const size_t count = std::min(static_cast<size_t>(std::max(n, 0)), words.size());
    for (size_t i = 0; i < count; ++i) {
        const CString& word = words[i];
        entry.m_strWord = word;
        FindBaseForms(&entry);
        if (candidates.empty()) {
            candidates.push_back(word);
            for (const CString& form : entry.m_baseForms) {
                if (roomForVariant()) {
                    candidates.push_back(form);
                }
            }
            continue;
        }
        for (size_t j = candidates.size(); j-- > 0;) {
            const CString prefix = candidates[j] + " ";
            candidates[j] = prefix + word;
            for (const CString& form : entry.m_baseForms) {
                if (roomForVariant()) {
                    candidates.push_back(prefix + form);
                }
            }
        }
    }
    return true;
}
