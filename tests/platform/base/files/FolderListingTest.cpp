/*
 * Checks the file layer's mask matching and folder listing. MatchesMasks is tested alone over a
 * table of names and ';'-separated masks. ListFolder is tested on a fixture folder built in SetUp,
 * with UTF-8 names on disk and a symlink to a subfolder, and each listing is compared as relative
 * paths. Another test lists names outside the code page and uses each listed path to read, rename,
 * replace and delete the file. Failed listings report the system code and give no entries.
 */
#include "platform/base/files/FolderListing.h"

#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"
#include "tests/support/TemporaryFolder.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(MaskTest, MasksMatchWholeNamesWithoutRegardToCase) {
    struct MaskCase {
        std::string name;
        std::string masks;
        bool matches;
    };
    // Matching takes the whole name. Letters compare without case, but two-byte characters compare
    // as bytes. '*' may match nothing, so "*.*" takes names without a dot. Empty masks between ';'
    // are skipped, and a list with no mask matches nothing.
    const std::vector<MaskCase> cases = {
        {"a.TXT", "*.txt", true},
        {"A.txt", "*.TXT", true},
        {"a.txt.bak", "*.txt", false},
        {"a.html", "*.htm", false},
        {"readme", "*.*", true},
        {"a.b", "*.*", true},
        {"notes", "notes.*", true},
        {"notes.txt", "notes.*", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"a\xB4\xCA"
         "c",
         "a?c", true}, // a two-byte character is one character
        {"a\xB4\xCA"
         "c",
         "a??c", false},
        {"x.dic", "*.udic;*.dic", true},
        {"x.udix", "*.udic;;*.dic;", false},
        {"\xB4\xCA\xB5\xE4.dic", "\xB4\xCA*.DIC", true},
        {"\x81\x41", "\x81\x61", false}, // two-byte characters are never case-folded
        {"aXbXc", "*x*x*", true},
        {"aXbc", "*x*x*", false},
        {"anything", "", false},
        {"anything", ";;", false},
    };
    for (const MaskCase& c : cases) {
        EXPECT_EQ(platform::MatchesMasks(CString(c.name), CString(c.masks)), c.matches)
            << c.name << " against " << c.masks;
    }
}

// Code page 936 and UTF-8 spellings of "词" and "你": 词 sorts first in the code page, 你 in UTF-8.
const std::string kCiCp936 = "\xB4\xCA";
const std::string kCiUtf8 = "\xE8\xAF\x8D";
const std::string kNiCp936 = "\xC4\xE3";
const std::string kNiUtf8 = "\xE4\xBD\xA0";

class FolderListingTest : public testing::Test {
protected:
    void SetUp() override {
        // Nested files are created together with their folders; the link points at sub so the
        // tests can check that recursion does not enter it.
        for (const char* name : {"b.TXT", "a.txt", "C.dic", "sub/x.txt", "sub/deeper/y.txt"}) {
            Touch(name);
        }
        Touch(kCiUtf8 + ".dic");
        Touch(kNiUtf8 + ".dic");
        std::filesystem::create_directory_symlink(folder_ / "sub", folder_ / "link");
    }

    void Touch(const std::string& relative) {
        const std::filesystem::path path = folder_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }

    // Each entry as "path relative to the folder", folders with a trailing '/'.
    std::vector<std::string> List(const platform::FolderListingOptions& options) {
        std::vector<platform::FolderEntry> entries;
        const platform::IoStatus status =
            platform::ListFolder(folder_.path().c_str(), options, entries);
        EXPECT_TRUE(status.IsOk()) << status.Message();
        std::vector<std::string> listed;
        for (const platform::FolderEntry& entry : entries) {
            const std::string prefix = folder_.path() + "/";
            // Each entry's path is the folder, a '/', then a relative path that ends with the
            // entry's name.
            EXPECT_EQ(entry.path.str().substr(0, prefix.size()), prefix);
            EXPECT_TRUE(entry.path.str().ends_with(entry.name.str()));
            listed.push_back(entry.path.str().substr(prefix.size()) + (entry.isFolder ? "/" : ""));
        }
        return listed;
    }

    TemporaryFolder folder_;
};

