/*
 * Tests RegistryStore, which keeps registry-style keys and typed values under predefined roots in
 * one text file at the path it is given. The tests cover round-tripping every value type and byte
 * value through a second store on the same file, and names that ignore case only for single-byte
 * letters. They also cover key paths split only at real separators, sorted listing and deletion
 * rules, the exact file format and permissions, and refusal of bad arguments and damaged files
 * without touching the file. A multi-process test and a test of DefaultPath against environment
 * variables close the suite.
 */
#include "platform/base/process/RegistryStore.h"

#include "tests/support/ProcessHelpers.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

using platform::RegistryStatus;
using platform::RegistryStore;
using platform::RegistryValue;
using testing_support::Channel;
using testing_support::ChildProcess;
using testing_support::TempDir;

namespace {

using namespace std::string_literals;

// "Harvo科技" in code page 936.
const std::string kHarvoKeji = "Harvo\xBF\xC6\xBC\xBC";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Four little-endian bytes: Dword(2) gives 02 00 00 00, which matches "%02%00%00%00" in the file
// format test.
std::string Dword(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    }
    return bytes;
}

class RegistryStoreTest : public ::testing::Test {
protected:
    // The store's folder does not exist yet: the first write creates it.
    RegistryStoreTest() : path_(dir_.path() + "/config/quorin/registry"), store_(path_) {}

    // Declared in this order so path_ can be built from dir_, and store_ from path_.
    TempDir dir_;
    std::string path_;
    RegistryStore store_;
};

// The values include all 256 byte values, a trailing NUL kept as data, an empty default-value
// name, and a name and data full of quotes, '%' and control characters that the file must escape.
// A second store reads them back, so they come from the file and not from store_.
TEST_F(RegistryStoreTest, ValuesOfEveryTypeAndAnyBytesReadBackThroughTheFile) {
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        everyByte += static_cast<char>(byte);
    }
    const std::vector<RegistryValue> values = {
        {"Path", REG_SZ, "/home/user/quorin/\0"s},
        {"Temp", REG_EXPAND_SZ, "%TEMP%\\quorin\0"s},
        {"DictVersion", REG_DWORD, Dword(2)},
        {"CommandBars", REG_BINARY, everyByte},
        {"", REG_SZ, ""}, // the key's default value, empty
        {"\xC3\xFB \"quoted\" 100%", REG_SZ, "\xCE\xC4\xB1\xBE\n\r\t\"%\0"s},
    };
    const std::string key = "Software\\" + kHarvoKeji + "\\Quorin\\Settings";
    ASSERT_EQ(store_.CreateKey(HKEY_CURRENT_USER, key), RegistryStatus::Ok) << store_.LastError();
    for (const RegistryValue& value : values) {
        ASSERT_EQ(store_.SetValue(HKEY_CURRENT_USER, key, value.name, value.type, value.data),
                  RegistryStatus::Ok)
            << store_.LastError();
    }

    RegistryStore other(path_);
    for (const RegistryValue& expected : values) {
        RegistryValue read;
        ASSERT_EQ(other.QueryValue(HKEY_CURRENT_USER, key, expected.name, read), RegistryStatus::Ok)
            << expected.name;
        EXPECT_EQ(read, expected);
    }
    std::vector<RegistryValue> listed;
    ASSERT_EQ(other.EnumValues(HKEY_CURRENT_USER, key, listed), RegistryStatus::Ok);
    // EnumValues must list the values in the order they were first set.
    EXPECT_EQ(listed, values);
}

