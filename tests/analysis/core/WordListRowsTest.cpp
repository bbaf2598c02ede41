/*
 * Checks the word-list row helpers: merging rows of one base word, stable sorting and lookup,
 * operation marks, paging arithmetic and the status text. The rows vector holds raw pointers into
 * entries the fixture owns.
 */
#include "analysis/core/WordListRows.h"

#include "tests/analysis/AnalysisInstallation.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Owning every entry keeps the pointers in rows valid while the helpers reorder or merge them.
struct Rows {
    std::vector<std::unique_ptr<CWordEntry>> owned;
    WordRows rows;

    CWordEntry& Add(const char* word, int count = 1, const char* matched = "",
                    const char* explanation = "") {
        owned.push_back(std::make_unique<CWordEntry>());
        CWordEntry& row = *owned.back();
        row.m_strWord = word;
        row.m_nCount = count;
        row.m_strMatchedWord = matched;
        row.m_strExplanation = explanation;
        rows.push_back(&row);
        return row;
    }
    std::string Words() const {
        std::string words;
        for (const CWordEntry* row : rows) {
            words += (words.empty() ? "" : " ") + row->m_strWord.str();
        }
        return words;
    }
};

// "went" joins "go" because "GO" and "Move" match ignoring case, while x and y with empty matched
// words stay apart. The first row keeps its place and sums counts (2+1+3=6) and history files
// (1+2+0=3).
TEST(WordListRowsTest, MergeBaseWordsJoinsRowsOfOneHeadwordAndExplanation) {
    Rows r;
    r.Add("go", 2, "go", "move").m_nHistoryFiles = 1;
    r.Add("apple", 1, "apple", "fruit");
    r.Add("went", 1, "GO", "Move").m_nHistoryFiles = 2;
    r.Add("x", 1, "", "");
    r.Add("goes", 3, "go", "move");
    r.Add("y", 1, "", "");
    MergeBaseWords(r.rows);
    EXPECT_EQ(r.Words(), "go;goes;went apple x y");
    EXPECT_EQ(r.rows[0]->m_nCount, 6);
    EXPECT_EQ(r.rows[0]->m_nHistoryFiles, 3);
}

TEST(WordListRowsTest, SortIsStableAndFindRowIgnoresCaseWhereShowRowMatchesExactly) {
    Rows r;
    r.Add("b", 2);
    r.Add("A", 1);
    r.Add("c", 2);
    r.Add("a", 3);
    // Column 2 sorts by count, and ties keep their order: b stays before c both ways. Column 0
    // compares words ignoring case, so a stays ahead of A.
    SortRows(r.rows, 2, true);
    EXPECT_EQ(r.Words(), "A b c a");
    SortRows(r.rows, 2, false);
    EXPECT_EQ(r.Words(), "a b c A");
    SortRows(r.rows, 0, true);
    EXPECT_EQ(r.Words(), "a A b c");
    EXPECT_EQ(FindRow(r.rows, "B"), 2);
    EXPECT_EQ(FindExactRow(r.rows, "A"), 1);
    EXPECT_EQ(FindExactRow(r.rows, "B"), -1);
}

TEST(WordListRowsTest, OperationTextShowsTheMarks) {
    CWordEntry row;
    // m_bInDictionary fills the second mark and m_bModified the third.
    EXPECT_EQ(OperationText(row).str(), "--|--|--");
    row.m_bModified = 1;
    EXPECT_EQ(platform::Cp936ToUtf8(OperationText(row).view()), "--|--|修改");
    row.m_bInDictionary = 1;
    EXPECT_EQ(platform::Cp936ToUtf8(OperationText(row).view()), "--|词典|修改");
}

TEST(WordListRowsTest, PagesStepByTheirSize) {
    struct Case {
        int rows;
        int size;
        int last;
        int shownOnLast;
    } cases[] = {
        {100, 25, 75, 25},     {101, 25, 100, 1}, {10, 0, 9, 0},
        {10, kAllRows, 0, 10}, {10, 50, 0, 10},   {0, 25, 0, 0},
    };
    for (const Case& c : cases) {
        // With 101 rows and pages of 25 the last page starts at 100 and shows 1 row. With all
        // rows, or a page larger than the list, it starts at 0.
        const int last = LastPageStart(c.size, c.rows);
        EXPECT_EQ(last, c.last) << c.rows << "/" << c.size;
        EXPECT_EQ(ShownRowCount(last, c.size, c.rows), c.shownOnLast) << c.rows << "/" << c.size;
    }
    // NextPageStart stays put on the last page and PreviousPageStart stops at 0. PageStartOf
    // rounds row 60 down to 50, but keeps the given start when all rows show.
    EXPECT_EQ(NextPageStart(75, 25, 100), 75);
    EXPECT_EQ(NextPageStart(50, 25, 100), 75);
    EXPECT_EQ(NextPageStart(0, kAllRows, 100), 0);
    EXPECT_EQ(PreviousPageStart(10, 25), 0);
    EXPECT_EQ(PreviousPageStart(10, 0), 10);
    EXPECT_EQ(PageStartOf(60, 25, 0), 50);
    EXPECT_EQ(PageStartOf(60, kAllRows, 7), 7);
    EXPECT_EQ(ParsePageSize(Cp936Text("[全部]")), kAllRows);
    EXPECT_EQ(ParsePageSize("0"), 0);
    EXPECT_EQ(ParsePageSize("25"), 25);
    EXPECT_EQ(ParsePageSize("-1"), kBadPageSize);
    EXPECT_EQ(ParsePageSize("2x"), kBadPageSize);
    EXPECT_EQ(ParsePageSize(""), kBadPageSize);
    EXPECT_EQ(PageSizeText(kAllRows), Cp936Text("[全部]"));
}

TEST(WordListRowsTest, StatusTextIsPaddedWithFullWidthSpacesToFortySixBytes) {
    const CString pad = Cp936Text("\u3000");
    auto padded = [&](const char* utf8) {
        CString text = Cp936Text(utf8);
        while (text.GetLength() < 46) {
            text += pad;
        }
        return text;
    };
    // A start of 0 and 12 shown rows read as (1-12); a total of -1 leaves the total blank.
    EXPECT_EQ(StatusText(12, 0, 12, 3), padded("  总数 12, 当前 (1-12), 选中 3"));
    EXPECT_EQ(StatusText(0, 0, 0, 0), padded("  总数 0, 当前 (-),  选中 "));
    EXPECT_EQ(StatusText(-1, 0, 0, 0), padded("  总数,  当前 (-),  选中 "));
    EXPECT_EQ(StatusText(12, 0, 12, 3).GetLength(), 46);
    // A long text is cut on a character boundary: "中" is never split.
    const CString cut = FitText(Cp936Text("x中中中中"), 6);
    // A 6-byte limit keeps "x中" plus two dots, 5 bytes, since another "中" would not fit with them.
    // "abcdef" at 3 is cut with no dots.
    EXPECT_EQ(cut, Cp936Text("x中..")) << cut.str();
    EXPECT_EQ(FitText("abcdef", 3).str(), "abc");
}

} // namespace
