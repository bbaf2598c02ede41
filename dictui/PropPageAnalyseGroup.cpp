/*
 * Edits an ordered choice of groups, kept as pointers in m_chosenGroups and shown in a two-column
 * list. Each row's item data holds its group pointer, which GroupOfRow reads back. Each time the
 * page is shown, the names string is parsed against m_pAllGroups and the list is refilled. The
 * move, add and remove actions change the vector and the rows together and rejoin m_strGroupNames
 * at once. OK drops chosen groups that are no longer in m_pAllGroups before joining the names.
 */
#include "dictui/PropPageAnalyseGroup.h"

#include "dictui/SelectGroupDialog.h"
#include "engine/manager/DictManager.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"

#include <algorithm>
#include <functional>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// One class serves several pages: the ids set the object name from the template, the control ids
// and the caption.
CPropPageAnalyseGroup::CPropPageAnalyseGroup(const GroupListPageIds& ids)
    : CPropertyPage(Cp936Text(ids.caption)), m_pList(new CListCtrl(this)), m_ids(ids) {
    setObjectName(QString::number(ids.templateId));
    SetControlId(m_pList, ids.list);
    // Room for both columns.
    m_pList->setMinimumWidth(440);
    auto* buttons = new QVBoxLayout;
    const auto addButton = [this, buttons](int id, const char* text,
                                           std::function<void()> handler) {
        auto* button = new QPushButton(QString::fromUtf8(text), this);
        SetControlId(button, id);
        // Without this, a push button in a dialog can become the default button and take the Enter
        // key.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, std::move(handler));
        buttons->addWidget(button);
    };
    addButton(ids.up, "上移", [this] { OnMove(-1); });
    addButton(ids.down, "下移", [this] { OnMove(1); });
    addButton(ids.add, "添加", [this] { OnAddGroups(); });
    addButton(ids.remove, "移除", [this] { OnRemoveGroups(); });
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pList, 1);
    layout->addLayout(buttons);
}

bool CPropPageAnalyseGroup::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The columns are inserted only once, so running OnInitDialog again does not add duplicate
    // columns.
    if (m_pList->GetColumnCount() == 0) {
        m_pList->InsertColumn(0, Cp936Text("组名称"), LVCFMT_LEFT, 120);
        m_pList->InsertColumn(1, Cp936Text("描述"), LVCFMT_LEFT, 300);
    }
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    return true;
}

void CPropPageAnalyseGroup::OnShowWindow(bool show) {
    CPropertyPage::OnShowWindow(show);
    if (!show) {
        return;
    }
    // Cleared before parsing, so with no group list the page shows nothing. The names string stays
    // as it was until an action or OK rewrites it.
    m_chosenGroups.clear();
    if (m_pAllGroups != nullptr) {
        CDictManager::ParseGroupListFrom(m_strGroupNames, m_chosenGroups, *m_pAllGroups);
    }
    FillList();
}

void CPropPageAnalyseGroup::OnOK() {
    // Groups deleted from the sheet's working list since this page was last shown are left out of
    // the saved names.
    std::vector<CDictGroup*> live;
    std::copy_if(m_chosenGroups.begin(), m_chosenGroups.end(), std::back_inserter(live),
                 [this](const CDictGroup* group) { return IsInAllGroups(group); });
    m_strGroupNames = CDictManager::JoinNames(live);
    CPropertyPage::OnOK();
}

bool CPropPageAnalyseGroup::IsInAllGroups(const CDictGroup* group) const {
    // Matches by pointer identity against each element's get(), not by name.
    return m_pAllGroups != nullptr &&
           std::any_of(m_pAllGroups->begin(), m_pAllGroups->end(),
                       [group](const auto& each) { return each.get() == group; });
}

CDictGroup* CPropPageAnalyseGroup::GroupOfRow(int row) const {
    return reinterpret_cast<CDictGroup*>(m_pList->GetItemData(row));
}

