/*
 * Tests the two selection lists built from a loaded manager. ListDictionaries filters the system
 * and user dictionaries by class and type flags and merges them into rows. OfferedGroups takes
 * candidate groups, optionally appends all of the manager's groups, and removes the excluded ones.
 * Both tests run on the shared DictuiInstallation fixture.
 */
#include "dictui/core/SelectionLists.h"

#include "tests/dictui/DictuiInstallation.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using dictui::DictionaryFilter;
using dictui::ListDictionaries;
using dictui::OfferedGroups;

// Reduces rows to their names, so a whole list compares in one EXPECT_EQ.
std::vector<CString> Names(const std::vector<dictui::DictionaryRow>& rows) {
    std::vector<CString> names;
    for (const auto& row : rows) {
        names.push_back(row.name);
    }
    return names;
}

// Builds a filter from three class flags and four type flags, assigned whole to DictionaryFilter's
// own arrays.
DictionaryFilter Filter(std::array<bool, 3> classes, std::array<bool, 4> types) {
    DictionaryFilter filter;
    filter.classes = classes;
    filter.types = types;
    return filter;
}

using SelectionListsTest = DictuiInstallation;

TEST_F(SelectionListsTest, FiltersByClassAndTypeAndPlacesRowsByListIndex) {
    ASSERT_EQ(manager.SystemDicts().size(), 5u); // "X" of class 3 is loaded, and never listed
    ASSERT_EQ(manager.UserDicts().size(), 2u);
    constexpr bool Y = true;
    constexpr bool N = false;
    struct Case {
        DictionaryFilter filter;
        std::vector<CString> rows;
    };
    // Each case pairs a filter with the exact row names in order. With no class enabled the list
    // is empty, whatever the types.
    const Case cases[] = {
        // User dictionaries go in at their own index 0 and 1, among the first rows.
        {Filter({Y, Y, Y}, {Y, Y, Y, Y}), {"UA", "UB", "N0", "N1", "S2", "U3"}},
        // The class decides, not the list: the user-class ".dic" is a user dictionary.
        {Filter({N, N, Y}, {Y, Y, Y, Y}), {"UA", "UB", "U3"}},
        {Filter({Y, Y, N}, {Y, Y, Y, Y}), {"N0", "N1", "S2"}},
        {Filter({Y, Y, Y}, {N, N, Y, N}), {"S2", "UB"}},
        {Filter({Y, N, N}, {Y, N, N, N}), {"N0"}},
        {Filter({N, N, N}, {Y, Y, Y, Y}), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Names(ListDictionaries(&manager, c.filter)), c.rows);
    }
    // With only the user class enabled, row 0 is a user dictionary. Row 2 is "U3", a system file
    // of the user class, and its type name is taken from system dictionary 3.
    const auto rows = ListDictionaries(&manager, Filter({N, N, Y}, {Y, Y, Y, Y}));
    EXPECT_NE(rows[0].userDict, nullptr);
    EXPECT_NE(rows[2].systemDict, nullptr);
    EXPECT_EQ(rows[2].typeName, manager.SystemDicts()[3]->GetTypeName());
    // A null manager gives an empty list rather than failing.
    EXPECT_TRUE(ListDictionaries(nullptr, DictionaryFilter()).empty());
}

TEST_F(SelectionListsTest, CandidatesLessExcludedGroups) {
    CDictGroup* g1 = Group(0);
    CDictGroup* g2 = Group(1);
    CDictGroup* g3 = Group(2);
    CDictGroup* g4 = Group(3);
    CDictGroup outside;
    struct Case {
        std::vector<CDictGroup*> candidates;
        std::vector<CDictGroup*> excluded;
        bool loadAll;
        std::vector<CDictGroup*> offered;
    };
    // The order follows the candidates, with the manager's groups appended after them when loadAll
    // is set. An excluded entry removes only one occurrence, and loadAll does not drop duplicates:
    // {g4} with loadAll gives g4 twice.
    const Case cases[] = {
        {{g1, g2}, {&outside}, false, {g1, g2}}, // an excluded group that is no candidate
        {{g1, g2, g3}, {g2}, false, {g1, g3}},
        {{g1, g2, g1}, {g1}, false, {g2, g1}}, // listed twice, excluded once: offered once
        {{}, {g3}, true, {g1, g2, g4}},
        {{g4}, {}, true, {g4, g1, g2, g3, g4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OfferedGroups(c.candidates, c.excluded, c.loadAll, &manager), c.offered);
    }
    // With loadAll set but no manager, only the candidates are offered.
    EXPECT_EQ(OfferedGroups({g2}, {}, true, nullptr), std::vector<CDictGroup*>{g2});
}

} // namespace
