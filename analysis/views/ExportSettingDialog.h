#pragma once

#include "analysis/core/WordListExport.h"
#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"

#include <functional>
#include <vector>

// "导出设置": the columns and the format of a word-list export. Made on the stack for each export.
class CExportSettingDlg : public CDialog {
    Q_OBJECT

public:
    explicit CExportSettingDlg(QWidget* parent = nullptr);

    int m_bWord = 1; // always on: its check box is disabled
    int m_bExplanation = 1;
    int m_bCount = 1;
    int m_bHistoryTotal = 0;
    int m_bHistoryFiles = 0;
    int m_bPhonetic = 0;
    CString m_strFormat; // "文本格式" or "网页格式" (code page 936)

    ExportColumns GetColumns() const;
    // True when the chosen format is "网页格式" (ignoring case).
    bool IsHtmlFormat() const;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
};

// The export driver of the word lists: the settings dialog, the text built from the pages that
// collect gives, the save dialog, then the file written whole. A failed write is reported and
// leaves any old file as it was. blankLineAfterPage: the all-pages export's text layout.
void ExportWordLists(QWidget* owner, const std::function<std::vector<ExportPage>()>& collect,
                     bool blankLineAfterPage);
