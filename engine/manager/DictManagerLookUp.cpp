// Look-ups across dictionary groups: the walk over groups and their dictionaries that every word
// look-up of the system goes through, and the batch operations of the word analyser and the
// start-up.

#include "engine/config/DictGroup.h"
#include "engine/dictionaries/DictFile.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "engine/words/FormsWithoutMarks.h"
#include "engine/words/WordEntry.h"

#include <utility>

namespace {

bool IsCancelled(const CancelFlag* cancel) {
    // Only the flag itself is read; nothing else is published through it.
    return cancel != nullptr && cancel->load(std::memory_order_relaxed) != 0;
}

// Every hit of the entry's word and its base forms (keys: CDictFile::KeysOf(entry)) in the system
// dictionary or, without one, the user dictionary of name. A dictionary that cannot be opened
// gives none. firstOnly: only the first hit (the word itself, else its first base form found) is
// rendered.
void CollectFromDictionary(CDictManager& manager, const CWordEntry& entry,
                           const std::vector<CDictFile::Key>& keys, const CString& name,
                           std::int32_t direction, bool acceptUnknownType,
                           ExplanationRenderMode mode, bool firstOnly, CDictResultArray& hits) {
    CDictFile* dict = acceptUnknownType ? manager.FindDictFileEx(name, direction)
                                        : manager.FindDictFile(name, direction);
    if (dict != nullptr) {
        if (dict->Open(manager.IndexUserClassDicts())) {
            dict->CollectMatches(keys, hits, mode, !firstOnly, true);
        }
        dict->Release(false); // gives back only what Open took
        return;
    }
    CUserDictFile* user = acceptUnknownType ? manager.FindUserDictEx(name, direction)
                                            : manager.FindUserDict(name, direction);
    if (user != nullptr) {
        if (user->Lock()) {
            user->CollectMatches(entry, hits, mode, !firstOnly, true);
        }
        user->UnlockAfterReading(); // gives back only what Lock took
    }
}

// The walk of the look-ups over groups that were already selected: take(group, name, hits) is
// handed each dictionary's hits (none included) and says whether the walk ends there. The caller
// holds the list lock shared.
template <class Take>
void WalkGroups(CDictManager& manager, const CWordEntry& entry, const CancelFlag* cancel,
                const CDictGroupPtrArray& groups, std::int32_t direction, bool firstOnly,
                ExplanationRenderMode mode, bool acceptUnknownType, Take take) {
    const std::vector<CDictFile::Key> keys = CDictFile::KeysOf(entry);
    for (CDictGroup* group : groups) {
        if (IsCancelled(cancel)) {
            return;
        }
        for (const CString& name : group->m_dictNames) {
            if (IsCancelled(cancel)) {
                return;
            }
            CDictResultArray hits;
            CollectFromDictionary(manager, entry, keys, name, direction, acceptUnknownType, mode,
                                  firstOnly, hits);
            if (take(*group, name, hits)) {
                return;
            }
        }
    }
}

// The walk that appends a record per hit to results: of every dictionary, or (collectAll clear)
// until results hold any.
bool CollectRecords(CDictManager& manager, const CWordEntry& entry, CWordEntryExArray& results,
                    const CancelFlag* cancel, const CDictGroupPtrArray& groups,
                    std::int32_t direction, bool collectAll, ExplanationRenderMode mode,
                    bool acceptUnknownType) {
    WalkGroups(manager, entry, cancel, groups, direction, false, mode, acceptUnknownType,
               [&](CDictGroup& group, const CString& name, CDictResultArray& hits) {
                   for (const std::unique_ptr<CDictResultEntry>& hit : hits) {
                       auto record = std::make_unique<CWordEntryEx>();
                       record->m_strWord = entry.m_strWord;
                       record->m_strExplanation = std::move(hit->m_strExplanation);
                       record->m_strMatchedWord = std::move(hit->m_strWord);
                       record->m_strPhonetic = std::move(hit->m_strPhonetic);
                       record->m_strGroupName = group.m_strName;
                       record->m_strDictName = name;
                       record->m_pGroup = &group;
                       results.push_back(std::move(record));
                   }
                   return !collectAll && !results.empty();
               });
    return !results.empty();
}

// The walk of the one-word look-ups, which keep only the first hit: it goes into entry (not the
// group pointer).
bool TakeFirstHit(CDictManager& manager, CWordEntryEx& entry, const CancelFlag* cancel,
                  const CDictGroupPtrArray& groups, std::int32_t direction,
                  ExplanationRenderMode mode, bool acceptUnknownType) {
    bool found = false;
    WalkGroups(manager, entry, cancel, groups, direction, true, mode, acceptUnknownType,
               [&](const CDictGroup& group, const CString& name, CDictResultArray& hits) {
                   if (hits.empty()) {
                       return false;
                   }
                   CDictResultEntry& hit = *hits.front();
                   entry.m_strExplanation = std::move(hit.m_strExplanation);
                   entry.m_strMatchedWord = std::move(hit.m_strWord);
                   entry.m_strPhonetic = std::move(hit.m_strPhonetic);
                   entry.m_strGroupName = group.m_strName;
                   entry.m_strDictName = name;
                   manager.UseOwnPhonetic(entry);
                   found = true;
                   return true;
               });
    return found;
}

// Looks source up from the last entry to the first in one opened dictionary and moves each found
// entry, with its own phonetic, to target's front, so that moved entries keep their order ahead of
// target's old ones.
template <class Dict>
void MoveFound(const CDictManager& manager, Dict& dict, std::vector<CWordEntry*>& source,
               std::vector<CWordEntry*>& target, const CancelFlag* cancel) {
    std::vector<CWordEntry*> moved; // last first
    std::vector<bool> taken(source.size(), false);
    for (size_t i = source.size(); i-- > 0 && !IsCancelled(cancel);) {
        if (source[i] != nullptr && dict.LookupWithBase(*source[i], true)) {
            manager.UseOwnPhonetic(*source[i]);
            moved.push_back(source[i]);
            taken[i] = true;
        }
    }
    std::vector<CWordEntry*> kept;
    kept.reserve(source.size() - moved.size());
    for (size_t i = 0; i < source.size(); ++i) {
        if (!taken[i]) {
            kept.push_back(source[i]);
        }
    }
    source = std::move(kept);
    target.insert(target.begin(), moved.rbegin(), moved.rend());
}

} // namespace

