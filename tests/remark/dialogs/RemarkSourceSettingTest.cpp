/*
 * Tests the annotation-source dialog and its per-group style dialog by scripting their controls.
 * ScriptedUiServices hands each queued handler the next dialog that is shown. The fixture puts
 * three settings in the manager and saves them, keeping the saved bytes. Run copies the settings
 * into the dialog, queues the main handler and then the nested ones in the order their dialogs
 * open, and only then calls DoModal. Tests read the results from the dialog's own copies and check
 * that the manager and its file still match what was saved.
 */
#include "remark/dialogs/RemarkSourceSetting.h"

#include "engine/config/RemarkSetting.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/widgets/ColorButton.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "tests/dictui/DictuiInstallation.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

namespace {

// Looks the item up by id and clicks it as a button, so the dialog reacts as it would to a user's
// click.
void Press(QDialog& dialog, int id) {
    qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id))->click();
}

CListCtrl* ListOf(QDialog& dialog, int id) {
    return qobject_cast<CListCtrl*>(GetDlgItem(&dialog, id));
}

// Three annotation settings "G1" to "G3" in the manager, saved to "remark.cfg".
class RemarkSourceSettingTest : public DictuiInstallation {
protected:
    // Saving writes G1 to G3 to RemarkPath; the bytes read back are what ExpectManagerUnchanged
    // compares the file with later.
    RemarkSourceSettingTest() {
        for (const char* name : {"G1", "G2", "G3"}) {
            auto setting = std::make_unique<CRemarkSetting>();
            setting->m_strName = name;
            DictManagerTestAccess::RemarkSettings(manager).push_back(std::move(setting));
        }
        EXPECT_TRUE(manager.SaveRemarkSettings().IsOk());
        EXPECT_TRUE(platform::ReadWholeFile(manager.RemarkPath(), savedFile_).IsOk());
    }

    // Runs the dialog on copies of the manager's settings; action works in the running dialog,
    // and the dialogs it opens get the nested actions in turn.
    void Run(CRemarkSourceSetting& dialog, const std::function<void(QDialog&)>& action,
             int end = IDCANCEL, const std::vector<std::function<void(QDialog&)>>& nested = {}) {
        // The dialog edits only these copies in m_settings, which is why the manager can be
        // checked afterwards against its saved state.
        CDictManager::CopyRemarkSettings(manager.RemarkSettings(), dialog.m_settings);
        dialog.m_pManager = &manager;
        dialog.m_pCandidateGroups = &manager.Groups();
        // The handler runs later, inside DoModal, so action and end are captured by value.
        // Pressing OK or rejecting makes DoModal return end, which the EXPECT below checks.
        services.HandleDialog([&, action, end](QDialog& shown) {
            action(shown);
            if (end == IDOK) {
                Press(shown, IDOK);
            } else {
                shown.reject();
            }
        });
        // Queued after the main handler, so each nested answer goes to the next dialog that the
        // main one opens, in order.
        for (const auto& answer : nested) {
            services.HandleDialog(answer);
        }
        EXPECT_EQ(dialog.DoModal(), end);
    }

    static std::vector<CString> Names(const CRemarkSettingArray& settings) {
        std::vector<CString> names;
        for (const auto& setting : settings) {
            names.push_back(setting->m_strName);
        }
        return names;
    }

