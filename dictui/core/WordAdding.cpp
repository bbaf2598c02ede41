/*
 * Prepares the word box contents and the clipboard entry for the add dialog, and writes one word
 * into a user dictionary. StoreWord encodes the explanation and phonetic into an entry and tries
 * to add it under a lock. When the word already exists, it asks the caller while no lock is held,
 * then locks again to add or replace. Failed and Flushed turn the store's state into a
 * StoreResult.
 */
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
    // The bound includes the size so that the text after the last ';' is read; setting end to the
    // size then pushes start past it and ends the loop. For "run;ran;;runs" with "ran" preferred,
    // the items are ran, run, runs: the empty part and the repeat are skipped.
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

namespace {

StoreResult Failed(const CUserDictFile& store) {
    // The failure kind depends on whether this thread holds the store's lock at the moment of the
    // call.
    return {StoreOutcome::Failed, FailureOf(store), CString()};
}

// Gives back the lock under which outcome was written: the change stands once it is flushed.
StoreResult Flushed(CUserDictFile& store, ScopedStoreLock& lock, StoreOutcome outcome) {
    // A false Release is reported as a write failure carrying the store's flush reason.
    if (!lock.Release()) {
        return {StoreOutcome::Failed, StoreFailure::Write, FlushFailureReason(store)};
    }
    return {outcome, StoreFailure::Write, CString()};
}

} // namespace

StoreResult StoreWord(CUserDictFile& store, const CString& word, const CString& explanation,
                      const CString& phonetic, const std::function<bool()>& confirmOverwrite) {
    CDictResultEntry result;
    result.m_strExplanation = explanation;
    result.m_strPhonetic = phonetic;
    CDictWordEntry entry;
    entry.m_strWord = word;
    // The entry carries the word plus the explanation and phonetic, encoded together by the
    // manager.
    entry.m_strExplanation = CDictManager::EncodeExplanation(result);
    bool existed = false;
    {
        ScopedStoreLock lock(store);
        if (!lock.IsLocked()) {
            return Failed(store);
        }
        // When the add fails, existed tells whether the word was already live; only that case
        // leads to the question.
        if (store.AddWord(entry, existed)) {
            return Flushed(store, lock, StoreOutcome::Added);
        }
        if (!existed) {
            return Failed(store);
        }
        // Nothing was written: the lock goes before the question.
    }
    if (!confirmOverwrite()) {
        return {StoreOutcome::Kept, StoreFailure::Write, CString()};
    }
    ScopedStoreLock lock(store);
    if (!lock.IsLocked()) {
        return Failed(store);
    }
    // Another program may have deleted the word while the question was open: it is added then.
    if (store.AddWord(entry, existed)) {
        return Flushed(store, lock, StoreOutcome::Added);
    }
    // A replacement needs the word still present, then the update, then the compaction mark; if
    // any of them fails the result is Failed.
    if (!existed || !store.UpdateWord(entry) || !store.SetCompactFlag(1)) {
        return Failed(store);
    }
    return Flushed(store, lock, StoreOutcome::Replaced);
}

} // namespace dictui
