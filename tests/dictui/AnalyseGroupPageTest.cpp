/*
 * Tests a group list page, built from either of two templates, that keeps an ordered set of group
 * names in m_strGroupNames, each name followed by "|". Run builds a fresh sheet for each case,
 * replays the case's steps through Do while the sheet is modal, then presses OK and returns what
 * the page showed and stored. Renames, deletions and new groups are made on the group page's
 * working list, which the page reads through m_pAllGroups. The cases record how such edits reach
 * the names, depending on whether the page was shown before and after them.
 */
#include "dictui/PropPageAnalyseGroup.h"
#include "tests/dictui/OptionsSheetFixture.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The group page's controls.
constexpr int kGroupListId = 1086;
// The group page's buttons and the name field of its group editor.
constexpr int kNewGroupId = 1089;
constexpr int kEditGroupId = 1090;
constexpr int kDeleteGroupId = 1091;
constexpr int kGroupNameId = 1092;
// The group selection dialog's list.
constexpr int kSelectListId = 1102;

// One step of a run of the sheet; arg is a group name, "old>new", rows "0,1" or names to tick.
enum class Op { Show, ShowGroups, Select, Up, Down, Add, Remove, NewGroup, RenameGroup, Delete };
// arg defaults to "", so steps that need no argument give none; Split turns "" into no parts.
struct Step {
    Op op;
    const char* arg = "";
};

// Splits with getline, so no empty part follows a trailing separator: "0,1" gives {"0", "1"},
// "G2>H2" gives {"G2", "H2"} and "" gives nothing.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

// Joins with single spaces and no leading space: {"G1", "G2"} gives "G1 G2", and an empty list
// gives "".
std::string Joined(const std::vector<CString>& texts) {
    std::string joined;
    for (const CString& text : texts) {
        joined += (joined.empty() ? "" : " ") + std::string(text.GetString());
    }
    return joined;
}

