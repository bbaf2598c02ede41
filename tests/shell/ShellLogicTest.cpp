// The Qt-free rules of the shell: the address list, the English collection's file, the rows of a
// document window and the names handed to the program.
#include "platform/base/Object.h"
#include "platform/base/WholeFile.h"
#include "shell/Collection.h"
#include "shell/DocManagement.h"
#include "shell/RowSplit.h"
#include "shell/StartUp.h"
#include "shell/UrlHistory.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

std::string ReadAll(const std::string& path) {
    std::string bytes;
    return platform::ReadWholeFile(CString(path), bytes).IsOk() ? bytes : std::string();
}

TEST(UrlHistoryTest, TwoEntriesAreTheArchiveOfAStringList) {
    TemporaryFolder folder;
    UrlHistory history;
    history.Add("http://a/");
    history.Add("http://bb/");
    ASSERT_TRUE(history.Save(CString(folder / "url.dat")));
    EXPECT_EQ(ReadAll(folder / "url.dat"),
              Bytes({2, 0, 10}) + "http://bb/" + Bytes({9}) + "http://a/");
    UrlHistory loaded;
    ASSERT_TRUE(loaded.Load(CString(folder / "url.dat")));
    EXPECT_EQ(loaded.Entries(), (std::vector<CString>{"http://bb/", "http://a/"}));
}

TEST(UrlHistoryTest, AnAddressDifferingInCaseLeavesOneEntryInItsNewSpellingAtTheHead) {
    UrlHistory history;
    history.Add("http://Example/A");
    history.Add("http://other/");
    history.Add("HTTP://example/a");
    EXPECT_EQ(history.Entries(), (std::vector<CString>{"HTTP://example/a", "http://other/"}));
}

TEST(UrlHistoryTest, The101stAddressPushesOutTheOldest) {
    UrlHistory history;
    for (int i = 0; i <= UrlHistory::kMaxEntries; ++i) {
        history.Add(CString("http://h/") + CString(std::to_string(i)));
    }
    ASSERT_EQ(history.Entries().size(), 100u);
    EXPECT_EQ(history.Entries().front(), "http://h/100");
    EXPECT_EQ(history.Entries().back(), "http://h/1");
}

TEST(UrlHistoryTest, DamagedFilesLoadEmptyAndAreKeptBeforeTheNextSave) {
    const std::string damaged[] = {
        Bytes({2, 0, 3}) + "abc",           // a second string missing
        Bytes({1, 0, 9}) + "abc",           // a length past the end
        Bytes({1, 0, 3}) + "abc" + "extra", // bytes after the list
        Bytes({1}),                         // a cut count
    };
    for (const std::string& bytes : damaged) {
        TemporaryFolder folder;
        const CString path(folder / "url.dat");
        ASSERT_TRUE(platform::WriteWholeFile(path, bytes).IsOk());
        UrlHistory history;
        EXPECT_FALSE(history.Load(path));
        EXPECT_TRUE(history.Entries().empty());
        history.Add("http://new/");
        ASSERT_TRUE(history.Save(path));
        EXPECT_EQ(ReadAll(folder / "url.dat.bak"), bytes);
        EXPECT_TRUE(history.Load(path));
    }
}

TEST(UrlHistoryTest, AMissingFileIsAnEmptyList) {
    TemporaryFolder folder;
    UrlHistory history;
    EXPECT_TRUE(history.Load(CString(folder / "url.dat")));
    EXPECT_TRUE(history.Entries().empty());
}

CCollect* Record(const char* english, const char* note, const char* second = "",
                 const char* fourth = "") {
    auto* record = new CCollect;
    record->m_strEnglish = english;
    record->m_strNote = note;
    record->m_strSecond = second;
    record->m_strFourth = fourth;
    return record;
}

TEST(CollectionTest, RecordsAreArchivedWithTheirClassOnceAndTheirFourStrings) {
    TemporaryFolder folder;
    const CString path(folder / "User/collect.dat");
    CObArray records(&CCollect::runtimeClass);
    records.Add(Record("apple", "a fruit"));
    const std::string longNote(255, 'n');
    records.Add(Record("pear", longNote.c_str()));
    ASSERT_TRUE(SaveCollection(records, path));
    const std::string expected = Bytes({2, 0, 0xFF, 0xFF, 2, 0, 8, 0}) + "CCollect" + Bytes({5}) +
                                 "apple" + Bytes({0, 7}) + "a fruit" + Bytes({0}) +
                                 Bytes({0x01, 0x80, 4}) + "pear" + Bytes({0, 0xFF, 0xFF, 0}) +
                                 longNote + Bytes({0});
    EXPECT_EQ(ReadAll(folder / "User/collect.dat"), expected);
    DeleteCollection(records);
}

