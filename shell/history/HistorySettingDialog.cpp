/*
 * Drives the history settings dialog: a list of the manager's histories plus buttons for new,
 * modify, import, export, empty and delete. Each handler gets its history from the selected row
 * through Selected. Transfers go through HistoryTransfer, and failures are turned into text by
 * HistoryFailureText. Handlers that change the set of histories or their fields end in
 * SaveAndRefill, so "history.inf" and the list follow the manager.
 */
#include "shell/history/HistorySettingDialog.h"

#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryRegist.h"
#include "engine/support/TextFileIO.h"
#include "platform/base/files/FailureReason.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "shell/history/HistoryDialogs.h"
#include "shell/history/HistoryTransfer.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kListId = 1003;
constexpr int kNewId = 1111;
constexpr int kModifyId = 1112;
constexpr int kImportId = 1113;
constexpr int kExportId = 1114;
constexpr int kDeleteId = 1115;
constexpr int kEmptyId = 1119;

// Why the history's last flush failed, in words; empty when it gave no reason.
CString WriteReason(const CHistoryRegist& history) {
    // The history's last write failure is read here, so callers must ask for it right after the
    // operation whose failure they report.
    return platform::FailureReasonText(history.LastWriteFailure());
}

} // namespace

CHistorySettingDlg::CHistorySettingDlg(CDictManager* manager, QWidget* parent)
    : CDialog(parent), m_pManager(manager), m_pList(new CListCtrl(this)) {
    setWindowTitle(QString::fromUtf8("历史词频设置"));
    SetControlId(m_pList, kListId);
    auto* buttons = new QVBoxLayout;
    // Each row of the table gives a button its id, its label and the member it calls. The lambda
    // captures the member pointer and calls it on this.
    const struct {
        int id;
        const char* text;
        void (CHistorySettingDlg::*handler)();
    } actions[] = {
        {kNewId, "新建", &CHistorySettingDlg::OnNew},
        {kModifyId, "修改", &CHistorySettingDlg::OnModify},
        {kImportId, "导入", &CHistorySettingDlg::OnImport},
        {kExportId, "导出", &CHistorySettingDlg::OnExport},
        {kEmptyId, "清空", &CHistorySettingDlg::OnEmpty},
        {kDeleteId, "删除", &CHistorySettingDlg::OnDelete},
    };
    for (const auto& action : actions) {
        auto* button = new QPushButton(QString::fromUtf8(action.text), this);
        SetControlId(button, action.id);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this,
                [this, handler = action.handler] { (this->*handler)(); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    // The close button is given no handler of its own, only the id IDCANCEL.
    auto* close = new QPushButton(QString::fromUtf8("关闭"), this);
    SetControlId(close, IDCANCEL);
    close->setAutoDefault(false);
    buttons->addWidget(close);
    // A double-click opens the same editor as "修改".
    connect(m_pList, &CListCtrl::rowDoubleClicked, this, [this](int) { OnModify(); });
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pList, 1);
    layout->addLayout(buttons);
    resize(560, 320);
}

bool CHistorySettingDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The description column is wider here (250) than in the selection dialog (150).
    SetUpHistoryList(*m_pList, 250);
    FillList();
    return true;
}

void CHistorySettingDlg::FillList() {
    FillHistoryList(*m_pList, *m_pManager);
}

CHistoryRegist* CHistorySettingDlg::Selected() const {
    const std::vector<int> selected = m_pList->GetSelectedRows();
    // With no row selected, callers return without a message.
    if (selected.empty()) {
        return nullptr;
    }
    return reinterpret_cast<CHistoryRegist*>(m_pList->GetItemData(selected.front()));
}

void CHistorySettingDlg::SaveAndRefill() {
    SaveHistoryListOrSay(*m_pManager, this);
    FillList();
}

void CHistorySettingDlg::OnNew() {
    if (AddNewHistory(*m_pManager, this)) {
        SaveAndRefill();
    }
}

void CHistorySettingDlg::OnModify() {
    // The history is edited through the same dialog as a new one, pre-filled from the history,
    // with the name locked.
    CHistoryRegist* history = Selected();
    if (history == nullptr) {
        return;
    }
    CHistoryRegistDlg dialog(this);
    dialog.m_bNameReadOnly = 1;
    dialog.m_strName = history->m_strName;
    dialog.m_strDescription = history->m_strDescription;
    // Flags are turned into 0 or 1 for the check boxes.
    dialog.m_bUsed = history->m_bUsed != 0 ? 1 : 0;
    dialog.m_bDefault = history->m_bDefault != 0 ? 1 : 0;
    if (dialog.DoModal() != IDOK) {
        return;
    }
    // The update goes to the stored name: modify never renames.
    m_pManager->UpdateHistory(history->m_strName, dialog.m_strDescription, dialog.m_bDefault != 0,
                              dialog.m_bUsed != 0);
    SaveAndRefill();
}

