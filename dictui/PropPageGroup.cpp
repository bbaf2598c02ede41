/*
 * Edits dictionary groups in two layers: a property page holds a working list of owned group
 * copies, one row per group, and a modal dialog edits one group's name, description and ordered
 * member dictionary names. The page copies a group's fields into the dialog before it runs and
 * back after OK, but only once the page's own name check passes. The dialog itself refuses only an
 * empty name or one holding '|', and leaves duplicate names to the page. In both classes each list
 * row mirrors a vector entry by index, so every add, move or delete changes the vector and the row
 * together.
 */
#include "dictui/PropPageGroup.h"

#include "dictui/SelectDictDialog.h"
#include "dictui/core/ListRules.h"
#include "engine/dictionaries/DictFile.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Control ids for the page's group list and buttons, then the dialog's edits, member list and
// buttons; controls are tagged with SetControlId and found again through GetDlgItem by these
// values.
constexpr int kGroupListId = 1086;
constexpr int kGroupUpId = 1087;
constexpr int kGroupDownId = 1088;
constexpr int kNewGroupId = 1089;
constexpr int kEditGroupId = 1090;
constexpr int kDeleteGroupId = 1091;
constexpr int kNameId = 1092;
constexpr int kDescriptionId = 1093;
constexpr int kDictListId = 1097;
constexpr int kDictUpId = 1098;
constexpr int kDictDownId = 1099;
constexpr int kRemoveDictId = 1100;
constexpr int kAddDictId = 1101;
// Passed as the direction argument to both manager lookups in TypeNameOf.
constexpr int kAnyDirection = 2;

// A column of buttons; each runs its handler.
QVBoxLayout* ButtonColumn(QWidget* owner,
                          std::initializer_list<std::pair<int, const char*>> buttons) {
    // Buttons stack in the given order with a stretch beneath them, so extra height goes below the
    // buttons; wiring them to handlers is left to OnClicked by id.
    auto* column = new QVBoxLayout;
    for (const auto& [id, text] : buttons) {
        column->addWidget(CreateDlgButton(owner, id, text));
    }
    column->addStretch();
    return column;
}

template <class Owner>
void OnClicked(Owner* owner, int id, std::function<void()> handler) {
    // Finds the control by id on owner and connects its clicked signal to handler with owner as
    // context, so the connection ends when owner is destroyed; the id must name a QPushButton that
    // already exists.
    QObject::connect(qobject_cast<QPushButton*>(owner->GetDlgItem(id)), &QPushButton::clicked,
                     owner, std::move(handler));
}

} // namespace

// Builds the name and description form above a group box holding the member list and its button
// column, then OK and Cancel; list columns and rows are only added in OnInitDialog.
CGroupSettingDialog::CGroupSettingDialog(CDictManager* manager, UiServices& services,
                                         QWidget* parent)
    : CDialog(parent), m_pManager(manager), m_services(services), m_pList(new CListCtrl(this)) {
    setWindowTitle(QString::fromUtf8("词典组"));
    auto* name = new QLineEdit(this);
    SetControlId(name, kNameId);
    auto* description = new QLineEdit(this);
    SetControlId(description, kDescriptionId);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("名称:"), name);
    form->addRow(QString::fromUtf8("描述:"), description);
    SetControlId(m_pList, kDictListId);
    auto* members = new QGroupBox(QString::fromUtf8("包含词典"), this);
    auto* memberRow = new QHBoxLayout(members);
    // The list is created with the dialog as parent and then moved into the group box, so it sits
    // beside the member buttons.
    m_pList->setParent(members);
    memberRow->addWidget(m_pList, 1);
    memberRow->addLayout(ButtonColumn(members, {{kDictUpId, "上移"},
                                                {kDictDownId, "下移"},
                                                {kAddDictId, "添加"},
                                                {kRemoveDictId, "删除"}}));
    // Up and down pass -1 and +1 as row offsets to OnMove.
    OnClicked(this, kDictUpId, [this] { OnMove(-1); });
    OnClicked(this, kDictDownId, [this] { OnMove(1); });
    OnClicked(this, kAddDictId, [this] { OnAdd(); });
    OnClicked(this, kRemoveDictId, [this] { OnRemove(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(members, 1);
    layout->addLayout(OkCancelRow(this));
}

// The column check keeps a second initialization from adding duplicate columns; rows are then
// rebuilt from m_dictNames, which the caller sets before DoModal, with each type looked up again.
bool CGroupSettingDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_pList->GetColumnCount() == 0) {
        m_pList->InsertColumn(0, Cp936Text("词典名称"), LVCFMT_LEFT, 250);
        m_pList->InsertColumn(1, Cp936Text("词典类型"), LVCFMT_LEFT, 100);
    }
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_pList->DeleteAllItems();
    for (const CString& name : m_dictNames) {
        AppendRow(name);
    }
    return true;
}

