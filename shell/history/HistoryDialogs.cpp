/*
 * Holds the two history dialogs and the helpers they share with the settings dialog.
 * CHistoryRegistDlg edits one history's name, description and flags through DoDataExchange.
 * CSelectHistoryDlg lists the manager's histories and hands back the chosen one through
 * m_pChosenHistory. SetUpHistoryList, FillHistoryList, AddNewHistory and SaveHistoryListOrSay set
 * up the list, fill it, create a history and save the list.
 */
#include "shell/history/HistoryDialogs.h"

#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryRegist.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These control ids tie each widget to DoDataExchange and GetDlgItem. The list id 1003 is also
// used by the settings dialog.
constexpr int kDescriptionId = 1008;
constexpr int kNameId = 1009;
constexpr int kUsedId = 1027;
constexpr int kDefaultId = 1028;
constexpr int kListId = 1003;
constexpr int kNewId = 1116;

} // namespace

// The text for the list's "设置" column, built from a history's two flags. With neither flag set it
// is empty.
CString HistoryFlagsText(bool used, bool isDefault) {
    if (used && isDefault) {
        return Cp936Text("使用,默认");
    }
    if (used) {
        return Cp936Text("使用");
    }
    return isDefault ? Cp936Text("默认") : CString();
}

CHistoryRegistDlg::CHistoryRegistDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QString::fromUtf8("历史词频"));
    auto* name = new QLineEdit(this);
    SetControlId(name, kNameId);
    auto* description = new QPlainTextEdit(this);
    SetControlId(description, kDescriptionId);
    auto* used = new QCheckBox(QString::fromUtf8("使用"), this);
    SetControlId(used, kUsedId);
    auto* isDefault = new QCheckBox(QString::fromUtf8("默认(统计历史词频)"), this);
    SetControlId(isDefault, kDefaultId);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QString::fromUtf8("名称:"), this), 0, 0);
    fields->addWidget(name, 0, 1);
    fields->addWidget(new QLabel(QString::fromUtf8("描述:"), this), 1, 0, Qt::AlignTop);
    fields->addWidget(description, 1, 1);
    fields->addWidget(used, 2, 1);
    fields->addWidget(isDefault, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(OkCancelRow(this));
}

// The read-only state is set after the base initialisation. Callers set m_bNameReadOnly before
// DoModal, as modify does, so that the name stays fixed.
bool CHistoryRegistDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* name = qobject_cast<QLineEdit*>(GetDlgItem(kNameId))) {
        name->setReadOnly(m_bNameReadOnly != 0);
    }
    return true;
}

// Each member is paired with the control of its id. The check boxes hold 0 or 1 in the int
// members.
void CHistoryRegistDlg::DoDataExchange(CDataExchange* exchange) {
    DDX_Text(exchange, kNameId, m_strName);
    DDX_Text(exchange, kDescriptionId, m_strDescription);
    DDX_Check(exchange, kUsedId, m_bUsed);
    DDX_Check(exchange, kDefaultId, m_bDefault);
}

void CHistoryRegistDlg::OnOK() {
    // A failed exchange keeps the dialog open without any message from here.
    if (!UpdateData(true)) {
        return;
    }
    // The name is only checked for being empty. Whether it is taken or usable as a file name is
    // checked later by AddNewHistory and the manager.
    if (m_strName.IsEmpty()) {
        ShowError(UiServices::Current(), this, Cp936Text("历史词频名称不能空!"));
        return;
    }
    EndDialog(IDOK);
}

