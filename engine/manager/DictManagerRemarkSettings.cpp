// The annotation settings of CDictManager: "remark.cfg", copies for dialogs and the groups they
// annotate with.
#include "engine/config/DictGroup.h"
#include "engine/config/RemarkSetting.h"
#include "engine/manager/DictManager.h"
#include "platform/base/text/Utf8Text.h"

namespace {

// What the start-up report says of the groups that a remark.cfg read in part does not name (UTF-8).
constexpr const char* kUnsetGroupsBefore = "没有词典组 ";
constexpr const char* kNameSeparator = "、";
constexpr const char* kUnsetGroupsAfter = " 的标注设置";
constexpr const char* kUnsetGroupsDone =
    "按新设置的默认样式标注这些组；从样例安装复制 remark.cfg 到安装文件夹可恢复样例的标注设置";

} // namespace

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

void CDictManager::LoadRemarkSettings(const XmlWarningSink& warn,
                                      std::vector<StartUpProblem>* report) {
    const bool whole = ReadRemarkFile(m_strRemarkPath, m_remarkSettings, warn);
    // The base is what the file holds, so that the first save writes the added settings too.
    m_remarkBase = WrittenConfigText(*BuildRemarkRoot(m_remarkSettings));
    if (whole) {
        return;
    }
    CString names;
    for (const auto& group : m_groups) {
        if (FindNamedRecord(group->m_strName, m_remarkSettings) != nullptr) {
            continue;
        }
        auto setting = std::make_unique<CRemarkSetting>();
        setting->m_strName = group->m_strName;
        setting->m_bRemark = 1;
        m_remarkSettings.push_back(std::move(setting));
        if (!names.IsEmpty()) {
            names += Cp936Text(kNameSeparator);
        }
        names += group->m_strName;
    }
    if (report != nullptr && !names.IsEmpty()) {
        report->push_back({m_strRemarkPath,
                           Cp936Text(kUnsetGroupsBefore) + names + Cp936Text(kUnsetGroupsAfter),
                           Cp936Text(kUnsetGroupsDone)});
    }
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
