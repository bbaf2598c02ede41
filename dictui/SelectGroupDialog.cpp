/*
 * Lets the user pick dictionary groups. Before DoModal the caller fills m_candidateGroups,
 * m_excludedGroups and m_bLoadAll. OnInitDialog narrows these through OfferedGroups into one row
 * per group, and OnOK reads each chosen group's pointer back from its row's item data into
 * m_selectedGroups.
 */
#include "dictui/SelectGroupDialog.h"

#include "dictui/core/SelectionLists.h"
#include "engine/config/DictGroup.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"

#include <QVBoxLayout>

namespace {

constexpr int kListId = 1102;

} // namespace

CSelectGroupDialog::CSelectGroupDialog(CDictManager* manager, QWidget* parent)
    : CDialog(parent), m_pManager(manager), m_pList(new CListCtrl(this)) {
    setWindowTitle(QString::fromUtf8("选择组"));
    SetControlId(m_pList, kListId);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    layout->addLayout(OkCancelRow(this));
}

bool CSelectGroupDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_pList->GetColumnCount() == 0) {
        m_pList->InsertColumn(0, Cp936Text("组名称"), LVCFMT_LEFT, 100);
        m_pList->InsertColumn(1, Cp936Text("组描述"), LVCFMT_LEFT, 250);
    }
    // Multiple choice uses check boxes; single choice shows grid lines instead.
    m_pList->SetExtendedStyle(m_bMultiSelect ? LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES
                                             : LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // The candidate list is overwritten with what OfferedGroups returns, so the rows, and the
    // pointers kept as item data, are exactly the offered groups.
    m_candidateGroups =
        dictui::OfferedGroups(m_candidateGroups, m_excludedGroups, m_bLoadAll, m_pManager);
    m_pList->DeleteAllItems();
    for (CDictGroup* group : m_candidateGroups) {
        const int row = m_pList->InsertItem(m_pList->GetItemCount(), group->m_strName);
        m_pList->SetItemText(row, 1, group->m_strDescription);
        m_pList->SetItemData(row, reinterpret_cast<std::uintptr_t>(group));
    }
    // A single choice among one row: the row is the choice, current and selected.
    if (!m_bMultiSelect && m_pList->GetItemCount() == 1) {
        m_pList->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    return true;
}

// m_selectedGroups is appended to without being cleared. Multiple choice ends with IDOK even when
// nothing is checked, while single choice will not close with no row selected.
void CSelectGroupDialog::OnOK() {
    const auto groupAt = [this](int row) {
        return reinterpret_cast<CDictGroup*>(m_pList->GetItemData(row));
    };
    if (m_bMultiSelect) {
        for (int row = 0; row < m_pList->GetItemCount(); ++row) {
            if (m_pList->GetCheck(row)) {
                m_selectedGroups.push_back(groupAt(row));
            }
        }
        EndDialog(IDOK);
        return;
    }
    const std::vector<int> selected = m_pList->GetSelectedRows();
    if (selected.empty()) {
        MessageBox(this, Cp936Text("请选择词典!"), Cp936Text("提示"), MB_ICONWARNING);
        return;
    }
    m_selectedGroups.push_back(groupAt(selected.front()));
    EndDialog(IDOK);
}
