/*
 * Tests the dictionary group list kept by CDictManager: saving it to a fixed file, reading it
 * back, reading variant documents, and turning a '|'-separated list of names into pointers to
 * stored groups and back again. Each fixture test puts groups straight into the manager's owned
 * list through DictManagerTestAccess, then calls SaveGroups, LoadGroups, ParseGroupList or
 * JoinNames and checks the result. Load writes a document to the group path before calling
 * LoadGroups, so every read goes through a file on disk. The last two tests check the group record
 * and its extended form without a manager.
 */
#include "engine/config/DictGroup.h"

#include "platform/base/archive/Archive.h"
#include "tests/engine/ConfigTestSupport.h"
#include "tests/support/DictManagerTestAccess.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// A name whose second byte is '|' (0x7C), the trail byte of a two-byte character.
const CString kTrailBarName = "\x81\x7C\xD7\xE9";

class DictGroupTest : public ::testing::Test, public ConfigFixture {
protected:
    // Skips any load. The returned reference stays valid as later groups are added, because the
    // vector moves only the unique_ptr and not the group it owns.
    CDictGroup& AddGroup(const CString& name, std::vector<CString> dicts = {}) {
        auto group = std::make_unique<CDictGroup>();
        group->m_strName = name;
        group->m_dictNames = std::move(dicts);
        DictManagerTestAccess::Groups(manager).push_back(std::move(group));
        return *manager.Groups().back();
    }
    // Turns a pointer array into names so that a whole parse result can be compared in one
    // EXPECT_EQ.
    std::vector<CString> Names(const CDictGroupPtrArray& groups) {
        std::vector<CString> names;
        for (const CDictGroup* group : groups) {
            names.push_back(group->m_strName);
        }
        return names;
    }
    // Writes the document to the group path first, so LoadGroups always reads from the file.
    void Load(const std::string& document) {
        Put(manager.GroupPath(), document);
        manager.LoadGroups();
    }
};

// The three groups cover a description that needs escaping, a two-byte name, a non-zero type and a
// dictionary list holding one empty name. The indices 7 and -3 are replaced by each group's
// position (0 and 1) when saving, instead of being kept as set.
TEST_F(DictGroupTest, SaveWritesTheGoldenFileAndRenumbers) {
    CDictGroup& first = AddGroup("Basic", {"WordNet", "\xBC\xF2\xC3\xF7"});
    first.m_strDescription = "Everyday \"words\" & more";
    first.m_nIndex = 7;
    CDictGroup& second = AddGroup(kTrailBarName);
    second.m_nType = 4;
    second.m_nIndex = -3;
    AddGroup("Third", {""});

    const platform::IoStatus saved = manager.SaveGroups();
    ASSERT_TRUE(saved.IsOk()) << saved.Message();
    EXPECT_EQ(Get(manager.GroupPath()), Golden("group.cfg"));
    EXPECT_EQ(first.m_nIndex, 0);
    EXPECT_EQ(second.m_nIndex, 1);
}

// Reads the file that the previous test must write, so together the two tests fix the format in
// both directions. The second group reads index 1 because the saved file holds the renumbered
// value.
TEST_F(DictGroupTest, GoldenFileReadsBack) {
    Load(Golden("group.cfg"));
    ASSERT_EQ(manager.Groups().size(), 3U);
    const CDictGroup& first = *manager.Groups()[0];
    EXPECT_EQ(first.m_strName, "Basic");
    EXPECT_EQ(first.m_strDescription, "Everyday \"words\" & more");
    EXPECT_EQ(first.m_dictNames, (std::vector<CString>{"WordNet", "\xBC\xF2\xC3\xF7"}));
    EXPECT_EQ(manager.Groups()[1]->m_strName, kTrailBarName);
    EXPECT_EQ(manager.Groups()[1]->m_nType, 4);
    EXPECT_EQ(manager.Groups()[1]->m_nIndex, 1);
    EXPECT_TRUE(manager.Groups()[1]->m_dictNames.empty());
    EXPECT_EQ(manager.Groups()[2]->m_dictNames, (std::vector<CString>{""}));
    for (const auto& group : manager.Groups()) {
        for (unsigned char usage : group->m_bUsage) {
            EXPECT_EQ(usage, 1); // every group is searched
        }
    }
}

