/*
 * Implements two dialogs that edit the annotation settings of dictionary groups.
 * CRemarkSourceSetting lists the caller's m_settings, one row per setting, with the name first and
 * the description second. It offers add, delete, move, single-row edit and batch edit; each one
 * changes m_settings directly, refreshes the affected rows through ShowRow and sets m_bChanged.
 * Style edits go through CRemarkSourceGroupSetting, which fills a remark::RemarkStyle with
 * SetFromSetting, exchanges it with its controls, and writes it back with CopyToSetting only after
 * OK. Row indices in the list and indices into m_settings are kept equal, and every handler relies
 * on that.
 */
#include "remark/dialogs/RemarkSourceSetting.h"

#include "dictui/SelectGroupDialog.h"
#include "engine/config/DictGroup.h"
#include "engine/config/RemarkSetting.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/ColorButton.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "platform/ui/widgets/WidgetColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Controls of the group style dialog.
constexpr int kColorId = 1064;
constexpr int kRemarkId = 1027;
constexpr int kFontSizeId = 1005;
// Describes one style check box: its control id, its label and a pointer to the RemarkStyle member
// it shows. The constructor, DoDataExchange and UpdateEnabling all walk this one table, so they
// stay in step.
struct CheckBoxControl {
    int id;
    const char* text;
    bool remark::RemarkStyle::*field;
};
constexpr CheckBoxControl kStyleChecks[] = {
    {1035, "包含组", &remark::RemarkStyle::includeGroup},
    {1036, "包含解释", &remark::RemarkStyle::includeExplain},
    {1056, "包含音标", &remark::RemarkStyle::includePhone},
    {1055, "仅标注首个单词", &remark::RemarkStyle::remarkFirst},
    {1004, "斜体", &remark::RemarkStyle::italic},
    {1007, "下标", &remark::RemarkStyle::subScript},
    {1001, "优化网页标注", &remark::RemarkStyle::optimizeHtml},
};
constexpr const char* kFontSizes[] = {"普通", "8", "9", "10", "12", "14", "18", "24", "36"};

// Controls of the annotation source dialog.
constexpr int kListId = 1134;
constexpr int kSaveId = 1135;
constexpr int kAddId = 1129;
constexpr int kDeleteId = 1130;
constexpr int kUpId = 1131;
constexpr int kDownId = 1132;
constexpr int kBatchId = 1133;
constexpr int kBatchCommandId = 40003;

} // namespace

CRemarkSourceGroupSetting::CRemarkSourceGroupSetting(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QString::fromUtf8("组标注设置"));
    auto* remark = new QCheckBox(QString::fromUtf8("标注"), this);
    SetControlId(remark, kRemarkId);
    // clicked fires on the user's clicks rather than on programmatic state changes, so
    // OnInitDialog sets the starting enabled state separately.
    connect(remark, &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
    auto* color = new CColorButton(this);
    SetControlId(color, kColorId);
    color->SetMoreColorsText(Cp936Text("更多颜色..."));
    color->SetAutomaticText(Cp936Text("自动"));
    auto* fontSize = new QComboBox(this);
    SetControlId(fontSize, kFontSizeId);
    // The box is editable so that a size not in the list can be typed; the exchange works on the
    // text, not the index.
    fontSize->setEditable(true);
    for (const char* size : kFontSizes) {
        fontSize->addItem(QString::fromUtf8(size));
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(remark);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("颜色"), color);
    form->addRow(QString::fromUtf8("字号"), fontSize);
    layout->addLayout(form);
    auto* checks = new QGridLayout;
    int index = 0;
    for (const CheckBoxControl& control : kStyleChecks) {
        auto* box = new QCheckBox(QString::fromUtf8(control.text), this);
        SetControlId(box, control.id);
        // Boxes are placed two per row: index 0 and 1 go to row 0, and index 2 goes to row 0 of
        // the second row in column 0.
        checks->addWidget(box, index / 2, index % 2);
        ++index;
    }
    layout->addLayout(checks);
    layout->addLayout(OkCancelRow(this));
}

void CRemarkSourceGroupSetting::DoDataExchange(CDataExchange* exchange) {
    DDX_ButtonColor(exchange, kColorId, m_style.color);
    // DDX_Check works on int, so each bool passes through a temporary. The value is written back
    // in both directions, which leaves it unchanged when data goes to the controls.
    const auto exchangeCheck = [exchange](int id, bool& value) {
        int checked = value ? 1 : 0;
        DDX_Check(exchange, id, checked);
        value = checked != 0;
    };
    exchangeCheck(kRemarkId, m_style.remark);
    for (const CheckBoxControl& control : kStyleChecks) {
        exchangeCheck(control.id, m_style.*control.field);
    }
    DDX_CBString(exchange, kFontSizeId, m_style.fontSizeText);
}