// The page beside a group page in one sheet, as the options command builds them: the page
// chooses from the group page's working list (fixture groups "G1" to "G4") and starts with
// "G1|G2|".
class AnalyseGroupPageTest : public OptionsSheetTest,
                             public ::testing::WithParamInterface<GroupListPageIds> {
protected:
    struct Outcome {
        std::string rows;     // the page's rows when the steps end on it
        std::string selected; // their selected rows
        std::string offered;  // what the last "添加" offered
        std::string names;    // after OK
    };

    Outcome Run(const std::vector<Step>& steps) {
        Outcome outcome;
        CTreePropSheet sheet(Cp936Text("设置"));
        // The group page is added before the page, so sheet index 0 is the group page and 1 is the
        // page, matching ShowGroups and Show.
        CPropPageGroup groupPage(&manager, services);
        CPropPageAnalyseGroup page(GetParam());
        groupPage.LoadGroups(manager.Groups());
        page.m_strGroupNames = "G1|G2|";
        page.m_pAllGroups = &groupPage.GetGroups();
        sheet.AddPage(&groupPage);
        sheet.AddPage(&page);
        // The handler must be installed before DoModal because the steps run inside the modal
        // sheet. Rows and selection are recorded only when the page is active, which is why cases
        // with null rows end on the group page; selected rows are joined by commas, as in "0,1".
        services.HandleDialog([&](QDialog& shown) {
            for (const Step& step : steps) {
                Do(step, sheet, groupPage, page, outcome);
            }
            if (sheet.GetActivePage() == &page) {
                outcome.rows = Joined(Column(page.GetList(), 0));
                for (int row : page.GetList()->GetSelectedRows()) {
                    outcome.selected += (outcome.selected.empty() ? "" : ",") + std::to_string(row);
                }
            }
            Press(shown, IDOK);
        });
        EXPECT_EQ(sheet.DoModal(), IDOK);
        // The names are read after DoModal, so they include whatever the page wrote when OK was
        // pressed.
        outcome.names = page.m_strGroupNames.GetString();
        return outcome;
    }

    // An ASSERT that fails here returns only from Do, so the later steps still run and Run still
    // presses OK.
    void Do(const Step& step, CTreePropSheet& sheet, CPropPageGroup& groupPage,
            CPropPageAnalyseGroup& page, Outcome& outcome) {
        const GroupListPageIds& ids = GetParam();
        const std::string arg = step.arg;
        switch (step.op) {
        case Op::Show:
            ASSERT_TRUE(sheet.SetActivePage(1));
            break;
        case Op::ShowGroups:
            ASSERT_TRUE(sheet.SetActivePage(0));
            break;
        // Rows are parsed with stoi; an empty arg selects nothing.
        case Op::Select: {
            std::vector<int> rows;
            for (const std::string& row : Split(arg, ',')) {
                rows.push_back(std::stoi(row));
            }
            Select(page.GetList(), rows);
            break;
        }
        case Op::Up:
            Press(page, ids.up);
            break;
        case Op::Down:
            Press(page, ids.down);
            break;
        case Op::Remove:
            Press(page, ids.remove);
            break;
        // The handler comes before the press because the press opens the modal selection dialog.
        // It records the offered rows, which are the groups not already on the page (for example
        // "G3 G4"), and ticks only the row whose text equals arg exactly. An empty arg ticks
        // nothing, so OK adds nothing.
        case Op::Add:
            services.HandleDialog([&outcome, arg](QDialog& select) {
                CListCtrl* list = ListOf(select, kSelectListId);
                outcome.offered = Joined(Column(list, 0));
                for (int row = 0; row < list->GetItemCount(); ++row) {
                    list->SetCheck(row, list->GetItemText(row, 0) == CString(arg.c_str()));
                }
                Press(select, IDOK);
            });
            Press(page, ids.add);
            break;
        // The editor gets the new name and OK, so for example G5 joins the group page's working
        // list and is offered by a later Add.
        case Op::NewGroup:
            services.HandleDialog([arg](QDialog& editor) {
                SetDlgItemText(&editor, kGroupNameId, CString(arg.c_str()));
                Press(editor, IDOK);
            });
            Press(groupPage, kNewGroupId);
            break;
        // The row is found by its current name, the text before '>'. Delete stops after pressing
        // the delete button; a rename needs the "old>new" form for names[1].
        case Op::RenameGroup:
        case Op::Delete: {
            const std::vector<std::string> names = Split(arg, '>');
            CListCtrl* list = ListOf(groupPage, kGroupListId);
            const std::vector<CString> rows = Column(list, 0);
            const auto row = std::find(rows.begin(), rows.end(), CString(names[0].c_str()));
            ASSERT_NE(row, rows.end()) << arg;
            Select(list, {static_cast<int>(row - rows.begin())});
            if (step.op == Op::Delete) {
                Press(groupPage, kDeleteGroupId);
                break;
            }
            services.HandleDialog([name = names[1]](QDialog& editor) {
                SetDlgItemText(&editor, kGroupNameId, CString(name.c_str()));
                Press(editor, IDOK);
            });
            Press(groupPage, kEditGroupId);
            break;
        }
        }
    }
};

