#include "dictui/PropPageAddOn.h"

#include "dictui/core/ListRules.h"
#include "platform/base/Utf8Text.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/UiServices.h"

#include <functional>
#include <memory>
#include <tuple>
#include <utility>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kNewId = 1103;
constexpr int kDeleteId = 1104;
constexpr int kEditId = 1105;
constexpr int kUpId = 1106;
constexpr int kDownId = 1107;
constexpr int kListId = 1108;
constexpr int kNameId = 1109;
constexpr int kURLId = 1110;
constexpr int kIconId = 1111;
constexpr int kDescriptionId = 1112;
constexpr int kBrowseURLId = 1113;
constexpr int kBrowseIconId = 1114;

// Whether a row's state image says ticked (image 2); no image counts as not ticked.
bool Ticked(unsigned state) {
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

} // namespace

CDlgAddOnSetting::CDlgAddOnSetting(const CString& installFolder, UiServices& services,
                                   QWidget* parent)
    : CDialog(parent), m_strInstallFolder(installFolder), m_services(services) {
    setWindowTitle(QString::fromUtf8("插件"));
    auto* form = new QFormLayout;
    auto* name = new QLineEdit(this);
    SetControlId(name, kNameId);
    form->addRow(QString::fromUtf8("插件名称:"), name);
    for (const auto& [id, browseId, label] : {std::tuple{kURLId, kBrowseURLId, "插件地址:"},
                                              std::tuple{kIconId, kBrowseIconId, "插件图标:"}}) {
        auto* edit = new QLineEdit(this);
        SetControlId(edit, id);
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(CreateDlgButton(this, browseId, "浏览"));
        form->addRow(QString::fromUtf8(label), row);
    }
    auto* description = new QPlainTextEdit(this);
    SetControlId(description, kDescriptionId);
    form->addRow(QString::fromUtf8("描述:"), description);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(OkCancelRow(this));
    connect(
        qobject_cast<QPushButton*>(GetDlgItem(kBrowseURLId)), &QPushButton::clicked, this, [this] {
            OnBrowse(m_strURL, "网页文件 (*.html;*.htm)|*.htm;*.html|All Files (*.*)|*.*||", "htm");
        });
    connect(qobject_cast<QPushButton*>(GetDlgItem(kBrowseIconId)), &QPushButton::clicked, this,
            [this] { OnBrowse(m_strIcon, "图标文件 (*.ico)|*.ico|All Files (*.*)|*.*||", "ico"); });
}

void CDlgAddOnSetting::DoDataExchange(CDataExchange* exchange) {
    DDX_Text(exchange, kNameId, m_strName);
    DDX_Text(exchange, kURLId, m_strURL);
    DDX_Text(exchange, kIconId, m_strIcon);
    DDX_Text(exchange, kDescriptionId, m_strDescription);
}

void CDlgAddOnSetting::OnBrowse(CString& target, const char* filter, const char* extension) {
    if (!UpdateData(true)) {
        return;
    }
    FileDialogRequest request;
    request.open = true;
    request.filter = Cp936Text(filter);
    request.defaultExtension = extension;
    request.fileMustExist = true;
    CString path;
    if (m_services.ChooseFile(this, request, path)) {
        target = path;
        UpdateData(false);
    }
}

void CDlgAddOnSetting::OnOK() {
    if (!UpdateData(true)) {
        return;
    }
    if (m_strURL.IsEmpty() || m_strName.IsEmpty()) {
        m_services.MessageBox(this, Cp936Text("请正确填写参数!"), Cp936Text("错误"), MB_OK);
        return;
    }
    m_strURL = dictui::AddOnPathForStorage(m_strURL, m_strInstallFolder);
    m_strIcon = dictui::AddOnPathForStorage(m_strIcon, m_strInstallFolder);
    UpdateData(false);
    EndDialog(IDOK);
}

