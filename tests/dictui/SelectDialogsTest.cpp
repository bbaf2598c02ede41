/*
 * Tests the dictionary and group selection dialogs against the fixture's installation. Each test
 * queues a handler with ScriptedUiServices; the handler runs while the dialog is shown, inspects
 * the list or acts on it, and then closes the dialog by OK or reject. After DoModal returns, the
 * test checks the result code and the chosen names or groups. Dictionary rows come from list 1008
 * and group rows from list 1102.
 */
#include "dictui/SelectDictDialog.h"
#include "dictui/SelectGroupDialog.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "tests/dictui/DictuiInstallation.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <vector>

#include <QAbstractButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Yields null if the item with this id is missing or is not a CListCtrl.
CListCtrl* ListOf(QDialog& dialog, int id) {
    return qobject_cast<CListCtrl*>(GetDlgItem(&dialog, id));
}

std::vector<CString> RowTexts(const CListCtrl* list) {
    std::vector<CString> texts;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        texts.push_back(list->GetItemText(row, 0));
    }
    return texts;
}

// Clicks the button as a user would, so the dialog's own handler for that id runs.
void Press(QDialog& dialog, int id) {
    qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id))->click();
}

class SelectDialogsTest : public DictuiInstallation {
protected:
    ScriptedUiServices services;
};

