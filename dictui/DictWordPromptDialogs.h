#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"

class QCheckBox;

// "单词已存在": what to do with a word that a dictionary holds already. Each button first takes
// the check box "本次操作依此处理" (2005) into m_bApplyToAll, then sets m_nChoice and closes:
// "覆盖" (2006) 0 with IDOK, "编辑" (2004) 1 with IDOK, "取消" (2, also Escape and the close box)
// 2 with IDCANCEL. Flag and choice may be preset.
class CDictWordPromtDlg : public CDialog {
    Q_OBJECT

public:
    explicit CDictWordPromtDlg(QWidget* parent = nullptr);

    bool m_bApplyToAll = false;
    int m_nChoice = 0;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnCancel() override;

private:
    void Choose(int choice, int result);
};

// "单词条目编辑": an existing entry's headword (2001) and explanation (2002), both editable,
// beside the explanation being added (2003, read-only).
class CDictWordEntryCoverDlg : public CDialog {
    Q_OBJECT

public:
    explicit CDictWordEntryCoverDlg(QWidget* parent = nullptr);

    CString m_strWord;
    CString m_strExplanation;
    CString m_strNewExplanation;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
};
