#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"

#include <memory>

class CPhoneTableDlg;
class QLineEdit;
class UiServices;

// One entry of the dictionary browser, typed or edited: word (1127), phonetic (1124, in the
// phonetic font) and explanation (1128), with "音标表" (1126) to show or hide the phonetic chart.
// Mode 0 adds ("添加词典条目"), mode 1 modifies ("修改词典条目", the word read-only). OK refuses an
// empty word.
class CDictBrowseWordEntryDlg : public CDialog {
    Q_OBJECT

public:
    static constexpr int kAdd = 0;
    static constexpr int kModify = 1;

    explicit CDictBrowseWordEntryDlg(UiServices& services, QWidget* parent = nullptr);
    ~CDictBrowseWordEntryDlg() override;

    CPhoneTableDlg* PhoneTable() const { return m_pPhoneTable.get(); }

    int m_nMode = kAdd;
    CString m_strWord;
    CString m_strExplanation;
    CString m_strPhonetic;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void OnCancel() override;

private:
    UiServices& m_services;
    std::unique_ptr<CPhoneTableDlg> m_pPhoneTable;
    QLineEdit* m_pWordEdit;
};
