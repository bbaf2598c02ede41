/*
 * Builds the rows of the dictionary selection list and the groups a group selection offers, both
 * from the manager's lists. ListDictionaries filters each system and then each user dictionary and
 * inserts its row by index. OfferedGroups starts from the candidates, may append the manager's
 * groups, and then removes the exclusions.
 */
#include "dictui/core/SelectionLists.h"

#include "engine/config/DictGroup.h"
#include "engine/dictionaries/DictFile.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"

#include <algorithm>

namespace dictui {

namespace {

// Class and type are checked against the array sizes before they index the filter, so a class of 3
// or a type of -1 fails instead of reading past the arrays.
bool Passes(std::int32_t dictClass, std::int32_t type, const DictionaryFilter& filter) {
    return dictClass >= 0 && dictClass < 3 && type >= 0 && type < 4 &&
           filter.classes[static_cast<size_t>(dictClass)] &&
           filter.types[static_cast<size_t>(type)];
}

// An index beyond the rows is clamped to the end. With system dictionaries S0 and S1 passing, user
// dictionary U0 goes to 0 and U1 to 1, giving U0, U1, S0, S1.
void InsertRow(std::vector<DictionaryRow>& rows, size_t index, DictionaryRow row) {
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(std::min(index, rows.size())),
                std::move(row));
}

} // namespace

std::vector<DictionaryRow> ListDictionaries(const CDictManager* manager,
                                            const DictionaryFilter& filter) {
    std::vector<DictionaryRow> rows;
    if (manager == nullptr) {
        return rows;
    }
    for (size_t i = 0; i < manager->SystemDicts().size(); ++i) {
        CDictFile* dict = manager->SystemDicts()[i].get();
        if (Passes(dict->GetClass(), dict->GetType(), filter)) {
            InsertRow(rows, i, {dict->GetName(), dict->GetTypeName(), dict, nullptr});
        }
    }
    for (size_t i = 0; i < manager->UserDicts().size(); ++i) {
        CUserDictFile* dict = manager->UserDicts()[i].get();
        if (Passes(dict->GetClass(), dict->GetType(), filter)) {
            InsertRow(rows, i, {dict->GetName(), dict->GetTypeName(), nullptr, dict});
        }
    }
    return rows;
}

std::vector<CDictGroup*> OfferedGroups(const std::vector<CDictGroup*>& candidates,
                                       const std::vector<CDictGroup*>& excluded, bool loadAll,
                                       const CDictManager* manager) {
    std::vector<CDictGroup*> offered = candidates;
    if (loadAll && manager != nullptr) {
        for (const auto& group : manager->Groups()) {
            offered.push_back(group.get());
        }
    }
    // With candidates A, loadAll adding A and B, and A excluded, the list A, A, B loses only its
    // first A and becomes A, B.
    for (CDictGroup* group : excluded) {
        const auto found = std::find(offered.begin(), offered.end(), group);
        if (found != offered.end()) {
            offered.erase(found);
        }
    }
    return offered;
}

} // namespace dictui