// "FIRST" matches "First" regardless of case. The value's type and data change in place, ahead of
// "Second", and the name keeps its first spelling.
TEST_F(RegistryStoreTest, ReplacingAValueKeepsItsPlaceAndTheCaseOfItsName) {
    ASSERT_EQ(store_.CreateKey(HKEY_CURRENT_USER, "Key"), RegistryStatus::Ok);
    ASSERT_EQ(store_.SetValue(HKEY_CURRENT_USER, "Key", "First", REG_SZ, "a"), RegistryStatus::Ok);
    ASSERT_EQ(store_.SetValue(HKEY_CURRENT_USER, "Key", "Second", REG_SZ, "b"), RegistryStatus::Ok);
    ASSERT_EQ(store_.SetValue(HKEY_CURRENT_USER, "Key", "FIRST", REG_DWORD, Dword(7)),
              RegistryStatus::Ok);
    std::vector<RegistryValue> listed;
    ASSERT_EQ(store_.EnumValues(HKEY_CURRENT_USER, "Key", listed), RegistryStatus::Ok);
    EXPECT_EQ(listed, (std::vector<RegistryValue>{{"First", REG_DWORD, Dword(7)},
                                                  {"Second", REG_SZ, "b"}}));
}

TEST_F(RegistryStoreTest, NamesIgnoreTheCaseOfSingleByteLettersOnly) {
    const struct {
        std::string created;
        std::string lookedUp;
        bool same;
    } cases[] = {
        {"Software\\" + kHarvoKeji + "\\Quorin", "SOFTWARE\\harvo\xBF\xC6\xBC\xBC\\qUORIN", true},
        // The trail bytes 0x41 'A' and 0x61 'a' make two different characters.
        {"Lead\\\x81\x41", "lead\\\x81\x61", false},
        {"Lead\\\x81\x41", "LEAD\\\x81\x41", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lookedUp);
        ASSERT_EQ(store_.CreateKey(HKEY_CURRENT_USER, c.created), RegistryStatus::Ok);
        ASSERT_EQ(store_.SetValue(HKEY_CURRENT_USER, c.created, "Name\x81\x41", REG_SZ, "x"),
                  RegistryStatus::Ok);
        EXPECT_EQ(store_.OpenKey(HKEY_CURRENT_USER, c.lookedUp),
                  c.same ? RegistryStatus::Ok : RegistryStatus::NotFound);
        RegistryValue value;
        // The single-byte part of the name matches in any case, and the stored spelling comes back
        // in value.name.
        EXPECT_EQ(store_.QueryValue(HKEY_CURRENT_USER, c.created, "NAME\x81\x41", value),
                  RegistryStatus::Ok);
        EXPECT_EQ(value.name, "Name\x81\x41");
        // Changing the trail byte 0x41 to 0x61 makes a different character, so this lookup misses.
        EXPECT_EQ(store_.QueryValue(HKEY_CURRENT_USER, c.created, "Name\x81\x61", value),
                  RegistryStatus::NotFound);
    }
    std::vector<std::string> names;
    ASSERT_EQ(store_.EnumKeys(HKEY_CURRENT_USER, "Software", names), RegistryStatus::Ok);
    // Only the first spelling of the key is listed, even though the looked-up spellings differed
    // in case.
    EXPECT_EQ(names, std::vector<std::string>{kHarvoKeji});
}

TEST_F(RegistryStoreTest, TrailByteBackslashDoesNotSeparateKeys) {
    // 0x95 0x5C is one character whose trail byte is '\'.
    const std::string key = "Parent\\Name\x95\x5C";
    ASSERT_EQ(store_.CreateKey(HKEY_CURRENT_USER, key + "\\Child"), RegistryStatus::Ok);
    std::vector<std::string> names;
    ASSERT_EQ(store_.EnumKeys(HKEY_CURRENT_USER, "Parent", names), RegistryStatus::Ok);
    // The key name keeps its trail byte 0x5C, and Child is listed under it rather than under a
    // split-off key.
    EXPECT_EQ(names, std::vector<std::string>{"Name\x95\x5C"});
    ASSERT_EQ(store_.EnumKeys(HKEY_CURRENT_USER, key, names), RegistryStatus::Ok);
    EXPECT_EQ(names, std::vector<std::string>{"Child"});
}

