/*
 * Tests CDiskObject path handling, file and folder listing and error messages, along with the free
 * functions MakeRelativePath and MakeAbsolutePath, CTextFileIO and CNavHistory. Paths handed to
 * the code are code page 936 CStrings, while the files are created through std::filesystem under
 * their UTF-8 names. The tests therefore check that the multi-byte names reach the same disk
 * entries. Failures are checked through GetErrorMessage, which holds the system's error text
 * followed by the path involved.
 */
#include "engine/support/DiskObject.h"

#include "engine/support/NavHistory.h"
#include "engine/support/TextFileIO.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"
#include "tests/support/TestFolder.h"

#include <cerrno>
#include <fstream>

#include <gtest/gtest.h>

namespace {

// "中文" and "目录" in code page 936, and the same names in UTF-8 as they appear on disk.
const CString kChineseName = "\xD6\xD0\xCE\xC4";
const CString kChineseFolder = "\xC4\xBF\xC2\xBC";
const char* const kChineseNameUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";
const char* const kChineseFolderUtf8 = "\xE7\x9B\xAE\xE5\xBD\x95";

// Converts a std::filesystem path into the CString form the tested code takes.
CString Cp936(const std::filesystem::path& path) {
    return platform::FromDiskPath(path.string());
}

// Creates the file, or truncates an existing one, holding the given bytes.
void Touch(const std::filesystem::path& path, const std::string& bytes = "x") {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const std::filesystem::path& path) {
    std::string bytes;
    static_cast<void>(platform::ReadWholeFile(Cp936(path), bytes).IsOk());
    return bytes;
}

class DiskObjectTest : public ::testing::Test {
protected:
    DiskObjectTest() : root(Cp936(folder.Path()) + "/") {}

