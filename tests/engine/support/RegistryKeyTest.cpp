/*
 * Tests CRegistryKey against the registry store that each test points at its own folder through
 * QUORIN_CONFIG_DIR. Store writes values of any type straight through platform::RegistryStore, so
 * a test can set up data that CRegistryKey's own writers would not produce, such as REG_DWORD or
 * over-long texts. The cases cover which roots are accepted, opening with and without creation,
 * names that ignore case, the string length limits, how numbers are read back, and writes into a
 * deleted key.
 */
#include "engine/support/RegistryKey.h"

#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

namespace {

// "Software\Harvo科技" in code page 936.
const CString kProfileKey = "Software\\Harvo\xBF\xC6\xBC\xBC";

class RegistryKeyTest : public ::testing::Test {
protected:
    // Set in the constructor body, so it takes effect after folder and key are constructed but
    // before any test body runs.
    RegistryKeyTest() { ::setenv("QUORIN_CONFIG_DIR", folder.Prefix().c_str(), 1); }

    // Sets a value of any type directly in the store.
    void Store(const CString& subKey, const char* name, std::uint32_t type,
               const std::string& data) {
        // The key is created before its value is set; CreateKey must also return Ok for a key that
        // exists already, since the same subkey "K" is stored into four times.
        platform::RegistryStore store(platform::RegistryStore::DefaultPath());
        ASSERT_EQ(store.CreateKey(HKEY_CURRENT_USER, subKey.view()), platform::RegistryStatus::Ok);
        ASSERT_EQ(store.SetValue(HKEY_CURRENT_USER, subKey.view(), name, type, data),
                  platform::RegistryStatus::Ok);
    }

    TestFolder folder;
    CRegistryKey key;
};

TEST_F(RegistryKeyTest, OnlyThePredefinedRootsAreAccepted) {
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_USER}) {
        EXPECT_TRUE(key.SetRootKey(root));
        EXPECT_EQ(key.GetRootKey(), root);
    }
    // Each refused root leaves the previous one in place, which is HKEY_CURRENT_USER from the last
    // pass of the loop above.
    for (std::uint32_t other : {0x80000004U, 0x7FFFFFFFU, 0U}) {
        EXPECT_FALSE(key.SetRootKey(static_cast<HKEY>(other)));
        EXPECT_EQ(key.GetRootKey(), HKEY_CURRENT_USER);
    }
}

TEST_F(RegistryKeyTest, OpenKeyCreatesOnlyWhenAsked) {
    ASSERT_TRUE(key.OpenKey("Software\\Harvo\\Pendrel", true));
    ASSERT_TRUE(key.WriteString("Path", "/opt/quorin/"));
    // A failed open without creation keeps the previously opened subkey current, so the next read
    // of Path still succeeds.
    EXPECT_FALSE(key.OpenKey("Software\\Harvo\\Missing", false));
    EXPECT_EQ(key.GetSubKey(), "Software\\Harvo\\Pendrel");
    EXPECT_EQ(key.ReadString("Path", "none"), "/opt/quorin/");
    EXPECT_TRUE(key.OpenKey("software\\HARVO\\pendrel", false)); // names ignore case
    EXPECT_EQ(key.ReadString("path", "none"), "/opt/quorin/");
    EXPECT_TRUE(key.OpenKey("", false));
    EXPECT_EQ(key.GetSubKey(), "");
}

TEST_F(RegistryKeyTest, ChineseKeyNames) {
    ASSERT_TRUE(key.OpenKey(kProfileKey, true));
    ASSERT_TRUE(key.WriteString("Recent", "\xCE\xC4\xBC\xFE.txt"));
    CRegistryKey other;
    // A second key object opens the same key with its ASCII part in another case, so the value
    // must have reached the store, not just the first object.
    ASSERT_TRUE(other.OpenKey("SOFTWARE\\harvo\xBF\xC6\xBC\xBC", false));
    EXPECT_EQ(other.ReadString("Recent", ""), "\xCE\xC4\xBC\xFE.txt");
}

