#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"

class CDictManager;
class CHistoryRegist;
class CListCtrl;

// One history's name, description and flags, for new, modified and imported histories.
class CHistoryRegistDlg : public CDialog {
    Q_OBJECT

public:
    explicit CHistoryRegistDlg(QWidget* parent = nullptr);

    int m_bNameReadOnly = 0;
    CString m_strName;
    CString m_strDescription;
    int m_bUsed = 0;
    int m_bDefault = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
};

// Picks the history that a text is counted into. "新建..." creates one through
// CHistoryRegistDlg; after IDOK the chosen history is the selected row's.
class CSelectHistoryDlg : public CDialog {
    Q_OBJECT

public:
    explicit CSelectHistoryDlg(CDictManager* manager, QWidget* parent = nullptr);

    // Valid after IDOK until the histories are reloaded; not owned.
    CHistoryRegist* m_pChosenHistory = nullptr;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnNewHistory();
    void FillList();

    CDictManager* m_pManager;
    CListCtrl* m_pList;
};

// The "设置" column of the history lists: "使用,默认", "使用", "默认" or empty.
CString HistoryFlagsText(bool used, bool isDefault);

// Gives a history list its columns ("名称", "描述" of the given width, "设置") and full-row single
// selection, once.
void SetUpHistoryList(CListCtrl& list, int descriptionWidth);
// Fills a history list with one row per history of the manager, in order; a row's data is its
// history.
void FillHistoryList(CListCtrl& list, const CDictManager& manager);

// "新建...": asks for a new history's name, description and flags (CHistoryRegistDlg over owner)
// and adds it to the manager. False, once the user was told why, when the user cancelled, the
// name is taken or the history could not be created. The caller saves the list.
bool AddNewHistory(CDictManager& manager, QWidget* owner);
// Writes the list of histories ("history.inf"); says so over owner when it could not be written.
void SaveHistoryListOrSay(CDictManager& manager, QWidget* owner);