void CPropPageAnalyseGroup::InsertRow(int row, CDictGroup* group) {
    m_pList->InsertItem(row, group->m_strName);
    m_pList->SetItemText(row, 1, group->m_strDescription);
    m_pList->SetItemData(row, reinterpret_cast<std::uintptr_t>(group));
}

void CPropPageAnalyseGroup::SelectRow(int row) {
    m_pList->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CPropPageAnalyseGroup::FillList() {
    m_pList->DeleteAllItems();
    for (size_t index = 0; index < m_chosenGroups.size(); ++index) {
        InsertRow(static_cast<int>(index), m_chosenGroups[index]);
    }
    if (!m_chosenGroups.empty()) {
        SelectRow(0);
    }
}

void CPropPageAnalyseGroup::OnMove(int step) {
    // Only the first selected row moves. A step of -1 moves it up and +1 moves it down. At either
    // end the target falls outside the rows and nothing happens.
    const int row = m_pList->GetNextItem(-1, LVNI_SELECTED);
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_pList->GetItemCount()) {
        return;
    }
    CDictGroup* group = GroupOfRow(row);
    const auto found = std::find(m_chosenGroups.begin(), m_chosenGroups.end(), group);
    if (found != m_chosenGroups.end()) {
        const auto index = std::distance(m_chosenGroups.begin(), found);
        m_chosenGroups.erase(found);
        // Clamps to the size after the erase. For example, with 3 groups, moving index 2 by +1
        // gives 3, which becomes 2, the end of the 2 remaining groups.
        const auto place = std::clamp<std::ptrdiff_t>(
            index + step, 0, static_cast<std::ptrdiff_t>(m_chosenGroups.size()));
        m_chosenGroups.insert(m_chosenGroups.begin() + place, group);
    }
    // Deleting the row first shifts the later rows up, so inserting at target still places it
    // correctly. With rows A B C, moving row 1 down deletes B to give A C, then inserts it at 2 to
    // give A C B.
    m_pList->DeleteItem(row);
    InsertRow(target, group);
    SelectRow(target);
    m_strGroupNames = CDictManager::JoinNames(m_chosenGroups);
}

void CPropPageAnalyseGroup::OnAddGroups() {
    // The dialog offers the sheet's working list, not the manager's groups.
    CSelectGroupDialog dialog(nullptr, this);
    // The candidates are m_pAllGroups. The groups already chosen are excluded, so no group can be
    // added twice.
    dialog.m_bLoadAll = false;
    dialog.m_bMultiSelect = true;
    if (m_pAllGroups != nullptr) {
        for (const auto& group : *m_pAllGroups) {
            dialog.m_candidateGroups.push_back(group.get());
        }
    }
    dialog.m_excludedGroups = m_chosenGroups;
    if (dialog.DoModal() != IDOK || dialog.m_selectedGroups.empty()) {
        return;
    }
    // The new groups go at the end, in the order the dialog returns them.
    m_chosenGroups.insert(m_chosenGroups.end(), dialog.m_selectedGroups.begin(),
                          dialog.m_selectedGroups.end());
    m_strGroupNames = CDictManager::JoinNames(m_chosenGroups);
    FillList();
}

void CPropPageAnalyseGroup::OnRemoveGroups() {
    // The count is taken once. Each pass removes whichever selected row comes first, and the loop
    // stops early if no selected row remains. The names are rejoined after every removal.
    const int count = m_pList->GetSelectedCount();
    for (int removed = 0; removed < count; ++removed) {
        const int row = m_pList->GetNextItem(-1, LVNI_SELECTED);
        if (row < 0) {
            break;
        }
        const auto found = std::find(m_chosenGroups.begin(), m_chosenGroups.end(), GroupOfRow(row));
        if (found != m_chosenGroups.end()) {
            m_chosenGroups.erase(found);
        }
        m_pList->DeleteItem(row);
        m_strGroupNames = CDictManager::JoinNames(m_chosenGroups);
    }
}
