#pragma once

#include "platform/ui/dialogs/Dialog.h"

// "标注删除" (template 264): how "删除标注" removes remarks: over the current document or the
// selected text, all at once ("删除全部") or one by one ("开始"), and whether the underlines go
// too. The caller may preset the scope before DoModal and reads the members after IDOK.
class CDlgDelRemarkSetting : public CDialog {
    Q_OBJECT

public:
    explicit CDlgDelRemarkSetting(QWidget* parent = nullptr);

    unsigned char m_bSelectedText = 0;    // radio 1177 "所选文本"
    unsigned char m_bCurrentDocument = 1; // radio 1176 "当前文档"
    unsigned char m_bDeleteAll = 0;       // "删除全部" (1175) ended the dialog
    unsigned char m_bNavigate = 0;        // "开始" (1174) ended the dialog
    int m_bRemoveUnderlines = 1;          // check box 1027 "取消所有下划线"

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    bool OnInitDialog() override;

private:
    void End(bool deleteAll);
};