void CGroupSettingDialog::DoDataExchange(CDataExchange* exchange) {
    DDX_Text(exchange, kNameId, m_strName);
    DDX_Text(exchange, kDescriptionId, m_strDescription);
}

// UpdateData(true) copies the edits into m_strName and m_strDescription first; a failed exchange
// or a refused name keeps the dialog open. Duplicate names are not checked here, because the
// dialog holds no other groups.
void CGroupSettingDialog::OnOK() {
    if (!UpdateData(true)) {
        return;
    }
    if (m_strName.IsEmpty()) {
        ShowError(m_services, this, dictui::EmptyGroupNameText());
        return;
    }
    // Same rule and message as the page's separator check.
    if (m_strName.Find('|') >= 0) {
        ShowError(m_services, this, dictui::GroupNameSeparatorText());
        return;
    }
    EndDialog(IDOK);
}

// Searches the dictionary files first, then the user dictionaries, and returns the first match's
// type name. A null manager, or a name that matches neither, gives the placeholder text, so a
// member that is no longer installed still gets a row.
CString CGroupSettingDialog::TypeNameOf(const CString& name) const {
    if (m_pManager != nullptr) {
        if (const CDictFile* dict = m_pManager->FindDictFile(name, kAnyDirection)) {
            return dict->GetTypeName();
        }
        if (const CUserDictFile* dict = m_pManager->FindUserDict(name, kAnyDirection)) {
            return dict->GetTypeName();
        }
    }
    return Cp936Text("<无效>");
}

void CGroupSettingDialog::AppendRow(const CString& name) {
    // Rows are appended at the current count, so row order follows m_dictNames as long as names
    // are appended in step with the rows.
    const int row = m_pList->InsertItem(m_pList->GetItemCount(), name);
    m_pList->SetItemText(row, 1, TypeNameOf(name));
}

// Rebuilds m_dictNames from column 0 of every row, so after removes and moves the list decides the
// order.
void CGroupSettingDialog::TakeNamesFromRows() {
    m_dictNames.clear();
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
        m_dictNames.push_back(m_pList->GetItemText(row, 0));
    }
}

// Offers every dictionary of every type and class with check boxes. Each chosen name that is not
// already a member, compared case-insensitively, is appended to both m_dictNames and the list.
// Because m_dictNames grows inside the loop, names from the same selection are also checked
// against each other. Example: with members {Alpha}, choosing {alpha, Beta} adds only Beta.
void CGroupSettingDialog::OnAdd() {
    CSelectDictDialog dialog(m_pManager, this);
    dialog.ShowAllTypes(true);
    dialog.ShowAllClasses(true);
    dialog.m_bMultiSelect = true;
    if (dialog.DoModal() != IDOK) {
        return;
    }
    for (const CString& name : dialog.m_selectedNames) {
        const bool listed =
            std::any_of(m_dictNames.begin(), m_dictNames.end(),
                        [&name](const CString& member) { return member.CompareNoCase(name) == 0; });
        if (!listed) {
            m_dictNames.push_back(name);
            AppendRow(name);
        }
    }
}

void CGroupSettingDialog::OnRemove() {
    std::vector<int> rows = m_pList->GetSelectedRows();
    // Rows are deleted in reverse of the returned order: with ascending rows {1, 3}, deleting 3
    // first leaves row 1 where it was. The names are then re-read from the remaining rows rather
    // than erased by index.
    std::reverse(rows.begin(), rows.end());
    for (const int row : rows) {
        m_pList->DeleteItem(row);
    }
    TakeNamesFromRows();
}

