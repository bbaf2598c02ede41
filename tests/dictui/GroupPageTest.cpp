/*
 * Tests the group page, page 1 of the options sheet: moving, adding, renaming and deleting groups,
 * and editing their members. The constructor saves the fixture's groups and keeps the file's
 * bytes, so FileUnchanged can tell whether the sheet wrote the group file. The page works on its
 * own list of groups, and the manager and file change only when the sheet ends with IDOK. Nested
 * actions answer the group editor and the member chooser in the order they open.
 */
#include "dictui/PropPageGroup.h"
#include "dictui/core/ListRules.h"
#include "platform/base/files/WholeFile.h"
#include "tests/dictui/OptionsSheetFixture.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int kListId = 1086;
constexpr int kUpId = 1087;
constexpr int kDownId = 1088;
constexpr int kNewId = 1089;
constexpr int kEditId = 1090;
constexpr int kDeleteId = 1091;
constexpr int kNameId = 1092;
constexpr int kDescriptionId = 1093;
constexpr int kMembersId = 1097;
constexpr int kAddMemberId = 1101;

class GroupPageTest : public OptionsSheetTest {
protected:
    GroupPageTest() {
        // Saving first gives the group file known bytes for FileUnchanged to compare against.
        EXPECT_TRUE(manager.SaveGroups().IsOk());
        EXPECT_TRUE(platform::ReadWholeFile(manager.GroupPath(), savedFile_).IsOk());
    }

    // end is the button that closes the sheet; IDOK commits the page's list to the manager and the
    // file.
    int OnGroupPage(const std::function<void(CPropPageGroup& page)>& action, int end = IDCANCEL,
                    const std::vector<Action>& nested = {}) {
        return RunSheet(
            1, [&](QDialog&) { action(*static_cast<CPropPageGroup*>(pages[1])); }, end, nested);
    }

    static std::vector<CString> Names(const CDictGroupArray& groups) {
        std::vector<CString> names;
        for (const auto& group : groups) {
            names.push_back(group->m_strName);
        }
        return names;
    }

    // The group editor: its name set, then OK.
    static Action NameAndOk(const char* name) {
        // The lambda captures the name pointer, so the string must outlive the action; literals
        // do.
        return [name](QDialog& dialog) {
            SetDlgItemText(&dialog, kNameId, CString(name));
            Press(dialog, IDOK);
        };
    }

    bool FileUnchanged() const {
        std::string file;
        EXPECT_TRUE(platform::ReadWholeFile(manager.GroupPath(), file).IsOk());
        return file == savedFile_;
    }

    const std::vector<CString> kAll{"G1", "G2", "G3", "G4"};

private:
    std::string savedFile_;
};

TEST_F(GroupPageTest, Moves) {
    const struct {
        int row;
        int button;
        std::vector<CString> result;
        int selected; // the only highlighted row afterwards
    } cases[] = {
        {0, kUpId, {"G1", "G2", "G3", "G4"}, 0},
        {3, kDownId, {"G1", "G2", "G3", "G4"}, 3},
        {1, kUpId, {"G2", "G1", "G3", "G4"}, 0},
        {1, kDownId, {"G1", "G3", "G2", "G4"}, 2},
    };
    for (const auto& test : cases) {
        OnGroupPage([&](CPropPageGroup& page) {
            Select(page.GetList(), {test.row});
            Press(page, test.button);
            EXPECT_EQ(Column(page.GetList(), 0), test.result);
            EXPECT_EQ(Names(page.GetGroups()), test.result);
            EXPECT_EQ(page.GetList()->GetSelectedRows(), std::vector<int>{test.selected});
        });
    }
}

TEST_F(GroupPageTest, NamesThatAnotherGroupHasAreRefused) {
    services.AnswerMessageBox(IDOK);
    services.AnswerMessageBox(IDOK);
    OnGroupPage(
        [&](CPropPageGroup& page) {
            Press(page, kNewId);
            Select(page.GetList(), {0});
            Press(page, kEditId);
            EXPECT_EQ(Names(page.GetGroups()), kAll);
        },
        IDCANCEL, {NameAndOk("g2"), NameAndOk("G2")});
    ASSERT_EQ(services.messageBoxes.size(), 2U);
    EXPECT_EQ(services.messageBoxes[0].text, Cp936Text("该组已经存在，不能执行添加操作!"));
    EXPECT_EQ(services.messageBoxes[1].text, Cp936Text("该组已经存在，不能执行修改操作!"));
    EXPECT_EQ(services.messageBoxes[1].caption, Cp936Text("错误"));
}