// Each case shows a reading rule. Group elements match in any case and other elements are skipped.
// The root must be spelt GroupList exactly. The Name attribute is matched exactly, so 'name' gives
// a group with an empty name. Names that differ only in case both stay. An empty document gives no
// groups.
TEST_F(DictGroupTest, ReadVariants) {
    struct Case {
        const char* document;
        std::vector<CString> groups;
    };
    const Case cases[] = {
        {"<GroupList><group Name=\"A\"/><GROUP Name=\"B\"/><Other Name=\"C\"/></GroupList>",
         {"A", "B"}},
        {"<grouplist><Group Name=\"A\"/></grouplist>", {}},
        {"<GroupList><Group name=\"A\"/></GroupList>", {""}},
        {"<GroupList><Group Name=\"A\"/><Group Name=\"a\"/></GroupList>", {"A", "a"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        Load(c.document);
        std::vector<CString> names;
        for (const auto& group : manager.Groups()) {
            names.push_back(group->m_strName);
        }
        EXPECT_EQ(names, c.groups) << c.document;
    }
    // Inside a group, dict elements in any case add dictionary names in order and other children
    // are ignored. Index is taken as written (5), even though the group sits at position 0.
    Load("<GroupList><Group Name=\"A\" Index=\"5\"><dict Name=\"x\"/><DICT Name=\"y\"/>"
         "<Other Name=\"z\"/></Group></GroupList>");
    ASSERT_EQ(manager.Groups().size(), 1U);
    EXPECT_EQ(manager.Groups()[0]->m_nIndex, 5);
    EXPECT_EQ(manager.Groups()[0]->m_dictNames, (std::vector<CString>{"x", "y"}));
}

// No file exists at the group path, yet the load still removes the group added beforehand.
TEST_F(DictGroupTest, MissingFileLeavesNoGroups) {
    AddGroup("stale");
    manager.LoadGroups();
    EXPECT_TRUE(manager.Groups().empty());
}

// Names are looked up ignoring case and return pointers into the manager's list. Empty segments
// are skipped, unknown names are dropped and repeats are kept, and the output follows the list's
// order rather than the stored order.
TEST_F(DictGroupTest, ParseGroupList) {
    AddGroup("A");
    AddGroup("B");
    AddGroup(kTrailBarName);
    struct Case {
        CString list;
        std::vector<CString> groups;
    };
    const Case cases[] = {
        {"A||B|", {"A", "B"}},
        {"|b|a", {"B", "A"}},
        {" A|B", {"B"}}, // names are not trimmed
        {"A|Missing|A", {"A", "A"}},
        {kTrailBarName + "|B", {kTrailBarName, "B"}},
        {"", {}},
        {"|||", {}},
    };
    for (const Case& c : cases) {
        CDictGroupPtrArray groups = {manager.Groups()[0].get()}; // emptied first
        manager.ParseGroupList(c.list, groups);
        EXPECT_EQ(Names(groups), c.groups) << c.list.GetString();
    }
}

// JoinNames ends every name with '|', so an empty list joins to an empty string and a joined list
// parses back to the same groups.
TEST_F(DictGroupTest, JoinNamesAndParseBack) {
    EXPECT_EQ(CDictManager::JoinNames(manager.Groups()), "");
    AddGroup("A");
    AddGroup(kTrailBarName);
    const CString joined = CDictManager::JoinNames(manager.Groups());
    EXPECT_EQ(joined, "A|" + kTrailBarName + "|");
    CDictGroupPtrArray groups;
    manager.ParseGroupList(joined, groups);
    EXPECT_EQ(Names(groups), (std::vector<CString>{"A", kTrailBarName}));

    // ParseGroupListFrom resolves names against the array it is given, so the pointer it returns
    // is into copies and not into the manager's list. 'a' finds 'A' ignoring case, and the
    // trailing '|' adds nothing.
    CDictGroupArray copies;
    for (const auto& group : manager.Groups()) {
        copies.push_back(std::make_unique<CDictGroup>(*group));
    }
    CDictManager::ParseGroupListFrom("a|", groups, copies);
    ASSERT_EQ(groups.size(), 1U);
    EXPECT_EQ(groups[0], copies[0].get());
}

// Both lookups compare whole names ignoring case, so a prefix does not match.
TEST_F(DictGroupTest, FindNamedRecordIgnoresCase) {
    AddGroup("English");
    EXPECT_EQ(FindNamedRecord("ENGLISH", manager.Groups()), manager.Groups()[0].get());
    EXPECT_EQ(manager.FindGroup("english"), manager.Groups()[0].get());
    EXPECT_EQ(manager.FindGroup("Englis"), nullptr);
}

// CopyConstruct replaces the target's dictionary list instead of appending to it, and it copies
// the usage flags too. A default CGroupRegistEx starts with m_nExtra1 at 0 and m_nExtra2 at -1.
// Building one from a group copies the group's fields.
TEST(DictGroupRecords, CopiesAndTheExtendedForm) {
    CDictGroup group;
    group.m_strName = "G";
    group.m_dictNames = {"a", "b"};
    group.m_bUsage[2] = 0;
    CDictGroup copy;
    copy.m_dictNames = {"old"};
    copy.CopyConstruct(group);
    EXPECT_EQ(copy.m_dictNames, group.m_dictNames);
    EXPECT_EQ(copy.m_bUsage[2], 0);

    const CGroupRegistEx plain;
    EXPECT_EQ(plain.m_nExtra1, 0);
    EXPECT_EQ(plain.m_nExtra2, -1);
    // Checked at compile time: m_nExtra1 is as wide as a pointer.
    static_assert(sizeof(CGroupRegistEx::m_nExtra1) == sizeof(void*));
    const CGroupRegistEx extended(group);
    EXPECT_EQ(extended.m_strName, "G");
    EXPECT_EQ(extended.m_dictNames, group.m_dictNames);
}

// The extended form is archived by class name with schema 2 and none of its fields. Loading it
// therefore gives a default object, and the name and m_nExtra1 set here do not come back.
TEST(DictGroupRecords, TheExtendedFormIsCreatedByNameAndArchivesNothing) {
    CGroupRegistEx group;
    group.m_strName = "G";
    group.m_nExtra1 = 5;
    CArchive store;
    store.WriteObject(&group);
    const std::string className = "CGroupRegistEx";
    EXPECT_EQ(store.GetStoredBytes(),
              std::string("\xFF\xFF\x02\x00\x0E\x00", 6) + className); // schema 2, no fields

    CArchive load(store.GetStoredBytes());
    CArchive::LoadedObject loaded = load.ReadObject(&CGroupRegistEx::runtimeClass);
    ASSERT_TRUE(load.IsOk());
    const auto& copy = dynamic_cast<const CGroupRegistEx&>(*loaded.created);
    EXPECT_TRUE(copy.m_strName.IsEmpty());
    EXPECT_EQ(copy.m_nExtra1, 0);
    EXPECT_EQ(copy.m_nExtra2, -1);
    // Any schema number is read.
    std::string otherSchema = store.GetStoredBytes();
    otherSchema[2] = 7;
    CArchive other(otherSchema);
    EXPECT_NE(other.ReadObject(&CGroupRegistEx::runtimeClass).created, nullptr);
    EXPECT_TRUE(other.IsOk());
}

} // namespace
