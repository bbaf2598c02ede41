/*
 * Tests that AppProfile stores string, integer and binary values under a key built from a company
 * and an application name. The values go to a file store that a second instance on the same path
 * reads back. Also tests that a CRecentFileList keeps its entries newest first and round-trips
 * them through that store.
 */
#include "platform/ui/app/AppProfile.h"

#include "platform/ui/app/RecentFileList.h"
#include "tests/support/TemporaryFolder.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// "Harvo科技" in code page 936.
const CString kCompany("Harvo\xBF\xC6\xBC\xBC");

class AppProfileTest : public ::testing::Test {
protected:
    // Both instances in a test open this one file, so a value that the second instance reads shows
    // it reached the store.
    std::string StorePath() const { return folder_ / "registry"; }

    TemporaryFolder folder_;
};

TEST_F(AppProfileTest, KeepsTypedValuesUnderTheApplicationKey) {
    AppProfile profile(StorePath());
    profile.SetRegistryKey(kCompany, "Quorin");
    EXPECT_EQ(profile.GetAppRegistryKey(), "Software\\" + kCompany + "\\Quorin");

    // The bytes include 0 and a backslash byte, and both must come back unchanged.
    const std::vector<unsigned char> bytes = {0, 1, 0xFF, 0x5C};
    ASSERT_TRUE(profile.WriteProfileString("Fonts", "DefaultFont", "\xCB\xCE\xCC\xE5"));
    ASSERT_TRUE(profile.WriteProfileInt("Fonts", "FontSize", -11));
    ASSERT_TRUE(profile.WriteProfileBinary("Bars", "State", bytes.data(), bytes.size()));

    AppProfile reopened(StorePath());
    reopened.SetRegistryKey(kCompany, "Quorin");
    EXPECT_EQ(reopened.GetProfileString("Fonts", "DefaultFont", "Tahoma"), "\xCB\xCE\xCC\xE5");
    // Section and entry names match regardless of case.
    EXPECT_EQ(reopened.GetProfileInt("fonts", "fontsize", 11), -11);
    std::vector<unsigned char> read;
    EXPECT_TRUE(reopened.GetProfileBinary("Bars", "State", read));
    EXPECT_EQ(read, bytes);

    // Missing values and values of another type give the defaults.
    EXPECT_EQ(reopened.GetProfileString("Fonts", "Missing", "Tahoma"), "Tahoma");
    EXPECT_EQ(reopened.GetProfileInt("Fonts", "DefaultFont", 11), 11);
    EXPECT_FALSE(reopened.GetProfileBinary("Fonts", "FontSize", read));
    // read still held four bytes from the earlier read, so coming back empty shows that a failed
    // read clears it.
    EXPECT_TRUE(read.empty());
}

TEST_F(AppProfileTest, WithoutARegistryKeyThereIsNoProfile) {
    AppProfile profile(StorePath());
    // Before SetRegistryKey there is nowhere to write: writes fail and reads give the default.
    EXPECT_FALSE(profile.WriteProfileInt("Settings", "LanguageRTL", 1));
    EXPECT_EQ(profile.GetProfileInt("Settings", "LanguageRTL", 0), 0);
}

TEST_F(AppProfileTest, RecentFilesKeepTheNewestAndSurviveRereading) {
    AppProfile profile(StorePath());
    profile.SetRegistryKey(kCompany, "Quorin");
    CRecentFileList list("Recent File List", "File", 4);
    // With room for 4, the second "/c.txt" moves to the front instead of taking another slot, and
    // "/a.txt", the oldest, falls off.
    for (const char* path : {"/a.txt", "/b.txt", "/c.txt", "/d.txt", "/e.txt", "/c.txt"}) {
        list.Add(path);
    }
    ASSERT_TRUE(list.WriteList(profile));

    CRecentFileList reread("Recent File List", "File", 4);
    reread.ReadList(profile);
    ASSERT_EQ(reread.GetCount(), 4);
    EXPECT_EQ(reread[0], "/c.txt");
    EXPECT_EQ(reread[1], "/e.txt");
    EXPECT_EQ(reread[2], "/d.txt");
    EXPECT_EQ(reread[3], "/b.txt");
    // Entries are stored as File1, File2 and so on, with File1 the newest.
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), "/c.txt");

    reread.Remove(0);
    ASSERT_TRUE(reread.WriteList(profile));
    CRecentFileList shorter("Recent File List", "File", 4);
    shorter.ReadList(profile);
    EXPECT_EQ(shorter.GetCount(), 3);
    // Writing the shorter list removes the File4 entry left from before, so that entry now reads
    // as the default.
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File4", "none"), "none");
}

} // namespace
