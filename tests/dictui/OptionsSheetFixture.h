#pragma once

#include "dictui/PropPageAddOn.h"
#include "dictui/PropPageDict.h"
#include "dictui/PropPageGroup.h"
#include "dictui/TreePropSheet.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "tests/dictui/DictuiInstallation.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <functional>
#include <vector>

#include <QAbstractButton>
#include <gtest/gtest.h>

// The options sheet "设置" as the programs build it: the dictionary, group and add-on pages in a
// tree property sheet, the groups and add-ons copied in before it runs and taken back after OK
// (the add-ons only when their page says they changed), "group.cfg" and the configuration file
// written then.
class OptionsSheetTest : public DictuiInstallation {
protected:
    using Action = std::function<void(QDialog&)>;

    // Runs the sheet on the page of that index; action works in the running sheet, which then
    // ends with end; the dialogs that action opens get the nested actions in turn.
    int RunSheet(int page, const Action& action, int end = IDCANCEL,
                 const std::vector<Action>& nested = {}) {
        CTreePropSheet sheet(Cp936Text("设置"));
        CPropPageDict dictPage(&manager, services);
        CPropPageGroup groupPage(&manager, services);
        CPropPageAddOn addOnPage(manager.InstallFolder(), services);
        groupPage.LoadGroups(manager.Groups());
        manager.Options().CopyAddOns(addOnPage.m_addOns, false);
        sheet.AddPage(&dictPage);
        sheet.AddPage(&groupPage);
        sheet.AddPage(&addOnPage);
        sheet.SetActivePage(page);
        pages = {&dictPage, &groupPage, &addOnPage};
        services.HandleDialog([&](QDialog& shown) {
            action(shown);
            if (end == IDOK) {
                Press(shown, IDOK);
            } else {
                shown.reject();
            }
        });
        for (const Action& each : nested) {
            services.HandleDialog(each);
        }
        const int result = sheet.DoModal();
        if (result == IDOK) {
            CDictGroupArray edited;
            groupPage.SaveGroups(edited);
            manager.SetGroups(std::move(edited));
            EXPECT_TRUE(manager.SaveGroups().IsOk());
            if (addOnPage.m_bChanged) {
                manager.EditOptions().SetAddOns(addOnPage.m_addOns);
                EXPECT_TRUE(manager.SaveOptions().IsOk());
            }
        }
        addOnChanged = addOnPage.m_bChanged;
        pages = {};
        return result;
    }

    static void Press(QWidget& dialog, int id) {
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    static CListCtrl* ListOf(QWidget& dialog, int id) {
        return qobject_cast<CListCtrl*>(GetDlgItem(&dialog, id));
    }
    static void Select(CListCtrl* list, const std::vector<int>& rows) {
        list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (int row : rows) {
            list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
    }
    static std::vector<CString> Column(const CListCtrl* list, int column) {
        std::vector<CString> texts;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            texts.push_back(list->GetItemText(row, column));
        }
        return texts;
    }

    ScriptedUiServices services;
    std::vector<CPropertyPage*> pages; // dictionary, group and add-on page while the sheet runs
    bool addOnChanged = false;
};
