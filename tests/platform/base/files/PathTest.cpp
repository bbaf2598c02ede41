/*
 * Checks the platform path helpers on code page 936 text, where the second byte of a double-byte
 * character can equal '\' or '|' and must not be read as a separator. The table-driven tests cover
 * separator normalization, joining, names beside a file, address and absolute-path detection, and
 * file-name safety. The disk tests check conversion to and from the UTF-8 names on disk, including
 * names the code page cannot hold, which must come back byte for byte. The last group sets
 * environment variables through ScopedEnvironment and checks how the installation folder is picked
 * and that files can be written inside it.
 */
#include "platform/base/files/Path.h"

#include "platform/base/files/WholeFile.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Code page 936 bytes used below: "词典" and two characters whose trail bytes are '\' and '|'.
constexpr const char* kCidian = "\xB4\xCA\xB5\xE4";
// A code that scans byte by byte for '\' would split this character in two.
constexpr const char* kTrailBackslash = "\x81\x5C"; // 乗
// A code that scans byte by byte for '|' would wrongly refuse a name holding this character.
constexpr const char* kTrailBar = "\x81\x7C";       // 亅

// One input and the output expected from it, shared by several of the table-driven tests below.
struct TextCase {
    std::string input;
    std::string expected;
};

// A backslash turns into '/' only when it is a character of its own. In the trail-byte case the
// 0x5C after 0x81 stays, and only the '\' after it changes. A lone lead byte at the end is kept as
// it is.
TEST(PathTest, NormalizeSeparatorsTurnsBackslashesIntoSlashesButNotTrailBytes) {
    const std::vector<TextCase> cases = {
        {"a\\b/c", "a/b/c"},
        {"\\\\server\\share", "//server/share"},
        {std::string(kTrailBackslash) + "\\x", std::string(kTrailBackslash) + "/x"},
        {std::string(kCidian) + "\\", std::string(kCidian) + "/"},
        {"ends in a lead byte \x81", "ends in a lead byte \x81"},
        {"", ""},
    };
    for (const TextCase& c : cases) {
        // Streaming the input after the check names the failing case in the test output.
        EXPECT_EQ(platform::NormalizeSeparators(c.input.c_str()).str(), c.expected) << c.input;
    }
}

// Separators on both sides of the joint collapse into one, so "a/" + "/b" gives "a/b". Backslashes
// in either part come out as '/'. An empty base gives the name alone, but an empty name still
// leaves a trailing '/', as "a" + "" gives "a/".
TEST(PathTest, JoinPathPutsExactlyOneSeparatorAtTheJoint) {
    struct JoinCase {
        std::string base;
        std::string name;
        std::string expected;
    };
    const std::vector<JoinCase> cases = {
        {"a", "b", "a/b"},
        {"a/", "b", "a/b"},
        {"a", "/b", "a/b"},
        {"a/", "/b", "a/b"},
        {"a\\", "b\\c", "a/b/c"},
        {"", "b", "b"},
        {"a", "", "a/"},
        {"/", "x", "/x"},
        {"User/", "collect.dat", "User/collect.dat"},
        // The trail byte 0x5C ends no folder name: a separator is still needed.
        {kTrailBackslash, "b", std::string(kTrailBackslash) + "/b"},
    };
    for (const JoinCase& c : cases) {
        EXPECT_EQ(platform::JoinPath(c.base.c_str(), c.name.c_str()).str(), c.expected)
            << c.base << " + " << c.name;
    }
}

