#pragma once

#include "engine/config/DictGroup.h"
#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/PropertySheet.h"

#include <vector>

class CDictManager;
class CListCtrl;
class UiServices;

// "词典组": one group's name (edit 1092), description (edit 1093) and member dictionaries (list
// 1097, several rows selectable: name and type, "<无效>" for a dictionary that is not installed).
// Buttons 1098 "上移", 1099 "下移", 1101 "添加" (dictionaries of every type and class), 1100
// "删除". OK refuses an empty name and one holding '|'.
class CGroupSettingDialog : public CDialog {
    Q_OBJECT

public:
    CGroupSettingDialog(CDictManager* manager, UiServices& services, QWidget* parent = nullptr);

    CString m_strName;
    CString m_strDescription;
    std::vector<CString> m_dictNames; // in the group's order

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

private:
    void AppendRow(const CString& name);
    CString TypeNameOf(const CString& name) const;
    void TakeNamesFromRows();
    void OnAdd();
    void OnRemove();
    void OnMove(int step);

    CDictManager* m_pManager;
    UiServices& m_services;
    CListCtrl* m_pList;
};

// "文件管理::组文件": edits a working copy of the dictionary groups (list 1086: name and
// description): 1087 "上移", 1088 "下移", 1089 "新建", 1090 "修改" (or a double click), 1091
// "删除". The host loads the copy before the sheet runs and saves it back after OK. The working
// list stays the same object while the page lives, so the analysis-group page may choose from
// it; a deleted group stays alive (out of the list) until the page goes.
class CPropPageGroup : public CPropertyPage {
    Q_OBJECT

public:
    CPropPageGroup(CDictManager* manager, UiServices& services);

    // Replaces the working list by copies of groups, in order.
    void LoadGroups(const CDictGroupArray& groups);
    // Replaces groups by copies of the working list, in order.
    void SaveGroups(CDictGroupArray& groups) const;
    const CDictGroupArray& GetGroups() const { return m_groups; }
    CListCtrl* GetList() const { return m_pList; }

protected:
    bool OnInitDialog() override;

private:
    void FillList();
    void ShowRow(int row);
    int SelectedRow() const;
    void SelectRow(int row);
    void OnMove(int step);
    void OnNewGroup();
    void OnEditGroup();
    void OnDeleteGroup();
    bool Refuses(const CString& name, const CDictGroup* editing, const char* takenText);

    CDictGroupArray m_groups;
    CDictGroupArray m_deletedGroups;
    CDictManager* m_pManager;
    UiServices& m_services;
    CListCtrl* m_pList;
};
