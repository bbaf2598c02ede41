// The group list of CDictManager: "group.cfg" and the lookups of groups by name.
#include "engine/config/DictGroup.h"
#include "engine/manager/DictManager.h"
#include "platform/base/files/FailureReason.h"
#include "platform/base/text/Utf8Text.h"

#include <cerrno>

namespace {

// Separates the names of a group list ("A|B|").
constexpr const char* kNameSeparator = "|";
// What the start-up report says of a missing group file and of a group left out (UTF-8).
constexpr const char* kWithoutGroupFile =
    "没有词典组，每个单词都是未识别；从样例安装复制 group.cfg 到安装文件夹可恢复样例的词典组";
// The report text for a cut group is this prefix, then the group name, then kCutGroupAfter.
constexpr const char* kCutGroupBefore = "词典组 ";
constexpr const char* kCutGroupAfter = " 不完整，文件在组内就结束了";
// Goes in the third part of each cut group's report entry.
constexpr const char* kCutGroupLeftOut = "未使用该组";

// Appends the groups named in names, in order, found by find; unknown names are skipped.
template <class Find>
void CollectGroups(const CString& names, CDictGroupPtrArray& groups, Find find) {
    // Clears groups first, so only the names in this list end up there; a name listed twice is
    // appended twice.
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
    // Searches from instead of m_groups, so the pointers point into from.
    CollectGroups(names, groups,
                  [&from](const CString& name) { return FindNamedRecord(name, from); });
}

void CDictManager::LoadGroups(const XmlWarningSink& warn, std::vector<StartUpProblem>* report) {
    const GroupFileReading reading = ReadGroupFile(m_strGroupPath, m_groups, warn);
    // Records the written form of what was just read, even when no report is wanted; SaveGroups
    // hands it to SaveConfigFile as the base.
    m_groupBase = WrittenConfigText(*BuildGroupRoot(m_groups));
    if (report == nullptr) {
        return;
    }
    if (reading.missing) {
        // Builds an ENOENT status for the open of the path, so the report shows the platform's
        // usual text for a missing file.
        const platform::IoStatus missing =
            platform::IoStatus::FromSystem(ENOENT, "open", m_strGroupPath);
        report->push_back(
            {m_strGroupPath, platform::FailureReasonText(missing), Cp936Text(kWithoutGroupFile)});
    }
    for (const CString& name : reading.cutGroups) {
        report->push_back({m_strGroupPath,
                           Cp936Text(kCutGroupBefore) + name + Cp936Text(kCutGroupAfter),
                           Cp936Text(kCutGroupLeftOut)});
    }
}

// When SaveConfigFile hands back a merged tree, groups changed by others are read back only if
// othersChanged is set. The groups are then renumbered, and m_groupBase becomes the written form
// of the groups now in memory, so the next save compares against it.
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