void CHistorySettingDlg::OnEmpty() {
    CHistoryRegist* history = Selected();
    if (history == nullptr) {
        return;
    }
    // Only an answer of "yes" empties the history. Closing the box does nothing.
    if (UiServices::Current().MessageBox(this, Cp936Text("是否要清空选择的历史词频?"),
                                         Cp936Text("提示"), MB_ICONQUESTION | MB_YESNO) != IDYES) {
        return;
    }
    // The list is not refilled, because its columns show no counts and emptying changes none of
    // them.
    const HistoryFailure failure = EmptyHistory(*history);
    if (failure != HistoryFailure::None) {
        // No file path goes into the message, since emptying involves no file.
        ShowError(UiServices::Current(), this,
                  HistoryFailureText(failure, history->m_strName, {}, WriteReason(*history)),
                  MB_ICONERROR);
    }
}

void CHistorySettingDlg::OnDelete() {
    CHistoryRegist* history = Selected();
    if (history == nullptr) {
        return;
    }
    if (UiServices::Current().MessageBox(this, Cp936Text("是否要删除选择的历史词频?"),
                                         Cp936Text("提示"), MB_ICONQUESTION | MB_YESNO) != IDYES) {
        return;
    }
    // The history goes with its name: the name is copied first.
    const CString name = history->m_strName;
    // The list is saved and refilled even when the files could not be deleted, so the list shows
    // the manager's state either way.
    if (!m_pManager->DeleteHistory(name)) {
        ShowError(UiServices::Current(), this,
                  Cp936Text("无法删除历史词频 ") + name + Cp936Text(" 的文件!"), MB_ICONERROR);
    }
    SaveAndRefill();
}

void CHistorySettingDlg::OnExport() {
    CHistoryRegist* history = Selected();
    if (history == nullptr) {
        return;
    }
    // A save dialog with an overwrite prompt, so an existing file is replaced only once the user
    // agreed.
    FileDialogRequest request;
    request.open = false;
    request.defaultExtension = "txt";
    request.filter = Cp936Text("文本文件 (*.txt)|*.txt");
    request.overwritePrompt = true;
    CString path;
    if (!UiServices::Current().ChooseFile(this, request, path)) {
        return;
    }
    // The export writes through a lock of its own, so the history's lock is not held while the
    // user picks a file.
    const HistoryFailure failure = ExportHistory(*history, path);
    if (failure != HistoryFailure::None) {
        ShowError(UiServices::Current(), this,
                  HistoryFailureText(failure, history->m_strName, path), MB_ICONERROR);
    }
}

// Runs in this order: pick a file, ask for name, description and flags, resolve a clash with an
// existing history, read and parse the file, create the history if it is new, import, then save
// and refill.
void CHistorySettingDlg::OnImport() {
    FileDialogRequest request;
    request.open = true;
    request.defaultExtension = "txt";
    request.filter = Cp936Text("文本文件 (*.txt)|*.txt|All Files (*.*)|*.*||");
    request.fileMustExist = true;
    CString path;
    if (!UiServices::Current().ChooseFile(this, request, path)) {
        return;
    }
    // The name stays editable here, because it picks an existing history or names a new one.
    CHistoryRegistDlg dialog(this);
    if (dialog.DoModal() != IDOK) {
        return;
    }
    CHistoryRegist* history = m_pManager->FindHistory(dialog.m_strName);
    bool emptyFirst = false;
    if (history != nullptr) {
        // An existing history keeps its own description and flags.
        const int answer = UiServices::Current().MessageBox(
            this, Cp936Text("历史词频已经已经存在，是否保留原来历史词频数据?"), Cp936Text("提示"),
            MB_ICONQUESTION | MB_YESNOCANCEL);
        // "Yes" keeps the old counts and adds to them; "No" empties the history before the import.
        if (answer == IDCANCEL) {
            return;
        }
        emptyFirst = answer == IDNO;
    }
    // The file is read whole before anything changes: a file that cannot be read changes
    // nothing, whatever the answer was.
    CTextFileIO file;
    if (!file.ReadFile(path).IsOk()) {
        ShowError(UiServices::Current(), this,
                  HistoryFailureText(HistoryFailure::ReadFile, dialog.m_strName, path),
                  MB_ICONERROR);
        return;
    }
    const std::vector<HistoryImportLine> lines = ParseHistoryImport(file.m_strText);
    // A new history is created only after the file was read, so an unreadable file never leaves an
    // empty new history behind.
    if (history == nullptr) {
        history = m_pManager->AddHistory(dialog.m_strName, dialog.m_strDescription,
                                         dialog.m_bDefault != 0, dialog.m_bUsed != 0);
        if (history == nullptr) {
            ShowError(UiServices::Current(), this,
                      Cp936Text("无法创建历史词频，名称不能用作文件名或文件无法创建!"),
                      MB_ICONERROR);
            return;
        }
    }
    const HistoryFailure failure = ImportIntoHistory(*history, lines, emptyFirst);
    if (failure != HistoryFailure::None) {
        ShowError(UiServices::Current(), this,
                  HistoryFailureText(failure, history->m_strName, path, WriteReason(*history)),
                  MB_ICONERROR);
    }
    // The list is saved and refilled even after a failed import, since a new history may already
    // have been added.
    SaveAndRefill();
}
