/*
 * Reads and writes the dictionary group list. ReadGroupFile parses the file, and ReadGroupRoot
 * turns each complete "Group" element into a CDictGroup. WriteGroupFile renumbers the list, builds
 * the tree with BuildGroupRoot and replaces the file atomically.
 */
#include "engine/config/DictGroup.h"

#include "engine/config/XML.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kRootName = kGroupRootName;

bool IsNamed(const CXML& element, const char* name) {
    return element.GetName().CompareNoCase(name) == 0;
}

// Counts as missing only when the existence check succeeds and says no; an error during the check
// reports the file as present.
bool IsMissing(const CString& path) {
    std::error_code error;
    return !std::filesystem::exists(platform::ToDiskPath(path), error) && !error;
}

} // namespace

const CRuntimeClass CGroupRegistEx::runtimeClass("CGroupRegistEx", VERSIONABLE_SCHEMA | 2,
                                                 CRuntimeClass::Create<CGroupRegistEx>,
                                                 &CObject::runtimeClass);

GroupFileReading ReadGroupFile(const CString& path, CDictGroupArray& groups,
                               const XmlWarningSink& warn) {
    // Cleared here as well, so a parse failure leaves an empty list rather than the caller's old
    // groups.
    groups.clear();
    GroupFileReading reading;
    reading.missing = IsMissing(path);
    CXML root;
    if (root.ParseFile(path, kRootName, warn)) {
        reading.cutGroups = ReadGroupRoot(root, groups);
    }
    return reading;
}

std::vector<CString> ReadGroupRoot(const CXML& root, CDictGroupArray& groups) {
    groups.clear();
    std::vector<CString> cutGroups;
    for (int i = 0; i < root.GetChildCount(); ++i) {
        const CXML& element = *root.GetChild(i);
        if (!IsNamed(element, "Group")) {
            continue;
        }
        // A group the document ends inside is skipped whole; only its name is kept, for the caller
        // to report.
        if (!element.IsComplete()) {
            cutGroups.push_back(element.GetAttribute("Name"));
            continue;
        }
        auto group = std::make_unique<CDictGroup>();
        group->m_strName = element.GetAttribute("Name");
        group->m_nIndex = element.GetAttributeInt("Index");
        group->m_nType = element.GetAttributeInt("Type");
        group->m_strDescription = element.GetAttribute("Describe");
        // Only "Dict" children count, taken in document order, which becomes the search order.
        for (int j = 0; j < element.GetChildCount(); ++j) {
            const CXML& dict = *element.GetChild(j);
            if (IsNamed(dict, "Dict")) {
                group->m_dictNames.push_back(dict.GetAttribute("Name"));
            }
        }
        groups.push_back(std::move(group));
    }
    return cutGroups;
}

void NumberGroups(CDictGroupArray& groups) {
    for (std::size_t i = 0; i < groups.size(); ++i) {
        groups[i]->m_nIndex = static_cast<std::int32_t>(i);
    }
}

std::unique_ptr<CXML> BuildGroupRoot(const CDictGroupArray& groups) {
    auto root = std::make_unique<CXML>(kRootName);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const CDictGroup& group = *groups[i];
        auto element = std::make_unique<CXML>("Group");
        element->SetAttribute("Name", group.m_strName);
        // Index comes from the position, not from m_nIndex, so the tree is numbered by position
        // whether or not NumberGroups ran first.
        element->SetAttributeInt("Index", static_cast<int>(i));
        element->SetAttributeInt("Type", group.m_nType);
        element->SetAttribute("Describe", group.m_strDescription);
        for (const CString& dictName : group.m_dictNames) {
            auto dict = std::make_unique<CXML>("Dict");
            dict->SetAttribute("Name", dictName);
            element->AddChildSorted(std::move(dict));
        }
        root->AddChildSorted(std::move(element));
    }
    return root;
}

platform::IoStatus WriteGroupFile(const CString& path, CDictGroupArray& groups) {
    // Renumbers the caller's groups first, so their m_nIndex matches what the file will hold.
    NumberGroups(groups);
    CString document;
    BuildGroupRoot(groups)->Write(document, -1);
    return platform::ReplaceFileAtomically(path, document.view());
}