namespace {

CDictGroupPtrArray GroupsOfUsage(const CDictGroupArray& groups, std::int32_t usage) {
    CDictGroupPtrArray selected;
    for (const std::unique_ptr<CDictGroup>& group : groups) {
        if (usage < 1 || usage > 4 || group->m_bUsage[usage - 1] != 0) {
            selected.push_back(group.get());
        }
    }
    return selected;
}

} // namespace

bool CDictManager::LookUpInGroups(const CWordEntry& entry, CWordEntryExArray& results,
                                  bool /*useBaseForms*/, const CancelFlag* cancel,
                                  std::int32_t direction, bool collectAll, std::int32_t usage,
                                  ExplanationRenderMode mode) {
    const CDictGroupPtrArray selected = GroupsOfUsage(m_groups, usage);
    std::shared_lock<std::shared_mutex> lock(m_dictListsLock);
    return CollectRecords(*this, entry, results, cancel, selected, direction, collectAll, mode,
                          false);
}

bool CDictManager::LookUpInGroupsEx(const CWordEntry& entry, CWordEntryExArray& results,
                                    bool /*useBaseForms*/, const CancelFlag* cancel,
                                    const CDictGroupPtrArray& groups, std::int32_t direction,
                                    bool collectAll, ExplanationRenderMode mode) {
    std::shared_lock<std::shared_mutex> lock(m_dictListsLock);
    return CollectRecords(*this, entry, results, cancel, groups, direction, collectAll, mode, true);
}

bool CDictManager::LookUpWord(CWordEntryEx& entry, bool useBaseForms, const CancelFlag* cancel,
                              std::int32_t direction, std::int32_t usage,
                              ExplanationRenderMode mode) {
    entry.m_bIrregular = 0;
    if (useBaseForms) {
        FindBaseForms(&entry);
    } else {
        AddFormsWithoutMarks(m_pSpecialBaseWords.get(), m_pWordLexicon.get(), entry, false);
    }
    const CDictGroupPtrArray selected = GroupsOfUsage(m_groups, usage);
    std::shared_lock<std::shared_mutex> lock(m_dictListsLock);
    return TakeFirstHit(*this, entry, cancel, selected, direction, mode, false);
}

bool CDictManager::LookUpWordEx(CWordEntryEx& entry, bool useBaseForms, const CancelFlag* cancel,
                                const CDictGroupPtrArray& groups, std::int32_t direction,
                                ExplanationRenderMode mode) {
    entry.m_bIrregular = 0;
    if (useBaseForms) {
        FindBaseForms(&entry);
    } else {
        AddFormsWithoutMarks(m_pSpecialBaseWords.get(), m_pWordLexicon.get(), entry, false);
    }
    std::shared_lock<std::shared_mutex> lock(m_dictListsLock);
    return TakeFirstHit(*this, entry, cancel, groups, direction, mode, true);
}

bool CDictManager::ExplainsPhrase(const CString& phrase, const CDictGroupPtrArray& groups) {
    CWordEntryEx entry;
    entry.m_strWord = phrase;
    return LookUpWordEx(entry, false, nullptr, groups, kDirectionEnglish, kRenderPlainTextMain);
}

void CDictManager::MoveFoundWords(const CString& dictName, std::vector<CWordEntry*>& source,
                                  std::vector<CWordEntry*>& target, const CancelFlag* cancel) {
    std::shared_lock<std::shared_mutex> lock(m_dictListsLock);
    if (CDictFile* dict = FindDictFile(dictName, kDirectionEnglish)) {
        if (dict->Open(IndexUserClassDicts())) {
            MoveFound(*this, *dict, source, target, cancel);
        }
        dict->Release(false);
    } else if (CUserDictFile* user = FindUserDict(dictName, kDirectionEnglish)) {
        if (user->Lock()) {
            MoveFound(*this, *user, source, target, cancel);
        }
        user->UnlockAfterReading();
    }
}

void CDictManager::PreloadGroupDicts(const CDictGroupPtrArray& groups) {
    PreloadDicts(GroupDictNames(groups));
}

std::vector<CString> CDictManager::GroupDictNames(const CDictGroupPtrArray& groups) {
    std::vector<CString> names;
    for (const CDictGroup* group : groups) {
        names.insert(names.end(), group->m_dictNames.begin(), group->m_dictNames.end());
    }
    return names;
}

void CDictManager::PreloadDicts(const std::vector<CString>& names) {
    std::shared_lock<std::shared_mutex> lock(m_dictListsLock);
    for (const CString& name : names) {
        if (CDictFile* dict = FindDictFile(name, kDirectionAny)) {
            static_cast<void>(dict->Open(IndexUserClassDicts()));
            dict->Release(false);
        } else if (CUserDictFile* user = FindUserDict(name, kDirectionAny)) {
            static_cast<void>(user->Lock());
            user->UnlockAfterReading();
        }
    }
}

bool CDictManager::IndexUserClassDicts() const {
    return m_context.sharedBlock == nullptr || m_context.sharedBlock->IndexUserClassDicts != 0;
}
