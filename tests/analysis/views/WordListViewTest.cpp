/*
 * Tests CWordListView's paging, status text, sorting, editing, annotation and dictionary queueing
 * against FakeHost, a WordListHost that records each call instead of acting on it. The fixture
 * creates the view, gives it the host and fills it with CWordEntry rows owned by the test; the
 * view holds raw pointers and shows them a page at a time in its list control. Column 5 holds
 * three '|'-separated marks, set by annotation, dictionary queueing and editing in the cases
 * below. Dialogs are answered through ScriptedUiServices.
 */
#include "analysis/views/WordListView.h"

#include "analysis/views/TextDialogs.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "tests/analysis/AnalysisInstallation.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class FakeHost : public WordListHost {
public:
    bool AutoFindSourceEnabled() const override { return autoFind; }
    void FindInSource(const CString& word) override { found.push_back(word.str()); }
    bool IsRemarking() const override { return false; }
    CWordListWordEntryDlg* WordEntryDialog() override { return &dialog; }
    bool CanRemarkWords() const override { return true; }
    // Calls makeEntries at once, records each entry as word=explanation under the group name, and
    // always reports success.
    bool RemarkWords(const CString& groupName,
                     const std::function<std::vector<CWordEntry*>()>& makeEntries) override {
        remarkGroup = groupName.str();
        for (const CWordEntry* entry : makeEntries()) {
            remarked.push_back(entry->m_strWord.str() + "=" + entry->m_strExplanation.str());
        }
        return true;
    }
    // Each call counts as one dialog and appends every entry, so one call with two entries gives
    // dialogShows 1 and two queued items.
    bool AddToDictionary(const std::vector<DictionaryQueueEntry>& entries) override {
        ++dialogShows;
        queued.insert(queued.end(), entries.begin(), entries.end());
        return true;
    }
    bool CanAddToDictionary() const override { return true; }
    CDictManager* GetDictManager() const override { return manager; }

    bool autoFind = false;
    std::string remarkGroup;
    std::vector<std::string> remarked;
    std::vector<DictionaryQueueEntry> queued;
    int dialogShows = 0;
    // Null unless a test installs a dictionary manager.
    CDictManager* manager = nullptr;
    std::vector<std::string> found;
    CWordListWordEntryDlg dialog;
};

class WordListViewTest : public ::testing::Test {
protected:
    WordListViewTest() {
        page.Create(nullptr, nullptr);
        page.SetHost(&host);
    }

    void Fill(int count) {
        records.clear();
        WordRows rows;
        for (int i = 0; i < count; ++i) {
            auto record = std::make_unique<CWordEntry>();
            record->m_strWord.Format("w%03d", i);
            // Counts follow (i * 7) % 5, giving 0, 2, 4, 1, 3 repeating, so sorting by count meets
            // many ties.
            record->m_nCount = (i * 7) % 5;
            rows.push_back(record.get());
            records.push_back(std::move(record));
        }
        page.SetRows(std::move(rows));
    }

    ScriptedUiServices services;
    FakeHost host;
    CWordListView page;
    std::vector<std::unique_ptr<CWordEntry>> records;
};

TEST_F(WordListViewTest, PagesByTheComboAndIgnoresABadPageSize) {
    // Control 32773 is the combo whose edit text sets the page size.
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(&page, 32773));
    ASSERT_NE(combo, nullptr);
    // Each case sets a size text and jumps to the last page. 100 rows by 25 end at 75 showing 25,
    // and 101 rows leave one row on a page at 100. Size "0" expects start 9 showing none, and the
    // bracketed entry shows all 10 rows from 0.
    struct Case {
        int rows;
        const char* size;
        int lastStart;
        int lastShown;
    } cases[] = {
        {100, "25", 75, 25},
        {101, "25", 100, 1},
        {10, "0", 9, 0},
        {10, "[全部]", 0, 10},
    };
    for (const Case& c : cases) {
        Fill(c.rows);
        combo->setEditText(QString::fromUtf8(c.size));
        page.OnLastPage();
        EXPECT_EQ(page.GetPageStart(), c.lastStart) << c.rows << " " << c.size;
        EXPECT_EQ(page.GetListCtrl()->GetItemCount(), c.lastShown) << c.rows << " " << c.size;
    }
    Fill(60);
    combo->setEditText("25");
    page.OnNextPage();
    EXPECT_EQ(page.GetPageStart(), 25);
    // Non-numeric text leaves the size at 25, so the next page starts at 50 and shows the last 10
    // of 60 rows.
    combo->setEditText("x7");
    EXPECT_EQ(page.GetPageSize(), 25);
    page.OnNextPage();
    EXPECT_EQ(page.GetPageStart(), 50);
    EXPECT_EQ(page.GetListCtrl()->GetItemCount(), 10);
}

