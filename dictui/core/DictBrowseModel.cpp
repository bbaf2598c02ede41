/*
 * Keeps an in-memory copy of one user dictionary together with the edits made since the last save.
 * Load and Reload read the store into owned BrowseEntry objects. AddEntry, Modify and Delete
 * change these entries, while MarkChanged and RecordDeletion record what Save must write. Save
 * then replays those records into the store. Each entry's storedWord tracks the headword the store
 * currently holds it under, which lets WriteChanges detect renames and lets a failed Save restore
 * the pending state exactly. Explanations stay in stored form and are converted by CDictManager
 * when rendered or encoded.
 */
#include "dictui/core/DictBrowseModel.h"

#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/text/CodePage.h"

#include <algorithm>

namespace dictui {

namespace {

CString Number(long value) {
    CString text;
    text.Format("%ld", value);
    return text;
}

} // namespace

DictBrowseModel::DictBrowseModel(CDictManager* manager, CUserDictFile* store)
    : m_pManager(manager), m_pStore(store) {}

bool DictBrowseModel::Load() {
    // Reload already drops the changed entries; Load also drops the deletions, the compaction debt
    // and the changed flag.
    const bool read = Reload();
    m_deletedWords.clear();
    m_changedEntries.clear();
    m_bCompactOwed = false;
    m_bChanged = false;
    return read;
}

bool DictBrowseModel::Reload() {
    m_changedEntries.clear();
    m_entries.clear();
    if (m_pStore == nullptr) {
        return false;
    }
    std::vector<CDictWordEntry> read;
    // Enumeration is tried only when the lock succeeds, the unlock runs either way, and whatever
    // landed in read is still turned into entries.
    const bool enumerated = m_pStore->Lock() && m_pStore->EnumerateEntries(read);
    m_pStore->UnlockAfterReading();
    for (CDictWordEntry& stored : read) {
        auto entry = std::make_unique<BrowseEntry>();
        entry->entry = std::move(stored);
        // A loaded entry starts with storedWord equal to its headword, which marks it as present
        // in the store.
        entry->storedWord = entry->entry.m_strWord;
        m_entries.push_back(std::move(entry));
    }
    return enumerated;
}

void DictBrowseModel::Render(const BrowseEntry& entry, CString& explanation,
                             CString& phonetic) const {
    CDictResultEntry result;
    CDictManager::ParseExplanation(entry.entry, result, kRenderTags);
    explanation = result.m_strExplanation;
    phonetic = result.m_strPhonetic;
}

BrowseRowTexts DictBrowseModel::RowTexts(const BrowseEntry& entry, int number) const {
    BrowseRowTexts row;
    if (number >= 0) {
        row.number = Number(number);
    }
    row.word = entry.entry.m_strWord;
    Render(entry, row.explanation, row.phonetic);
    std::uint32_t total = 0;
    std::uint32_t files = 0;
    // Without a manager, both counts stay 0.
    if (m_pManager != nullptr) {
        m_pManager->GetHistoryCounts(entry.entry.m_strWord, total, files);
    }
    row.totalCount = Number(total);
    row.fileCount = Number(files);
    return row;
}

BrowseEntry* DictBrowseModel::FindEntry(const CString& word) const {
    for (const auto& entry : m_entries) {
        // The match ignores case, so adding "Apple" finds an existing "apple".
        if (entry->entry.m_strWord.CompareNoCase(word) == 0) {
            return entry.get();
        }
    }
    return nullptr;
}

void DictBrowseModel::Encode(BrowseEntry& entry, const CString& explanation,
                             const CString& phonetic) const {
    CDictResultEntry result;
    result.m_strExplanation = explanation;
    result.m_strPhonetic = phonetic;
    entry.entry.m_strExplanation = CDictManager::EncodeExplanation(result);
}

BrowseEntry* DictBrowseModel::AddEntry(const CString& word, const CString& explanation,
                                       const CString& phonetic, bool& applyToAll, int& choice,
                                       const BrowsePrompts& prompts) {
    BrowseEntry* entry = FindEntry(word);
    if (entry == nullptr) {
        auto added = std::make_unique<BrowseEntry>();
        added->entry.m_strWord = word;
        Encode(*added, explanation, phonetic);
        entry = added.get();
        m_entries.push_back(std::move(added));
        MarkChanged(entry);
        return entry;
    }
    // With applyToAll set, the previous choice is reused without asking.
    if (!applyToAll) {
        prompts.wordExists(applyToAll, choice);
    }
    if (choice == kOverwriteEntry) {
        // Overwrite also adopts the typed spelling of the headword, so a difference in case alone
        // becomes a rename when Save runs.
        entry->entry.m_strWord = word;
        Encode(*entry, explanation, phonetic);
        MarkChanged(entry);
        return entry;
    }
    // Any choice other than overwrite or edit, such as kCancelEntry, adds nothing.
    if (choice != kEditEntry) {
        return nullptr;
    }
    CString editedWord = entry->entry.m_strWord;
    CString editedExplanation;
    CString entryPhonetic;
    Render(*entry, editedExplanation, entryPhonetic);
    CString newExplanation = explanation;
    // Because FindEntry matched ignoring case, a typed headword that differs here differs only in
    // case, and the editor sees it prefixed to the new text: word "Apple" with "fruit" gives
    // "(Apple)fruit".
    if (word != entry->entry.m_strWord) {
        newExplanation = "(" + word + ")" + explanation;
    }
    if (!prompts.editEntry(editedWord, editedExplanation, newExplanation)) {
        return nullptr;
    }
    entry->entry.m_strWord = editedWord;
    // The edited entry keeps its existing phonetic, and the typed phonetic is dropped on this
    // path.
    Encode(*entry, editedExplanation, entryPhonetic);
    MarkChanged(entry);
    return entry;
}

void DictBrowseModel::Modify(BrowseEntry& entry, const CString& explanation,
                             const CString& phonetic) {
    Encode(entry, explanation, phonetic);
    MarkChanged(&entry);
}

void DictBrowseModel::Delete(BrowseEntry* entry) {
    // An entry that was never stored (empty storedWord) needs no deletion; dropping it from the
    // lists is enough.
    if (!entry->storedWord.IsEmpty()) {
        RecordDeletion(entry->storedWord);
    }
    std::erase(m_changedEntries, entry);
    // Erasing the owning pointer destroys the entry, so the caller's pointer is dangling
    // afterwards.
    std::erase_if(m_entries, [entry](const auto& owned) { return owned.get() == entry; });
}

void DictBrowseModel::MarkChanged(BrowseEntry* entry) {
    if (std::find(m_changedEntries.begin(), m_changedEntries.end(), entry) ==
        m_changedEntries.end()) {
        m_changedEntries.push_back(entry);
    }
    // The deleted word is removed only on an exact match: after deleting "apple" and adding
    // "Apple", both the deletion and the change stay pending, and WriteChanges writes the deletion
    // first.
    std::erase(m_deletedWords, entry->entry.m_strWord);
}

void DictBrowseModel::RecordDeletion(const CString& word) {
    if (std::find(m_deletedWords.begin(), m_deletedWords.end(), word) == m_deletedWords.end()) {
        m_deletedWords.push_back(word);
    }
}

BrowseSaveResult DictBrowseModel::Save() {
    if (m_pStore == nullptr) {
        return {false, StoreFailure::Write, CString(), CString()};
    }
    // WriteChanges consumes the pending lists as it goes, so snapshots of them, of each changed
    // entry's storedWord and of the compaction debt are taken here and put back if the save fails.
    const std::vector<CString> deletedWords = m_deletedWords;
    const std::vector<BrowseEntry*> changedEntries = m_changedEntries;
    std::vector<CString> storedWords;
    for (const BrowseEntry* entry : m_changedEntries) {
        storedWords.push_back(entry->storedWord);
    }
    const bool compactOwed = m_bCompactOwed;
    BrowseSaveResult result = WriteChanges();
    // Only a fully written save is flushed; a failed flush is reported with the store's reason and
    // no word.
    if (result.saved && !m_pStore->WriteDurably()) {
        result = {false, StoreFailure::Write, CString(), FlushFailureReason(*m_pStore)};
    }
    if (!result.saved) {
        m_deletedWords = deletedWords;
        m_changedEntries = changedEntries;
        for (size_t i = 0; i < m_changedEntries.size(); ++i) {
            m_changedEntries[i]->storedWord = storedWords[i];
        }
        m_bCompactOwed = compactOwed;
        return result;
    }
    // On success the entries are read again, so every entry address from before the save is
    // invalid.
    Reload();
    for (const auto& entry : m_entries) {
        CDictManager::CodesToTags(entry->entry.m_strExplanation);
    }
    m_bChanged = false;
    return result;
}

BrowseSaveResult DictBrowseModel::WriteChanges() {
    const auto failed = [this](const CString& word) {
        return BrowseSaveResult{false, FailureOf(*m_pStore), word, CString()};
    };
    while (!m_deletedWords.empty()) {
        // Each deletion leaves the list only after it succeeds, so on a failure the failed word
        // and the ones after it stay pending.
        if (!m_pStore->DeleteWord(m_deletedWords.front())) {
            return failed(m_deletedWords.front());
        }
        m_bCompactOwed = true;
        m_deletedWords.erase(m_deletedWords.begin());
    }
    // The old headwords of renamed entries go before any entry is stored, so that an entry
    // stored under one of them is never deleted again.
    for (BrowseEntry* entry : m_changedEntries) {
        if (!entry->storedWord.IsEmpty() && entry->storedWord != entry->entry.m_strWord) {
            if (!m_pStore->DeleteWord(entry->storedWord)) {
                return failed(entry->storedWord);
            }
            m_bCompactOwed = true;
            // The cleared storedWord is set to the new headword once the final loop has stored the
            // entry.
            entry->storedWord.Empty();
        }
    }
    while (!m_changedEntries.empty()) {
        BrowseEntry* entry = m_changedEntries.front();
        CDictWordEntry scratch;
        // UpdateWord is given scratch rather than the browser's own entry.
        scratch.CopyFrom(entry->entry);
        if (!m_pStore->UpdateWord(scratch)) {
            return failed(entry->entry.m_strWord);
        }
        m_bCompactOwed = true;
        entry->storedWord = entry->entry.m_strWord;
        m_changedEntries.erase(m_changedEntries.begin());
    }
    // The compaction mark is written once per save, after all other writes, and only if something
    // was deleted or updated.
    if (m_bCompactOwed) {
        if (!m_pStore->SetCompactFlag(1)) {
            return failed(CString());
        }
        m_bCompactOwed = false;
    }
    return {};
}

CString DictBrowseModel::Title() const {
    // The prefix is converted from UTF-8 to code page 936 before the store's name is appended.
    CString title(platform::Utf8ToCp936("词典浏览:"));
    if (m_pStore != nullptr) {
        title += m_pStore->GetName();
    }
    if (m_bChanged) {
        title += "*";
    }
    return title;
}

} // namespace dictui