TEST(CollectionTest, TheUnusedTextsSurviveALoadAndASave) {
    TemporaryFolder folder;
    const CString path(folder / "collect.dat");
    CObArray records(&CCollect::runtimeClass);
    records.Add(Record("apple", "note", "second", "fourth"));
    records.Add(Record("gone", ""));
    static_cast<CCollect*>(records[1])->m_bDeleted = true;
    ASSERT_TRUE(SaveCollection(records, path));
    EXPECT_EQ(records.GetSize(), 1);
    ASSERT_TRUE(LoadCollection(records, path));
    ASSERT_EQ(records.GetSize(), 1);
    const auto* record = static_cast<CCollect*>(records[0]);
    EXPECT_EQ(record->m_strSecond, "second");
    EXPECT_EQ(record->m_strFourth, "fourth");
    DeleteCollection(records);
}

TEST(CollectionTest, ADamagedFileLoadsEmptyAndIsKeptBeforeTheNextSave) {
    const std::string damaged[] = {
        Bytes({1, 0, 0xFF, 0xFF, 2, 0, 7, 0}) + "CObject", // a record of another class
        Bytes({1, 0, 0xFF, 0xFF, 2, 0, 8, 0}) + "CCollect" +
            "\x05"
            "ab",            // a cut string
        Bytes({1, 0, 0, 0}), // a null record
        Bytes({0, 0, 1}),    // bytes after the array
    };
    for (const std::string& bytes : damaged) {
        TemporaryFolder folder;
        const CString path(folder / "collect.dat");
        ASSERT_TRUE(platform::WriteWholeFile(path, bytes).IsOk());
        CObArray records(&CCollect::runtimeClass);
        EXPECT_FALSE(LoadCollection(records, path));
        EXPECT_EQ(records.GetSize(), 0);
        ASSERT_TRUE(SaveCollection(records, path));
        EXPECT_EQ(ReadAll(folder / "collect.dat.bak"), bytes);
        EXPECT_EQ(ReadAll(folder / "collect.dat"), Bytes({0, 0}));
    }
}

TEST(RowSplitTest, MovesOfTheRows) {
    RowSplit split;
    EXPECT_EQ(split.Resized(300), (RowHeights{300, 0}));
    EXPECT_EQ(split.SplitEvenly({300, 0}), (RowHeights{150, 150}));
    EXPECT_EQ(split.Ratio(), 0.5);
    EXPECT_EQ(split.Toggle({150, 150}), (RowHeights{300, 0}));
    EXPECT_EQ(split.Ratio(), 1.0);
    EXPECT_EQ(split.Toggle({300, 0}), (RowHeights{150, 150}));
    split.Moved({100, 200});
    EXPECT_EQ(split.Resized(600), (RowHeights{200, 400}));
    split.Moved({0, 0});
    EXPECT_DOUBLE_EQ(split.Ratio(), 1.0 / 3.0);
}

TEST(ShellStartUpTest, NamesAreFilesAddressesOrMissing) {
    TemporaryFolder folder;
    const std::string file = folder / "a.txt";
    ASSERT_TRUE(platform::WriteWholeFile(CString(file), "x").IsOk());
    EXPECT_EQ(ClassifyName(CString(file)), NameKind::File);
    EXPECT_EQ(ClassifyName("http://h/p"), NameKind::Address);
    EXPECT_EQ(ClassifyName(CString(folder / "missing.txt")), NameKind::Missing);
    EXPECT_EQ(ClassifyName("x:\\missing.txt"), NameKind::Missing);
    EXPECT_EQ(UnquoteName("\"/a b.txt\""), "/a b.txt");
}

TEST(ShellStartUpTest, StartPathsFromTheOptions) {
    TemporaryFolder folder;
    const CString installation(folder.Prefix());
    std::filesystem::create_directories(folder / "Docs");
    ASSERT_TRUE(platform::WriteWholeFile(CString(folder / "Docs/a.txt"), "x").IsOk());
    CString docLib;
    CString start;
    ResolveStartPaths("", "Docs\\a.txt", installation, installation + "My Reading/", docLib, start);
    EXPECT_EQ(docLib, installation + "My Reading/");
    EXPECT_EQ(start, installation + "Docs/a.txt");
    ResolveStartPaths("/books", "Docs/missing.txt", installation, "", docLib, start);
    EXPECT_EQ(docLib, "/books");
    EXPECT_EQ(start, "");
}

TEST(ShellStartUpTest, ExtensionListsMatchIgnoringCase) {
    EXPECT_TRUE(ExtensionListMatches(".rtf;.txt;.srt;", "/a/b.SRT"));
    EXPECT_FALSE(ExtensionListMatches(".rtf;.txt;", "/a.txt/b"));
    EXPECT_FALSE(ExtensionListMatches(".htm;", "/a/b.html"));
}

TEST(ShellStartUpTest, TheLookUpProgramIsABareNameBesideTheProgramsOrAnAbsolutePath) {
    TemporaryFolder folder;
    const std::string program = folder / "tambel";
    ASSERT_TRUE(platform::WriteWholeFile(CString(program), "#!/bin/sh\n").IsOk());
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    EXPECT_EQ(LookupProgramCommand("tambel.exe", CString(folder.Prefix()), true),
              (std::vector<CString>{CString(program), "-hide"}));
    EXPECT_EQ(LookupProgramCommand(CString(program), "/elsewhere/", false),
              (std::vector<CString>{CString(program)}));
    EXPECT_TRUE(LookupProgramCommand("missing", CString(folder.Prefix()), true).empty());
}

} // namespace