TEST_F(WordListViewTest, StatusCountsShownAndCheckedRows) {
    page.SetPageSize(50);
    Fill(12);
    page.ShowPage();
    for (int item = 0; item < 12; ++item) {
        page.GetListCtrl()->SetCheck(item, item < 3);
    }
    // The status text is padded to 46 characters with the code page 936 ideographic space.
    const CString pad = Cp936Text("\u3000");
    CString expected = Cp936Text("  总数 12, 当前 (1-12), 选中 3");
    while (expected.GetLength() < 46) {
        expected += pad;
    }
    EXPECT_EQ(page.GetStatusText(), expected);
    Fill(0);
    page.ShowPage();
    // With no rows, the range reads (-) and the checked count is blank.
    expected = Cp936Text("  总数 0, 当前 (-),  选中 ");
    while (expected.GetLength() < 46) {
        expected += pad;
    }
    EXPECT_EQ(page.GetStatusText(), expected);
}

TEST_F(WordListViewTest, SortingTwiceKeepsTheSelectedWordSelectedAndShown) {
    page.SetPageSize(25);
    Fill(100);
    page.ShowPage();
    // Selecting row 60 also moves to the page holding it, which starts at 50 with a size of 25.
    page.SelectRow(60);
    ASSERT_EQ(page.GetPageStart(), 50);
    const CString word = page.GetRows()[60]->m_strWord;
    for (bool ascending : {true, false}) {
        // Column 2 sorts by count. After each sort exactly one shown row is selected and it is the
        // same word, so the view has moved to the page now holding it.
        page.SortByColumn(2, ascending);
        const std::vector<int> selected = page.GetListCtrl()->GetSelectedRows();
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(page.GetListCtrl()->GetItemText(selected.front(), 0), word);
        const WordRows& rows = page.GetRows();
        for (size_t i = 1; i < rows.size(); ++i) {
            // Each neighbouring pair must follow the order, with ties allowed.
            EXPECT_TRUE(ascending ? rows[i - 1]->m_nCount <= rows[i]->m_nCount
                                  : rows[i - 1]->m_nCount >= rows[i]->m_nCount);
        }
    }
}

TEST_F(WordListViewTest, AnEditedExplanationMarksTheRowAndShowsOnOneLine) {
    // With "保存修改后，添加到词典" ticked the edit is also queued for a dictionary.
    for (const bool add : {false, true}) {
        Fill(1);
        records[0]->m_strExplanation = "old";
        records[0]->m_strMatchedWord = "w";
        records[0]->m_strPhonetic = "p";
        page.ShowPage();
        page.GetListCtrl()->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        // The dialog replaces the explanation with two lines and sets checkbox 1027 to the run's
        // add flag.
        services.HandleDialog([add](QDialog& dialog) {
            auto* edit = qobject_cast<QPlainTextEdit*>(GetDlgItem(&dialog, 1104));
            ASSERT_NE(edit, nullptr);
            edit->setPlainText("new\nline");
            qobject_cast<QCheckBox*>(GetDlgItem(&dialog, 1027))->setChecked(add);
            qobject_cast<QPushButton*>(GetDlgItem(&dialog, IDOK))->click();
        });
        page.OnProperties();
        // Only the first three characters are compared, leaving open how the stored line break is
        // kept.
        EXPECT_EQ(records[0]->m_strExplanation.Left(3).str(), "new");
        // The row shows one line.
        EXPECT_EQ(page.GetListCtrl()->GetItemText(0, 1).str(), "(w):new line");
        // The last mark is set by the edit in both runs; the middle mark is set only when the edit
        // was also queued.
        EXPECT_EQ(page.GetListCtrl()->GetItemText(0, 5).str(),
                  (add ? "--|" + Cp936Text("词典").str() + "|" : std::string("--|--|")) +
                      Cp936Text("修改").str());
        // host.queued is never cleared, so after the second run it holds just the one entry queued
        // then, which is inspected below.
        ASSERT_EQ(host.queued.size(), add ? 1u : 0u);
    }
    const DictionaryQueueEntry& queued = host.queued[0];
    EXPECT_EQ(queued.forms.str(), "w000");
    EXPECT_EQ(queued.preferred.str(), "w");
    EXPECT_EQ(queued.explanation.Left(3).str(), "new");
    EXPECT_EQ(queued.phonetic.str(), "p");
}