CPropPageAddOn::CPropPageAddOn(const CString& installFolder, UiServices& services)
    : CPropertyPage(Cp936Text("插件管理")), m_strInstallFolder(installFolder), m_services(services),
      m_pList(new CListCtrl(this)) {
    SetControlId(m_pList, kListId);
    m_pList->SetSingleSelection(true);
    connect(m_pList, &CListCtrl::itemChanged, this,
            [this](const NMLISTVIEW& change) { OnItemChanged(change); });
    auto* buttons = new QHBoxLayout;
    const std::pair<int, const char*> kButtons[] = {{kNewId, "新建"},
                                                    {kDeleteId, "删除"},
                                                    {kEditId, "属性"},
                                                    {kUpId, "上移"},
                                                    {kDownId, "下移"}};
    for (const auto& [id, text] : kButtons) {
        buttons->addWidget(CreateDlgButton(this, id, text));
    }
    buttons->addStretch();
    const auto onClicked = [this](int id, std::function<void()> handler) {
        connect(qobject_cast<QPushButton*>(GetDlgItem(id)), &QPushButton::clicked, this,
                std::move(handler));
    };
    onClicked(kNewId, [this] { OnNewAddOn(); });
    onClicked(kDeleteId, [this] { OnDeleteAddOn(); });
    onClicked(kEditId, [this] { OnEditAddOn(); });
    onClicked(kUpId, [this] { OnMove(-1); });
    onClicked(kDownId, [this] { OnMove(1); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    layout->addLayout(buttons);
}

bool CPropPageAddOn::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    if (m_pList->GetColumnCount() == 0) {
        m_pList->InsertColumn(0, Cp936Text("插件名"), LVCFMT_LEFT, 150);
        m_pList->InsertColumn(1, Cp936Text("插件地址"), LVCFMT_LEFT, 100);
        m_pList->InsertColumn(2, Cp936Text("插件图标"), LVCFMT_LEFT, 100);
        m_pList->InsertColumn(3, Cp936Text("描述"), LVCFMT_LEFT, 100);
    }
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    FillList();
    return true;
}

void CPropPageAddOn::FillList() {
    m_pList->DeleteAllItems();
    for (size_t index = 0; index < m_addOns.size(); ++index) {
        const CAddOnRecord& addOn = *m_addOns[index];
        const int row = m_pList->InsertItem(static_cast<int>(index), addOn.m_strName);
        m_pList->SetItemText(row, 1, addOn.m_strURL);
        m_pList->SetItemText(row, 2, addOn.m_strIcon);
        m_pList->SetItemText(row, 3, addOn.m_strDescription);
        m_pList->SetItemData(row, reinterpret_cast<std::uintptr_t>(&addOn));
        m_pList->SetCheck(row, addOn.m_bUsed != 0);
    }
}

void CPropPageAddOn::OnItemChanged(const NMLISTVIEW& change) {
    if ((change.uChanged & LVIF_STATE) == 0 || change.iItem < 0 ||
        change.iItem >= static_cast<int>(m_addOns.size())) {
        return;
    }
    const bool ticked = Ticked(change.uNewState);
    if (ticked != Ticked(change.uOldState)) {
        m_addOns[static_cast<size_t>(change.iItem)]->m_bUsed = ticked ? 1 : 0;
        m_bChanged = true;
    }
}

int CPropPageAddOn::SelectedRow() const {
    const std::vector<int> rows = m_pList->GetSelectedRows();
    return rows.empty() ? -1 : rows.front();
}

void CPropPageAddOn::OnNewAddOn() {
    CDlgAddOnSetting dialog(m_strInstallFolder, m_services, this);
    if (dialog.DoModal() != IDOK) {
        return;
    }
    auto addOn = std::make_unique<CAddOnRecord>();
    addOn->m_strName = dialog.m_strName;
    addOn->m_strURL = dialog.m_strURL;
    addOn->m_strIcon = dialog.m_strIcon;
    addOn->m_strDescription = dialog.m_strDescription;
    addOn->m_bUsed = 1;
    m_addOns.push_back(std::move(addOn));
    m_bChanged = true;
    FillList();
}

void CPropPageAddOn::OnDeleteAddOn() {
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    m_addOns.erase(m_addOns.begin() + row);
    m_bChanged = true;
    FillList();
}

void CPropPageAddOn::OnEditAddOn() {
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    CAddOnRecord& addOn = *m_addOns[static_cast<size_t>(row)];
    CDlgAddOnSetting dialog(m_strInstallFolder, m_services, this);
    dialog.m_strName = addOn.m_strName;
    dialog.m_strURL = addOn.m_strURL;
    dialog.m_strIcon = addOn.m_strIcon;
    dialog.m_strDescription = addOn.m_strDescription;
    if (dialog.DoModal() != IDOK) {
        return;
    }
    addOn.m_strName = dialog.m_strName;
    addOn.m_strURL = dialog.m_strURL;
    addOn.m_strIcon = dialog.m_strIcon;
    addOn.m_strDescription = dialog.m_strDescription;
    m_bChanged = true;
    FillList();
}

void CPropPageAddOn::OnMove(int step) {
    const int row = SelectedRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= static_cast<int>(m_addOns.size())) {
        return;
    }
    std::swap(m_addOns[static_cast<size_t>(row)], m_addOns[static_cast<size_t>(target)]);
    m_bChanged = true;
    FillList();
}