    // Clears selection and focus on every row (-1) first, so only the listed rows end up selected;
    // an empty list leaves none selected.
    static void Select(QDialog& dialog, const std::vector<int>& rows) {
        CListCtrl* list = ListOf(dialog, 1134);
        list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (int row : rows) {
            list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
    }

    void ExpectManagerUnchanged() {
        EXPECT_EQ(Names(manager.RemarkSettings()), (std::vector<CString>{"G1", "G2", "G3"}));
        std::string file;
        EXPECT_TRUE(platform::ReadWholeFile(manager.RemarkPath(), file).IsOk());
        EXPECT_EQ(file, savedFile_);
    }

    ScriptedUiServices services;

private:
    std::string savedFile_;
};

TEST_F(RemarkSourceSettingTest, ListOperationsAndTheChangedFlag) {
    struct Case {
        const char* name;
        std::vector<int> selected;
        int button;
        std::vector<CString> result;
        bool changed;
    };
    // Example "down" with rows 0 and 2: G1 moves below G2 while G3, already last, stays, giving
    // G2, G1, G3. The changed column records m_bChanged as the dialog leaves it after the press.
    const Case cases[] = {
        {"delete two rows", {0, 2}, 1130, {"G2"}, true},
        {"delete without a selection", {}, 1130, {"G1", "G2", "G3"}, false},
        {"up on the first row", {0}, 1131, {"G1", "G2", "G3"}, true},
        {"up", {2}, 1131, {"G1", "G3", "G2"}, true},
        {"down on the last row", {2}, 1132, {"G1", "G2", "G3"}, false},
        {"down", {0, 2}, 1132, {"G2", "G1", "G3"}, true},
        {"batch without a selection", {}, 1133, {"G1", "G2", "G3"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRemarkSourceSetting dialog;
        Run(dialog, [&](QDialog& shown) {
            Select(shown, c.selected);
            Press(shown, c.button);
            const CListCtrl* list = ListOf(shown, 1134);
            // ASSERT ends this case's checks early when the counts differ, so the loop below never
            // indexes past c.result.
            ASSERT_EQ(list->GetItemCount(), static_cast<int>(c.result.size()));
            for (int row = 0; row < list->GetItemCount(); ++row) {
                EXPECT_EQ(list->GetItemText(row, 0), c.result[static_cast<size_t>(row)]);
            }
        });
        EXPECT_EQ(Names(dialog.m_settings), c.result);
        EXPECT_EQ(dialog.m_bChanged, c.changed);
    }
    ExpectManagerUnchanged();
}

TEST_F(RemarkSourceSettingTest,
       AddOffersGroupsWithoutASettingAndChangesEvenWhenTheStyleIsCancelled) {
    CRemarkSourceSetting dialog;
    // The group selection offers only "G4"; the style dialog that follows is cancelled.
    Run(dialog, [](QDialog& shown) { Press(shown, 1129); }, IDCANCEL,
        {[](QDialog& groups) {
             // Only G4 is offered, because G1 to G3 already have settings.
             CListCtrl* list = ListOf(groups, 1102);
             ASSERT_EQ(list->GetItemCount(), 1);
             EXPECT_EQ(list->GetItemText(0, 0), CString("G4"));
             list->SetCheck(0);
             Press(groups, IDOK);
         },
         [](QDialog& style) { style.reject(); }});
    // G4 is appended behind the existing settings and counts as a change although its style dialog
    // was rejected.
    EXPECT_EQ(Names(dialog.m_settings), (std::vector<CString>{"G1", "G2", "G3", "G4"}));
    EXPECT_TRUE(dialog.m_bChanged);
    ExpectManagerUnchanged();
}

TEST_F(RemarkSourceSettingTest, BatchEditGivesEverySelectedRowOneStyleAndKeepsTheNames) {
    // Set on the manager before Run, so the copy carries 30; the batch style must leave this field
    // as it was.
    manager.RemarkSettings()[1]->m_nMaxExplainLen = 30;
    CRemarkSourceSetting dialog;
    Run(dialog,
        [](QDialog& shown) {
            Select(shown, {0, 1, 2});
            Press(shown, 1133);
            const CListCtrl* list = ListOf(shown, 1134);
            EXPECT_EQ(list->GetItemText(2, 1), Cp936Text("标注(解释,音标)"));
        },
        IDOK, {[](QDialog& style) {
            // The assertions below tie these controls to the fields: 1027 to m_bRemark, 1056 to
            // m_bIncludePhone and the text of 1005 to m_nFontSize.
            qobject_cast<QCheckBox*>(GetDlgItem(&style, 1027))->setChecked(true);
            qobject_cast<QCheckBox*>(GetDlgItem(&style, 1056))->setChecked(true);
            qobject_cast<QComboBox*>(GetDlgItem(&style, 1005))->setEditText("11");
            Press(style, IDOK);
        }});
    ASSERT_EQ(Names(dialog.m_settings), (std::vector<CString>{"G1", "G2", "G3"}));
    for (const auto& setting : dialog.m_settings) {
        EXPECT_EQ(setting->m_bRemark, 1);
        EXPECT_EQ(setting->m_bIncludePhone, 1);
        EXPECT_EQ(setting->m_nFontSize, 11);
    }
    EXPECT_EQ(dialog.m_settings[1]->m_nMaxExplainLen, 30);
    EXPECT_TRUE(dialog.m_bChanged);
}

TEST_F(RemarkSourceSettingTest, CancelLeavesTheManagerAndItsFileAlone) {
    CRemarkSourceSetting dialog;
    Run(dialog, [](QDialog& shown) {
        Select(shown, {0});
        Press(shown, 1130);
        // The box is ticked before the dialog is rejected, so m_bSave stays 0 while the deletion
        // still marks the copies changed.
        qobject_cast<QCheckBox*>(GetDlgItem(&shown, 1135))->setChecked(true);
    });
    EXPECT_TRUE(dialog.m_bChanged);
    EXPECT_EQ(dialog.m_bSave, 0);
    ExpectManagerUnchanged();
}

TEST_F(RemarkSourceSettingTest, UntickingRemarkDisablesTheRestButTheirValuesAreStored) {
    CRemarkSetting setting;
    setting.m_bRemark = 1;
    setting.m_bIncludeExplain = 0;
    setting.m_nFontSize = 0;
    // The style dialog is used on its own: SetFromSetting fills it before DoModal, and
    // CopyToSetting writes it back afterwards.
    CRemarkSourceGroupSetting dialog;
    dialog.SetFromSetting(setting);
    services.HandleDialog([](QDialog& style) {
        // A font size of 0 is shown as this entry of the size combo.
        EXPECT_EQ(qobject_cast<QComboBox*>(GetDlgItem(&style, 1005))->currentText(),
                  QString::fromUtf8("普通"));
        auto* explain = qobject_cast<QCheckBox*>(GetDlgItem(&style, 1036));
        explain->setChecked(true);
        // m_bRemark was 1, so this click unticks it, and every control in the list below is then
        // disabled. Explain was ticked beforehand, and its value is still stored.
        qobject_cast<QCheckBox*>(GetDlgItem(&style, 1027))->click();
        for (int id : {1064, 1005, 1035, 1036, 1056, 1055, 1001, 1004, 1007}) {
            EXPECT_FALSE(GetDlgItem(&style, id)->isEnabled()) << id;
        }
        Press(style, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    dialog.CopyToSetting(setting);
    EXPECT_EQ(setting.m_bRemark, 0);
    EXPECT_EQ(setting.m_bIncludeExplain, 1);
    EXPECT_EQ(setting.m_nFontSize, 0);
}

} // namespace