TEST_F(WordListViewTest, CheckedRowsAreAnnotatedFormByFormAndMarked) {
    page.SetPageName("Basic");
    Fill(3);
    // A word holding ';' is annotated form by form, each form with the row's explanation, in row
    // order.
    records[0]->m_strWord = "go;went";
    records[0]->m_strExplanation = "to move";
    records[2]->m_strExplanation = "third";
    page.ShowPage();
    for (const int item : {0, 2}) {
        page.GetListCtrl()->SetCheck(item, true);
    }
    page.OnRemarkChecked();
    EXPECT_EQ(host.remarkGroup, "Basic");
    EXPECT_EQ(host.remarked,
              (std::vector<std::string>{"go=to move", "went=to move", "w002=third"}));
    // Only the checked rows 0 and 2 get the first mark; row 1 keeps all three blank.
    const std::string marked = Cp936Text("标注").str() + "|--|--";
    EXPECT_EQ(page.GetListCtrl()->GetItemText(0, 5).str(), marked);
    EXPECT_EQ(page.GetListCtrl()->GetItemText(1, 5).str(), "--|--|--");
    EXPECT_EQ(page.GetListCtrl()->GetItemText(2, 5).str(), marked);
}

TEST_F(WordListViewTest, CheckedRowsAreQueuedWithTheirHeadwordsLookedUpAndShownOnce) {
    AnalysisInstallation installation;
    auto group = std::make_unique<CDictGroup>();
    group->m_strName = "Basic";
    group->m_dictNames.emplace_back("Basic");
    // The group named Basic, listing the Basic dictionary, is added to the installation's manager
    // so that the view's lookups go through it.
    DictManagerTestAccess::Groups(installation.manager).push_back(std::move(group));
    host.manager = &installation.manager;
    Fill(3);
    records[0]->m_strWord = "went;goes";
    // The spaces around the matched word are gone from the queued preferred form.
    records[0]->m_strMatchedWord = " go ";
    records[1]->m_strWord = "trees";
    records[1]->m_strMatchedWord = "tree";
    records[2]->m_strWord = "zzz";
    page.ShowPage();
    for (const int item : {0, 2}) {
        page.GetListCtrl()->SetCheck(item, true);
    }
    // Both checked rows reach the host in one call, hence one dialog.
    page.OnAddCheckedToDictionary();
    EXPECT_EQ(host.dialogShows, 1);
    ASSERT_EQ(host.queued.size(), 2u);
    EXPECT_EQ(host.queued[0].forms.str(), "went;goes");
    EXPECT_EQ(host.queued[0].preferred.str(), "go");
    // The explanation is taken from the dictionary lookup of the preferred form, since the row
    // itself has none.
    EXPECT_EQ(host.queued[0].explanation.str(), "to move");
    // A word that no dictionary knows is queued bare.
    EXPECT_EQ(host.queued[1].forms.str(), "zzz");
    EXPECT_EQ(host.queued[1].preferred.str(), "");
    EXPECT_EQ(host.queued[1].explanation.str(), "");
    const std::string marked = "--|" + Cp936Text("词典").str() + "|--";
    EXPECT_EQ(page.GetListCtrl()->GetItemText(0, 5).str(), marked);
    EXPECT_EQ(page.GetListCtrl()->GetItemText(1, 5).str(), "--|--|--");
    EXPECT_EQ(page.GetListCtrl()->GetItemText(2, 5).str(), marked);
}

TEST_F(WordListViewTest, FocusFindsTheRowInTheSourceWhenAsked) {
    Fill(3);
    page.ShowPage();
    // Focusing a row while autoFind is off asks nothing of the host.
    page.GetListCtrl()->SetItemState(1, LVIS_FOCUSED, LVIS_FOCUSED);
    EXPECT_TRUE(host.found.empty());
    host.autoFind = true;
    page.GetListCtrl()->SetItemState(2, LVIS_FOCUSED, LVIS_FOCUSED);
    // Once autoFind is on, focusing row 2 searches for its word exactly once.
    EXPECT_EQ(host.found, (std::vector<std::string>{"w002"}));
}

} // namespace
