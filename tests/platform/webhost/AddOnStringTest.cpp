/*
 * Checks the add-on string helpers: a copy keeps the given length, embedded NULs and a terminator
 * after its end. An empty copy and null lengths and frees are handled, and a null source with a
 * non-zero length or an oversized length gives null.
 */
#include "platform/webhost/abi/AddOnString.h"

#include <gtest/gtest.h>

TEST(AddOnString, CopiesTextWithLengthAndTerminator) {
    const AddOnChar text[] = {u'a', 0, u'b'};
    AddOnChar* copy = AddOnAllocString(text, 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(AddOnStringLength(copy), 3u);
    EXPECT_EQ(copy[1], 0);
    EXPECT_EQ(copy[2], u'b');
    EXPECT_EQ(copy[3], 0);
    AddOnFreeString(copy);
}

TEST(AddOnString, EmptyNullAndOversizedStrings) {
    AddOnChar* empty = AddOnAllocString(nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(AddOnStringLength(empty), 0u);
    AddOnFreeString(empty);
    EXPECT_EQ(AddOnStringLength(nullptr), 0u);
    AddOnFreeString(nullptr);
    EXPECT_EQ(AddOnAllocString(nullptr, 2), nullptr);
    const AddOnChar one = u'x';
    EXPECT_EQ(AddOnAllocString(&one, 0x40000000u), nullptr);
}
