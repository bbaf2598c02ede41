// The group list of CDictManager: "group.cfg" and the lookups of groups by name.
#include "engine/config/DictGroup.h"
#include "engine/manager/DictManager.h"

namespace {

// Separates the names of a group list ("A|B|").
constexpr const char* kNameSeparator = "|";

// Appends the groups named in names, in order, found by find; unknown names are skipped.
template <class Find>
void CollectGroups(const CString& names, CDictGroupPtrArray& groups, Find find) {
    groups.clear();
    int position = 0;
    for (CString name = names.Tokenize(kNameSeparator, position); position >= 0;
         name = names.Tokenize(kNameSeparator, position)) {
        if (CDictGroup* group = find(name)) {
            groups.push_back(group);
        }
    }
}

} // namespace

void CDictManager::ClearGroups() {
    m_groups.clear();
}

CDictGroup* CDictManager::FindGroup(const CString& name) const {
    return FindNamedRecord(name, m_groups);
}

void CDictManager::ParseGroupList(const CString& names, CDictGroupPtrArray& groups) const {
    CollectGroups(names, groups, [this](const CString& name) { return FindGroup(name); });
}

void CDictManager::ParseGroupListFrom(const CString& names, CDictGroupPtrArray& groups,
                                      const CDictGroupArray& from) {
    CollectGroups(names, groups,
                  [&from](const CString& name) { return FindNamedRecord(name, from); });
}

void CDictManager::LoadGroups(const XmlWarningSink& warn) {
    ReadGroupFile(m_strGroupPath, m_groups, warn);
    m_groupBase = WrittenConfigText(*BuildGroupRoot(m_groups));
}

ConfigSaveResult CDictManager::SaveGroups() {
    std::unique_ptr<CXML> merged;
    ConfigSaveResult result =
        SaveConfigFile(ConfigSaveOf(m_strGroupPath, kGroupRootName, ConfigUnits::GroupsByName),
                       BuildGroupRoot(m_groups), m_groupBase, merged);
    if (merged) {
        if (result.othersChanged) {
            ReadGroupRoot(*merged, m_groups);
        }
        NumberGroups(m_groups);
        m_groupBase = WrittenConfigText(*BuildGroupRoot(m_groups));
    }
    return result;
}