// A 255-character text plus its NUL is refused while 254 plus NUL is read, so a text must fit in
// 255 bytes with its terminator. REG_EXPAND_SZ is read without expanding %HOME%, and a REG_DWORD
// falls back to the default.
TEST_F(RegistryKeyTest, ReadStringOnlyForTextsThatFitTheBuffer) {
    Store("K", "dword", REG_DWORD, std::string("\x02\0\0\0", 4));
    Store("K", "expand", REG_EXPAND_SZ, std::string("%HOME%/x\0", 9));
    Store("K", "long", REG_SZ, std::string(255, 'a') + '\0');
    Store("K", "fits", REG_SZ, std::string(254, 'b') + '\0');
    ASSERT_TRUE(key.OpenKey("K", false));
    EXPECT_EQ(key.ReadString("dword", "default"), "default");
    EXPECT_EQ(key.ReadString("expand", "default"), "%HOME%/x");
    EXPECT_EQ(key.ReadString("long", "default"), "default");
    EXPECT_EQ(key.ReadString("fits", "default"), CString(std::string(254, 'b')));
    EXPECT_EQ(key.ReadString("missing", "default"), "default");
    EXPECT_EQ(key.GetValueType("dword"), static_cast<std::int32_t>(REG_DWORD));
    EXPECT_EQ(key.GetValueType("missing"), 0);
}

// Writing keeps the same limit as reading: 254 characters round-trip, while 255 are refused and
// nothing is stored, as the zero type shows.
TEST_F(RegistryKeyTest, WriteStringLimit) {
    ASSERT_TRUE(key.OpenKey("Software\\Harvo\\Tambel", true));
    EXPECT_TRUE(key.WriteString("a", CString('x', 254)));
    EXPECT_EQ(key.ReadString("a", ""), CString('x', 254));
    EXPECT_FALSE(key.WriteString("b", CString('x', 255)));
    EXPECT_EQ(key.GetValueType("b"), 0);
}

// WriteBinaryDword stores REG_BINARY and round-trips negative numbers too; a one-byte binary value
// reads as that byte, 7.
TEST_F(RegistryKeyTest, NumbersReadBackWhateverTheirType) {
    ASSERT_TRUE(key.OpenKey("Software\\Harvo\\Tambel", true));
    ASSERT_TRUE(key.WriteBinaryDword("DictVersion", 2));
    EXPECT_EQ(key.GetValueType("DictVersion"), static_cast<std::int32_t>(REG_BINARY));
    EXPECT_EQ(key.ReadDword("DictVersion", -1), 2);
    ASSERT_TRUE(key.WriteBinaryDword("Negative", -5));
    EXPECT_EQ(key.ReadDword("Negative", 0), -5);
    Store("Software\\Harvo\\Tambel", "short", REG_BINARY, "\x07");
    EXPECT_EQ(key.ReadDword("short", -1), 7);
    ASSERT_TRUE(key.WriteString("text", "12345")); // 6 bytes with the NUL: too long
    EXPECT_EQ(key.ReadDword("text", -1), -1);
    EXPECT_EQ(key.ReadDword("missing", 9), 9);
}

// A second store deletes the key behind the open CRegistryKey, so its writes then fail rather than
// making the key again.
TEST_F(RegistryKeyTest, WritingIntoAMissingKeyFails) {
    ASSERT_TRUE(key.OpenKey("Gone", true));
    platform::RegistryStore store(platform::RegistryStore::DefaultPath());
    ASSERT_EQ(store.DeleteKey(HKEY_CURRENT_USER, "Gone"), platform::RegistryStatus::Ok);
    EXPECT_FALSE(key.WriteString("v", "x"));
    EXPECT_FALSE(key.WriteBinaryDword("v", 1));
}

} // namespace
