/*
 * Tests the registry-script registrar against a file-backed registry store in a temporary folder.
 * The fixture parses one script with %MODULE% and %APPID% replacements, and Register and
 * Unregister each turn it into one RegistryEdit applied in a single step. The tests read the
 * store's file to check its exact bytes, show that ForceRemove keys are replaced whole while
 * NoRemove keys and keys made by others survive unregistration, check that malformed scripts are
 * refused with a message naming the line, and check that a failed write leaves the file untouched.
 */
#include "platform/com/Registrar.h"

#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

using platform::RegistryEdit;
using platform::RegistryStatus;
using platform::RegistryStore;

// Covers the script forms under test: string and DWORD values, named values with val, %NAME%
// replacements, a doubled %% for a literal percent sign, a doubled quote inside a quoted name, and
// the NoRemove and ForceRemove flags.
constexpr const char* kScript = R"(HKCR
{
    Sample.Thing.1 = s 'Thing Class'
    {
        CLSID = s '{1421AE6F-677E-4249-A301-2CCE6A9F765B}'
    }
    NoRemove CLSID
    {
        ForceRemove {1421AE6F-677E-4249-A301-2CCE6A9F765B} = s 'Thing Class'
        {
            ForceRemove 'Programmable'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            val AppID = s '%APPID%'
            val Count = d '7'
            'It''s' = s '100%%'
        }
    }
}
)";

// Reads in binary mode so the comparison sees the file's exact bytes.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class RegistrarTest : public ::testing::Test {
protected:
    // folder_ is declared before path_ and registry_, so members are built in that order and the
    // folder exists before the store opens its file inside it.
    RegistrarTest() : path_(folder_.Prefix() + "registry"), registry_(path_) {
        std::string error;
        EXPECT_TRUE(com::ParseRegistryScript(kScript, {{"MODULE", "/opt/q/x.so"}, {"APPID", "{A}"}},
                                             script_, error))
            << error;
    }

    // The whole registration goes into one edit, so the store applies it as one write and returns
    // one status.
    RegistryStatus Register() {
        RegistryEdit edit;
        com::AddRegistration(script_, edit);
        return registry_.Apply(edit);
    }
    RegistryStatus Unregister() {
        RegistryEdit edit;
        com::AddUnregistration(script_, edit);
        return registry_.Apply(edit);
    }

    TemporaryFolder folder_;
    std::string path_;
    RegistryStore registry_;
    com::RegistryScript script_;
};

TEST_F(RegistrarTest, RegistrationWritesTheScriptsKeysWithTheirReplacements) {
    ASSERT_EQ(Register(), RegistryStatus::Ok);
    // The expected file lists keys sorted by path, each followed by its values sorted by name; NUL
    // terminators and percent signs appear as %XX escapes, and the DWORD 7 is four little-endian
    // bytes.
    EXPECT_EQ(ReadFile(path_),
              "QUORIN-REGISTRY 1\n"
              "K HKEY_CLASSES_ROOT \"CLSID\"\n"
              "K HKEY_CLASSES_ROOT \"CLSID\" \"{1421AE6F-677E-4249-A301-2CCE6A9F765B}\"\n"
              "V REG_SZ \"\" \"Thing Class%00\"\n"
              "V REG_SZ \"AppID\" \"{A}%00\"\n"
              "V REG_DWORD \"Count\" \"%07%00%00%00\"\n"
              "K HKEY_CLASSES_ROOT \"CLSID\" \"{1421AE6F-677E-4249-A301-2CCE6A9F765B}\" "
              "\"InprocServer32\"\n"
              "V REG_SZ \"\" \"/opt/q/x.so%00\"\n"
              "V REG_SZ \"ThreadingModel\" \"Apartment%00\"\n"
              "K HKEY_CLASSES_ROOT \"CLSID\" \"{1421AE6F-677E-4249-A301-2CCE6A9F765B}\" "
              "\"It's\"\n"
              "V REG_SZ \"\" \"100%25%00\"\n"
              "K HKEY_CLASSES_ROOT \"CLSID\" \"{1421AE6F-677E-4249-A301-2CCE6A9F765B}\" "
              "\"Programmable\"\n"
              "K HKEY_CLASSES_ROOT \"Sample.Thing.1\"\n"
              "V REG_SZ \"\" \"Thing Class%00\"\n"
              "K HKEY_CLASSES_ROOT \"Sample.Thing.1\" \"CLSID\"\n"
              "V REG_SZ \"\" \"{1421AE6F-677E-4249-A301-2CCE6A9F765B}%00\"\n");
}

