// The Qt-free rules of the shell: the address list, the English collection's file, the rows of a
// document window, the names handed to the program, Internet shortcuts, the history files and the
// page of a pane that cannot load its own.
#include "platform/base/archive/Object.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"
#include "shell/app/InternetShortcut.h"
#include "shell/app/StartUp.h"
#include "shell/app/UrlHistory.h"
#include "shell/collection/Collection.h"
#include "shell/frames/DocManagement.h"
#include "shell/frames/RowSplit.h"
#include "shell/history/HistoryTransfer.h"
#include "suite/UnreachablePage.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

// Builds a byte string from the given values; each int is cast to char, so values from 128 to 255
// become single high bytes, as the archive layouts below need.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// Returns an empty string when the file can't be read, so a missing file compares equal to "".
std::string ReadAll(const std::string& path) {
    std::string bytes;
    return platform::ReadWholeFile(CString(path), bytes).IsOk() ? bytes : std::string();
}

// The title's markup and the body's quotes must come out as entities, and no raw "<b>" may remain
// anywhere in the page, while the UTF-8 charset line and the offline notice are present.
TEST(UnreachablePageTest, SaysWhatThePaneWouldShowAndThatItIsOfflineWithItsTextsEscaped) {
    const std::string page = UnreachablePaneHtml("<b>A&B</b>", "这里显示\"a\"的页面。");
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("<h1>&lt;b&gt;A&amp;B&lt;/b&gt;</h1>"), std::string::npos);
    EXPECT_NE(page.find("<p>这里显示&quot;a&quot;的页面。</p>"), std::string::npos);
    EXPECT_NE(page.find("离线"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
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

// The loop adds kMaxEntries + 1 addresses, h/0 to h/100; the list keeps 100 of them, dropping h/0
// so that h/1 is the oldest left.
TEST(UrlHistoryTest, The101stAddressPushesOutTheOldest) {
    UrlHistory history;
    for (int i = 0; i <= UrlHistory::kMaxEntries; ++i) {
        history.Add(CString("http://h/") + CString(std::to_string(i)));
    }
    ASSERT_EQ(history.Entries().size(), 100u);
    EXPECT_EQ(history.Entries().front(), "http://h/100");
    EXPECT_EQ(history.Entries().back(), "http://h/1");
}

// Each damaged file fails to load and leaves the list empty. The next Save first keeps the damaged
// bytes as "url.dat.bak", and then the newly written file loads again.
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

// A file that doesn't exist isn't damage: Load succeeds and the list stays empty.
TEST(UrlHistoryTest, AMissingFileIsAnEmptyList) {
    TemporaryFolder folder;
    UrlHistory history;
    EXPECT_TRUE(history.Load(CString(folder / "url.dat")));
    EXPECT_TRUE(history.Entries().empty());
}

// Makes a heap record that the tests hand to a CObArray and later free with DeleteCollection; the
// second and fourth texts default to empty.
CCollect* Record(const char* english, const char* note, const char* second = "",
                 const char* fourth = "") {
    auto* record = new CCollect;
    record->m_strEnglish = english;
    record->m_strNote = note;
    record->m_strSecond = second;
    record->m_strFourth = fourth;
    return record;
}

// The class name is written once, before "apple". Each record's four strings follow with a length
// each: "apple", the empty second text, "a fruit" and the empty fourth text. The second record
// carries a two-byte tag in place of the name, and its 255-byte note takes a longer length prefix
// than the short strings do.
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

// The record marked deleted is dropped from the array by SaveCollection itself (size 1
// afterwards), and the second and fourth texts come back unchanged after a save and a load.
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

// Every damaged file fails to load and leaves no records. The save then keeps the old bytes as
// "collect.dat.bak" and writes an empty array, which is only its two-byte count of zero.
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

// Traced: a first Resized(300) gives the whole height to the top row. Splitting evenly gives
// 150/150 (ratio 0.5), and a toggle gives 300/0 (ratio 1.0), then 150/150 again. Moving to 100/200
// sets the ratio to 1/3, so Resized(600) gives 200/400. A move to 0/0 has no height and leaves the
// ratio at 1/3.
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

// A plain path is a File only when it exists, and a Windows-style path that doesn't exist is
// Missing. A file URL in either case of its scheme, with or without "localhost", is an Address
// only when its target exists. UnquoteName drops the surrounding double quotes and keeps inner
// spaces.
TEST(ShellStartUpTest, NamesAreFilesAddressesOrMissing) {
    TemporaryFolder folder;
    const std::string file = folder / "a.txt";
    ASSERT_TRUE(platform::WriteWholeFile(CString(file), "x").IsOk());
    EXPECT_EQ(ClassifyName(CString(file)), NameKind::File);
    EXPECT_EQ(ClassifyName("http://h/p"), NameKind::Address);
    EXPECT_EQ(ClassifyName(CString(folder / "missing.txt")), NameKind::Missing);
    EXPECT_EQ(ClassifyName("x:\\missing.txt"), NameKind::Missing);
    EXPECT_EQ(ClassifyName(CString("file://" + file)), NameKind::Address);
    EXPECT_EQ(ClassifyName(CString("file://localhost" + folder.path() + "/")), NameKind::Address);
    EXPECT_EQ(ClassifyName(CString("FILE://" + folder / "missing%20page.htm")), NameKind::Missing);
    EXPECT_EQ(UnquoteName("\"/a b.txt\""), "/a b.txt");
}

// An empty library folder falls back to the default that is passed in, and an absolute one is kept
// as it is. A start file is taken relative to the installation, with its backslash turned into
// "/", and it resolves to "" when the file is missing.
TEST(ShellStartUpTest, StartPathsFromTheOptions) {
    TemporaryFolder folder;
    const CString installation(folder.Prefix());
    std::filesystem::create_directories(folder / "Docs");
    ASSERT_TRUE(platform::WriteWholeFile(CString(folder / "Docs/a.txt"), "x").IsOk());
    EXPECT_EQ(ResolveDocLibFolder("", installation, installation + "My Reading/"),
              installation + "My Reading/");
    EXPECT_EQ(ResolveStartFile("Docs\\a.txt", installation), installation + "Docs/a.txt");
    EXPECT_EQ(ResolveDocLibFolder("/books", installation, ""), "/books");
    EXPECT_EQ(ResolveStartFile("Docs/missing.txt", installation), "");
}

// Only the extension of the last path component counts, compared whole and ignoring case: ".SRT"
// matches ".srt;", a folder named "a.txt" doesn't match, and ".htm" doesn't match ".html".
TEST(ShellStartUpTest, ExtensionListsMatchIgnoringCase) {
    EXPECT_TRUE(ExtensionListMatches(".rtf;.txt;.srt;", "/a/b.SRT"));
    EXPECT_FALSE(ExtensionListMatches(".rtf;.txt;", "/a.txt/b"));
    EXPECT_FALSE(ExtensionListMatches(".htm;", "/a/b.html"));
}

// The export is each record's preview followed by "\r\n"; a record with an empty note still gets
// its note label.
TEST(CollectionTest, TheExportJoinsThePreviewsOfEveryRecord) {
    CObArray records(&CCollect::runtimeClass);
    records.Add(Record("apple", "a fruit"));
    records.Add(Record("pear", ""));
    EXPECT_EQ(CollectPreviewText(*static_cast<CCollect*>(records[0])),
              platform::Utf8ToCp936("【英文收集】apple\r\n【备注】a fruit"));
    EXPECT_EQ(CollectExportText(records), "【英文收集】apple\r\n【备注】a fruit\r\n"
                                          "【英文收集】pear\r\n【备注】\r\n");
    DeleteCollection(records);
}

// Spaces around the key and value are trimmed, and the key is matched ignoring case and in any
// section. The value is split at the first "=", so "a=b" stays whole. A line whose key only begins
// with URL ends the search, so the later URL line isn't read and the target is empty.
TEST(InternetShortcutTest, TheTargetIsTheValueOfTheFirstUrlLine) {
    const struct {
        const char* text;
        const char* target;
    } cases[] = {
        {"[InternetShortcut]\r\nURL = http://h/\r\n", "http://h/"},
        {"[InternetShortcut]\r\nURLX=http://h/\r\nURL=http://other/\r\n", ""},
        {"[InternetShortcut]\nurl=http://h/p \nIconIndex=0\n", "http://h/p"},
        {"[DEFAULT]\r\nBASEURL=http://base/\r\n\r\n  Url=http://h/a=b\r\n", "http://h/a=b"},
        {"[InternetShortcut]\r\nIconIndex=0\r\n", ""},
        {"", ""},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(ParseInternetShortcut(each.text), each.target) << each.text;
    }
}

// Empty fields are skipped, so the first three non-empty fields are the word and two counts, and
// any further field is ignored. A lone "\r" also ends a line, and blank lines give nothing. A
// first field holding "[" or left blank drops its line.
TEST(HistoryImportTest, WordsAndCountsOfTheLines) {
    using Lines = std::vector<HistoryImportLine>;
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        // The export's header line holds "[" in its first field.
        {"[\xB5\xA5\xB4\xCA]\t[x]\t[y]\r\napple\t3\t2\r\n", {{"apple", 3, 2}}},
        {"word\n", {{"word", 0, 0}}},
        {"\t\tword\t\t\t4\t\t5\textra\n", {{"word", 4, 5}}},
        {" spaced \t 7 \t 8 \n", {{"spaced", 7, 8}}},
        {"minus\t-3\t2\n", {{"minus", 0, 2}}},
        {"big\t4294967296\t4294967295\n", {{"big", 0, 4294967295U}}},
        {"a\t1\n\n\r\n\rb\t2\t1\r", {{"a", 1, 0}, {"b", 2, 1}}},
        {"a\t1\ra\t2\t1", {{"a", 1, 0}, {"a", 2, 1}}},
        {"x[1]\t5\t5\n \t6\n", {}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(ParseHistoryImport(each.text), each.lines) << each.text;
    }
}

// Counts are taken from the leading digits, with an optional "+". A minus sign, no digits or a
// value above 4294967295 gives 0.
TEST(HistoryImportTest, CountsReadTheirLeadingNumberWithinTheUnsignedRange) {
    const struct {
        const char* field;
        std::uint32_t count;
    } cases[] = {{"12", 12},        {"+12", 12},
                 {"12abc", 12},     {"abc", 0},
                 {"", 0},           {"-0", 0},
                 {"-1", 0},         {"4294967295", 4294967295U},
                 {"4294967296", 0}, {"99999999999999999999999", 0}};
    for (const auto& each : cases) {
        EXPECT_EQ(ParseHistoryCount(each.field), each.count) << each.field;
    }
}

} // namespace
