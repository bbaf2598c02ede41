#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"

// "查看": a word of a word list with its explanation to edit; the application keeps one.
class CWordListWordEntryDlg : public CDialog {
    Q_OBJECT

public:
    explicit CWordListWordEntryDlg(QWidget* parent = nullptr);

    CString m_strWord;        // read-only
    CString m_strExplanation; // multi-line
    int m_bAddToDictionary = 1;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
};

// "选择文档类型": save as rich text (m_nFileType 0) or as plain text (1). Two buttons; closing
// the dialog cancels.
class CDlgSelectTextFileType : public CDialog {
    Q_OBJECT

public:
    explicit CDlgSelectTextFileType(QWidget* parent = nullptr);

    int m_nFileType = 0;

private:
    void OnSaveAsRtf();
    void OnSaveAsText();
};