bool CRemarkSourceGroupSetting::OnInitDialog() {
    CDialog::OnInitDialog();
    // This makes the other controls start enabled only when "标注" is ticked.
    UpdateEnabling();
    return true;
}

void CRemarkSourceGroupSetting::UpdateEnabling() {
    const auto* remark = qobject_cast<QCheckBox*>(GetDlgItem(kRemarkId));
    // A missing check box counts as unticked and disables the rest.
    const bool enable = remark != nullptr && remark->isChecked();
    GetDlgItem(kColorId)->setEnabled(enable);
    GetDlgItem(kFontSizeId)->setEnabled(enable);
    for (const CheckBoxControl& control : kStyleChecks) {
        GetDlgItem(control.id)->setEnabled(enable);
    }
}

CRemarkSourceSetting::CRemarkSourceSetting(QWidget* parent)
    : CDialog(parent), m_pList(new CListCtrl(this)) {
    setWindowTitle(QString::fromUtf8("标注设置"));
    SetControlId(m_pList, kListId);
    connect(m_pList, &CListCtrl::rowDoubleClicked, this, [this](int row) { OnEditRow(row); });
    // The menu is built afresh on each right click and runs modally at the given position. Its
    // batch action works on the rows selected at that moment.
    connect(m_pList, &CListCtrl::rowRightClicked, this, [this](int, QPoint position) {
        QMenu menu(this);
        QAction* batch = menu.addAction(QString::fromUtf8("批量替换(&C)"));
        batch->setObjectName(ControlName(kBatchCommandId));
        connect(batch, &QAction::triggered, this, [this] { OnBatchReplace(); });
        menu.exec(position);
    });

    auto* buttons = new QVBoxLayout;
    const std::pair<int, const char*> kButtons[] = {{kAddId, "添加"},
                                                    {kDeleteId, "删除"},
                                                    {kUpId, "上移"},
                                                    {kDownId, "下移"},
                                                    {kBatchId, "设置"}};
    for (const auto& [id, text] : kButtons) {
        buttons->addWidget(CreateDlgButton(this, id, text));
    }
    buttons->addStretch();
    // The buttons are found again by the id that CreateDlgButton gave them, so their handlers can
    // be connected.
    connect(qobject_cast<QPushButton*>(GetDlgItem(kAddId)), &QPushButton::clicked, this,
            [this] { OnAdd(); });
    connect(qobject_cast<QPushButton*>(GetDlgItem(kDeleteId)), &QPushButton::clicked, this,
            [this] { OnDelete(); });
    connect(qobject_cast<QPushButton*>(GetDlgItem(kUpId)), &QPushButton::clicked, this,
            [this] { OnMove(-1); });
    connect(qobject_cast<QPushButton*>(GetDlgItem(kDownId)), &QPushButton::clicked, this,
            [this] { OnMove(1); });
    connect(qobject_cast<QPushButton*>(GetDlgItem(kBatchId)), &QPushButton::clicked, this,
            [this] { OnBatchReplace(); });

    auto* save = new QCheckBox(QString::fromUtf8("保存设置"), this);
    SetControlId(save, kSaveId);
    auto* top = new QHBoxLayout;
    top->addWidget(m_pList);
    top->addLayout(buttons);
    auto* bottom = OkCancelRow(this);
    bottom->insertWidget(0, save);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
}

void CRemarkSourceSetting::DoDataExchange(CDataExchange* exchange) {
    DDX_Check(exchange, kSaveId, m_bSave);
}

bool CRemarkSourceSetting::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Columns are added only once, so showing the dialog again does not duplicate them.
    if (m_pList->GetColumnCount() == 0) {
        m_pList->InsertColumn(0, Cp936Text("组"), LVCFMT_LEFT, 150);
        m_pList->InsertColumn(1, Cp936Text("设置"), LVCFMT_LEFT, 200);
    }
    FillList();
    return true;
}

void CRemarkSourceSetting::FillList() {
    // The list is rebuilt from scratch so that each row's index matches its entry in m_settings.
    m_pList->DeleteAllItems();
    for (size_t row = 0; row < m_settings.size(); ++row) {
        m_pList->InsertItem(static_cast<int>(row), m_settings[row]->m_strName);
        ShowRow(static_cast<int>(row));
    }
}

void CRemarkSourceSetting::ShowRow(int row) {
    const CRemarkSetting& setting = *m_settings[static_cast<size_t>(row)];
    m_pList->SetItemText(row, 0, setting.m_strName);
    m_pList->SetItemText(row, 1, DescribeSetting(setting));
    // The row keeps the setting's address as item data, and ShowRow rewrites it every time the row
    // is refreshed.
    m_pList->SetItemData(row, reinterpret_cast<std::uintptr_t>(&setting));
    QTreeWidgetItem* item = m_pList->topLevelItem(row);
    // An annotating row shows its colour behind its description.
    if (setting.m_bRemark != 0) {
        item->setBackground(1, ToQColor(setting.m_crRemarkColor));
        item->setForeground(1, QColor(Qt::black));
    } else {
        // Default brushes give the list's own colours back to a row that no longer annotates.
        item->setBackground(1, QBrush());
        item->setForeground(1, QBrush());
    }
}