TEST_F(RegistryStoreTest, KeysAreListedInOrderAndDeletedOnlyWithoutSubkeys) {
    // "app\alpha\Deep" lands under the same key as the "App\..." paths, and creating it also
    // creates "alpha".
    for (const char* key : {"App\\zeta", "App\\Beta", "app\\alpha\\Deep", "App\\Gamma"}) {
        ASSERT_EQ(store_.CreateKey(HKEY_LOCAL_MACHINE, key), RegistryStatus::Ok) << key;
    }
    ASSERT_EQ(store_.SetValue(HKEY_LOCAL_MACHINE, "App\\Beta", "V", REG_SZ, "v"),
              RegistryStatus::Ok);
    std::vector<std::string> names;
    ASSERT_EQ(store_.EnumKeys(HKEY_LOCAL_MACHINE, "APP", names), RegistryStatus::Ok);
    // The names are sorted without regard to case, so "alpha" comes before "Beta" and "zeta" comes
    // last.
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "Gamma", "zeta"}));
    // The roots are separate trees.
    EXPECT_EQ(store_.OpenKey(HKEY_CURRENT_USER, "App"), RegistryStatus::NotFound);
    EXPECT_EQ(store_.OpenKey(HKEY_CLASSES_ROOT, "App"), RegistryStatus::NotFound);

    // "alpha" still holds "Deep", so it cannot be deleted. The lookup of "Alpha" also shows that
    // deletion ignores case.
    EXPECT_EQ(store_.DeleteKey(HKEY_LOCAL_MACHINE, "App\\Alpha"), RegistryStatus::KeyHasSubkeys);
    EXPECT_EQ(store_.DeleteKey(HKEY_LOCAL_MACHINE, "App\\beta"), RegistryStatus::Ok);
    EXPECT_EQ(store_.DeleteKey(HKEY_LOCAL_MACHINE, "App\\beta"), RegistryStatus::NotFound);
    EXPECT_EQ(store_.CreateKey(HKEY_LOCAL_MACHINE, "App\\Beta"), RegistryStatus::Ok);
    std::vector<RegistryValue> values;
    ASSERT_EQ(store_.EnumValues(HKEY_LOCAL_MACHINE, "App\\Beta", values), RegistryStatus::Ok);
    EXPECT_TRUE(values.empty()) << "a deleted key takes its values along";

    ASSERT_EQ(store_.SetValue(HKEY_LOCAL_MACHINE, "App", "V", REG_SZ, "v"), RegistryStatus::Ok);
    // DeleteValue matches "v" to "V"; the second call finds nothing to delete.
    EXPECT_EQ(store_.DeleteValue(HKEY_LOCAL_MACHINE, "App", "v"), RegistryStatus::Ok);
    EXPECT_EQ(store_.DeleteValue(HKEY_LOCAL_MACHINE, "App", "v"), RegistryStatus::NotFound);
}

TEST_F(RegistryStoreTest, FileIsWrittenAsDocumentedAndPrivate) {
    ASSERT_EQ(store_.CreateKey(HKEY_CURRENT_USER, "Software\\Harvo\\Pendrel"), RegistryStatus::Ok);
    ASSERT_EQ(store_.SetValue(HKEY_CURRENT_USER, "Software\\Harvo\\Pendrel", "Path", REG_SZ,
                              "/opt/q r/\0"s),
              RegistryStatus::Ok);
    ASSERT_EQ(store_.SetValue(HKEY_CURRENT_USER, "", "", REG_DWORD, Dword(2)), RegistryStatus::Ok);
    ASSERT_EQ(store_.CreateKey(HKEY_USERS, kHarvoKeji), RegistryStatus::Ok);

    // After the header, each key gets a "K" line with its root and quoted path parts, followed by
    // its "V" lines with type, name and data. The root's own values come first, and the parent
    // keys created on the way appear as lines of their own. NUL and bytes above ASCII are written
    // as "%XX".
    EXPECT_EQ(ReadFile(path_), "QUORIN-REGISTRY 1\n"
                               "K HKEY_CURRENT_USER\n"
                               "V REG_DWORD \"\" \"%02%00%00%00\"\n"
                               "K HKEY_CURRENT_USER \"Software\"\n"
                               "K HKEY_CURRENT_USER \"Software\" \"Harvo\"\n"
                               "K HKEY_CURRENT_USER \"Software\" \"Harvo\" \"Pendrel\"\n"
                               "V REG_SZ \"Path\" \"/opt/q r/%00\"\n"
                               "K HKEY_USERS \"Harvo%BF%C6%BC%BC\"\n");
    struct stat info {};
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    // Only the owner may read or write the file, and only the owner may enter its folder.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir_.path() + "/config/quorin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // No file named path_ plus ".tmp" may be left behind after the writes.
    EXPECT_NE(::access((path_ + ".tmp").c_str(), F_OK), 0);
}