// The result keeps the file path up to and including its last separator and appends the name, so
// "/home/u/pages/page.htm" gives "/home/u/pages/Title". Backslash paths keep their backslashes,
// unlike JoinPath. A path without any separator, or an empty one, gives the bare name.
TEST(PathTest, AProposedNameLiesInTheFolderOfTheFile) {
    const std::vector<TextCase> cases = {
        {"/home/u/pages/page.htm", "/home/u/pages/Title"},
        {"D:\\texts\\a.srt", "D:\\texts\\Title"},
        {"/page.htm", "/Title"},
        {"page.htm", "Title"},
        {"", "Title"},
        // The trail byte 0x5C ends no folder name.
        {std::string("/u/") + kTrailBackslash, "/u/Title"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(platform::NameInFolderOf(c.input.c_str(), "Title").str(), c.expected) << c.input;
    }
}

// A scheme must start with a letter, be at least two characters long and end at the first ':'.
// That is why a drive path such as "C:\a.txt" or "x:/missing.txt" is not an address. A leading
// digit, a space, a '/' before the colon, no colon at all, or an empty scheme also fail. The
// "svn+ssh" case shows that '+' is allowed inside a scheme.
TEST(PathTest, AnAddressHasASchemeOfTwoOrMoreCharacters) {
    struct AddressCase {
        std::string text;
        bool isAddress;
    };
    const std::vector<AddressCase> cases = {
        {"http://example.org/", true},
        {"qn-lookup:word", true},
        {"about:blank", true},
        {"svn+ssh://host", true},
        {"ab:", true},
        {"C:\\a.txt", false},
        {"x:/missing.txt", false},
        {"1a:b", false},
        {"a b:c", false},
        {"/folder/a:b", false},
        {"noscheme", false},
        {":x", false},
        {"", false},
    };
    for (const AddressCase& c : cases) {
        EXPECT_EQ(platform::IsAddress(c.text.c_str()), c.isAddress) << c.text;
    }
}

// Only a leading '/' or '\' counts as absolute. A drive-letter path does not, and neither does an
// empty string.
TEST(PathTest, AnAbsolutePathBeginsWithASeparator) {
    EXPECT_TRUE(platform::IsAbsolutePath("/usr"));
    EXPECT_TRUE(platform::IsAbsolutePath("\\Dict\\"));
    EXPECT_FALSE(platform::IsAbsolutePath("Dict/a.dic"));
    EXPECT_FALSE(platform::IsAbsolutePath("C:\\a"));
    EXPECT_FALSE(platform::IsAbsolutePath(""));
}

// A safe name is one component of at most 64 bytes: 64 'a' pass and 65 fail. Two double-byte
// characters (4 bytes) plus 60 'x' also reach exactly 64, so the limit counts bytes, not
// characters. Refused: empty, ".", "..", any ".." inside, either separator, control bytes
// including NUL and 0x7F, a lead byte without a valid trail byte, and 0xFF. Trail bytes equal to
// '\' or '|' inside a valid character are accepted.
TEST(PathTest, SafeFileNamesStayInsideTheirFolder) {
    struct NameCase {
        std::string name;
        bool safe;
    };
    const std::vector<NameCase> cases = {
        {"Collins", true},
        {kCidian, true},
        {std::string(kTrailBackslash) + kTrailBar, true},
        {".hidden", true},
        {std::string(64, 'a'), true},
        {std::string(kCidian) + std::string(60, 'x'), true},
        {std::string(65, 'a'), false},
        {"", false},
        {".", false},
        {"..", false},
        {"a..b", false},
        {"a/b", false},
        {"a\\b", false},
        {"a\tb", false},
        {std::string("a\0b", 3), false},
        {"a\x7F", false},
        {"a\x81", false},    // a lead byte without its trail byte
        {"\x81\x30", false}, // a trail byte below 0x40
        {"\x80", true},      // the euro sign
        {"\xFF", false},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(platform::IsSafeFileName(CString(c.name)), c.safe) << c.name;
    }
}

TEST(PathTest, DiskPathsAreUtf8) {
    // The in-memory path joins its parts with a backslash. On disk it must appear as '/' with each
    // character in UTF-8, and the reverse conversion gives '/' back, not '\'.
    const CString path = CString(kCidian) + "\\" + kTrailBackslash + ".txt";
    EXPECT_EQ(platform::ToDiskPath(path), "\xE8\xAF\x8D\xE5\x85\xB8/\xE4\xB9\x97.txt");
    EXPECT_EQ(platform::FromDiskPath("\xE8\xAF\x8D\xE5\x85\xB8/\xE4\xB9\x97.txt"),
              CString(kCidian) + "/" + kTrailBackslash + ".txt");
}

// What the code page cannot hold is carried by codes of its user-defined area F8A1..FEFE, numbered
// row by row: high and low codes (0..255, 256..511) for a character of plane 0, a plane code
// (512..527) before them for planes 1..16, a byte code (528..655) for a byte outside UTF-8, and
// code 656 for a backslash.
TEST(PathTest, DiskNamesOutsideTheCodePageAreCarriedInItsUserDefinedArea) {
    // The last case shows that characters the code page holds convert directly and use no
    // user-defined codes.
    const TextCase cases[] = {
        {"\xED\x95\x9C.txt", "\xFA\xBA\xFB\xE3.txt"},     // U+D55C: codes 213, 348
        {"\xF0\x9F\x98\x80", "\xFD\xCB\xFA\xDB\xFA\xE5"}, // U+1F600: codes 512, 246, 256
        {"caf\xE9.txt", "caf\xFE\xE6.txt"},               // byte E9: code 633
        {"a\\b", "a\xFE\xFD"
                 "b"},                                        // backslash: code 656
        {"caf\xC3\xA9 \xE8\xAF\x8D", "caf\xA8\xA6 \xB4\xCA"}, // held: U+00E9, U+8BCD
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(platform::FromDiskPath(c.input).str(), c.expected) << c.input;
    }
}

// Every name read from the disk converts back to the very same bytes, is well-formed code page 936
// text, and keeps its characters (a byte that is none as U+FFFD).
TEST(PathTest, EveryDiskNameComesBackFromItsCodePageForm) {
    // what labels the case in the trace; disk holds the raw name bytes as they lie on disk.
    struct Case {
        const char* what;
        std::string disk;
        std::u16string text; // the name's characters, a byte that is none as U+FFFD
    };
    const Case cases[] = {
        {"Hangul", "\xED\x95\x9C\xEA\xB5\xAD.txt", u"\uD55C\uAD6D.txt"},
        {"emoji", "\xF0\x9F\x98\x80!", u"\U0001F600!"},
        {"Latin-1", "caf\xE9.txt", u"caf\uFFFD.txt"},
        {"UTF-8 held by the code page", "caf\xC3\xA9 \xE2\x82\xAC \xE8\xAF\x8D", u"café € 词"},
        {"backslash", "a\\b\\", u"a\\b\\"},
        {"truncated sequence", "\xE4\xBD.txt", u"\uFFFD\uFFFD.txt"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lone bytes", "\x80\xFF\xFE", u"\uFFFD\uFFFD\uFFFD"},
        {"last code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"replacement character", "\xEF\xBF\xBD", u"\uFFFD"},
        {"private use", "\xEE\x80\x80\xEE\x80\x81", u"\uE000\uE001"},
        {"tag character", "\xF3\xA0\x81\x81", u"\U000E0041"},
        {"mixed", "\xE8\xAF\x8D\xED\x95\x9C\xE9x\xF0\x9F\x98\x80\xE8\xAF\x8D",
         u"词\uD55C\uFFFDx\U0001F600词"},
    };
    // The trace label tells which of the many names failed, since the three checks below share one
    // message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CString name = platform::FromDiskPath(c.disk);
        // ToDiskPath must restore the exact disk bytes, including invalid sequences and
        // backslashes, or a file read from a folder listing could not be opened again.
        EXPECT_EQ(platform::ToDiskPath(name), c.disk);
        // Because a backslash on disk becomes code 656 and stray bytes become byte codes, even
        // these names pass the safe-name check.
        EXPECT_TRUE(platform::IsSafeFileName(name)) << name.str();
        // DisplayPath shows each invalid byte as one U+FFFD. For example, the three-byte surrogate
        // sequence gives three replacement characters, not one.
        EXPECT_EQ(platform::DisplayPath(name), c.text);
    }
}

// The expected folder is the canonical target of /proc/self/exe, so links must be resolved and a
// trailing '/' added.
TEST(PathTest, TheExecutableFolderIsWhereTheRunningProgramLies) {
    CString folder;
    ASSERT_TRUE(platform::GetExecutableFolder(folder).IsOk());
    const std::filesystem::path executable = std::filesystem::canonical("/proc/self/exe");
    EXPECT_EQ(folder.str(), executable.parent_path().string() + "/");
}

// Sets or unsets environment variables for one test and restores them afterwards.
class ScopedEnvironment {
public:
    // The old value is saved before the change, as nullopt when unset, so that the destructor can
    // also restore the unset state.
    void Set(const char* name, std::optional<std::string> value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
        Apply(name, value);
    }
    // Restoring in reverse order means that when one name is set twice, its earliest saved value
    // is the one left in place.
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            Apply(it->first.c_str(), it->second);
        }
    }

private:
    // nullopt unsets the variable, while an empty string sets it to an empty value. The cases with
    // "" below rely on that difference.
    static void Apply(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Each saved entry pairs a variable name with its value before the first change.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A non-empty first variable is used as given, with a '/' added if missing, and an empty one is
// skipped like an unset one. Next, XDG_DATA_HOME plus a fixed folder is used, but only when that
// path is absolute. Otherwise the folder comes from HOME plus ".local/share". The last case shows
// that a UTF-8 HOME comes back in code page bytes.
TEST(PathTest, InstallationFolderFollowsTheEnvironment) {
    struct EnvironmentCase {
        std::optional<std::string> quorinHome;
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        std::string expected;
    };
    const std::vector<EnvironmentCase> cases = {
        {"/opt/q", "/data", "/home/u", "/opt/q/"},
        {"/opt/q/", std::nullopt, std::nullopt, "/opt/q/"},
        {"", "/data", "/home/u", "/data/quorin/"},
        {std::nullopt, "/data/", "/home/u", "/data/quorin/"},
        {std::nullopt, "relative/data", "/home/u", "/home/u/.local/share/quorin/"},
        {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/quorin/"},
        {std::nullopt, "", "/home/\xE7\x94\xA8", "/home/\xD3\xC3/.local/share/quorin/"},
    };
    for (const EnvironmentCase& c : cases) {
        // Declared inside the loop so each case's variables are restored before the next case sets
        // its own.
        ScopedEnvironment environment;
        environment.Set("QUORIN_HOME", c.quorinHome);
        environment.Set("XDG_DATA_HOME", c.dataHome);
        environment.Set("HOME", c.home);
        CString folder;
        ASSERT_TRUE(platform::GetInstallationFolder(folder).IsOk());
        EXPECT_EQ(folder.str(), c.expected) << c.expected;
    }
}

// The folder name mixes a character outside the code page, a byte that is not UTF-8 and a plane-1
// character. So the installation folder is carried in user-defined codes, and file access only
// works if ToDiskPath restores the real bytes.
TEST(PathTest, AnInstallationFolderOutsideTheCodePageHoldsFiles) {
    TemporaryFolder temporary;
    const std::string home = temporary / "\xED\x95\x9C caf\xE9 \xF0\x9F\x98\x80";
    ASSERT_TRUE(std::filesystem::create_directories(home + "/quorin"));
    ScopedEnvironment environment;
    environment.Set("QUORIN_HOME", home + "/quorin");
    CString folder;
    ASSERT_TRUE(platform::GetInstallationFolder(folder).IsOk());
    EXPECT_EQ(platform::ToDiskPath(folder), home + "/quorin/");

    // The write and the read both go through the code page form of the path. is_regular_file then
    // confirms that the file landed in the real UTF-8 folder.
    const CString config = platform::JoinPath(folder, "quorin.cfg");
    ASSERT_TRUE(platform::ReplaceFileAtomically(config, "x").IsOk());
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(config, bytes).IsOk());
    EXPECT_EQ(bytes, "x");
    EXPECT_TRUE(std::filesystem::is_regular_file(home + "/quorin/quorin.cfg"));
}

// With all three variables unset, the home folder comes from the user database, so only the shape
// of the result is checked.
TEST(PathTest, InstallationFolderWithoutHomeComesFromTheUserDatabase) {
    ScopedEnvironment environment;
    environment.Set("QUORIN_HOME", std::nullopt);
    environment.Set("XDG_DATA_HOME", std::nullopt);
    environment.Set("HOME", std::nullopt);
    CString folder;
    ASSERT_TRUE(platform::GetInstallationFolder(folder).IsOk());
    EXPECT_TRUE(platform::IsAbsolutePath(folder)) << folder.str();
    EXPECT_TRUE(folder.str().ends_with("/.local/share/quorin/")) << folder.str();
}

} // namespace
