#include "engine/words/RemarkBrackets.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The remarks of a whole text, and each pair's brackets found from either end.
TEST(RemarkBracketsTest, PairsFromEitherEndAlike) {
    struct Case {
        std::u16string_view text;
        std::vector<std::pair<int, int>> remarks;
    };
    const Case cases[] = {
        {u"a [b [c] d] e", {{2, 10}}},
        {u"x ] y [z", {}},
        {u"x [y [z] w", {{5, 7}}},
        {u"[a] [b [c] [d]", {{0, 2}, {7, 9}, {11, 13}}},
        {u"a]][b]", {{3, 5}}},
        // A remark's brackets lie on one line, whatever ends it; brackets lines apart pair with
        // none, and those after them still pair.
        {u"[a\nb] c", {}},
        {u"[a\rb]", {}},
        {u"[a\vb]", {}},
        {u"[a\fb]", {}},
        {u"[a\u0085b]", {}},
        {u"[a\u2028b]", {}},
        {u"[a\u2029b]", {}},
        {u"array[i\n] = 0; [x]", {{15, 17}}},
        {u"[a [b] c\nd] [e]", {{3, 5}, {12, 14}}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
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

// A bracket that pairs with none, or with one beyond the bound or its line, gives -1; the brackets
// of its kind left open are those of its line.
TEST(RemarkBracketsTest, ABracketWithoutItsPartnerInReachGivesNone) {
    const std::string_view text = "[a [b] c] ]";
    const auto at = [&text](int p) { return text[static_cast<size_t>(p)]; };
    EXPECT_EQ(PairedBracket(0, 7, at), -1);
    EXPECT_EQ(PairedBracket(0, 8, at), 8);
    EXPECT_EQ(PairedBracket(10, 0, at), -1);
    EXPECT_EQ(PairedBracket(8, 1, at), -1);

    const std::string_view lines = "[a [b\n] c]";
    const auto lineAt = [&lines](int p) { return lines[static_cast<size_t>(p)]; };
    std::vector<int> leftOpen;
    EXPECT_EQ(PairedBracket(0, 9, lineAt, &leftOpen), -1);
    EXPECT_EQ(leftOpen, (std::vector<int>{0, 3}));
    EXPECT_EQ(PairedBracket(9, 0, lineAt, &leftOpen), -1);
    EXPECT_EQ(leftOpen, (std::vector<int>{9, 6}));
}

} // namespace
