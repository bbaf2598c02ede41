#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/PropertySheet.h"

#include <vector>

class CDictManager;
class CListCtrl;
class CUserDictFile;
class UiServices;

// "词典": the name and type of a new user dictionary. OK refuses a name that cannot be a file
// name, a name in m_namesInUse (without regard to case) and a name whose ".dic", ".udic" or
// ".udix" file exists in the user folder.
class CNewDictDlg : public CDialog {
    Q_OBJECT

public:
    CNewDictDlg(const CString& userFolder, UiServices& services, QWidget* parent = nullptr);

    std::vector<CString> m_namesInUse; // filled by the caller
    CString m_strName;                 // edit 1072
    CString m_strPath;                 // the data file the name would take, set by OK
    CString m_strType;                 // combo box 1073, "英汉汉英词典" at first

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

private:
    bool NameIsTaken() const;

    CString m_strUserFolder;
    UiServices& m_services;
};

// "导出类型选择": the format of an export, radio buttons 1074 "Quorin词典格式", 1075
// "金山词霸生词本格式", 1076 "仅单词"; the first is checked at first.
class CExportTypeDlg : public CDialog {
    Q_OBJECT

public:
    explicit CExportTypeDlg(QWidget* parent = nullptr);

    // CUserDictFile::ExportText's mode: 1, 2 or 3 by the first flag set; 1 when none is.
    int ExportMode() const;

    bool m_bOwnFormat = false;
    bool m_bWordBook = false;
    bool m_bWordsOnly = false;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

// "文件管理::词典文件": every installed dictionary, system dictionaries first, with its type and
// version (list 1065, several rows selectable). Its buttons act at once, outside the sheet's OK
// and Cancel: 1066 "新建", 1067 "导入" (the import wizard), 1068 "导出", 1069 "删除", 1070
// "压缩". The first showing in a run of the sheet, and every action that changes the installed
// files, rescans the folders; the rows' data (the dictionary objects) last until the next rescan.
class CPropPageDict : public CPropertyPage {
    Q_OBJECT

public:
    CPropPageDict(CDictManager* manager, UiServices& services);

    CListCtrl* GetList() const { return m_pList; }

protected:
    bool OnInitDialog() override;

private:
    void Rescan();
    void FillList();
    void OnNewDict();
    void OnImport();
    void OnExport();
    void OnDelete();
    void OnCompress();
    // The user dictionary of a row, or null for a system dictionary's row.
    CUserDictFile* UserDictOfRow(int row) const;

    CDictManager* m_pManager;
    UiServices& m_services;
    CListCtrl* m_pList;
    int m_nSystemRows = 0; // the first rows, the system dictionaries
};
