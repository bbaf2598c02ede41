#include "dictui/core/WordAdding.h"

#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"

#include <algorithm>

namespace dictui {

WordForms SplitWordForms(const CString& wordField, const CString& preferred) {
    WordForms forms;
    if (preferred.IsEmpty() || preferred == wordField) {
        forms.word = wordField;
        forms.items.push_back(wordField);
        return forms;
    }
    forms.word = preferred;
    forms.items.push_back(preferred);
    const std::string_view field = wordField.view();
    size_t start = 0;
    while (start <= field.size()) {
        size_t end = field.find(';', start);
        if (end == std::string_view::npos) {
            end = field.size();
        }
        const CString part(std::string(field.substr(start, end - start)));
        if (!part.IsEmpty() &&
            std::find(forms.items.begin(), forms.items.end(), part) == forms.items.end()) {
            forms.items.push_back(part);
        }
        start = end + 1;
    }
    return forms;
}

CString RemoveBars(const CString& text) {
    CString kept = text;
    kept.Remove('|');
    return kept;
}

CString EntryClipboardText(const CString& word, const CString& explanation,
                           const CString& phonetic) {
    return "#" + word + "\r\n|" + explanation + "\r\n|" + phonetic;
}

StoreResult StoreWord(CUserDictFile& store, const CString& word, const CString& explanation,
                      const CString& phonetic, const std::function<bool()>& confirmOverwrite) {
    CDictResultEntry result;
    result.m_strExplanation = explanation;
    result.m_strPhonetic = phonetic;
    CDictWordEntry entry;
    entry.m_strWord = word;
    entry.m_strExplanation = CDictManager::EncodeExplanation(result);
    bool existed = false;
    if (store.AddWord(entry, existed)) {
        return {StoreOutcome::Added, StoreFailure::Write};
    }
    if (!existed) {
        return {StoreOutcome::Failed, FailureOf(store)};
    }
    if (!confirmOverwrite()) {
        return {StoreOutcome::Kept, StoreFailure::Write};
    }
    if (!store.UpdateWord(entry) || !store.SetCompactFlag(1)) {
        return {StoreOutcome::Failed, FailureOf(store)};
    }
    return {StoreOutcome::Replaced, StoreFailure::Write};
}

} // namespace dictui