void CRemarkSourceSetting::OnAdd() {
    CSelectGroupDialog dialog(m_pManager, this);
    dialog.m_bLoadAll = false;
    if (m_pCandidateGroups != nullptr) {
        for (const auto& group : *m_pCandidateGroups) {
            dialog.m_candidateGroups.push_back(group.get());
        }
    }
    // m_groups is rebuilt from the current settings, so groups already listed are passed as
    // excluded and cannot be offered again.
    m_groups.clear();
    if (m_pManager != nullptr) {
        m_pManager->GetRemarkGroupsOf(m_groups, m_settings);
    }
    dialog.m_excludedGroups = m_groups;
    if (dialog.DoModal() != IDOK) {
        return;
    }
    // Each chosen group gets a default CRemarkSetting named after it, appended at the end of the
    // list.
    for (CDictGroup* group : dialog.m_selectedGroups) {
        m_groups.push_back(group);
        auto setting = std::make_unique<CRemarkSetting>();
        setting->m_strName = group->m_strName;
        m_settings.push_back(std::move(setting));
    }
    FillList();
    // New rows are found by a case-insensitive name match and selected, so the batch edit that
    // follows gives one style to all of them.
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
        for (const CDictGroup* group : dialog.m_selectedGroups) {
            if (m_settings[static_cast<size_t>(row)]->m_strName.CompareNoCase(group->m_strName) ==
                0) {
                m_pList->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
            }
        }
    }
    m_bChanged = true;
    // If this batch edit is cancelled, the new rows keep their default settings, and m_bChanged is
    // already set.
    OnBatchReplace();
}

void CRemarkSourceSetting::OnDelete() {
    const std::vector<int> rows = m_pList->GetSelectedRows();
    if (rows.empty()) {
        return;
    }
    // Rows are erased from the back, so removing a later row does not shift an earlier one still
    // to go when the rows are ascending. For example, with rows 1 and 3 selected, 3 is erased
    // first and then 1.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        m_settings.erase(m_settings.begin() + *row);
        m_pList->DeleteItem(*row);
    }
    m_bChanged = true;
}

void CRemarkSourceSetting::OnMove(int step) {
    const std::vector<int> rows = m_pList->GetSelectedRows();
    if (rows.empty()) {
        return;
    }
    // Only the first selected row moves; with rows 2 and 4 selected, Down swaps row 2 with row 3.
    const int row = rows.front();
    const int target = row + step;
    if (target < 0) {
        // Up on the first row moves nothing but still counts as a change.
        m_bChanged = true;
        return;
    }
    if (target >= m_pList->GetItemCount()) {
        return;
    }
    // For example, with rows A,B and A moving down, the settings become B,A. The list then drops A
    // at row 0, leaving B there, and reinserts A at 1, so the list and m_settings match again.
    std::swap(m_settings[static_cast<size_t>(row)], m_settings[static_cast<size_t>(target)]);
    m_pList->DeleteItem(row);
    m_pList->InsertItem(target, m_settings[static_cast<size_t>(target)]->m_strName);
    ShowRow(target);
    m_pList->SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_bChanged = true;
}

void CRemarkSourceSetting::OnEditRow(int row) {
    // A double click on empty space gives a negative row and is ignored.
    if (row < 0) {
        return;
    }
    CRemarkSetting& setting = *m_settings[static_cast<size_t>(row)];
    CRemarkSourceGroupSetting dialog(this);
    dialog.SetFromSetting(setting);
    if (dialog.DoModal() != IDOK) {
        return;
    }
    // The style is written only after OK, so a cancel leaves the setting as it was.
    dialog.CopyToSetting(setting);
    ShowRow(row);
    m_bChanged = true;
}

void CRemarkSourceSetting::OnBatchReplace() {
    const std::vector<int> rows = m_pList->GetSelectedRows();
    if (rows.empty()) {
        return;
    }
    // The focused row, if there is one, supplies the values the dialog starts with. For example,
    // with rows 1 and 3 selected and row 3 focused, both rows get row 3's style as edited.
    const int focused = m_pList->GetNextItem(-1, LVNI_FOCUSED);
    const int source = focused >= 0 ? focused : rows.front();
    CRemarkSourceGroupSetting dialog(this);
    dialog.SetFromSetting(*m_settings[static_cast<size_t>(source)]);
    if (dialog.DoModal() != IDOK) {
        return;
    }
    // Every selected row receives the whole style, which overwrites fields that differed between
    // the rows.
    for (int row : rows) {
        dialog.CopyToSetting(*m_settings[static_cast<size_t>(row)]);
        ShowRow(row);
    }
    m_bChanged = true;
}
