#include "engine/manager/DictManager.h"
#include "tests/support/TestFolder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Words = std::vector<CString>;

// The suffix rules give "cats" the base form "cat", and "looked" the forms "looke" and "look".
struct ExpandCase {
    Words words;
    int n;
    int limit;
    Words before; // the candidate list handed in
    Words expected;
};

TEST(ExpandPhraseForms, CombinesTheWordsWithTheirBaseForms) {
    TestFolder folder;
    CDictManager manager;
    const ExpandCase cases[] = {
        {{"cats", "looked"},
         2,
         16,
         {},
         {"cats looked", "cat looked", "cat looke", "cat look", "cats looke", "cats look"}},
        // Base-form variants stop once the list holds more than the limit; extensions do not.
        {{"cats", "looked"}, 2, 2, {}, {"cats looked", "cat looked", "cat looke"}},
        {{"cats", "looked"}, -1, 0, {}, {}},
        {{"give", "cats", "up"}, 2, 16, {}, {"give cats", "give cat"}},
        {{"give"}, 5, 16, {}, {"give"}},
        // A list that is not empty is extended, not replaced.
        {{"cats"}, 1, 16, {"old"}, {"old cats", "old cat"}},
    };
    for (const ExpandCase& c : cases) {
        Words candidates = c.before;
        EXPECT_TRUE(manager.ExpandPhraseForms(c.words, c.n, candidates, c.limit));
        EXPECT_EQ(candidates, c.expected)
            << c.words.front().GetString() << " n=" << c.n << " limit=" << c.limit;
    }
}

} // namespace
