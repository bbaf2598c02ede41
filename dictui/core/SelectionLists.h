#pragma once

#include "platform/base/text/String.h"

#include <array>
#include <vector>

class CDictFile;
class CDictGroup;
class CDictManager;
class CUserDictFile;

// What the dictionary and group selection dialogs list.
namespace dictui {

// One row of the dictionary selection list: the dictionary (system or user) and its texts.
struct DictionaryRow {
    CString name;
    CString typeName; // "英汉词典(系统)" and the like
    CDictFile* systemDict = nullptr;
    CUserDictFile* userDict = nullptr;
};

// Filters by dictionary class (0 normal, 1 system, 2 user) and by type (0 to 3).
struct DictionaryFilter {
    std::array<bool, 3> classes{true, true, true};
    std::array<bool, 4> types{true, true, true, true};
};

// The manager's system dictionaries and then its user dictionaries whose class and type lie in
// range and pass the filter. Each row goes to the position of the dictionary's index in its own
// list, or to the end when fewer rows are there, so that user dictionaries land among the first
// rows. The filter tests a dictionary's class, not the list it is in. No rows without a manager.
std::vector<DictionaryRow> ListDictionaries(const CDictManager* manager,
                                            const DictionaryFilter& filter);

// The groups a group selection offers: the candidates (followed by all of the manager's groups
// when loadAll is set and there is a manager), less the first occurrence of each excluded group
// (compared by identity).
std::vector<CDictGroup*> OfferedGroups(const std::vector<CDictGroup*>& candidates,
                                       const std::vector<CDictGroup*>& excluded, bool loadAll,
                                       const CDictManager* manager);

} // namespace dictui