TEST_F(SelectDialogsTest, DictionaryFiltersListTheirRowsInOrder) {
    struct Case {
        bool normal, system, user;
        std::vector<CString> rows;
    };
    // Rows list the user dictionaries UA and UB first, then the installation's in file order; "X"
    // (class 3) never appears. The user filter alone keeps UA, UB and the user-class U3, and no
    // class at all leaves the list empty.
    for (const Case& c :
         {Case{true, true, true, {"UA", "UB", "N0", "N1", "S2", "U3"}},
          Case{false, false, true, {"UA", "UB", "U3"}}, Case{false, false, false, {}}}) {
        CSelectDictDialog dialog(&manager);
        dialog.m_filter.classes = {c.normal, c.system, c.user};
        std::vector<CString> rows;
        services.HandleDialog([&](QDialog& shown) {
            rows = RowTexts(ListOf(shown, 1008));
            // The second column of row 0 is empty exactly when the list has no rows.
            EXPECT_EQ(ListOf(shown, 1008)->GetItemText(0, 1).IsEmpty(), rows.empty());
            shown.reject();
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(SelectDialogsTest, SingleChoiceWarnsWithoutASelectionAndStaysOpen) {
    CSelectDictDialog dialog(&manager);
    // With all classes shown the rows begin UA, UB, N0, so row 2 selected below is "N0".
    dialog.ShowAllClasses(true);
    services.AnswerMessageBox(IDOK);
    // OK without a selection raises the warning, answered by the queued IDOK, and the dialog stays
    // open; a second OK after selecting a row closes it.
    services.HandleDialog([&](QDialog& shown) {
        Press(shown, IDOK);
        ASSERT_EQ(services.messageBoxes.size(), 1u);
        EXPECT_EQ(services.messageBoxes[0].text, Cp936Text("请选择词典!"));
        EXPECT_EQ(services.messageBoxes[0].caption, Cp936Text("提示"));
        EXPECT_EQ(services.messageBoxes[0].flags, MB_ICONWARNING);
        EXPECT_TRUE(shown.isVisible());
        CListCtrl* list = ListOf(shown, 1008);
        list->SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        Press(shown, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_selectedNames, std::vector<CString>{"N0"});
}

TEST_F(SelectDialogsTest, SingleChoiceAmongOneRowTakesThatRow) {
    CSelectDictDialog dialog(&manager);
    // Only the system class is shown, so the list holds the single row "S2"; OK with nothing
    // selected takes it without a warning.
    dialog.m_filter.classes = {false, true, false};
    services.HandleDialog([&](QDialog& shown) { Press(shown, IDOK); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(services.messageBoxes.empty());
    EXPECT_EQ(dialog.m_selectedNames, std::vector<CString>{"S2"});

    CSelectGroupDialog groups(&manager);
    groups.m_bMultiSelect = false;
    groups.m_bLoadAll = false;
    // A single candidate group is likewise taken with no selection and no message box.
    groups.m_candidateGroups = {Group(1)};
    services.HandleDialog([&](QDialog& shown) { Press(shown, IDOK); });
    EXPECT_EQ(groups.DoModal(), IDOK);
    EXPECT_TRUE(services.messageBoxes.empty());
    EXPECT_EQ(groups.m_selectedGroups, std::vector<CDictGroup*>{Group(1)});
}

TEST_F(SelectDialogsTest, ReturnInTheListIsConsumed) {
    // Single choice: Return accepts the selected row.
    CSelectDictDialog single(&manager);
    // The default list begins UA, UB, so row 1 is "UB"; Return accepts the dialog with it.
    services.HandleDialog([&](QDialog& shown) {
        CListCtrl* list = ListOf(shown, 1008);
        list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        QTest::keyClick(list, Qt::Key_Return);
    });
    EXPECT_EQ(single.DoModal(), IDOK);
    EXPECT_EQ(single.m_selectedNames, std::vector<CString>{"UB"});

    // Multiple choice: Return does nothing, and does not reach the OK button.
    CSelectDictDialog multiple(&manager);
    multiple.m_bMultiSelect = true;
    // Return is swallowed by the list, so the dialog is still visible and must be rejected to end.
    services.HandleDialog([&](QDialog& shown) {
        CListCtrl* list = ListOf(shown, 1008);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_TRUE(shown.isVisible());
        shown.reject();
    });
    EXPECT_EQ(multiple.DoModal(), IDCANCEL);
}

TEST_F(SelectDialogsTest, MultipleChoiceReturnsTheTickedNamesOrNone) {
    // No ticks returns an empty list. Ticks on rows 3 and 0 return the names in row order, "UA"
    // then "N1", not in tick order.
    for (const std::vector<int>& ticked : {std::vector<int>{}, std::vector<int>{3, 0}}) {
        CSelectDictDialog dialog(&manager);
        dialog.m_bMultiSelect = true;
        services.HandleDialog([&](QDialog& shown) {
            for (int row : ticked) {
                ListOf(shown, 1008)->SetCheck(row);
            }
            Press(shown, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        const std::vector<CString> expected =
            ticked.empty() ? std::vector<CString>{} : std::vector<CString>{"UA", "N1"};
        EXPECT_EQ(dialog.m_selectedNames, expected);
    }
}

// The type names end in their class suffix, longer than the column's 100 pixels in a larger
// font: the column holds its caption and every name, and the list shows both columns whole.
TEST_F(SelectDialogsTest, TheTypeColumnShowsItsCaptionAndNamesWhole) {
    for (bool multiple : {false, true}) {
        CSelectDictDialog dialog(&manager);
        dialog.m_bMultiSelect = multiple;
        dialog.ShowAllClasses(true);
        services.HandleDialog([&](QDialog& shown) {
            CListCtrl* list = ListOf(shown, 1008);
            ASSERT_GT(list->GetItemCount(), 0);
            // The type column must be at least 100 pixels, at least its header's size hint, and
            // wider than each name in the list's font.
            const int width = list->columnWidth(1);
            EXPECT_GE(width, 100);
            EXPECT_GE(width, list->header()->sectionSizeHint(1));
            for (int row = 0; row < list->GetItemCount(); ++row) {
                const QString name = ToQString(list->GetItemText(row, 1));
                EXPECT_LT(list->fontMetrics().horizontalAdvance(name), width) << name.toStdString();
            }
            // The viewport fits both columns, so no horizontal scrolling is needed.
            EXPECT_GE(list->viewport()->width(), list->columnWidth(0) + width);
            EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
            shown.reject();
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << multiple;
    }
}

TEST_F(SelectDialogsTest, GroupsOfferedAndChosenInRowOrder) {
    CSelectGroupDialog dialog(&manager);
    dialog.m_bLoadAll = false;
    // Excluding G1 removes one of its two candidate entries, and the excluded G4 is not a
    // candidate, so the rows are G2, G1, G3.
    dialog.m_candidateGroups = {Group(0), Group(1), Group(0), Group(2)};
    dialog.m_excludedGroups = {Group(0), Group(3)};
    services.HandleDialog([&](QDialog& shown) {
        CListCtrl* list = ListOf(shown, 1102);
        EXPECT_EQ(RowTexts(list), (std::vector<CString>{"G2", "G1", "G3"}));
        EXPECT_EQ(list->GetItemText(0, 1), CString("about G2"));
        // Ticking rows 2 then 1 returns G1 before G3, in row order.
        list->SetCheck(2);
        list->SetCheck(1);
        Press(shown, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_selectedGroups, (std::vector<CDictGroup*>{Group(0), Group(2)}));
}

TEST_F(SelectDialogsTest, GroupSingleChoiceReturnsTheFirstSelectedRow) {
    CSelectGroupDialog dialog(&manager);
    // All four groups are listed. A first OK with nothing selected warns once; then, with rows 3
    // and 1 selected, the lower row index wins, giving G2.
    dialog.m_bMultiSelect = false;
    services.AnswerMessageBox(IDOK);
    services.HandleDialog([&](QDialog& shown) {
        Press(shown, IDOK);
        EXPECT_EQ(services.messageBoxes.size(), 1u);
        CListCtrl* list = ListOf(shown, 1102);
        EXPECT_EQ(list->GetItemCount(), 4);
        list->SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
        list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        Press(shown, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_selectedGroups, std::vector<CDictGroup*>{Group(1)});
}

TEST_F(SelectDialogsTest, WithoutAManagerTheListsStayEmpty) {
    CSelectDictDialog dictionaries(nullptr);
    CSelectGroupDialog groups(nullptr);
    // A null manager leaves both lists empty; the handler picks the list id to match the dialog
    // under test.
    for (CDialog* dialog : {static_cast<CDialog*>(&dictionaries), static_cast<CDialog*>(&groups)}) {
        services.HandleDialog([&](QDialog& shown) {
            CListCtrl* list = ListOf(shown, dialog == &groups ? 1102 : 1008);
            EXPECT_EQ(list->GetItemCount(), 0);
            shown.reject();
        });
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    }
}

} // namespace
