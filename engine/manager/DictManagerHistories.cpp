/*
 * Keeps the manager's named histories of word counts: each history is a pair of files in the
 * history folder, "<name>.dat" with its "<name>.lst" index, and the list of histories is
 * serialized to m_strHistoryListPath. LoadHistories reads that list, then opens a history for each
 * safely named .dat file it finds, adding one for any file the list lacks. AddTextsToHistory adds
 * the counts of texts to one history and records their file names in the counted-files list,
 * holding both locks. It keeps every write in one FileUndo, so a failed write takes back the
 * counts and the names together. AddHistory and UpdateHistory clear the default flag on all other
 * histories when they set it on one.
 */
#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryListFile.h"
#include "engine/stores/HistoryRegist.h"
#include "engine/support/DiskObject.h"
#include "engine/words/WordEntry.h"
#include "platform/base/archive/Object.h"
#include "platform/base/files/FileUndo.h"
#include "platform/base/files/Path.h"

#include <algorithm>
#include <optional>

namespace {

// Files of a history in the history folder: "<name>.dat" and its index "<name>.lst".
constexpr const char* kHistoryDataExtension = ".dat";
constexpr const char* kHistoryIndexExtension = ".lst";
// Must equal the length of ".dat": LoadHistories cuts this many characters off each file name to
// get the history name.
constexpr int kHistoryDataExtensionLength = 4;
constexpr const char* kHistoryDataMask = "*.dat";
// The list of counted files in the history folder.
constexpr const char* kCountedListData = "hlist.hldat";
// The data and index files of the counted-files list that OpenHistoryList opens.
constexpr const char* kCountedListIndex = "hlist.hlinx";

// folder is joined to the name with no separator added, so it has to end in one.
void OpenHistoryFiles(CHistoryRegist& history, const CString& folder, EngineContext* context) {
    history.Open(folder + history.m_strName + kHistoryIndexExtension,
                 folder + history.m_strName + kHistoryDataExtension, context);
}

} // namespace

// The first history with the flag wins; returns nullptr when none has it.
CHistoryRegist* CDictManager::GetDefaultHistory() const {
    for (const std::unique_ptr<CHistoryRegist>& history : m_histories) {
        if (history->m_bDefault) {
            return history.get();
        }
    }
    return nullptr;
}

// Names are compared without case, so "Work" and "work" name one history.
CHistoryRegist* CDictManager::FindHistory(const CString& name) const {
    for (const std::unique_ptr<CHistoryRegist>& history : m_histories) {
        if (history->m_strName.CompareNoCase(name) == 0) {
            return history.get();
        }
    }
    return nullptr;
}

// Returns nullptr for a name already used (in any case), for an unsafe file name, or when the
// files cannot be made; otherwise m_histories owns the new history.
CHistoryRegist* CDictManager::AddHistory(const CString& name, const CString& description,
                                         bool isDefault, bool used) {
    if (FindHistory(name) || !platform::IsSafeFileName(name)) {
        return nullptr;
    }
    std::unique_ptr<CHistoryRegist> history = std::make_unique<CHistoryRegist>();
    history->m_strName = name;
    history->m_strDescription = description;
    history->m_bDefault = isDefault ? 1 : 0;
    history->m_bUsed = used ? 1 : 0;
    OpenHistoryFiles(*history, m_strHistoryFolder, &m_context);
    // Opening creates both files; a history whose files cannot be made is not added.
    if (!history->CatchUp()) {
        return nullptr;
    }
    // Other defaults are cleared only after the new history has opened, so a failed add leaves
    // them as they were.
    if (isDefault) {
        for (std::unique_ptr<CHistoryRegist>& other : m_histories) {
            other->m_bDefault = 0;
        }
    }
    m_histories.push_back(std::move(history));
    // The unique_ptr keeps the object in place, so the returned pointer stays valid when the
    // vector grows, until the history is deleted or cleared.
    return m_histories.back().get();
}

bool CDictManager::UpdateHistory(const CString& name, const CString& description, bool isDefault,
                                 bool used) {
    CHistoryRegist* history = FindHistory(name);
    if (!history) {
        return false;
    }
    // This also clears the history's own flag, which is set again below.
    if (isDefault) {
        for (std::unique_ptr<CHistoryRegist>& other : m_histories) {
            other->m_bDefault = 0;
        }
    }
    history->m_strDescription = description;
    history->m_bDefault = isDefault ? 1 : 0;
    history->m_bUsed = used ? 1 : 0;
    return true;
}

