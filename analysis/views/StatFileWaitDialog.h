#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/dialogs/WaitDialog.h"

class QLabel;

// "统计单词": the application's wait dialog of the word counts, with a two-line message and one
// button "取消". Cancelling (the button, Escape or the close box) asks the counting to stop and
// keeps the dialog until the counting ends it.
class CStatFileWaitDlg : public CWaitDialog {
    Q_OBJECT

public:
    explicit CStatFileWaitDlg(QWidget* parent = nullptr);

    // From any thread: the message on show (code page 936).
    void SetText(const CString& text);
    CString GetText() const;
    // From any thread: the counting has ended.
    void EndWork() { FinishWork(IDOK); }
    void OnCancelWork();

protected:
    void OnOK() override { OnCancelWork(); }
    void OnCancel() override { OnCancelWork(); }

private:
    QLabel* m_pText;
};
