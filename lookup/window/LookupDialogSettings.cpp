// The main dialog's own dialogs: the about box (32775, system-menu item 16), the settings sheet
// (32779) and the word book (32806).
#include "dictui/PropPageAddOn.h"
#include "dictui/PropPageAnalyseGroup.h"
#include "dictui/PropPageDict.h"
#include "dictui/PropPageGroup.h"
#include "dictui/SelectDictDialog.h"
#include "dictui/TreePropSheet.h"
#include "engine/stores/UserDictFile.h"
#include "lookup/app/LookupApp.h"
#include "lookup/panels/LookupPanels.h"
#include "lookup/skin/SkinPictures.h"
#include "lookup/window/LookupAboutDialog.h"
#include "lookup/window/LookupDialog.h"
#include "lookup/window/LookupDictBrowseDialog.h"
#include "lookup/window/OnlineDictPage.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/services/SettingsWriteError.h"
#include "platform/ui/services/UiServices.h"

#include <QPixmap>

namespace {

// The word book's icon.
constexpr unsigned kWordBookIcon = 252;

// The names of the add-ons and online dictionaries in use, which the source list offers.
CString SourceNames(const CDictOptions& options) {
    CAddOnArray addOns;
    options.CopyAddOns(addOns, true);
    COnlineDictArray onlineDicts;
    options.CopyOnlineDicts(onlineDicts, true);
    return CDictManager::JoinNames(addOns) + "|" + CDictManager::JoinNames(onlineDicts);
}

} // namespace

// Holds the look-ups for a modal run: a word asked meanwhile waits, and goes when the run ends.
class CLookupDlg::LookUpHold {
public:
    explicit LookUpHold(CLookupDlg& dialog) : dialog_(dialog) { dialog_.m_turns.Hold(); }
    ~LookUpHold() { dialog_.LookUpWaitingWord(dialog_.m_turns.Released()); }
    LookUpHold(const LookUpHold&) = delete;
    LookUpHold& operator=(const LookUpHold&) = delete;

private:
    CLookupDlg& dialog_;
};

void CLookupDlg::OnAbout() {
    lookup::CAboutDlg about(m_app.GetSkinManager(), this);
    about.DoModal();
}

void CLookupDlg::OnSettings() {
    // The dictionary page replaces every dictionary object while the sheet runs, so a running
    // look-up ends first and none starts until the sheet is gone.
    JoinWorker(m_lookUpWorker);
    const LookUpHold hold(*this);

    CDictManager& manager = m_app.GetDictManager();
    // The sheet shows the configuration as the files hold it: the main program may have saved
    // since we read them.
    const CString sourcesBefore = SourceNames(manager.Options());
    manager.RereadConfiguration();
    manager.ParseGroupList(manager.Options().LookUpGroup, m_app.m_lookUpGroups);
    manager.ParseGroupList(manager.Options().GetWordGroup, m_app.m_captureGroups);
    const bool sourcesReread = SourceNames(manager.Options()) != sourcesBefore;
    UiServices& services = UiServices::Current();
    CTreePropSheet sheet(Cp936Text("设置"), this);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.SetTreeOptions(true, true, false);
    sheet.SetNoPageText(Cp936Text("请选择 '%s'的子节点!"));

    CPropPageDict dictPage(&manager, services);
    CPropPageGroup groupPage(&manager, services);
    groupPage.LoadGroups(manager.Groups());
    CPropPageAnalyseGroup lookUpPage(kLookUpGroupPage);
    lookUpPage.m_strGroupNames = CDictManager::JoinNames(m_app.m_lookUpGroups);
    lookUpPage.m_pAllGroups = &groupPage.GetGroups();
    CPropPageAnalyseGroup capturePage(kGetWordGroupPage);
    capturePage.m_strGroupNames = CDictManager::JoinNames(m_app.m_captureGroups);
    capturePage.m_pAllGroups = &groupPage.GetGroups();
    CPropPageAddOn addOnPage(m_app.m_strInstallationFolder, services);
    manager.Options().CopyAddOns(addOnPage.m_addOns, false);
    CPropPageOnlineDict onlinePage;
    manager.Options().CopyOnlineDicts(onlinePage.m_onlineDicts, false);
    sheet.AddPage(&dictPage);
    sheet.AddPage(&groupPage);
    sheet.AddPage(&lookUpPage);
    sheet.AddPage(&capturePage);
    sheet.AddPage(&addOnPage);
    sheet.AddPage(&onlinePage);

    if (sheet.DoModal() != IDOK) {
        ReloadIndexLists();
        if (m_pTopPanel != nullptr && sourcesReread) {
            m_pTopPanel->FillSourceList();
        }
        return;
    }
    CDictGroupArray editedGroups;
    groupPage.SaveGroups(editedGroups);
    manager.SetGroups(std::move(editedGroups));
    CDictOptions& edited = manager.EditOptions();
    edited.LookUpGroup = lookUpPage.m_strGroupNames;
    edited.GetWordGroup = capturePage.m_strGroupNames;
    if (addOnPage.m_bChanged) {
        edited.SetAddOns(addOnPage.m_addOns);
    }
    if (onlinePage.m_bChanged) {
        edited.SetOnlineDicts(onlinePage.m_onlineDicts);
    }
    // A failed save is reported; memory keeps the new values.
    const ConfigSaveResult options = manager.SaveOptions();
    if (!options.IsOk()) {
        ShowSettingsWriteError(this, manager.ConfigPath(), options);
    }
    const ConfigSaveResult groups = manager.SaveGroups();
    if (!groups.IsOk()) {
        ShowSettingsWriteError(this, manager.GroupPath(), groups);
    }
    // A save may adopt other programs' groups, so the groups are resolved only now.
    manager.ParseGroupList(manager.Options().LookUpGroup, m_app.m_lookUpGroups);
    manager.ParseGroupList(manager.Options().GetWordGroup, m_app.m_captureGroups);
    ReloadIndexLists();
    const bool listsChanged = sourcesReread || addOnPage.m_bChanged || onlinePage.m_bChanged;
    if (m_pTopPanel != nullptr && (listsChanged || options.othersChanged || groups.othersChanged)) {
        m_pTopPanel->FillSourceList();
    }
}

void CLookupDlg::OnWordBook() {
    // While the browser runs this thread holds the dictionary's lock, at which a local look-up
    // would wait: a look-up asked meanwhile waits until it ends.
    JoinWorker(m_lookUpWorker);
    const LookUpHold hold(*this);
    CDictManager& manager = m_app.GetDictManager();
    UiServices& services = UiServices::Current();
    CUserDictFile* store = ChooseUserDictToBrowse(&manager, services, this);
    if (store == nullptr) {
        return;
    }
    lookup::CDictBrowseDlg browser(m_app.GetSkinManager(), &manager, services, this);
    browser.m_pStore = store;
    browser.m_bEditable = true;
    browser.m_icon = QIcon(QPixmap::fromImage(ProgramIcon(kWordBookIcon)));
    browser.DoModal();
    EndBrowsing(*store, services, this);
}