// The history leaves the list even when its files cannot be removed; the result is false when the
// name is unknown or either removal fails.
bool CDictManager::DeleteHistory(const CString& name) {
    auto found = std::find_if(m_histories.begin(), m_histories.end(),
                              [&](const std::unique_ptr<CHistoryRegist>& history) {
                                  return history->m_strName.CompareNoCase(name) == 0;
                              });
    if (found == m_histories.end()) {
        return false;
    }
    // The paths are copied before erase destroys the object.
    const CString dataPath = (*found)->GetDataPath();
    const CString indexPath = (*found)->GetIndexPath();
    m_histories.erase(found);
    // A history that never had paths has no files.
    CDiskObject disk;
    const bool dataRemoved = dataPath.IsEmpty() || disk.RemoveFile(dataPath);
    // The index is removed even when removing the data file failed.
    const bool indexRemoved = indexPath.IsEmpty() || disk.RemoveFile(indexPath);
    return dataRemoved && indexRemoved;
}

bool CDictManager::SaveHistoryList() {
    // The array holds the same objects that m_histories owns.
    CObArray list(&CHistoryRegist::runtimeClass);
    for (const std::unique_ptr<CHistoryRegist>& history : m_histories) {
        list.Add(history.get());
    }
    return SaveObjectToFile(&list, m_strHistoryListPath);
}

void CDictManager::ClearHistories() {
    m_histories.clear();
}

void CDictManager::LoadHistories() {
    ClearHistories();
    CObArray loaded(&CHistoryRegist::runtimeClass);
    // A damaged file still gives the histories read completely before the damage.
    static_cast<void>(LoadObjectFromFile(&loaded, m_strHistoryListPath));
    for (int i = 0; i < loaded.GetSize(); ++i) {
        m_histories.push_back(
            std::unique_ptr<CHistoryRegist>(static_cast<CHistoryRegist*>(loaded.GetAt(i))));
    }
    // Empties loaded once m_histories owns every object, so each object has a single owner.
    loaded.RemoveAll();

    std::vector<CString> dataFiles;
    CDiskObject disk;
    // Histories from the list whose .dat file is not found here stay unopened.
    static_cast<void>(disk.EnumFiles(kHistoryDataMask, m_strHistoryFolder, dataFiles, false));
    for (const CString& fileName : dataFiles) {
        // "work.dat" gives "work".
        const CString name = fileName.Left(fileName.GetLength() - kHistoryDataExtensionLength);
        // Only names that AddHistory could have made become histories.
        if (!platform::IsSafeFileName(name)) {
            continue;
        }
        CHistoryRegist* history = FindHistory(name);
        if (history) {
            OpenHistoryFiles(*history, m_strHistoryFolder, &m_context);
            // Only histories marked used are reported as opened stores.
            if (history->m_bUsed) {
                ReportOpenedStore(*history, history->GetIndexPath(), history->GetDataPath());
            }
        } else {
            // A .dat file missing from the list becomes a history with an empty description and
            // both flags as a new CHistoryRegist has them.
            std::unique_ptr<CHistoryRegist> added = std::make_unique<CHistoryRegist>();
            added->m_strName = name;
            OpenHistoryFiles(*added, m_strHistoryFolder, &m_context);
            m_histories.push_back(std::move(added));
        }
    }
}

bool CDictManager::OpenHistoryList() {
    // Replaces any list file opened before.
    m_pHistoryListFile = std::make_unique<CHistoryListFile>(&m_context);
    m_pHistoryListFile->SetPaths(m_strHistoryFolder + kCountedListIndex,
                                 m_strHistoryFolder + kCountedListData);
    return m_pHistoryListFile->Open();
}

// total and files start at zero and are handed to every history in turn; the result is false only
// when CheckHistory is off, with both left at zero.
bool CDictManager::GetHistoryCounts(const CString& word, std::uint32_t& total,
                                    std::uint32_t& files) {
    total = 0;
    files = 0;
    if (!m_options.CheckHistory) {
        return false;
    }
    // A history that cannot be locked adds nothing; the others still count.
    for (std::unique_ptr<CHistoryRegist>& history : m_histories) {
        ScopedStoreLock lock(*history);
        static_cast<void>(history->GetCounts(word, total, files));
    }
    return true;
}

