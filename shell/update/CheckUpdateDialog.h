#pragma once

#include "platform/ui/dialogs/Dialog.h"

class QLabel;

// The update dialog: the description of a newer release and "立即下载", which opens its download
// address and leaves the dialog open. The update check fills the two strings before running it.
class CCheckUpdateDlg : public CDialog {
public:
    explicit CCheckUpdateDlg(QWidget* parent = nullptr);

    CString m_strURL;      // download address; empty: "立即下载" does nothing
    QLabel* m_pDescribe;   // 1129
    CString m_strDescribe; // description, line breaks as "\r\n"

    void OnDownload();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
};