TEST_F(FolderListingTest, ListsMatchingFilesSortedByTheirCodePageBytes) {
    using Listed = std::vector<std::string>;
    // As these results show, the options give the masks, whether files are listed, whether folders
    // are listed and whether sub-folders are entered. Byte order puts 'C' before 'a', and the code
    // page names after all ASCII ones.
    EXPECT_EQ(List({"*.txt", true, false, false}), (Listed{"a.txt", "b.TXT"}));
    EXPECT_EQ(List({"*.DIC;*.txt", true, false, false}),
              (Listed{"C.dic", "a.txt", "b.TXT", kCiCp936 + ".dic", kNiCp936 + ".dic"}));
    // The link is listed as a folder.
    EXPECT_EQ(List({"*", false, true, false}), (Listed{"link/", "sub/"}));
}

TEST_F(FolderListingTest, RecursionListsEachFolderFollowedByItsContentAndEntersNoLink) {
    using Listed = std::vector<std::string>;
    // Each folder comes right before its own entries in sorted order; the link shows, but its
    // content does not.
    EXPECT_EQ(List({"*", true, true, true}),
              (Listed{"C.dic", "a.txt", "b.TXT", "link/", "sub/", "sub/deeper/", "sub/deeper/y.txt",
                      "sub/x.txt", kCiCp936 + ".dic", kNiCp936 + ".dic"}));
    // Sub-folders that the masks leave out are still entered.
    EXPECT_EQ(List({"*.txt", true, false, true}),
              (Listed{"a.txt", "b.TXT", "sub/deeper/y.txt", "sub/x.txt"}));
    // With folders only and recursion, sub/deeper/ is found through sub/, which is entered while
    // the link is not.
    EXPECT_EQ(List({"*", false, true, true}), (Listed{"link/", "sub/", "sub/deeper/"}));
}

// Names that the code page cannot hold, or that are not UTF-8, come back in a form that opens,
// renames and deletes the very file, and keep their characters (a byte that is none as U+FFFD).
TEST(FolderListingOutsideTheCodePageTest, ListedNamesOpenRenameAndDelete) {
    TemporaryFolder folder;
    const std::string hangul = "\xED\x95\x9C\xEA\xB5\xAD.txt";
    const std::string emoji = "\xF0\x9F\x98\x80.txt";
    const std::string latin1 = "caf\xE9";
    // The latin1 file sits inside a folder of the same name, so the listing must also enter a
    // folder whose name is not UTF-8.
    for (const std::string& name : {hangul, emoji, latin1 + "/" + latin1 + ".txt"}) {
        std::filesystem::create_directories(std::filesystem::path(folder / name).parent_path());
        std::ofstream(folder / name) << name;
    }

    std::vector<platform::FolderEntry> entries;
    ASSERT_TRUE(
        platform::ListFolder(folder.path().c_str(), {"*.txt", true, false, true}, entries).IsOk());
    std::vector<std::u16string> shown;
    for (const platform::FolderEntry& entry : entries) {
        shown.push_back(platform::DisplayPath(entry.name));
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(entry.path, bytes).IsOk()) << entry.path.str();
        // The new path is built from the listed form and turned into a disk path for both the
        // rename and the atomic save, so the listed form must lead back to the same disk name.
        const CString renamed = entry.path + "~";
        std::filesystem::rename(platform::ToDiskPath(entry.path), platform::ToDiskPath(renamed));
        ASSERT_TRUE(platform::ReplaceFileAtomically(renamed, bytes + "!").IsOk());
        // remove returns true only if a file exists under that disk name, which shows the save
        // wrote to the renamed file.
        EXPECT_TRUE(std::filesystem::remove(platform::ToDiskPath(renamed)));
    }
    // Shown names come in listing order, the file inside the latin1 folder first.
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"caf\uFFFD.txt", u"\uD55C\uAD6D.txt",
                                                  u"\U0001F600.txt"}));
    // Only the Latin-1 folder is left.
    EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(folder.path()),
                            std::filesystem::recursive_directory_iterator()),
              1);
}

TEST_F(FolderListingTest, AFolderThatCannotBeListedIsReported) {
    std::vector<platform::FolderEntry> entries;
    const platform::IoStatus missing =
        platform::ListFolder((folder_ / "none").c_str(), {}, entries);
    // A missing folder gives ENOENT and leaves entries empty; listing a file gives ENOTDIR.
    EXPECT_EQ(missing.SystemCode(), ENOENT);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(platform::ListFolder((folder_ / "a.txt").c_str(), {}, entries).SystemCode(), ENOTDIR);
}

} // namespace
