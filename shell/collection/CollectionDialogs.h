#pragma once

#include "platform/base/archive/Object.h"
#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/documents/View.h"

class CCollect;
class CListCtrl;
class MainAppServices;

// One entry of the English collection edited: its English text (1008) and note (1011). OK
// refuses an empty English text.
class CDialogSentence : public CDialog {
    Q_OBJECT

public:
    explicit CDialogSentence(QWidget* parent = nullptr);

    CString m_strEnglish;
    CString m_strNote;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
};

// "英文收集浏览": every entry of "collect.dat" in a list (1079) with a preview (1076) of the
// selected one; delete, edit, add and export. Every change is saved at once; the dialog owns the
// records it loaded.
class CCollectBrowserDlg : public CDialog {
    Q_OBJECT

public:
    explicit CCollectBrowserDlg(MainAppServices& app, QWidget* parent = nullptr);
    ~CCollectBrowserDlg() override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;

private:
    void FillList();
    void OnItemChanged();
    void OnDelete();
    void OnEdit();
    void OnAdd();
    void OnExport();
    // Saves the records; a failure is reported.
    void Save();
    // The record of the first selected row, or null; row is set to that row.
    CCollect* FirstSelected(int& row) const;

    MainAppServices& m_app;
    CObArray m_records;
    CString m_strPreview;
    CListCtrl* m_pList;
};

// The form of the English collection's pane (177): the English text (1068) and the note (1070),
// the source of the active document appended to the note (1069), the browser (1110) and the add
// (1071), which appends the entry to "collect.dat".
class CCollectHelperView : public CView {
public:
    explicit CCollectHelperView(MainAppServices& app);

    // The source of the active document: the path of a text document, the address of a web
    // page's edit or browse view, empty for a statistics log or without a document.
    CString ActiveSource() const;

private:
    // The controls' texts into the members; false (after a message) when a text holds characters
    // that code page 936 cannot hold.
    bool ReadTexts();
    void WriteTexts();
    void OnAdd();
    void OnSource();
    void OnBrowse();

    MainAppServices& m_app;
    CString m_strEnglish;
    CString m_strNote;
};

// Loads "collect.dat" into records; a damaged or unreadable file is reported (owner's message) and
// gives an empty collection. False after such a report.
bool LoadCollectionReported(MainAppServices& app, CObArray& records, QWidget* owner);
// Saves records to "collect.dat"; a failure is reported. False after such a report.
bool SaveCollectionReported(MainAppServices& app, CObArray& records, QWidget* owner);