TEST_F(RegistryStoreTest, MissingFileReadsAsEmptyAndReadingCreatesNothing) {
    std::vector<std::string> names;
    EXPECT_EQ(store_.EnumKeys(HKEY_CURRENT_USER, "", names), RegistryStatus::Ok);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(store_.OpenKey(HKEY_CURRENT_USER, "Software"), RegistryStatus::NotFound);
    RegistryValue value;
    EXPECT_EQ(store_.QueryValue(HKEY_CURRENT_USER, "", "x", value), RegistryStatus::NotFound);
    // Reading must not create the store's folder, let alone the file.
    EXPECT_NE(::access((dir_.path() + "/config").c_str(), F_OK), 0);
}

TEST_F(RegistryStoreTest, BadArgumentsAreRefusedAndChangeNothing) {
    ASSERT_EQ(store_.CreateKey(HKEY_CURRENT_USER, "Key"), RegistryStatus::Ok);
    ASSERT_EQ(store_.SetValue(HKEY_CURRENT_USER, "Key", "Value", REG_SZ, "v"), RegistryStatus::Ok);
    const std::string before = ReadFile(path_);
    // A handle value that is not among the predefined roots.
    const HKEY notARoot = static_cast<HKEY>(0x80000004u);
    const struct {
        const char* what;
        RegistryStatus status;
        std::function<RegistryStatus(RegistryStore&)> call;
    } cases[] = {
        {"root that is not predefined", RegistryStatus::InvalidArgument,
         [&](RegistryStore& s) { return s.CreateKey(notARoot, "Key"); }},
        {"empty key name inside the path", RegistryStatus::InvalidArgument,
         [](RegistryStore& s) { return s.CreateKey(HKEY_CURRENT_USER, "Key\\\\Sub"); }},
        {"path that starts with a separator", RegistryStatus::InvalidArgument,
         [](RegistryStore& s) { return s.CreateKey(HKEY_CURRENT_USER, "\\Key"); }},
        {"path that ends with a separator", RegistryStatus::InvalidArgument,
         [](RegistryStore& s) { return s.CreateKey(HKEY_CURRENT_USER, "Key\\"); }},
        {"key name with a NUL byte", RegistryStatus::InvalidArgument,
         [](RegistryStore& s) { return s.CreateKey(HKEY_CURRENT_USER, "Key\0Sub"s); }},
        {"key name ending in a lead byte", RegistryStatus::InvalidArgument,
         [](RegistryStore& s) { return s.CreateKey(HKEY_CURRENT_USER, "Key\x81"); }},
        {"value name with a NUL byte", RegistryStatus::InvalidArgument,
         [](RegistryStore& s) { return s.SetValue(HKEY_CURRENT_USER, "Key", "V\0"s, REG_SZ, ""); }},
        {"type the store does not keep", RegistryStatus::InvalidArgument,
         [](RegistryStore& s) { return s.SetValue(HKEY_CURRENT_USER, "Key", "V", 7, "a\0\0"s); }},
        {"REG_DWORD of 3 bytes", RegistryStatus::InvalidArgument,
         [](RegistryStore& s) {
             return s.SetValue(HKEY_CURRENT_USER, "Key", "V", REG_DWORD, "abc");
         }},
        {"deleting a root", RegistryStatus::InvalidArgument,
         [](RegistryStore& s) { return s.DeleteKey(HKEY_CURRENT_USER, ""); }},
        {"value of a missing key", RegistryStatus::NotFound,
         [](RegistryStore& s) {
             return s.SetValue(HKEY_CURRENT_USER, "Missing", "V", REG_SZ, "");
         }},
        {"deleting a missing value", RegistryStatus::NotFound,
         [](RegistryStore& s) { return s.DeleteValue(HKEY_CURRENT_USER, "Key", "Missing"); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(store_), c.status) << c.what;
        // Every refusal leaves a message in LastError, whether the arguments were bad or the
        // target was missing.
        EXPECT_FALSE(store_.LastError().empty()) << c.what;
    }
    // None of the refused calls may have rewritten the file.
    EXPECT_EQ(ReadFile(path_), before);
}

// A damaged file is reported, and neither read nor overwritten.
struct DamagedFile {
    // Shown by PrintTo and used as the instance name, so a failure names the damage instead of
    // dumping the bytes.
    const char* name;
    // The whole file content that replaces the valid store file.
    std::string content;
};

// googletest prints a parameter through this function, which gives only the name.
void PrintTo(const DamagedFile& file, std::ostream* out) {
    *out << file.name;
}

class DamagedFileTest : public RegistryStoreTest,
                        public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedFileTest, IsReportedAndLeftAsItIs) {
    // The key is created first, so the file and folder exist and the damaged content is the only
    // reason left for Corrupt.
    ASSERT_EQ(store_.CreateKey(HKEY_CURRENT_USER, "Key"), RegistryStatus::Ok);
    WriteFile(path_, GetParam().content);

    RegistryValue value;
    EXPECT_EQ(store_.QueryValue(HKEY_CURRENT_USER, "Key", "Value", value), RegistryStatus::Corrupt);
    // The message must name the file's path, so the user can find the damaged file.
    EXPECT_NE(store_.LastError().find(path_), std::string::npos) << store_.LastError();
    EXPECT_EQ(store_.SetValue(HKEY_CURRENT_USER, "Key", "Value", REG_SZ, "v"),
              RegistryStatus::Corrupt);
    EXPECT_EQ(store_.CreateKey(HKEY_CURRENT_USER, "Other"), RegistryStatus::Corrupt);
    EXPECT_EQ(ReadFile(path_), GetParam().content);
}