TEST_F(GroupPageTest, AGroupMayTakeItsOwnNameInAnotherCase) {
    OnGroupPage(
        [&](CPropPageGroup& page) {
            Select(page.GetList(), {0});
            Press(page, kEditId);
            EXPECT_EQ(page.GetList()->GetItemText(0, 0), CString("g1"));
        },
        IDOK, {NameAndOk("g1")});
    EXPECT_EQ(manager.Groups()[0]->m_strName, CString("g1"));
}

TEST_F(GroupPageTest, TheEditorRefusesEmptyNamesAndTheSeparator) {
    services.AnswerMessageBox(IDOK);
    services.AnswerMessageBox(IDOK);
    OnGroupPage([&](CPropPageGroup& page) { Press(page, kNewId); }, IDCANCEL, {[](QDialog& dialog) {
                    // A name containing | and an empty name each get one box, and the editor stays
                    // open after both.
                    for (const char* name : {"a|b", ""}) {
                        SetDlgItemText(&dialog, kNameId, CString(name));
                        Press(dialog, IDOK);
                        EXPECT_TRUE(dialog.isVisible()) << name;
                    }
                    dialog.reject();
                }});
    ASSERT_EQ(services.messageBoxes.size(), 2U);
    EXPECT_EQ(services.messageBoxes[0].text, dictui::GroupNameSeparatorText());
    EXPECT_EQ(services.messageBoxes[1].text, dictui::EmptyGroupNameText());
}

TEST_F(GroupPageTest, MembersAreAddedOnceWhateverTheirCase) {
    // Both n1 and Gone show the invalid marker. Ticking N1 and UA in the chooser adds only UA,
    // because n1 already matches N1 without case. Invalid members are kept.
    manager.Groups()[0]->m_dictNames = {"n1", "Gone"};
    OnGroupPage(
        [&](CPropPageGroup& page) {
            Select(page.GetList(), {0});
            Press(page, kEditId);
        },
        IDOK,
        {[](QDialog& dialog) {
             CListCtrl* members = ListOf(dialog, kMembersId);
             EXPECT_EQ(Column(members, 1),
                       (std::vector<CString>{Cp936Text("<无效>"), Cp936Text("<无效>")}));
             Press(dialog, kAddMemberId);
             EXPECT_EQ(Column(members, 0), (std::vector<CString>{"n1", "Gone", "UA"}));
             EXPECT_EQ(members->GetItemText(2, 1), Cp936Text("英汉词典(用户)"));
             SetDlgItemText(&dialog, kDescriptionId, CString("changed"));
             Press(dialog, IDOK);
         },
         [](QDialog& choose) {
             // Every dictionary is offered with a check box: tick N1 and UA.
             CListCtrl* list = ListOf(choose, 1008);
             for (int row = 0; row < list->GetItemCount(); ++row) {
                 const CString name = list->GetItemText(row, 0);
                 list->SetCheck(row, name == "N1" || name == "UA");
             }
             Press(choose, IDOK);
         }});
    EXPECT_EQ(manager.Groups()[0]->m_dictNames, (std::vector<CString>{"n1", "Gone", "UA"}));
    EXPECT_EQ(manager.Groups()[0]->m_strDescription, CString("changed"));
}

TEST_F(GroupPageTest, CancelLeavesGroupCfgAsItWasAndOkWritesIt) {
    // Deleting on a cancelled sheet changes neither the manager nor the file. With IDOK both
    // change, and reloading from the file gives the same list.
    OnGroupPage([&](CPropPageGroup& page) {
        Select(page.GetList(), {1});
        Press(page, kDeleteId);
        EXPECT_EQ(Names(page.GetGroups()), (std::vector<CString>{"G1", "G3", "G4"}));
    });
    EXPECT_EQ(Names(manager.Groups()), kAll);
    EXPECT_TRUE(FileUnchanged());

    OnGroupPage(
        [&](CPropPageGroup& page) {
            Select(page.GetList(), {1});
            Press(page, kDeleteId);
        },
        IDOK);
    EXPECT_EQ(Names(manager.Groups()), (std::vector<CString>{"G1", "G3", "G4"}));
    EXPECT_FALSE(FileUnchanged());
    manager.LoadGroups();
    EXPECT_EQ(Names(manager.Groups()), (std::vector<CString>{"G1", "G3", "G4"}));
}

// The analysis-group page keeps pointers into the working list; a deleted group stays readable
// (AddressSanitizer would report the read otherwise).
TEST_F(GroupPageTest, ADeletedGroupStaysReadableWhileThePageLives) {
    OnGroupPage([&](CPropPageGroup& page) {
        // chosen points into the page's own list, and reading it after the delete must still work
        // while the page is open.
        const CDictGroup* chosen = page.GetGroups()[1].get();
        Select(page.GetList(), {1});
        Press(page, kDeleteId);
        EXPECT_EQ(chosen->m_strName, CString("G2"));
    });
}

} // namespace
