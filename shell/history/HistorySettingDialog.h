#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"

class CDictManager;
class CHistoryRegist;
class CListCtrl;

// "历史词频设置": the manager's word-frequency histories in a list (1003), created, modified,
// imported from and exported to text files, emptied and deleted. Every change of the list is
// saved to "history.inf" and refills the list.
class CHistorySettingDlg : public CDialog {
    Q_OBJECT

public:
    explicit CHistorySettingDlg(CDictManager* manager, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    void FillList();
    // The history of the selected row, or null.
    CHistoryRegist* Selected() const;
    // Saves "history.inf" (a failure is reported) and refills the list.
    void SaveAndRefill();

    void OnNew();
    void OnModify();
    void OnImport();
    void OnExport();
    void OnEmpty();
    void OnDelete();

    CDictManager* m_pManager;
    CListCtrl* m_pList;
};
