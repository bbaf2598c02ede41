#pragma once

#include "analysis/core/FolderStatistics.h"
#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"

// "多文件统计历史词频": the folder, the file types and the two choices of a statistics run. The
// application makes it once and reuses it, so the values last while the program runs.
class CStatFileSettingDlg : public CDialog {
    Q_OBJECT

public:
    explicit CStatFileSettingDlg(QWidget* parent = nullptr);

    FolderStatisticsSettings GetSettings() const;

    CString m_strFolder;
    CString m_strFileTypes;
    int m_bSubFolders = 0;
    int m_bSkipCounted = 1;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    // Refuses an empty folder or file-type list with a message and stays open.
    void OnOK() override;
    // The folder browser: a chosen folder, with a trailing '/', replaces the folder.
    void OnBrowse();
};