const std::string kHeaderLine = "QUORIN-REGISTRY 1\n";
const std::string kKeyLine = "K HKEY_CURRENT_USER \"Key\"\n";

// Each case breaks one rule of the format. "ValueNamedTwice" shows that duplicate value names are
// also compared without regard to case when the file is read.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Values(
        DamagedFile{"Empty", ""}, DamagedFile{"OtherHeader", "QUORIN-REGISTRY 2\n" + kKeyLine},
        DamagedFile{"CutInTheMiddleOfALine", kHeaderLine + "K HKEY_CURRENT_USER \"Ke"},
        DamagedFile{"ValueBeforeAnyKey", kHeaderLine + "V REG_SZ \"Value\" \"v\"\n"},
        DamagedFile{"UnknownRoot", kHeaderLine + "K HKEY_CURRENT_CONFIG \"Key\"\n"},
        DamagedFile{"UnknownType", kHeaderLine + kKeyLine + "V REG_MULTI_SZ \"Value\" \"v\"\n"},
        DamagedFile{"ShortDword", kHeaderLine + kKeyLine + "V REG_DWORD \"Value\" \"%02%00\"\n"},
        DamagedFile{"BadEscape", kHeaderLine + kKeyLine + "V REG_SZ \"Value\" \"%G0\"\n"},
        DamagedFile{"RawByteOutsideAscii",
                    kHeaderLine + kKeyLine + "V REG_SZ \"Value\" \"\xB0\xA1\"\n"},
        DamagedFile{"UnclosedString", kHeaderLine + kKeyLine + "V REG_SZ \"Value\" \"v\n"},
        DamagedFile{"EmptyKeyName", kHeaderLine + "K HKEY_CURRENT_USER \"\"\n"},
        DamagedFile{"ValueNamedTwice", kHeaderLine + kKeyLine +
                                           "V REG_SZ \"Value\" \"a\"\nV REG_SZ \"VALUE\" \"b\"\n"},
        DamagedFile{"UnknownRecord", kHeaderLine + "X HKEY_CURRENT_USER\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// Each child waits for kGo so that both start writing at once. Each creates its own subkey and 40
// values in the shared key. Afterwards all 80 values and both subkeys must be present, which fails
// if one writer's file replaces the changes of the other.
TEST_F(RegistryStoreTest, TwoProcessesWritingDifferentValuesLoseNeither) {
    constexpr int kWriters = 2;
    constexpr int kValuesEach = 40;
    constexpr std::uint32_t kGo = 1;
    ASSERT_EQ(store_.CreateKey(HKEY_CURRENT_USER, "Shared"), RegistryStatus::Ok);
    std::vector<std::unique_ptr<ChildProcess>> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        // writer is captured by value, so each child keeps its own number after the loop moves on.
        writers.push_back(std::make_unique<ChildProcess>([&, writer](const Channel& test) {
            // A child that never receives kGo exits with 1. Codes 2 and 3 tell a failed CreateKey
            // from a failed SetValue.
            if (!test.Expect(kGo)) {
                return 1;
            }
            RegistryStore own(path_);
            const std::string name = "writer" + std::to_string(writer);
            if (own.CreateKey(HKEY_CURRENT_USER, "Shared\\" + name) != RegistryStatus::Ok) {
                return 2;
            }
            for (int i = 0; i < kValuesEach; ++i) {
                if (own.SetValue(HKEY_CURRENT_USER, "Shared", name + "-" + std::to_string(i),
                                 REG_DWORD,
                                 Dword(static_cast<std::uint32_t>(i))) != RegistryStatus::Ok) {
                    return 3;
                }
            }
            return 0;
        }));
    }
    for (auto& writer : writers) {
        ASSERT_TRUE(writer->channel().Send(kGo));
    }
    for (auto& writer : writers) {
        EXPECT_EQ(writer->Wait(), 0);
    }

    std::vector<std::string> keys;
    ASSERT_EQ(store_.EnumKeys(HKEY_CURRENT_USER, "Shared", keys), RegistryStatus::Ok);
    EXPECT_EQ(keys, (std::vector<std::string>{"writer0", "writer1"}));
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int i = 0; i < kValuesEach; ++i) {
            const std::string name = "writer" + std::to_string(writer) + "-" + std::to_string(i);
            RegistryValue value;
            ASSERT_EQ(store_.QueryValue(HKEY_CURRENT_USER, "Shared", name, value),
                      RegistryStatus::Ok)
                << name;
            EXPECT_EQ(value.data, Dword(static_cast<std::uint32_t>(i)));
        }
    }
}

