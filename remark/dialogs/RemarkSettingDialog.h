#pragma once

#include "platform/base/archive/ColorRef.h"
#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"

class CDictManager;
class CRemarkSetting;

// "单词标注" (template 174): one annotation style: colour, size, italic, subscript, and whether the
// annotation includes the explanation, the group and the phonetic. The application keeps two of
// them for the life of the program (the word list's and the single word's), each reopening with
// the user's last choices. OK stores a changed colour as the option "crRemarkColor".
class CRemarkSettingDialog : public CDialog {
    Q_OBJECT

public:
    // manager: whose options take a changed colour; may be null (nothing is stored).
    explicit CRemarkSettingDialog(CDictManager* manager = nullptr, QWidget* parent = nullptr);

    void SetManager(CDictManager* manager) { m_pManager = manager; }

    // Writes the style's FontSize, IncludeExplain, IncludeGroup, IncludePhone, Italic, SubScript
    // and crRemarkColor; the record's other fields stay.
    void GetRemarkStyle(CRemarkSetting& style) const;

    COLORREF m_crColor = 0xA9AD70;
    int m_bIncludeExplain = 1;
    int m_bIncludeGroup = 0;
    int m_bItalic = 0;
    int m_bSubScript = 1;
    CString m_strFontSize;
    int m_bIncludePhone = 0;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    bool OnInitDialog() override;
    void OnShowWindow(bool show) override;
    void OnOK() override;

private:
    CDictManager* m_pManager;
};
