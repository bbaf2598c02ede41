/*
 * Reads and writes the group list file at m_strGroupPath and resolves group lists written as
 * names. The file has a GroupList root whose Group elements carry Name, Index, Type and Describe
 * attributes, plus Dict children that name the member dictionaries. LoadGroups rebuilds m_groups
 * from the file and SaveGroups writes m_groups back. Name lists are looked up against m_groups or
 * against a given array.
 */
#include "engine/DictGroup.h"

#include "engine/DictManager.h"
#include "engine/XML.h"
#include "platform/base/WholeFile.h"

namespace {

constexpr const char* kRootName = "GroupList";
// Separates the names of a group list ("A|B|").
constexpr const char* kNameSeparator = "|";

// Element names compare without case, so "group" and "GROUP" also match.
bool IsNamed(const CXML& element, const char* name) {
    return element.GetName().CompareNoCase(name) == 0;
}

// Appends the groups named in names, in order, found by find; unknown names are skipped.
template <class Find>
void CollectGroups(const CString& names, CDictGroupPtrArray& groups, Find find) {
    // The output is emptied first, so it never keeps entries from an earlier call.
    groups.clear();
    int position = 0;
    // The loop runs until Tokenize sets position below zero. For "A|B|", A and then B are looked
    // up, in that order.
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
    // The old groups are dropped before the file is read, so a file that fails to parse leaves the
    // manager with no groups.
    ClearGroups();
    CXML root;
    if (!root.ParseFile(m_strGroupPath, kRootName, warn)) {
        return;
    }
    for (int i = 0; i < root.GetChildCount(); ++i) {
        const CXML& element = *root.GetChild(i);
        // Children with other names are ignored, and so are non-Dict children inside a group.
        if (!IsNamed(element, "Group")) {
            continue;
        }
        auto group = std::make_unique<CDictGroup>();
        group->m_strName = element.GetAttribute("Name");
        group->m_nIndex = element.GetAttributeInt("Index");
        group->m_nType = element.GetAttributeInt("Type");
        group->m_strDescription = element.GetAttribute("Describe");
        for (int j = 0; j < element.GetChildCount(); ++j) {
            const CXML& dict = *element.GetChild(j);
            if (IsNamed(dict, "Dict")) {
                group->m_dictNames.push_back(dict.GetAttribute("Name"));
            }
        }
        m_groups.push_back(std::move(group));
    }
}

platform::IoStatus CDictManager::SaveGroups() {
    CXML root(kRootName);
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        CDictGroup& group = *m_groups[i];
        // Indexes are rewritten to list positions before saving, so a group's saved Index always
        // equals its place in m_groups.
        group.m_nIndex = static_cast<std::int32_t>(i);
        auto element = std::make_unique<CXML>("Group");
        element->SetAttribute("Name", group.m_strName);
        element->SetAttributeInt("Index", group.m_nIndex);
        element->SetAttributeInt("Type", group.m_nType);
        element->SetAttribute("Describe", group.m_strDescription);
        for (const CString& dictName : group.m_dictNames) {
            auto dict = std::make_unique<CXML>("Dict");
            dict->SetAttribute("Name", dictName);
            element->AddChildSorted(std::move(dict));
        }
        root.AddChildSorted(std::move(element));
    }
    CString document;
    root.Write(document, -1);
    // The whole document replaces the file at once, and the status of that replacement is
    // returned.
    return platform::ReplaceFileAtomically(m_strGroupPath, document.view());
}
