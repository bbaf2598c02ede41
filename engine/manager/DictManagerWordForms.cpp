// The word forms of CDictManager: candidate base forms of a word (the irregular-form table first,
// the suffix rules otherwise, then the words inside a contraction or a hyphenated compound), and
// the word sequences under which a run of words is looked up in the phrase store.
#include "engine/manager/DictManager.h"
#include "engine/words/FormsWithoutMarks.h"
#include "engine/words/SpecialBaseWordTable.h"
#include "engine/words/WordEntry.h"
#include "engine/words/WordLexicon.h"
#include "engine/words/WordParts.h"
#include "platform/base/text/LatinLetters.h"

#include <algorithm>

namespace {

// The base forms of the entry's word by inflection alone: the irregular-form table's forms
// (irregular flag set) when it lists the word, otherwise the suffix rules' candidates that the
// lexicon lets the suffix reach.
void FindInflectionBases(const CSpecialBaseWordTable* irregular, const CWordLexicon* lexicon,
                         CWordEntry& entry) {
    entry.m_baseForms.clear();
    entry.m_bIrregular = 0;
    if (irregular != nullptr && irregular->Lookup(entry.m_strWord, &entry.m_baseForms)) {
        entry.m_bIrregular = 1;
        return;
    }
    entry.ReduceInflection(entry.m_strWord);
    if (lexicon != nullptr && !lexicon->IsEmpty()) {
        std::erase_if(entry.m_baseForms, [&](const CString& base) {
            return !lexicon->AllowsBase(entry.m_strWord.view(), base);
        });
    }
}

// The candidates of a phrase that ExpandPhraseEntry keeps.
constexpr int kPhraseCandidateLimit = 16;

} // namespace

void CDictManager::FindBaseForms(CWordEntry* entry) const {
    if (entry == nullptr) {
        return;
    }
    FindInflectionBases(m_pSpecialBaseWords.get(), m_pWordLexicon.get(), *entry);
    // A contraction or a compound with no entry of its own is looked up by the words in it, each
    // with its own base forms. Phrases are not: their words are matched as they stand.
    for (const CString& part : WordParts::Of(entry->m_strWord)) {
        entry->AddBaseForm(part);
        CWordEntry inner;
        inner.m_strWord = part;
        FindInflectionBases(m_pSpecialBaseWords.get(), m_pWordLexicon.get(), inner);
        for (const CString& form : inner.m_baseForms) {
            entry->AddBaseForm(form);
        }
    }
    AddFormsWithoutMarks(m_pSpecialBaseWords.get(), m_pWordLexicon.get(), *entry, true);
}

void AddFormsWithoutMarks(const CSpecialBaseWordTable* irregular, const CWordLexicon* lexicon,
                          CWordEntry& entry, bool inflections) {
    const CString plain(platform::Cp936WithoutMarks(entry.m_strWord.view()));
    if (plain == entry.m_strWord) {
        return;
    }
    entry.AddBaseForm(plain);
    if (!inflections) {
        return;
    }
    CWordEntry inner;
    inner.m_strWord = plain;
    FindInflectionBases(irregular, lexicon, inner);
    for (const CString& form : inner.m_baseForms) {
        entry.AddBaseForm(form);
    }
}

void CDictManager::UseOwnPhonetic(CWordEntry& entry) const {
    if (m_pWordLexicon == nullptr || entry.m_strMatchedWord.IsEmpty() ||
        entry.m_strMatchedWord.CompareNoCase(entry.m_strWord) == 0) {
        return;
    }
    CString own = m_pWordLexicon->PhoneticOf(entry.m_strWord);
    if (!own.IsEmpty()) {
        entry.m_strPhonetic = std::move(own);
    }
}

void CDictManager::FindPhraseWordForms(const CString& word, std::vector<CString>& forms) const {
    CWordEntry entry;
    entry.m_strWord = word;
    FindInflectionBases(m_pSpecialBaseWords.get(), m_pWordLexicon.get(), entry);
    forms = std::move(entry.m_baseForms);
}

bool CDictManager::ExpandPhraseForms(const std::vector<CString>& words, int n,
                                     std::vector<CString>& candidates, int limit) const {
    const size_t count = std::min(static_cast<size_t>(std::max(n, 0)), words.size());
    std::vector<std::vector<CString>> forms(count);
    for (size_t i = 0; i < count; ++i) {
        FindPhraseWordForms(words[i], forms[i]);
    }
    ExpandPhraseForms(words, forms, candidates, limit);
    return true;
}

void CDictManager::ExpandPhraseForms(const std::vector<CString>& words,
                                     const std::vector<std::vector<CString>>& forms,
                                     std::vector<CString>& candidates, int limit) const {
    auto roomForVariant = [&] {
        return limit < 0 || candidates.size() <= static_cast<size_t>(limit);
    };
    for (size_t i = 0; i < forms.size(); ++i) {
        const CString& word = words[i];
        if (candidates.empty()) {
            candidates.push_back(word);
            for (const CString& form : forms[i]) {
                if (roomForVariant()) {
                    candidates.push_back(form);
                }
            }
            continue;
        }
        for (size_t j = candidates.size(); j-- > 0;) {
            const CString prefix = candidates[j] + " ";
            candidates[j] = prefix + word;
            for (const CString& form : forms[i]) {
                if (roomForVariant()) {
                    candidates.push_back(prefix + form);
                }
            }
        }
    }
}

bool CDictManager::IsChineseText(const CString& text) {
    return std::any_of(text.view().begin(), text.view().end(),
                       [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
}

void CDictManager::ExpandPhraseEntry(CWordEntry& entry) const {
    static constexpr std::string_view kSeparators = " \t\r\n";
    std::string_view word = entry.m_strWord.view();
    if (word.find_first_of(kSeparators) == std::string_view::npos) {
        return;
    }
    std::vector<CString> words;
    for (size_t start = 0; start < word.size();) {
        size_t end = std::min(word.find_first_of(kSeparators, start), word.size());
        if (end > start) {
            words.emplace_back(word.substr(start, end - start));
        }
        start = end + 1;
    }
    std::vector<CString> candidates;
    ExpandPhraseForms(words, static_cast<int>(words.size()), candidates, kPhraseCandidateLimit);
    entry.m_bPhrase = 1;
    if (candidates.empty()) {
        return;
    }
    entry.m_strWord = candidates.front();
    entry.m_baseForms.assign(candidates.begin() + 1, candidates.end());
}
