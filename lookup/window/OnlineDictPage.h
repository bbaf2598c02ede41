#pragma once

#include "dictui/RecordListPage.h"
#include "engine/config/DictOptions.h"
#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"

class UiServices;

// "在线词典" (template 539): one online dictionary's name (1115) and address (1116), in which
// "::WORD" stands for the word. OK stores both edits without any check; the description is
// carried through unseen.
class CDlgOnlineDictSetting : public CDialog {
    Q_OBJECT

public:
    explicit CDlgOnlineDictSetting(QWidget* parent = nullptr);

    CString m_strName;
    CString m_strURL;
    CString m_strDescription;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
};

// "在线词典" (template 538): edits copies of the online dictionaries (list 1108 with check boxes
// for "used", columns "词典名称" and "词典网址"). Filling the list never marks the page changed.
class CPropPageOnlineDict : public CRecordListPage<COnlineDictRecord> {
    Q_OBJECT

public:
    CPropPageOnlineDict();

    COnlineDictArray m_onlineDicts; // filled by the host with copies before the sheet runs

protected:
    std::vector<CString> RowTexts(const COnlineDictRecord& dictionary) const override;
    bool RunEditor(COnlineDictRecord& dictionary) override;
};