// The rename cases show how timing matters. Show, then rename G2 to H2, then OK on the group page
// gives "G1|H2|". Showing the page again after the rename leaves only G1 and "G1|". Renaming
// without ever showing the page keeps "G1|G2|". A null rows entry checks only offered and names.
TEST_P(AnalyseGroupPageTest, EditsTheNamesAgainstTheGroupPagesWorkingList) {
    const struct {
        const char* name;
        std::vector<Step> steps;
        const char* rows; // null: the steps end on the group page
        const char* selected;
        const char* offered;
        const char* names;
    } cases[] = {
        {"shown", {{Op::Show}}, "G1 G2", "0", "", "G1|G2|"},
        {"up on row 0", {{Op::Show}, {Op::Select, "0"}, {Op::Up}}, "G1 G2", "0", "", "G1|G2|"},
        {"down on the last row",
         {{Op::Show}, {Op::Select, "1"}, {Op::Down}},
         "G1 G2",
         "1",
         "",
         "G1|G2|"},
        {"up", {{Op::Show}, {Op::Select, "1"}, {Op::Up}}, "G2 G1", "0", "", "G2|G1|"},
        {"down", {{Op::Show}, {Op::Select, "0"}, {Op::Down}}, "G2 G1", "1", "", "G2|G1|"},
        {"remove all", {{Op::Show}, {Op::Select, "0,1"}, {Op::Remove}}, "", "", "", ""},
        {"remove one", {{Op::Show}, {Op::Select, "0"}, {Op::Remove}}, "G2", "", "", "G2|"},
        {"deleted, then shown",
         {{Op::Show}, {Op::ShowGroups}, {Op::Delete, "G2"}, {Op::Show}},
         "G1",
         "0",
         "",
         "G1|"},
        {"deleted, OK on the group page",
         {{Op::Show}, {Op::ShowGroups}, {Op::Delete, "G1"}},
         nullptr,
         "",
         "",
         "G2|"},
        {"renamed, OK first",
         {{Op::Show}, {Op::ShowGroups}, {Op::RenameGroup, "G2>H2"}},
         nullptr,
         "",
         "",
         "G1|H2|"},
        {"renamed, then shown",
         {{Op::Show}, {Op::ShowGroups}, {Op::RenameGroup, "G2>H2"}, {Op::Show}},
         "G1",
         "0",
         "",
         "G1|"},
        {"renamed, never shown",
         {{Op::ShowGroups}, {Op::RenameGroup, "G2>H2"}},
         nullptr,
         "",
         "",
         "G1|G2|"},
        {"created, then added",
         {{Op::ShowGroups}, {Op::NewGroup, "G5"}, {Op::Show}, {Op::Add, "G5"}},
         "G1 G2 G5",
         "0",
         "G3 G4 G5",
         "G1|G2|G5|"},
        {"nothing ticked",
         {{Op::Show}, {Op::Select, "1"}, {Op::Add, ""}},
         "G1 G2",
         "1",
         "G3 G4",
         "G1|G2|"},
    };
    for (const auto& test : cases) {
        // SCOPED_TRACE tags every failure with the case's name, since all cases run in one test.
        SCOPED_TRACE(test.name);
        const Outcome outcome = Run(test.steps);
        if (test.rows != nullptr) {
            EXPECT_EQ(outcome.rows, test.rows);
            EXPECT_EQ(outcome.selected, test.selected);
        }
        EXPECT_EQ(outcome.offered, test.offered);
        EXPECT_EQ(outcome.names, test.names);
    }
}

// Only this page is added to the sheet, but m_pAllGroups still points at a group page's working
// list. Rejecting the sheet leaves the names as they were.
TEST_P(AnalyseGroupPageTest, ShowsNameAndDescriptionInItsTemplate) {
    CPropPageAnalyseGroup page(GetParam());
    EXPECT_EQ(page.objectName(), QString::number(GetParam().templateId));
    EXPECT_EQ(page.GetCaption(), Cp936Text(GetParam().caption));
    CPropPageGroup groupPage(&manager, services);
    groupPage.LoadGroups(manager.Groups());
    page.m_strGroupNames = "G3|";
    page.m_pAllGroups = &groupPage.GetGroups();
    CTreePropSheet sheet(Cp936Text("设置"));
    sheet.AddPage(&page);
    services.HandleDialog([&](QDialog& shown) {
        CListCtrl* list = ListOf(page, GetParam().list);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetItemText(0, 1), CString("about G3"));
        EXPECT_EQ(list->GetExtendedStyle(), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        shown.reject();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(page.m_strGroupNames, CString("G3|"));
}

// Runs every test for both id sets, and each instantiation is named by its template id.
INSTANTIATE_TEST_SUITE_P(Templates, AnalyseGroupPageTest,
                         ::testing::Values(kAnalyseGroupPage, kLookUpGroupPage),
                         [](const ::testing::TestParamInfo<GroupListPageIds>& page) {
                             return std::to_string(page.param.templateId);
                         });

} // namespace
