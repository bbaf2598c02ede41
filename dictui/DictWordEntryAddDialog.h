#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"

#include <memory>
#include <vector>

class CComboBox;
class CDictManager;
class CPhoneTableDlg;
class CWordEntry;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class UiServices;

// "添加词典条目": the modeless dialog that adds words to a user dictionary. Callers queue words
// (QueueWord) and show the dialog; element 0 of the queue is the word on screen, with its forms
// (word box 1009), explanation (1010) and phonetic (1015), all editable, and the target user
// dictionary (box 1011, filled once when the window is created from the groups that have a usage
// flag set). OK adds the shown word, Cancel skips it, "全部确定" (1013) adds it and every queued
// word, "全部取消" (1014) drops them all, "选择词典..." (1012) picks the dictionary, "音标表"
// (1016) shows or hides the phonetic chart, and Ctrl+Shift+C copies the entry to the clipboard.
//
// The dictionary is found by name at every OK, since the dictionary lists may be reloaded while
// the dialog is hidden. A word that cannot be stored (lock not had, store not open, write failed)
// gets the store's failure message and stays queued and shown.
class CDictWordEntryAddDlg : public CDialog {
    Q_OBJECT

public:
    CDictWordEntryAddDlg(CDictManager* manager, UiServices& services, QWidget* parent = nullptr);
    ~CDictWordEntryAddDlg() override;

    // Appends a word to the queue without showing anything: forms (the word or several forms
    // joined by ';'), the preferred form (may be empty), the explanation (editable form) and the
    // phonetic.
    void QueueWord(CString forms, CString preferred, CString explanation, CString phonetic);
    // Puts queue element 0 into the controls; nothing with an empty queue. Runs at every show.
    void ShowNextWord();
    // Fills the word box for a word field and preferred form.
    void SetWordForms(const CString& wordField, const CString& preferred);

    int QueuedCount() const { return static_cast<int>(m_queue.size()); }
    CPhoneTableDlg* PhoneTable() const { return m_pPhoneTable.get(); }

    CString m_strWord;        // 1009
    CString m_strExplanation; // 1010
    CString m_strDictName;    // 1011
    CString m_strPhonetic;    // 1015
    bool m_bAdded = false;    // OK's checks passed

signals:
    // Words went into a dictionary: once per OK that stored its word, once per "add all" that
    // stored any.
    void wordsStored();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void OnCancel() override;
    void OnShowWindow(bool show) override;

private:
    // What AddShownWord came to.
    enum class AddResult { ChecksFailed, NotStored, Done };

    void FillDictBox();
    // OK's checks and the store of the shown word, without moving on.
    AddResult AddShownWord();
    void OnAddAll();
    void OnCancelAll();
    void OnSelectDict();
    void CopyEntry();
    bool ConfirmOverwrite();
    void DropFront();
    // Shows the next word, or hides the dialog when none is queued.
    void MoveOn();

    CDictManager* m_pManager;
    UiServices& m_services;
    std::unique_ptr<CPhoneTableDlg> m_pPhoneTable;
    std::vector<std::unique_ptr<CWordEntry>> m_queue; // element 0 is on screen
    CComboBox* m_pWordBox;
    QPlainTextEdit* m_pExplanationEdit;
    CComboBox* m_pDictBox;
    QLineEdit* m_pPhoneticEdit;
    QPushButton* m_pAddAllButton;
    QPushButton* m_pCancelAllButton;
};
