#include "platform/com/Guid.h"

#include <gtest/gtest.h>

namespace {

TEST(GuidTest, TextRoundTripsInUpperCase) {
    const std::optional<GUID> guid = com::ParseGuid("{5da8467a-0897-4681-bcb1-d1e6aec3c67a}");
    ASSERT_TRUE(guid.has_value());
    EXPECT_EQ(guid->Data1, 0x5DA8467Au);
    EXPECT_EQ(guid->Data2, 0x0897u);
    EXPECT_EQ(guid->Data3, 0x4681u);
    EXPECT_EQ(guid->Data4[0], 0xBCu);
    EXPECT_EQ(guid->Data4[7], 0x7Au);
    EXPECT_EQ(com::FormatGuid(*guid), "{5DA8467A-0897-4681-BCB1-D1E6AEC3C67A}");
    EXPECT_EQ(com::ParseGuid(com::FormatGuid(*guid)), guid);
}

TEST(GuidTest, MalformedTextsAreNoIdentifiers) {
    for (const char* text : {
             "",
             "5DA8467A-0897-4681-BCB1-D1E6AEC3C67A",    // no braces
             "{5DA8467A-0897-4681-BCB1-D1E6AEC3C67}",   // a digit short
             "{5DA8467A-0897-4681-BCB1-D1E6AEC3C67AA}", // a digit over
             "{5DA8467A0-897-4681-BCB1-D1E6AEC3C67A}",  // a dash out of place
             "{5DA8467G-0897-4681-BCB1-D1E6AEC3C67A}",  // not a hexadecimal digit
             "{5DA8467A-0897-4681-BCB1-D1E6AEC3C67A} ", // text after it
             "{ DA8467A-0897-4681-BCB1-D1E6AEC3C67A}",  // a blank
         }) {
        EXPECT_FALSE(com::ParseGuid(text).has_value()) << text;
    }
}

} // namespace
