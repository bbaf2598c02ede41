#include "engine/words/RemarkBrackets.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The remarks of a whole text, and each pair's brackets found from either end.
TEST(RemarkBracketsTest, PairsFromEitherEndAlike) {
    struct Case {
        std::string_view text;
        std::vector<std::pair<int, int>> remarks;
    };
    const Case cases[] = {
        {"a [b [c] d] e", {{2, 10}}}, {"x ] y [z", {}},
        {"x [y [z] w", {{5, 7}}},     {"[a] [b [c] [d]", {{0, 2}, {7, 9}, {11, 13}}},
        {"a]][b]", {{3, 5}}},         {"[a\nb] c", {{0, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto at = [&c](int p) { return c.text[static_cast<size_t>(p)]; };
        const int last = static_cast<int>(c.text.size()) - 1;
        std::vector<std::pair<int, int>> found;
        for (const RemarkPair& pair : MatchRemarks(0, last, at, true)) {
            found.emplace_back(pair.open, pair.close);
            EXPECT_EQ(PairedBracket(pair.open, last, at), pair.close);
            EXPECT_EQ(PairedBracket(pair.close, 0, at), pair.open);
        }
        EXPECT_EQ(found, c.remarks);
        const std::vector<RemarkPair> first = MatchRemarks(0, last, at, false);
        ASSERT_EQ(first.size(), std::min<size_t>(c.remarks.size(), 1));
        if (!first.empty()) {
            EXPECT_EQ(first.front().open, c.remarks.front().first);
        }
    }
}

// A bracket that pairs with none, or with one beyond the bound, gives -1.
TEST(RemarkBracketsTest, ABracketWithoutItsPartnerInReachGivesNone) {
    const std::string_view text = "[a [b] c] ]";
    const auto at = [&text](int p) { return text[static_cast<size_t>(p)]; };
    EXPECT_EQ(PairedBracket(0, 7, at), -1);
    EXPECT_EQ(PairedBracket(0, 8, at), 8);
    EXPECT_EQ(PairedBracket(10, 0, at), -1);
    EXPECT_EQ(PairedBracket(8, 1, at), -1);
}

} // namespace
