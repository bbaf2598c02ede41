#include "remark/core/SortedStringArray.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<CString> Elements(const CSortedStringArray& array) {
    std::vector<CString> elements;
    for (int i = 0; i < array.GetSize(); ++i) {
        elements.push_back(array[i]);
    }
    return elements;
}

TEST(SortedStringArray, FindInAnEmptyListGivesIndexZero) {
    const CSortedStringArray array;
    int index = -1;
    EXPECT_FALSE(array.Find("word", index));
    EXPECT_EQ(index, 0);
}

TEST(SortedStringArray, FindsWithoutRegardToCaseAndPlacesMissingTexts) {
    CSortedStringArray array;
    for (const char* text : {"gamma", "alpha", "Beta"}) {
        array.AddUnique(text);
    }
    ASSERT_EQ(Elements(array), (std::vector<CString>{"alpha", "Beta", "gamma"}));

    struct Case {
        const char* text;
        bool found;
        int index;
    };
    // "delta" goes before "gamma", at 2, which keeps the list in order; past the end is 3.
    for (const Case& c : {Case{"BETA", true, 1}, Case{"delta", false, 2}, Case{"zeta", false, 3},
                          Case{"ALPHA", true, 0}, Case{"a", false, 0}, Case{"beta2", false, 2}}) {
        int index = -1;
        EXPECT_EQ(array.Find(c.text, index), c.found) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
        EXPECT_EQ(array.Contains(c.text), c.found) << c.text;
    }
}

TEST(SortedStringArray, AddUniqueKeepsTheFirstSpellingOfAWord) {
    CSortedStringArray array;
    array.AddUnique("Beta");
    array.AddUnique("BETA");
    array.AddUnique("beta");
    EXPECT_EQ(Elements(array), (std::vector<CString>{"Beta"}));
    array.RemoveAll();
    EXPECT_EQ(array.GetSize(), 0);
}

// A two-byte character is compared as one unit and never case-folded, even when its trail byte is
// a letter: "\x81\x41" and "\x81\x61" are two words, and both sort after every single byte.
TEST(SortedStringArray, TwoByteCharactersWithLetterTrailBytesStayApart) {
    CSortedStringArray array;
    for (const char* text : {"\x81\x61", "z", "\x81\x41", "A\x81\x41", "a\x81\x41"}) {
        array.AddUnique(text);
    }
    EXPECT_EQ(Elements(array), (std::vector<CString>{"A\x81\x41", "z", "\x81\x41", "\x81\x61"}));
    int index = -1;
    EXPECT_TRUE(array.Find("\x81\x61", index));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(array.Contains("\x81"
                                "A"
                                "x"));
}

} // namespace
