#pragma once

#include "dictui/RecordListPage.h"
#include "engine/config/DictOptions.h"
#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/PropertySheet.h"

class UiServices;

// "插件": one add-on's name (edit 1109), page address (1110, "浏览" 1113), icon file (1111, "浏览"
// 1114) and description (1112, several lines). OK refuses an empty name or address with
// "请正确填写参数!" and stores a path inside the installation folder relative to it.
class CDlgAddOnSetting : public CDialog {
    Q_OBJECT

public:
    CDlgAddOnSetting(const CString& installFolder, UiServices& services, QWidget* parent = nullptr);

    CString m_strName;
    CString m_strURL;
    CString m_strIcon;
    CString m_strDescription;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

private:
    void OnBrowse(CString& target, const char* filter, const char* extension);

    CString m_strInstallFolder;
    UiServices& m_services;
};

// "插件管理": edits copies of the add-ons (list 1108 with check boxes for "used"): 1103 "新建",
// 1104 "删除", 1105 "属性", 1106 "上移", 1107 "下移". m_bChanged tells the host whether to take the
// list back after OK; filling the list with a used add-on already sets it.
class CPropPageAddOn : public CRecordListPage<CAddOnRecord> {
    Q_OBJECT

public:
    CPropPageAddOn(const CString& installFolder, UiServices& services);

    CAddOnArray m_addOns; // filled by the host with copies before the sheet runs

protected:
    std::vector<CString> RowTexts(const CAddOnRecord& addOn) const override;
    bool RunEditor(CAddOnRecord& addOn) override;

private:
    CString m_strInstallFolder;
    UiServices& m_services;
};