// A set QUORIN_CONFIG_DIR is used as given, with "/registry" appended. XDG_CONFIG_HOME is used
// only when it is absolute, with a fixed folder and "registry" appended. Otherwise the path comes
// from HOME plus ".config".
TEST(RegistryStoreDefaultPathTest, FollowsTheEnvironment) {
    const struct {
        const char* quorinConfigDir; // null: unset
        const char* xdgConfigHome;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/own", "/xdg", "/home/u", "/own/registry"},
        {nullptr, "/xdg", "/home/u", "/xdg/quorin/registry"},
        {nullptr, "relative", "/home/u", "/home/u/.config/quorin/registry"},
        {nullptr, nullptr, "/home/u", "/home/u/.config/quorin/registry"},
    };
    const auto set = [](const char* name, const char* value) {
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    };
    const auto get = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    // The three variables are saved before the loop and restored by hand after it. Only EXPECT is
    // used inside the loop, so the restore always runs.
    const auto quorinConfigDir = get("QUORIN_CONFIG_DIR");
    const auto xdgConfigHome = get("XDG_CONFIG_HOME");
    const auto home = get("HOME");
    for (const auto& c : cases) {
        set("QUORIN_CONFIG_DIR", c.quorinConfigDir);
        set("XDG_CONFIG_HOME", c.xdgConfigHome);
        set("HOME", c.home);
        EXPECT_EQ(RegistryStore::DefaultPath(), c.expected);
    }
    set("QUORIN_CONFIG_DIR", quorinConfigDir ? quorinConfigDir->c_str() : nullptr);
    set("XDG_CONFIG_HOME", xdgConfigHome ? xdgConfigHome->c_str() : nullptr);
    set("HOME", home ? home->c_str() : nullptr);
}

} // namespace