TEST_F(RegistrarTest, RegisteringAgainGivesTheSameBytesAndReplacesTheClassKeyWhole) {
    ASSERT_EQ(Register(), RegistryStatus::Ok);
    const std::string first = ReadFile(path_);
    // A subkey the script does not know of, placed under the ForceRemove class key.
    const std::string planted = "CLSID\\{1421AE6F-677E-4249-A301-2CCE6A9F765B}\\Planted";
    ASSERT_EQ(registry_.CreateKey(HKEY_CLASSES_ROOT, planted), RegistryStatus::Ok);
    ASSERT_EQ(Register(), RegistryStatus::Ok);
    // Registering again deletes the ForceRemove key with everything under it before writing it
    // anew, so the planted key is gone and the file matches the first registration byte for byte.
    EXPECT_EQ(registry_.OpenKey(HKEY_CLASSES_ROOT, planted), RegistryStatus::NotFound);
    EXPECT_EQ(ReadFile(path_), first);
}

TEST_F(RegistrarTest, UnregistrationLeavesTheKeptKeysAndWhatOthersPutThere) {
    // A key made by someone else under the NoRemove CLSID key; it must outlast unregistration.
    ASSERT_EQ(registry_.CreateKey(HKEY_CLASSES_ROOT, "CLSID\\{OTHER}"), RegistryStatus::Ok);
    ASSERT_EQ(Register(), RegistryStatus::Ok);
    ASSERT_EQ(Unregister(), RegistryStatus::Ok);
    EXPECT_EQ(registry_.OpenKey(HKEY_CLASSES_ROOT, "CLSID\\{OTHER}"), RegistryStatus::Ok);
    EXPECT_EQ(registry_.OpenKey(HKEY_CLASSES_ROOT, "CLSID\\{1421AE6F-677E-4249-A301-2CCE6A9F765B}"),
              RegistryStatus::NotFound);
    EXPECT_EQ(registry_.OpenKey(HKEY_CLASSES_ROOT, "Sample.Thing.1"), RegistryStatus::NotFound);

    // With nothing else under it, the kept key stays all the same.
    ASSERT_EQ(registry_.DeleteTree(HKEY_CLASSES_ROOT, "CLSID\\{OTHER}"), RegistryStatus::Ok);
    ASSERT_EQ(Register(), RegistryStatus::Ok);
    ASSERT_EQ(Unregister(), RegistryStatus::Ok);
    // NoRemove keeps CLSID even when unregistration leaves it empty.
    EXPECT_EQ(registry_.OpenKey(HKEY_CLASSES_ROOT, "CLSID"), RegistryStatus::Ok);
}

TEST_F(RegistrarTest, MalformedScriptsAreRefusedWithTheirLine) {
    struct Case {
        const char* script;
        const char* line;
    };
    for (const Case& c : {
             // Each error must name its line; for the unterminated quote and the missing closing
             // brace only the word "line" is checked, not a number.
             Case{"HKXX { }", "line 1"},
             Case{"HKCR\n{\n  Key = x 'text'\n}", "line 3"},
             Case{"HKCR\n{\n  Key = s 'text\n}", "line"},
             Case{"HKCR\n{\n  val Name = s 'text'\n}", "line 3"},
             Case{"HKCR\n{\n  Key = s '%UNKNOWN%'\n}", "line 3"},
             Case{"HKCR\n{\n  'a\\b'\n}", "line 3"},
             Case{"HKCR\n{\n  Key\n", "line"},
             Case{"HKCR { } HKCU { }", "line 1"},
         }) {
        com::RegistryScript script;
        std::string error;
        EXPECT_FALSE(com::ParseRegistryScript(c.script, {}, script, error)) << c.script;
        EXPECT_NE(error.find(c.line), std::string::npos) << c.script << ": " << error;
    }
}

TEST_F(RegistrarTest, AFailedWriteLeavesTheRegistryAsItWas) {
    ASSERT_EQ(registry_.CreateKey(HKEY_CURRENT_USER, "Kept"), RegistryStatus::Ok);
    const std::string before = ReadFile(path_);
    // The store writes "<file>.tmp" first: a folder in its place fails the write for any user.
    std::filesystem::create_directory(path_ + ".tmp");
    // RegistryResult maps the store's failure status to E_ACCESSDENIED.
    EXPECT_EQ(com::RegistryResult(Register()), E_ACCESSDENIED);
    // The file still holds the bytes from before the failed registration.
    EXPECT_EQ(ReadFile(path_), before);
}

} // namespace
