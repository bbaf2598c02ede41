// The options command: the sheet "设置" with its five pages on copies of the settings.
#include "dictui/PropPageAddOn.h"
#include "dictui/PropPageAnalyseGroup.h"
#include "dictui/PropPageDict.h"
#include "dictui/PropPageGroup.h"
#include "dictui/TreePropSheet.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/services/SettingsWriteError.h"
#include "platform/ui/services/UiServices.h"
#include "shell/app/MainApp.h"
#include "shell/options/PropPageOption.h"

namespace {

// The pages' templates, by which the commands choose the first page.
constexpr int kDictPageTemplate = 524;
constexpr int kGroupPageTemplate = 534;
constexpr int kOptionPageTemplate = 266;
constexpr int kAddOnPageTemplate = 536;

} // namespace

// The flag is raised before anything else so that OnUpdateOptions disables the command while the
// sheet is open, and it is lowered again on both ways out: the early refusal and the end.
void CMainApp::OnOptions(int firstPage) {
    m_bOptionsOpen = true;
    // While any analysis runs, the sheet is refused with a warning, because it reloads and
    // replaces the groups those analyses use.
    if (m_nRunningAnalyses > 0) {
        UiServices::Current().MessageBox(GetMainWnd(),
                                         Cp936Text("正在查找词典,请稍后再执行此操作!"),
                                         Cp936Text("提示"), MB_ICONWARNING);
        m_bOptionsOpen = false;
        return;
    }
    // The sheet shows the groups as group.cfg holds them: the look-up program may have saved
    // since we read it. The groups are new objects: the lists that point at groups are rebuilt.
    m_dictManager.LoadGroups();
    RebuildGroupLists();
    UiServices& services = UiServices::Current();
    CTreePropSheet sheet(Cp936Text("设置"), GetMainWnd());
    // Without an Apply button, the pages' edits reach the manager only through the IDOK branch
    // below, all at once.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.SetTreeOptions(true, true, false);
    sheet.SetNoPageText(Cp936Text("请选择 '%s'的子节点!"));

    CPropPageDict dictPage(&m_dictManager, services);
    CPropPageGroup groupPage(&m_dictManager, services);
    // The group page edits its own copy of the groups. The analysis page is pointed at that copy,
    // so the groups it offers are the ones being edited, not the manager's.
    groupPage.LoadGroups(m_dictManager.Groups());
    CPropPageAnalyseGroup analysePage(kAnalyseGroupPage);
    analysePage.m_strGroupNames = CDictManager::JoinNames(m_analyseGroups);
    analysePage.m_pAllGroups = &groupPage.GetGroups();
    CPropPageOption optionPage(*this, services);
    CopyOptionsToPage(m_dictManager.Options(), optionPage);
    CPropPageAddOn addOnPage(m_strInstallationFolder, services);
    // The add-ons are copied into the page, and they are written back only when the page reports
    // m_bChanged.
    m_dictManager.Options().CopyAddOns(addOnPage.m_addOns, false);
    sheet.AddPage(&dictPage);
    sheet.AddPage(&groupPage);
    sheet.AddPage(&analysePage);
    sheet.AddPage(&optionPage);
    sheet.AddPage(&addOnPage);
    sheet.SetTreeOptions(true, true, true);

    // For example, OnOptions(266) opens on the option page. Both 524 and an unknown value such as
    // 0 fall to the dictionary page.
    switch (firstPage) {
    case kGroupPageTemplate:
        sheet.SetActivePage(sheet.GetPageIndex(&groupPage));
        break;
    case kOptionPageTemplate:
        sheet.SetActivePage(sheet.GetPageIndex(&optionPage));
        break;
    case kAddOnPageTemplate:
        sheet.SetActivePage(sheet.GetPageIndex(&addOnPage));
        break;
    case kDictPageTemplate:
    default:
        sheet.SetActivePage(sheet.GetPageIndex(&dictPage));
        break;
    }

    // This is read before the sheet runs so that only a change from off to on reloads the
    // histories. Turning them off, or leaving them on, loads nothing.
    const bool historiesWereOn = m_dictManager.Options().CheckHistory != 0;
    if (sheet.DoModal() == IDOK) {
        CDictGroupArray editedGroups;
        groupPage.SaveGroups(editedGroups);
        // Replacing the groups makes new group objects, which is why the group lists are rebuilt
        // again after saving.
        m_dictManager.SetGroups(std::move(editedGroups));
        CDictOptions& edited = m_dictManager.EditOptions();
        CopyPageToOptions(optionPage, edited);
        edited.AnalyseGroup = analysePage.m_strGroupNames;
        if (addOnPage.m_bChanged) {
            edited.SetAddOns(addOnPage.m_addOns);
        }
        // A file that cannot be written is reported; the new values stay in memory.
        const platform::IoStatus options = m_dictManager.SaveOptions();
        // Each file is saved and reported on its own, so a failed options file does not keep the
        // groups from being saved.
        if (!options.IsOk()) {
            ShowSettingsWriteError(GetMainWnd(), m_dictManager.ConfigPath(), options);
        }
        const platform::IoStatus groups = m_dictManager.SaveGroups();
        if (!groups.IsOk()) {
            ShowSettingsWriteError(GetMainWnd(), m_dictManager.GroupPath(), groups);
        }
        RebuildGroupLists();
        // After a reload of the histories, the earlier chosen history is dropped; the next choice
        // is made anew.
        if (!historiesWereOn && m_dictManager.Options().CheckHistory != 0) {
            m_dictManager.LoadHistories();
            m_pChosenHistory = nullptr;
        }
    }
    m_bOptionsOpen = false;
}

void CMainApp::RebuildGroupLists() {
    // The analysis groups are found again from the names in the AnalyseGroup option.
    m_dictManager.ParseGroupList(m_dictManager.Options().AnalyseGroup, m_analyseGroups);
    m_remarkGroups.clear();
}

void CMainApp::OnUpdateOptions(CCmdUI* cmdUI) {
    cmdUI->Enable(!m_bOptionsOpen);
}