    TestFolder folder;
    CString root; // the test folder in code page 936, ending with '/'
    CDiskObject disk;
};

TEST_F(DiskObjectTest, QualifyPathResolvesAgainstTheCurrentFolderWithoutChangingIt) {
    const std::filesystem::path current = std::filesystem::current_path();
    const CString here = Cp936(current);
    const CString parent = Cp936(current.parent_path());
    struct Case {
        CString path;
        CString qualified;
    };
    // Backslashes become '/', relative paths are resolved against the current folder with "."
    // dropped and ".." taken to the parent, absolute paths only have their separators changed, and
    // a trailing separator is kept.
    const Case cases[] = {
        {"a\\b.txt", here + "/a/b.txt"},
        {"./a/b.txt", here + "/a/b.txt"},
        {"..\\a\\b.txt", parent + "/a/b.txt"},
        {"/abs\\dir/f", "/abs/dir/f"},
        {"/abs/\x81\x5C.txt", "/abs/\x81\x5C.txt"}, // a trail byte 0x5C is no separator
        {"sub/", here + "/sub/"},
    };
    for (const Case& c : cases) {
        CString path = c.path;
        disk.QualifyPath(path);
        EXPECT_EQ(path, c.qualified) << c.path.GetString();
    }
    CString directory = "/x\\y";
    // Unlike QualifyPath, a trailing '/' is added.
    disk.QualifyDirectory(directory);
    EXPECT_EQ(directory, "/x/y/");
    // Resolving relative paths must not leave the process in another current folder.
    EXPECT_EQ(std::filesystem::current_path(), current);
}

TEST_F(DiskObjectTest, FileAndFolderNames) {
    struct Case {
        CString path;
        CString fileName;
        CString directoryName;
    };
    // A trailing separator yields an empty file name, and the folder name is returned with '/'
    // separators and no trailing slash.
    const Case cases[] = {
        {"/x/y/z.txt", "z.txt", "/x/y"},
        {"\\x\\y\\", "", "/x/y"},
        {"/x/" + kChineseName + ".txt", kChineseName + ".txt", "/x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(disk.GetFileName(c.path), c.fileName) << c.path.GetString();
        EXPECT_EQ(disk.GetDirectoryName(c.path), c.directoryName) << c.path.GetString();
    }
}

// Each empty argument fails with the same fixed message; for the listing and DirectoryExists calls
// only the false result is checked.
TEST_F(DiskObjectTest, EmptyArgumentsAreInternalErrors) {
    EXPECT_FALSE(disk.FileExists(""));
    EXPECT_EQ(disk.GetErrorMessage(), "CDiskObject internal error");
    EXPECT_FALSE(disk.RemoveFile(""));
    EXPECT_EQ(disk.GetErrorMessage(), "CDiskObject internal error");
    EXPECT_FALSE(disk.CreateDirectoryTree(""));
    EXPECT_EQ(disk.GetErrorMessage(), "CDiskObject internal error");
    std::vector<CString> files;
    EXPECT_FALSE(disk.EnumFiles("", root, files, true));
    EXPECT_FALSE(disk.EnumFiles("*.txt", "", files, true));
    EXPECT_FALSE(disk.DirectoryExists(""));
}

TEST_F(DiskObjectTest, ExistsAndRemoveWithChineseNames) {
    const CString file = root + kChineseName + ".txt";
    Touch(folder.Path() / (std::string(kChineseNameUtf8) + ".txt"));
    EXPECT_TRUE(disk.FileExists(file));
    // A successful check leaves no error message behind.
    EXPECT_TRUE(disk.GetErrorMessage().IsEmpty());
    EXPECT_FALSE(disk.FileExists(root)); // a folder is no file
    EXPECT_TRUE(disk.DirectoryExists(root));
    EXPECT_FALSE(disk.DirectoryExists(file));

    EXPECT_TRUE(disk.RemoveFile(file));
    EXPECT_FALSE(disk.FileExists(file));
    // A second removal fails, and the message gives the system text and the path.
    EXPECT_FALSE(disk.RemoveFile(file));
    EXPECT_EQ(disk.GetErrorMessage(), "No such file or directory " + file);
    // RemoveFile refuses a folder and leaves it in place.
    EXPECT_FALSE(disk.RemoveFile(root));
    EXPECT_TRUE(disk.DirectoryExists(root));
}

TEST_F(DiskObjectTest, CreateDirectoryTree) {
    // Every missing level is created, and mixed separators are accepted.
    EXPECT_TRUE(disk.CreateDirectoryTree(root + kChineseFolder + "\\a\\" + kChineseName));
    EXPECT_TRUE(
        std::filesystem::is_directory(folder.Path() / kChineseFolderUtf8 / "a" / kChineseNameUtf8));
    EXPECT_TRUE(disk.CreateDirectoryTree(root + kChineseFolder)); // exists: fine

    Touch(folder.Path() / "blocker");
    EXPECT_FALSE(disk.CreateDirectoryTree(root + "blocker/below"));
    // A regular file in the way stops creation, and the message names that file, not the full
    // requested path.
    EXPECT_EQ(disk.GetErrorMessage(), "File exists " + root + "blocker");
}

class DiskListingTest : public DiskObjectTest {
protected:
    // The top folder holds six files, including one with no extension. There are two subfolders at
    // the top, one of them with a deeper folder, and each folder below the top holds one .txt
    // file.
    DiskListingTest() {
        for (const char* name : {"a.txt", "B.TXT", "c.htm", "d.html", "noext"}) {
            Touch(folder.Path() / name);
        }
        Touch(folder.Path() / (std::string(kChineseNameUtf8) + ".txt"));
        std::filesystem::create_directories(folder.Path() / "sub" / "deeper");
        std::filesystem::create_directories(folder.Path() / kChineseFolderUtf8);
        Touch(folder.Path() / "sub" / "s.txt");
        Touch(folder.Path() / "sub" / "deeper" / "d.txt");
        Touch(folder.Path() / kChineseFolderUtf8 / "m.txt");
    }
};

TEST_F(DiskListingTest, EnumFilesMaskByMaskSortedWithinEach) {
    std::vector<CString> files;
    // Masks split at ';', with the empty one skipped. Results follow mask order and are sorted by
    // bytes within each mask, so "B.TXT" comes before "a.txt" and the multi-byte name comes last.
    // Matching ignores case, and "*.htm" does not match "d.html".
    ASSERT_TRUE(disk.EnumFiles("*.txt;;*.htm", root, files, false));
    EXPECT_EQ(files, (std::vector<CString>{"B.TXT", "a.txt", kChineseName + ".txt", "c.htm"}));

    files.clear();
    // A folder given without its trailing '/' still works, and passing true returns full paths
    // joined with '/'.
    ASSERT_TRUE(disk.EnumFiles("*.HTM", root.Left(root.GetLength() - 1), files, true));
    EXPECT_EQ(files, (std::vector<CString>{root + "c.htm"}));
}

TEST_F(DiskListingTest, StarMasksAdmitEveryFile) {
    for (const char* mask : {"*", "*.*"}) {
        std::vector<CString> files;
        ASSERT_TRUE(disk.EnumFiles(mask, root, files, false));
        // Both masks count all six files, including "noext", and no folders.
        EXPECT_EQ(files.size(), 6U) << mask;
    }
}

TEST_F(DiskListingTest, MaskWithoutMatchesFailsWithTheSearchedName) {
    std::vector<CString> files;
    // A single mask that matches nothing is a failure, reported with the folder and mask joined.
    EXPECT_FALSE(disk.EnumFilesInDirectory("*.doc", root, files, true));
    EXPECT_EQ(disk.GetErrorMessage(), "No such file or directory " + root + "*.doc");
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(disk.EnumFiles("*.doc", root, files, true)); // the list of masks still succeeds
    EXPECT_FALSE(disk.EnumFilesInDirectory("*.txt", root + "missing", files, true));
    EXPECT_FALSE(disk.GetErrorMessage().IsEmpty());
}

// Folders are listed depth-first, each ending in '/', each parent before its children, and without
// the starting folder.
TEST_F(DiskListingTest, RecursiveListingPutsTheFolderItselfLast) {
    std::vector<CString> folders;
    ASSERT_TRUE(disk.EnumAllDirectories(root, folders));
    EXPECT_EQ(folders, (std::vector<CString>{root + "sub/", root + "sub/deeper/",
                                             root + kChineseFolder + "/"}));

    std::vector<CString> files;
    ASSERT_TRUE(disk.EnumFilesRecursive("*.txt", root, files));
    // Files under each subfolder come first in folder order, and the starting folder's own files
    // come last, sorted as in EnumFiles.
    EXPECT_EQ(files, (std::vector<CString>{root + "sub/s.txt", root + "sub/deeper/d.txt",
                                           root + kChineseFolder + "/m.txt", root + "B.TXT",
                                           root + "a.txt", root + kChineseName + ".txt"}));
    EXPECT_FALSE(disk.EnumFilesRecursive("*.txt", root + "missing", files));
}

TEST(PathRelations, MakeRelativePath) {
    struct Case {
        CString base;
        CString path;
        bool related;
        CString result;
    };
    // Names are compared ignoring case, and the base may end with a separator or not. The result
    // starts with "." and keeps the path's separator style, so an equal path gives "./".
    // "TextsOld" is not under "Texts", and a failed call leaves the result untouched.
    const Case cases[] = {
        {"C:\\Texts", "C:\\TEXTS\\a\\b.htm", true, ".\\a\\b.htm"},
        {"C:\\Texts\\", "C:\\TEXTS\\a\\b.htm", true, ".\\a\\b.htm"},
        {"/home/u/site/", "/HOME/u/site/img/x.png", true, "./img/x.png"},
        {"/home/u/site", "/home/u/site/" + kChineseName, true, "./" + kChineseName},
        {"/home/u/site", "/home/u/site", true, "./"},
        {"C:\\Texts", "C:\\TextsOld\\a.htm", false, "unchanged"},
        {"C:\\Texts", "D:\\Texts\\a.htm", false, "unchanged"},
        {"", "C:\\a.htm", false, "unchanged"},
    };
    for (const Case& c : cases) {
        CString result = "unchanged";
        EXPECT_EQ(MakeRelativePath(result, c.path, c.base), c.related) << c.path.GetString();
        EXPECT_EQ(result, c.result) << c.path.GetString();
    }
}

TEST(PathRelations, MakeAbsolutePath) {
    struct Case {
        CString base;
        CString path;
        bool made;
        CString result;
    };
    // A base without a trailing separator gets '/' added. The relative part is appended as given,
    // ".\\" included, and an empty base fails without touching the result.
    const Case cases[] = {
        {"/opt/quorin/", "docs", true, "/opt/quorin/docs"},
        {"/opt/quorin", "docs", true, "/opt/quorin/docs"},
        {"C:\\Quorin\\", ".\\docs", true, "C:\\Quorin\\.\\docs"},
        {"", "docs", false, "unchanged"},
    };
    for (const Case& c : cases) {
        CString result = "unchanged";
        EXPECT_EQ(MakeAbsolutePath(result, c.path, c.base), c.made);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(DiskObjectTest, TextFileReadsUpToTheFirstZeroByte) {
    Touch(folder.Path() / "t.txt", std::string("before\0after", 12));
    CTextFileIO text;
    ASSERT_TRUE(text.ReadFile(root + "t.txt").IsOk());
    // Reading stops at the first zero byte, so "after" is lost.
    EXPECT_EQ(text.m_strText, "before");

    CTextFileIO missing("stale");
    EXPECT_FALSE(missing.ReadFile(root + "none.txt").IsOk());
    // A failed read also clears text that was set by the constructor.
    EXPECT_TRUE(missing.m_strText.IsEmpty());
}

TEST_F(DiskObjectTest, TextFileWriteCreatesTheFolderAndReplacesTheFile) {
    const CString path = root + kChineseFolder + "/x/" + kChineseName + ".txt";
    const CString content = "\xD6\xD0\x81\x5C\r\nline";
    ASSERT_TRUE(CTextFileIO(content).WriteFile(path).IsOk());
    const std::filesystem::path onDisk =
        folder.Path() / kChineseFolderUtf8 / "x" / (std::string(kChineseNameUtf8) + ".txt");
    // Missing folders are created, and the bytes are written unchanged, CR LF included.
    EXPECT_EQ(Read(onDisk), content.str());
    ASSERT_TRUE(CTextFileIO("short").WriteFile(path).IsOk());
    // Writing shorter content replaces the file rather than overwriting its start.
    EXPECT_EQ(Read(onDisk), "short");

    Touch(folder.Path() / "file");
    const platform::IoStatus failed = CTextFileIO("x").WriteFile(root + "file/below/t.txt");
    EXPECT_FALSE(failed.IsOk());
    // When a path component is a regular file, the status carries EEXIST together with the system
    // text.
    EXPECT_EQ(failed.SystemCode(), EEXIST);
    EXPECT_NE(failed.Message().find("File exists"), std::string::npos);
}

TEST(NavHistory, BackForwardAndAdd) {
    CNavHistory history;
    // An empty history answers every query with an empty string.
    EXPECT_EQ(history.GoBack(), "");
    EXPECT_EQ(history.GoForward(), "");
    EXPECT_EQ(history.GetCurrent(), "");
    EXPECT_FALSE(history.CanGoBack());
    EXPECT_FALSE(history.CanGoForward());

    for (const char* address : {"A", "B", "C"}) {
        history.Add(address);
    }
    EXPECT_TRUE(history.CanGoBack());
    EXPECT_FALSE(history.CanGoForward());
    EXPECT_EQ(history.GoBack(), "B");
    EXPECT_EQ(history.GoBack(), "A");
    // Going back from the first entry stays on it.
    EXPECT_EQ(history.GoBack(), "A");
    EXPECT_TRUE(history.CanGoForward());
    // Adding after going back drops the forward entries "B" and "C".
    history.Add("D");
    EXPECT_EQ(history.GetEntries(), (std::vector<CString>{"A", "D"}));
    EXPECT_EQ(history.GetCurrent(), "D");
    history.Add("d");
    history.Add("");
    // An entry equal to the current one ignoring case, or an empty one, is not added.
    EXPECT_EQ(history.GetEntries(), (std::vector<CString>{"A", "D"}));
    EXPECT_EQ(history.GoBack(), "A");
    history.Add("a"); // equals the current entry: only the forward entries go
    EXPECT_EQ(history.GetEntries(), (std::vector<CString>{"A"}));
    // Going forward at the end returns the current entry.
    EXPECT_EQ(history.GoForward(), "A");
}

} // namespace
