#pragma once

#include "engine/config/DictGroup.h"
#include "platform/base/text/String.h"
#include "platform/ui/dialogs/PropertySheet.h"

#include <vector>

class CListCtrl;

// Where one page of an ordered group list lives: its template, its list and four buttons, its
// record name and caption.
struct GroupListPageIds {
    int templateId;
    int list;
    int up;     // "上移"
    int down;   // "下移"
    int add;    // "添加"
    int remove; // "移除"
    const char* recordName;
    const char* caption; // UTF-8
};

// The main program's analysis groups (option "AnalyseGroup").
inline constexpr GroupListPageIds kAnalyseGroupPage{
    304, 33074, 33075, 33076, 33077, 33078, "CPropPageAnalyseGroup", "词典配置::生词分析配置"};
// The look-up program's look-up groups ("LookUpGroup") and screen-capture groups ("GetWordGroup").
inline constexpr GroupListPageIds kLookUpGroupPage{
    248, 1304, 1305, 1306, 1307, 1308, "CPropPageLookUpGroup", "词典配置::查词词典组"};
inline constexpr GroupListPageIds kGetWordGroupPage{
    249, 1304, 1305, 1306, 1307, 1308, "CPropPageGetWordGroup", "词典配置::屏幕取词"};

// A page that edits an ordered list of groups in the form the configuration keeps it: their
// names joined by "|" (m_strGroupNames). It chooses from the groups of m_pAllGroups, the working
// list of the group page in the same sheet, so groups made or deleted there are offered or
// dropped here. Every showing rebuilds the chosen groups from the names against that list; every
// change updates the names at once; OK keeps only the chosen groups still in that list. A page
// never shown passes the names through unchanged.
class CPropPageAnalyseGroup : public CPropertyPage {
    Q_OBJECT

public:
    explicit CPropPageAnalyseGroup(const GroupListPageIds& ids = kAnalyseGroupPage);

    const GroupListPageIds& Ids() const { return m_ids; }
    CListCtrl* GetList() const { return m_pList; }

    // Set by the caller before the sheet runs; the names are read back after OK.
    CString m_strGroupNames;
    const CDictGroupArray* m_pAllGroups = nullptr; // not owned

protected:
    bool OnInitDialog() override;
    void OnShowWindow(bool show) override;
    void OnOK() override;

private:
    void FillList();
    void InsertRow(int row, CDictGroup* group);
    void SelectRow(int row);
    bool IsInAllGroups(const CDictGroup* group) const;
    CDictGroup* GroupOfRow(int row) const;
    void OnMove(int step);
    void OnAddGroups();
    void OnRemoveGroups();

    // Pointers into *m_pAllGroups, read only while that list holds them.
    std::vector<CDictGroup*> m_chosenGroups;
    CListCtrl* m_pList;
    GroupListPageIds m_ids;
};
