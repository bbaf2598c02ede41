// The annotation settings of CDictManager: "remark.cfg", copies for dialogs and the groups they
// annotate with.
#include "engine/config/DictGroup.h"
#include "engine/config/RemarkSetting.h"
#include "engine/manager/DictManager.h"

void CDictManager::ClearRemarkSettings() {
    m_remarkSettings.clear();
}

void CDictManager::CopyRemarkSettings(const CRemarkSettingArray& source,
                                      CRemarkSettingArray& destination) {
    CRemarkSettingArray copies;
    for (const auto& setting : source) {
        copies.push_back(std::make_unique<CRemarkSetting>(*setting));
    }
    destination = std::move(copies);
}

void CDictManager::GetRemarkGroups(CDictGroupPtrArray& groups) const {
    GetRemarkGroupsOf(groups, m_remarkSettings);
}

int CDictManager::GetRemarkGroupsOf(CDictGroupPtrArray& groups,
                                    const CRemarkSettingArray& settings) const {
    groups.clear();
    for (const auto& setting : settings) {
        if (CDictGroup* group = FindGroup(setting->m_strName)) {
            groups.push_back(group);
        }
    }
    return static_cast<int>(settings.size());
}

void CDictManager::LoadRemarkSettings(const XmlWarningSink& warn) {
    ReadRemarkFile(m_strRemarkPath, m_remarkSettings, warn);
    m_remarkBase = WrittenConfigText(*BuildRemarkRoot(m_remarkSettings));
}

// The list's order carries meaning, so the whole file is one unit: nothing of others' comes in.
ConfigSaveResult CDictManager::SaveRemarkSettings() {
    std::unique_ptr<CXML> merged;
    ConfigSaveResult result =
        SaveConfigFile(ConfigSaveOf(m_strRemarkPath, kRemarkRootName, ConfigUnits::WholeFile),
                       BuildRemarkRoot(m_remarkSettings), m_remarkBase, merged);
    if (merged) {
        m_remarkBase = WrittenConfigText(*merged);
    }
    return result;
}