CSelectHistoryDlg::CSelectHistoryDlg(CDictManager* manager, QWidget* parent)
    : CDialog(parent), m_pManager(manager), m_pList(new CListCtrl(this)) {
    setWindowTitle(QString::fromUtf8("选择历史词频"));
    SetControlId(m_pList, kListId);
    // autoDefault is off so that Enter does not create a history. insertWidget(0) puts this button
    // before OK and Cancel.
    auto* newButton = new QPushButton(QString::fromUtf8("新建..."), this);
    SetControlId(newButton, kNewId);
    newButton->setAutoDefault(false);
    connect(newButton, &QPushButton::clicked, this, [this] { OnNewHistory(); });
    // A double-click accepts the dialog only when a row is selected, so it never leads to OnOK's
    // warning.
    connect(m_pList, &CListCtrl::rowDoubleClicked, this, [this](int) {
        if (m_pList->GetSelectedCount() > 0) {
            OnOK();
        }
    });
    auto* buttons = OkCancelRow(this);
    buttons->insertWidget(0, newButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    layout->addLayout(buttons);
}

bool CSelectHistoryDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetUpHistoryList(*m_pList, 150);
    // The choice is reset on each showing, so a dialog shown again cannot hand back an earlier
    // pointer after a cancel.
    m_pChosenHistory = nullptr;
    FillList();
    return true;
}

void CSelectHistoryDlg::FillList() {
    FillHistoryList(*m_pList, *m_pManager);
}

void CSelectHistoryDlg::OnNewHistory() {
    // After a new history is added, the list is saved and refilled so that the new history can be
    // picked at once.
    if (AddNewHistory(*m_pManager, this)) {
        SaveHistoryListOrSay(*m_pManager, this);
        FillList();
    }
}

void CSelectHistoryDlg::OnOK() {
    const std::vector<int> selected = m_pList->GetSelectedRows();
    if (selected.empty()) {
        MessageBox(this, Cp936Text("请选择历史词频!"), Cp936Text("提示"), MB_ICONWARNING);
        return;
    }
    // The list allows a single selection, so the front row is the chosen one. Its item data is the
    // pointer stored by FillHistoryList.
    m_pChosenHistory = reinterpret_cast<CHistoryRegist*>(m_pList->GetItemData(selected.front()));
    EndDialog(IDOK);
}

void SetUpHistoryList(CListCtrl& list, int descriptionWidth) {
    // A list that already has columns is left as it is, so a second call keeps the first call's
    // widths.
    if (list.GetColumnCount() != 0) {
        return;
    }
    list.InsertColumn(0, Cp936Text("名称"), LVCFMT_LEFT, 100);
    list.InsertColumn(1, Cp936Text("描述"), LVCFMT_LEFT, descriptionWidth);
    list.InsertColumn(2, Cp936Text("设置"), LVCFMT_LEFT, 100);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list.SetSingleSelection(true);
}

void FillHistoryList(CListCtrl& list, const CDictManager& manager) {
    // The list is emptied first, so a refill never doubles rows. Rows are appended, so row order
    // follows manager.Histories().
    list.DeleteAllItems();
    for (const auto& history : manager.Histories()) {
        const int row = list.InsertItem(list.GetItemCount(), history->m_strName);
        list.SetItemText(row, 1, history->m_strDescription);
        list.SetItemText(row, 2, HistoryFlagsText(history->m_bUsed, history->m_bDefault));
        // The row keeps a raw pointer to the manager's history. It is valid only while the manager
        // keeps that history.
        list.SetItemData(row, reinterpret_cast<std::uintptr_t>(history.get()));
    }
}

void SaveHistoryListOrSay(CDictManager& manager, QWidget* owner) {
    if (!manager.SaveHistoryList()) {
        // The message names the path of the list file that could not be written.
        ShowError(UiServices::Current(), owner,
                  Cp936Text("无法保存历史词频列表 ") + manager.HistoryListPath() + "!",
                  MB_ICONERROR);
    }
}

bool AddNewHistory(CDictManager& manager, QWidget* owner) {
    CHistoryRegistDlg dialog(owner);
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    // A taken name is refused before AddHistory is called, so an existing history is never touched
    // from here.
    if (manager.FindHistory(dialog.m_strName)) {
        ShowError(UiServices::Current(), owner, Cp936Text("历史词频已经已经存在，创建失败!"),
                  MB_ICONWARNING);
        return false;
    }
    // A name that cannot be a file name, or files that cannot be created, give no history.
    if (!manager.AddHistory(dialog.m_strName, dialog.m_strDescription, dialog.m_bDefault != 0,
                            dialog.m_bUsed != 0)) {
        ShowError(UiServices::Current(), owner,
                  Cp936Text("无法创建历史词频，名称不能用作文件名或文件无法创建!"));
        return false;
    }
    return true;
}