// Moves only the first selected row one step, and does nothing with no selection or when the
// target falls outside 0..count-1. The row is deleted and reinserted with its copied name and type
// text: for rows A, B, C with B selected and step -1, the target is 0, deleting gives A, C, and
// reinserting gives B, A, C.
void CGroupSettingDialog::OnMove(int step) {
    const std::vector<int> rows = m_pList->GetSelectedRows();
    if (rows.empty()) {
        return;
    }
    const int row = rows.front();
    const int target = row + step;
    if (target < 0 || target >= m_pList->GetItemCount()) {
        return;
    }
    const CString name = m_pList->GetItemText(row, 0);
    const CString type = m_pList->GetItemText(row, 1);
    m_pList->DeleteItem(row);
    m_pList->InsertItem(target, name);
    m_pList->SetItemText(target, 1, type);
    // Item -1 clears selection and focus from every row before the moved row alone is selected, so
    // a repeated press keeps moving the same entry.
    m_pList->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_pList->SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    TakeNamesFromRows();
}

// With single selection, SelectedRow's first row is the only selected one; a double click runs the
// same edit as the edit button.
CPropPageGroup::CPropPageGroup(CDictManager* manager, UiServices& services)
    : CPropertyPage(Cp936Text("文件管理::组文件")), m_pManager(manager), m_services(services),
      m_pList(new CListCtrl(this)) {
    SetControlId(m_pList, kGroupListId);
    m_pList->SetSingleSelection(true);
    connect(m_pList, &CListCtrl::rowDoubleClicked, this, [this] { OnEditGroup(); });
    auto* row = new QHBoxLayout;
    row->addWidget(m_pList, 1);
    row->addLayout(ButtonColumn(this, {{kGroupUpId, "上移"},
                                       {kGroupDownId, "下移"},
                                       {kNewGroupId, "新建"},
                                       {kEditGroupId, "修改"},
                                       {kDeleteGroupId, "删除"}}));
    OnClicked(this, kGroupUpId, [this] { OnMove(-1); });
    OnClicked(this, kGroupDownId, [this] { OnMove(1); });
    OnClicked(this, kNewGroupId, [this] { OnNewGroup(); });
    OnClicked(this, kEditGroupId, [this] { OnEditGroup(); });
    OnClicked(this, kDeleteGroupId, [this] { OnDeleteGroup(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("*双击条目进行修改"), this));
    layout->addLayout(row);
}

// Deep-copies each group, so page edits do not reach the caller's array until SaveGroups; rows are
// rebuilt only by FillList in OnInitDialog.
void CPropPageGroup::LoadGroups(const CDictGroupArray& groups) {
    m_groups.clear();
    for (const auto& group : groups) {
        m_groups.push_back(std::make_unique<CDictGroup>(*group));
    }
}

// Copies again rather than moving, so the working list, and pointers into it, stay intact after
// saving.
void CPropPageGroup::SaveGroups(CDictGroupArray& groups) const {
    groups.clear();
    for (const auto& group : m_groups) {
        groups.push_back(std::make_unique<CDictGroup>(*group));
    }
}

bool CPropPageGroup::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    if (m_pList->GetColumnCount() == 0) {
        m_pList->InsertColumn(0, Cp936Text("组名称"), LVCFMT_LEFT, 100);
        m_pList->InsertColumn(1, Cp936Text("描述"), LVCFMT_LEFT, 300);
    }
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Every row is drawn black on white, whatever its index.
    m_pList->SetRowColors([](int, COLORREF& text, COLORREF& back) {
        text = RGB(0, 0, 0);
        back = RGB(255, 255, 255);
        return true;
    });
    FillList();
    return true;
}

// Row i shows m_groups[i]; when any group exists, the first row is selected so the buttons have a
// target.
void CPropPageGroup::FillList() {
    m_pList->DeleteAllItems();
    for (size_t index = 0; index < m_groups.size(); ++index) {
        m_pList->InsertItem(static_cast<int>(index), m_groups[index]->m_strName);
        ShowRow(static_cast<int>(index));
    }
    if (!m_groups.empty()) {
        SelectRow(0);
    }
}

// Rewrites both columns and the item data from whichever group now sits at this index; callers use
// it after a swap or an edit, because the row's old contents do not move. The row must already
// exist and must index m_groups. The stored pointer stays valid across moves, since a swap
// exchanges only the owning pointers.
void CPropPageGroup::ShowRow(int row) {
    const CDictGroup* group = m_groups[static_cast<size_t>(row)].get();
    m_pList->SetItemText(row, 0, group->m_strName);
    m_pList->SetItemText(row, 1, group->m_strDescription);
    m_pList->SetItemData(row, reinterpret_cast<std::uintptr_t>(group));
}