namespace {

// The counts of a text's words (CWordEntry objects); empty words are no words of the text, and
// the history could not hold them anyway.
std::vector<HistoryWordCount> WordCountsOf(const CObArray& words) {
    std::vector<HistoryWordCount> counts;
    counts.reserve(static_cast<std::size_t>(words.GetSize()));
    for (int i = 0; i < words.GetSize(); ++i) {
        const CObject* object = words.GetAt(i);
        // Null entries and objects other than CWordEntry are skipped.
        if (!object || !object->IsKindOf(&CWordEntry::runtimeClass)) {
            continue;
        }
        const auto* entry = static_cast<const CWordEntry*>(object);
        if (!entry->m_strWord.IsEmpty()) {
            // A negative count is stored as 0.
            counts.emplace_back(entry->m_strWord.view(),
                                static_cast<std::uint32_t>(std::max(entry->m_nCount, 0)));
        }
    }
    return counts;
}

} // namespace

// A single text with a begin that always agrees, so counted always holds one entry and front() is
// its result.
bool CDictManager::AddWordsToHistory(CHistoryRegist* history, const CString& fileName,
                                     const CObArray& words) {
    const std::vector<HistoryWordCount> counts = WordCountsOf(words);
    return AddTextsToHistory(history, {{fileName, &counts}}, [](std::size_t) { return true; })
        .front();
}

// begin(i) is asked before each text and the walk stops at its first false. counted gets one entry
// per text begun, up to and including the first failure, and every entry becomes false if anything
// fails.
std::vector<bool> CDictManager::AddTextsToHistory(CHistoryRegist* history,
                                                  const std::vector<HistoryText>& texts,
                                                  const std::function<bool(std::size_t)>& begin) {
    m_lastHistoryFailure = platform::IoStatus::Ok();
    std::vector<bool> counted;
    CHistoryListFile* list = m_pHistoryListFile.get();
    // The list is locked and written only when it exists and at least one text has a file name.
    const bool recording =
        list && std::any_of(texts.begin(), texts.end(),
                            [](const HistoryText& text) { return !text.fileName.IsEmpty(); });
    // Without a history no lock is taken; the first text, if begun, is reported uncounted.
    if (!history) {
        if (!texts.empty() && begin(0)) {
            counted.push_back(false);
        }
        return counted;
    }
    // The list's lock first: the mutex is held from the first count until the files are
    // recorded, so no other process finds the counts without their files.
    std::optional<ScopedStoreLock> listLock;
    if (recording) {
        listLock.emplace(*list);
    }
    ScopedStoreLock lock(*history);
    // Everything the group writes to the history and the list is kept, so that a write that
    // fails (a full disk) takes the whole group back: its counts land with their files or not
    // at all.
    platform::FileUndo undo;
    history->SetUndo(&undo);
    if (recording) {
        list->SetUndo(&undo);
    }
    // A lock that could not be taken makes the first text fail, so nothing is added.
    bool written = lock.IsLocked() && (!recording || listLock->IsLocked());
    std::vector<CString> names;
    for (std::size_t i = 0; i < texts.size() && begin(i); ++i) {
        written = written && history->AddWordCounts(*texts[i].words);
        counted.push_back(written);
        if (!written) {
            break;
        }
        if (recording && !texts[i].fileName.IsEmpty()) {
            names.push_back(texts[i].fileName);
        }
    }
    // The counts are durable before any file is recorded as counted.
    written = written && history->WriteDurably() &&
              (names.empty() || (list->Add(names) && list->WriteDurably()));
    // Nothing was written unless the history lock was held. The first write failure is reported;
    // failing that, the failure of the restore is.
    if (!written && lock.IsLocked()) {
        m_lastHistoryFailure = undo.FirstFailure();
        const platform::IoStatus restored = undo.Restore();
        if (m_lastHistoryFailure.IsOk()) {
            m_lastHistoryFailure = restored;
        }
        // Reloads the restored files, so the objects in memory match them again.
        static_cast<void>(history->ReadFilesAgain());
        if (recording && listLock->IsLocked()) {
            static_cast<void>(list->ReadFilesAgain());
        }
        // Texts whose counts were added before the failure are reported uncounted too, because the
        // undo took them back.
        std::fill(counted.begin(), counted.end(), false);
    }
    // The undo is a local, so both stores drop their pointer to it before it goes out of scope.
    history->SetUndo(nullptr);
    if (recording) {
        list->SetUndo(nullptr);
    }
    return counted;
}
