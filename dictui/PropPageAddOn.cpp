/*
 * Edits the add-on list. The page shows each record as four columns through RowTexts and hands a
 * record to RunEditor. RunEditor copies the record into CDlgAddOnSetting, runs the dialog modally
 * and copies the fields back only on OK. The dialog moves its four strings to and from the edits
 * through DoDataExchange. Its two browse buttons put a chosen file into the address or the icon
 * field. On OK it checks the required fields and rewrites both paths with AddOnPathForStorage
 * against the installation folder.
 */
#include "dictui/PropPageAddOn.h"

#include "dictui/core/ListRules.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"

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

constexpr int kNameId = 1109;
constexpr int kURLId = 1110;
constexpr int kIconId = 1111;
constexpr int kDescriptionId = 1112;
constexpr int kBrowseURLId = 1113;
constexpr int kBrowseIconId = 1114;

} // namespace

CDlgAddOnSetting::CDlgAddOnSetting(const CString& installFolder, UiServices& services,
                                   QWidget* parent)
    : CDialog(parent), m_strInstallFolder(installFolder), m_services(services) {
    setWindowTitle(QString::fromUtf8("插件"));
    auto* form = new QFormLayout;
    auto* name = new QLineEdit(this);
    SetControlId(name, kNameId);
    form->addRow(QString::fromUtf8("插件名称:"), name);
    // The address and icon rows share one shape: an edit that stretches, followed by its browse
    // button. Each tuple gives the edit id, the button id and the label.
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
    // The buttons are looked up by id, so these connections must come after CreateDlgButton has
    // made them.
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

// Reads every edit into the members first, so that UpdateData(false) afterwards does not overwrite
// text the user typed into other fields. If that read fails, no file dialog opens. Cancelling the
// file dialog leaves target unchanged.
void CDlgAddOnSetting::OnBrowse(CString& target, const char* filter, const char* extension) {
    if (!UpdateData(true)) {
        return;
    }
    FileDialogRequest request;
    request.open = true;
    // The filter uses the "description|patterns|...||" form and is converted to the code page
    // first.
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
    // Only the name and the address are required; the icon and the description may be left empty.
    if (m_strURL.IsEmpty() || m_strName.IsEmpty()) {
        ShowError(m_services, this, Cp936Text("请正确填写参数!"), MB_OK);
        return;
    }
    // Both paths are rewritten before the dialog closes, so the caller copies back the stored form
    // rather than what was typed.
    m_strURL = dictui::AddOnPathForStorage(m_strURL, m_strInstallFolder);
    m_strIcon = dictui::AddOnPathForStorage(m_strIcon, m_strInstallFolder);
    UpdateData(false);
    EndDialog(IDOK);
}

// The page works on m_addOns. The four column headers and widths follow the order in which
// RowTexts returns the fields.
CPropPageAddOn::CPropPageAddOn(const CString& installFolder, UiServices& services)
    : CRecordListPage(Cp936Text("插件管理"), m_addOns,
                      {{"插件名", 150}, {"插件地址", 100}, {"插件图标", 100}, {"描述", 100}},
                      FillNotice::UsedMarksChanged),
      m_strInstallFolder(installFolder), m_services(services) {}

std::vector<CString> CPropPageAddOn::RowTexts(const CAddOnRecord& addOn) const {
    return {addOn.m_strName, addOn.m_strURL, addOn.m_strIcon, addOn.m_strDescription};
}

// Works on a copy in the dialog, so Cancel returns false and leaves the record untouched.
bool CPropPageAddOn::RunEditor(CAddOnRecord& addOn) {
    CDlgAddOnSetting dialog(m_strInstallFolder, m_services, this);
    dialog.m_strName = addOn.m_strName;
    dialog.m_strURL = addOn.m_strURL;
    dialog.m_strIcon = addOn.m_strIcon;
    dialog.m_strDescription = addOn.m_strDescription;
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    addOn.m_strName = dialog.m_strName;
    addOn.m_strURL = dialog.m_strURL;
    addOn.m_strIcon = dialog.m_strIcon;
    addOn.m_strDescription = dialog.m_strDescription;
    return true;
}
