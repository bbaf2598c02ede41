#pragma once

#include "engine/config/XML.h"
#include "platform/base/archive/Object.h"
#include "platform/base/files/IoStatus.h"
#include "platform/base/text/String.h"

#include <cstdint>
#include <memory>
#include <vector>

// A named, ordered set of dictionaries: what the user looks words up in, analyses texts against
// and annotates with. Groups are known by name everywhere else; names are unique in a list
// without regard to case.
class CDictGroup : public CObject {
public:
    CDictGroup() = default;
    CDictGroup(const CDictGroup& other) = default;
    CDictGroup& operator=(const CDictGroup& other) = default;
    ~CDictGroup() override = default;

    void CopyConstruct(const CDictGroup& other) { *this = other; }

    CString m_strName;                // "Name"
    CString m_strDescription;         // "Describe"
    std::vector<CString> m_dictNames; // member dictionaries, in search order; "Dict" elements
    std::int32_t m_nIndex = 0;        // position in the manager's list, renumbered at each save
    std::int32_t m_nType = 0;         // "Type": stored, not interpreted by the engine
    // Usage 1 to 4: a group look-up asked for usage n searches the groups whose flag n is set.
    // No file stores them; every group is searched unless someone clears a flag.
    unsigned char m_bUsage[4] = {1, 1, 1, 1};
};

// A group with two values that the word analyser keeps beside it (a pointer and an index, so
// both are pointer-sized). A registered run-time class (schema 2, versionable) that archives can
// create by name; it stores and loads nothing (the base's Serialize).
class CGroupRegistEx : public CDictGroup {
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }

    CGroupRegistEx() = default;
    explicit CGroupRegistEx(const CDictGroup& group) : CDictGroup(group) {}

    std::intptr_t m_nExtra1 = 0;
    std::intptr_t m_nExtra2 = -1;
};

// An owning list of groups (the manager's, and the copies that dialogs edit).
using CDictGroupArray = std::vector<std::unique_ptr<CDictGroup>>;

// What reading "group.cfg" found besides its groups.
struct GroupFileReading {
    bool missing = false;           // there is no file: no groups
    std::vector<CString> cutGroups; // the groups left out because the file ends inside them
};

// Reads the groups of "group.cfg" at path into groups (emptied first); a missing or unreadable
// file leaves the list empty, and parser warnings go to warn.
GroupFileReading ReadGroupFile(const CString& path, CDictGroupArray& groups,
                               const XmlWarningSink& warn);
// The root element of "group.cfg".
inline constexpr const char* kGroupRootName = "GroupList";
// The groups of a parsed root into groups (emptied first). A group whose element the document
// ends inside is left out, as its member list may be short; the names of those are returned.
std::vector<CString> ReadGroupRoot(const CXML& root, CDictGroupArray& groups);
// Sets each group's index to its position.
void NumberGroups(CDictGroupArray& groups);
// The tree that WriteGroupFile writes: each group's "Index" is its position.
std::unique_ptr<CXML> BuildGroupRoot(const CDictGroupArray& groups);
// Writes groups to path by atomic replace, renumbering each group's index to its position.
platform::IoStatus WriteGroupFile(const CString& path, CDictGroupArray& groups);
