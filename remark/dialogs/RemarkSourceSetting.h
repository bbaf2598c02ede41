#pragma once

#include "engine/manager/DictManager.h"
#include "platform/ui/dialogs/Dialog.h"
#include "remark/core/RemarkText.h"

class CRemarkSetting;
class CListCtrl;

// "组标注设置": the style of one or several annotating groups. The dialog edits the fields of
// remark::RemarkStyle (colour 1064, check boxes 1027 "标注", 1035 "包含组", 1036 "包含解释",
// 1056 "包含音标", 1055 "仅标注首个单词", 1004 "斜体", 1007 "下标", 1001 "优化网页标注" and
// the font size box 1005); unticking "标注" disables the others, whose values are still stored.
class CRemarkSourceGroupSetting : public CDialog {
    Q_OBJECT

public:
    explicit CRemarkSourceGroupSetting(QWidget* parent = nullptr);

    void SetFromSetting(const CRemarkSetting& setting) { m_style.SetFromSetting(setting); }
    void CopyToSetting(CRemarkSetting& setting) const { m_style.CopyToSetting(setting); }

    remark::RemarkStyle m_style;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;

private:
    void UpdateEnabling();
};

// "标注设置": the annotating groups in the order they are tried, each with its style. It edits
// m_settings, copies that the caller fills before DoModal and reads afterwards; m_bChanged tells
// whether anything changed (once set it stays set), m_bSave whether the caller should write
// "remark.cfg". Buttons: 1129 "添加", 1130 "删除", 1131 "上移", 1132 "下移", 1133 "设置" (the batch
// edit, also "批量替换(&C)" of the list's context menu); a double click edits one row.
class CRemarkSourceSetting : public CDialog {
    Q_OBJECT

public:
    explicit CRemarkSourceSetting(QWidget* parent = nullptr);

    // The text of a setting in the list: empty when it does not annotate, else "标注(组,解释,音标)"
    // with the parts it includes.
    static CString DescribeSetting(const CRemarkSetting& setting) {
        return remark::DescribeRemarkSetting(setting);
    }

    CRemarkSettingArray m_settings;
    CDictGroupPtrArray m_groups; // scratch list of "添加": the groups that have a setting
    CDictManager* m_pManager = nullptr;
    const CDictGroupArray* m_pCandidateGroups = nullptr; // the groups "添加" may offer
    bool m_bChanged = false;
    int m_bSave = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;

private:
    void FillList();
    void ShowRow(int row);
    void OnAdd();
    void OnDelete();
    void OnMove(int step);
    void OnEditRow(int row);
    void OnBatchReplace();

    CListCtrl* m_pList;
};
