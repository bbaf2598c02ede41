// Candidate base forms of a word: the irregular-form table first, the suffix rules otherwise.
#include "engine/DictManager.h"
#include "engine/SpecialBaseWordTable.h"
#include "engine/WordEntry.h"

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