int CPropPageGroup::SelectedRow() const {
    const std::vector<int> rows = m_pList->GetSelectedRows();
    return rows.empty() ? -1 : rows.front();
}

void CPropPageGroup::SelectRow(int row) {
    // The row alone: a moved group's old row must not stay highlighted.
    m_pList->SetItemState(-1, 0, LVIS_SELECTED);
    m_pList->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Swaps the owning pointers, so the group objects stay where they are, then redraws both rows.
// Example: with groups X, Y, row 1 selected and step -1, the target is 0, the order becomes Y, X,
// and row 0 ends up selected. No selection, or a target out of range, does nothing.
void CPropPageGroup::OnMove(int step) {
    const int row = SelectedRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= static_cast<int>(m_groups.size())) {
        return;
    }
    std::swap(m_groups[static_cast<size_t>(row)], m_groups[static_cast<size_t>(target)]);
    ShowRow(row);
    ShowRow(target);
    SelectRow(target);
}

// Returns true when the name is refused, after showing the matching message. New groups pass a
// null editing group and edits pass the group being changed. takenText is shown only for a taken
// name, converted with Cp936Text.
bool CPropPageGroup::Refuses(const CString& name, const CDictGroup* editing,
                             const char* takenText) {
    switch (dictui::CheckGroupName(m_groups, name, editing)) {
    case dictui::GroupNameCheck::Accepted:
        return false;
    case dictui::GroupNameCheck::Empty:
        ShowError(m_services, this, dictui::EmptyGroupNameText());
        break;
    case dictui::GroupNameCheck::HasSeparator:
        ShowError(m_services, this, dictui::GroupNameSeparatorText());
        break;
    case dictui::GroupNameCheck::Taken:
        ShowError(m_services, this, Cp936Text(takenText));
        break;
    }
    return true;
}

// The dialog starts empty. On OK with an accepted name the group is appended to m_groups and gets
// a new last row, which is selected; a refused name discards what was typed.
void CPropPageGroup::OnNewGroup() {
    CGroupSettingDialog dialog(m_pManager, m_services, this);
    if (dialog.DoModal() != IDOK ||
        Refuses(dialog.m_strName, nullptr, "该组已经存在，不能执行添加操作!")) {
        return;
    }
    auto group = std::make_unique<CDictGroup>();
    group->m_strName = dialog.m_strName;
    group->m_strDescription = dialog.m_strDescription;
    group->m_dictNames = dialog.m_dictNames;
    m_groups.push_back(std::move(group));
    // After push_back the new group's index is size - 1, which is also the row to insert: with
    // three existing groups, the fourth goes to row 3.
    const int row = static_cast<int>(m_groups.size()) - 1;
    m_pList->InsertItem(row, m_groups.back()->m_strName);
    ShowRow(row);
    SelectRow(row);
}

// Edits the selected group through a dialog seeded with its fields. The group object is updated in
// place only after OK and an accepted name, so its pointer and row stay the same and only the
// row's text is redrawn.
void CPropPageGroup::OnEditGroup() {
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    CDictGroup* group = m_groups[static_cast<size_t>(row)].get();
    CGroupSettingDialog dialog(m_pManager, m_services, this);
    dialog.m_strName = group->m_strName;
    dialog.m_strDescription = group->m_strDescription;
    dialog.m_dictNames = group->m_dictNames;
    if (dialog.DoModal() != IDOK ||
        Refuses(dialog.m_strName, group, "该组已经存在，不能执行修改操作!")) {
        return;
    }
    group->m_strName = dialog.m_strName;
    group->m_strDescription = dialog.m_strDescription;
    group->m_dictNames = dialog.m_dictNames;
    ShowRow(row);
}

void CPropPageGroup::OnDeleteGroup() {
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    // The group is moved into m_deletedGroups before its vector entry is erased, which keeps the
    // object alive while the page lives. The row with the same index is then removed, keeping rows
    // and m_groups aligned.
    m_deletedGroups.push_back(std::move(m_groups[static_cast<size_t>(row)]));
    m_groups.erase(m_groups.begin() + row);
    m_pList->DeleteItem(row);
}
