#pragma once

#include "dictui/core/StoreMessages.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "platform/base/text/String.h"

#include <functional>
#include <memory>
#include <vector>

class CDictManager;
class CUserDictFile;

namespace dictui {

// One entry of the browser: the record as last loaded or edited, and the headword the store
// holds it under.
struct BrowseEntry {
    CDictWordEntry entry; // headword and explanation in stored form
    CString storedWord;   // the headword in the store; empty for an entry not stored yet
};

// The six columns of a row: number, headword, explanation (editable form), history total count,
// history file count, phonetic.
struct BrowseRowTexts {
    CString number;
    CString word;
    CString explanation;
    CString totalCount;
    CString fileCount;
    CString phonetic;
};

// The choices of the word-exists prompt.
enum BrowseChoice : int { kOverwriteEntry = 0, kEditEntry = 1, kCancelEntry = 2 };

// The two questions AddEntry may ask when the word exists.
struct BrowsePrompts {
    // The word-exists prompt, with the apply-to-all flag and the choice preset; it leaves the
    // user's flag and choice in them.
    std::function<void(bool& applyToAll, int& choice)> wordExists;
    // The entry editor, given the headword, the entry's explanation and the typed one; true on
    // OK with the edited headword and explanation in word and explanation.
    std::function<bool(CString& word, CString& explanation, const CString& newExplanation)>
        editEntry;
};

// The outcome of Save: on a failure, the word that could not be written (empty for the
// compaction mark and for a flush) and why.
struct BrowseSaveResult {
    bool saved = true;
    StoreFailure failure = StoreFailure::Write;
    CString word;
    CString reason; // why the flush failed, when it said (FlushFailureReason)
};

// The logic of the dictionary browser over one user dictionary, whose lock the caller holds for
// the browser's whole run: the entries, the words deleted and the entries added or modified since
// the last save, and the save that writes them. Entries keep their addresses until they are
// deleted or reloaded (Load, a successful Save).
//
// A headword changed by an edit is a rename: Save removes the old headword from the store before
// it stores the new one, so a change of letter case alone leaves one entry in either key order.
// Deleted words are compared exactly: a Chinese-keyed store may hold two headwords that differ
// only in case, and deletions are written before updates, so a word deleted and added again in
// another case ends as one entry in an English-keyed store too.
class DictBrowseModel {
public:
    DictBrowseModel(CDictManager* manager, CUserDictFile* store);

    // Reads every live entry of the store, in key order, and forgets the pending changes. False
    // (no entries) when the entries could not be read.
    bool Load();

    const std::vector<std::unique_ptr<BrowseEntry>>& Entries() const { return m_entries; }
    const std::vector<CString>& DeletedWords() const { return m_deletedWords; }
    const std::vector<BrowseEntry*>& ChangedEntries() const { return m_changedEntries; }

    // The row of an entry: number as "%d" (empty when negative), the entry rendered in the
    // editable form, and its history counts (0 when the option "CheckHistory" is off).
    BrowseRowTexts RowTexts(const BrowseEntry& entry, int number) const;
    // The entry's explanation in the editable form and its phonetic.
    void Render(const BrowseEntry& entry, CString& explanation, CString& phonetic) const;

    // Adds a word: a new entry when no entry has the headword (ignoring case), else by the
    // prompt's choice (asked unless applyToAll is set): overwrite takes the typed word and texts,
    // edit stores what the editor returned. Returns the added or changed entry, or null.
    BrowseEntry* AddEntry(const CString& word, const CString& explanation, const CString& phonetic,
                          bool& applyToAll, int& choice, const BrowsePrompts& prompts);
    // Gives the entry a new explanation and phonetic.
    void Modify(BrowseEntry& entry, const CString& explanation, const CString& phonetic);
    // Deletes the entry (its address becomes invalid): its stored headword is recorded as
    // deleted and its pending change is dropped.
    void Delete(BrowseEntry* entry);
    // Records an entry as changed (once) and takes its headword off the deleted words.
    void MarkChanged(BrowseEntry* entry);
    // Records a headword to delete from the store (once).
    void RecordDeletion(const CString& word);

    // Writes the deleted words, then the changed entries (a renamed entry's old headword is
    // deleted first), then the compaction mark, each checked, and makes them durable. On success
    // the entries are read again and the changed flag clears. On a failure every change of the
    // save stays pending (writing one again is harmless), the changed flag stays, and nothing is
    // reloaded; a flush that failed leaves the store as the last save left it.
    BrowseSaveResult Save();

    // Unsaved changes: set by the caller's add, modify and delete commands, cleared by Load and a
    // successful Save.
    bool IsChanged() const { return m_bChanged; }
    void SetChanged() { m_bChanged = true; }
    // "词典浏览:" and the store's name, with "*" while changed.
    CString Title() const;

    CUserDictFile* Store() const { return m_pStore; }

    // Implementation details follow.
private:
    BrowseEntry* FindEntry(const CString& word) const;
    void Encode(BrowseEntry& entry, const CString& explanation, const CString& phonetic) const;
    bool Reload();
    // Writes what Save writes; the store holds it, not durable yet.
    BrowseSaveResult WriteChanges();

    CDictManager* m_pManager;
    CUserDictFile* m_pStore;
    std::vector<std::unique_ptr<BrowseEntry>> m_entries; // live entries as loaded, then added
    std::vector<CString> m_deletedWords;                 // since the last save, once each
    std::vector<BrowseEntry*> m_changedEntries;          // added or modified; not owned
    bool m_bCompactOwed = false; // something was written whose compaction mark is not yet set
    bool m_bChanged = false;
};

} // namespace dictui
