#pragma once

#include "dictui/PhoneTableDialog.h"
#include "engine/config/RemarkSetting.h"
#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"

#include <QFont>

class CRemarkSettingDialog;

// "单词标注" (template 257): the user checks and edits the annotation of one word (its explanation
// and phonetic) and may change the style through "标注格式" before the word is annotated. The
// style comes from the style dialog every time this dialog is shown. "音标表" shows or hides the
// phonetic key chart at this dialog's top-right corner.
class CDialogWordRemark : public CDialog {
    Q_OBJECT

public:
    // styleDialog: the style editor of "标注格式" (the application's word-remark style dialog);
    // may be null, in which case the style stays as set.
    explicit CDialogWordRemark(CRemarkSettingDialog* styleDialog = nullptr,
                               QWidget* parent = nullptr);

    void SetStyleDialog(CRemarkSettingDialog* styleDialog) { m_pStyleDialog = styleDialog; }

    CPhoneTableDlg& PhoneTable() { return m_phoneTable; }

    CString m_strWord;     // 1153, read-only
    CString m_strExplain;  // 1154
    CString m_strPhonetic; // 1152, in the phonetic font
    CRemarkSetting m_style;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    bool OnInitDialog() override;
    void OnShowWindow(bool show) override;

private:
    void OnFormat();
    void OnPhoneTable();

    CRemarkSettingDialog* m_pStyleDialog;
    CPhoneTableDlg m_phoneTable;
    QFont m_phoneticFont; // 16 pixels of "ReZuredoro"
};
