#include "engine/dictionaries/ChineseOrder.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

int Sign(int value) {
    return (value > 0) - (value < 0);
}

std::pair<std::string_view, std::string_view> Key(const char* character, const char* sortKey) {
    return {character, sortKey};
}

// Sort keys that reverse the code order of a few characters.
const CChineseOrder& Keys() {
    static const CChineseOrder order({
        Key("\xB0\xA1", "zz"),
        Key("\xD8\xA1", "bb"),
        Key("\xD8\xA2", "aa"),
        Key("\xD9\xA1", "AA"), // same key as D8A2 without regard to case
        Key("\xA1\xA1", "a"),
        Key("\xD8\xA3\xA1", "ignored: not one character"),
        Key("\xD8\xA1", "ignored: the first key of a character counts"),
    });
    return order;
}

TEST(ChineseOrderTest, ComparesAsStoredDictionariesAreSorted) {
    struct Case {
        const char* what;
        std::string a;
        std::string b;
        int withKeys;    // sign of Compare(a, b) with the sort keys
        int withoutKeys; // and without a sort-key dictionary
    };
    const std::vector<Case> cases = {
        {"equal", "\xD8\xA1x", "\xD8\xA1x", 0, 0},
        {"both empty", "", "", 0, 0},
        {"a proper prefix sorts first", "ab", "abc", -1, -1},
        {"the empty text sorts first", "", "a", -1, -1},
        {"single bytes by code, no case folding", "a", "B", 1, 1},
        {"lead bytes below 0xD8 by code", "\xB0\xA1", "\xC0\xA1", -1, -1},
        {"sort keys decide between high characters", "\xD8\xA1", "\xD8\xA2", 1, -1},
        {"equal keys fall back to the codes", "\xD8\xA2", "\xD9\xA1", -1, -1},
        {"0xB0 against 0xD8 only through the keys", "\xB0\xA1", "\xD8\xA1", 1, -1},
        {"a character without a key compares by code", "\xB0\xA2", "\xD8\xA1", -1, -1},
        {"below 0xB0 sorts before any high character", "\xA1\xA1", "\xD8\xA2", -1, -1},
        {"a high character after any below 0xB0", "\xD8\xA2", "\xAF\xFE", 1, 1},
        // After equal characters the trail byte 0xD8 is taken as a lead byte, and the key of
        // D8A1 / D8A2 decides.
        {"the trail byte starts the next comparison", "\xB0\xD8\xA1", "\xB0\xD8\xA2", 1, -1},
        {"a last byte compares alone", "x\xD8", "x\xB0", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Sign(CChineseOrder::Compare(c.a, c.b, &Keys())), c.withKeys);
        EXPECT_EQ(Sign(CChineseOrder::Compare(c.b, c.a, &Keys())), -c.withKeys);
        EXPECT_EQ(Sign(CChineseOrder::Compare(c.a, c.b, nullptr)), c.withoutKeys);
        EXPECT_EQ(Sign(CChineseOrder::Compare(c.b, c.a, nullptr)), -c.withoutKeys);
    }
}

TEST(ChineseOrderTest, KeepsOneKeyPerCharacter) {
    EXPECT_EQ(Keys().GetKeyCount(), 5);
    ASSERT_NE(Keys().FindSortKey(0xD8, 0xA1), nullptr);
    EXPECT_EQ(*Keys().FindSortKey(0xD8, 0xA1), "bb");
    EXPECT_EQ(Keys().FindSortKey(0xD8, 0xA3), nullptr);
}

} // namespace
