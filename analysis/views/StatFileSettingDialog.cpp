/*
 * The settings of a multi-file statistics run. Its controls are tied by id to the public members
 * through DoDataExchange: UpdateData(true) reads the controls into the members, and
 * UpdateData(false) writes the members back to the controls. OnOK reads them and closes only when
 * both the folder and the file types are filled in. GetSettings then hands the members on as
 * FolderStatisticsSettings, the two check values turned into bools. The browse button puts a
 * chosen folder in through the same exchange.
 */
#include "analysis/views/StatFileSettingDialog.h"

#include "platform/base/text/Utf8Text.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each id ties a control, through SetControlId, to its member in DoDataExchange; the two must use
// the same number.
constexpr int kFileTypesId = 1008;
constexpr int kFolderId = 1009;
constexpr int kSubFoldersId = 1027;
constexpr int kSkipCountedId = 1028;
constexpr int kBrowseId = 2112;

} // namespace

CStatFileSettingDlg::CStatFileSettingDlg(QWidget* parent)
    : CDialog(parent), m_strFileTypes("*.txt;*.srt;*.htm;*.html;*.mht") {
    setWindowTitle(QString::fromUtf8("多文件统计历史词频"));
    auto* folder = new QLineEdit(this);
    SetControlId(folder, kFolderId);
    folder->setMinimumWidth(300);
    auto* browse = new QPushButton(QString::fromUtf8("浏览"), this);
    SetControlId(browse, kBrowseId);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    auto* fileTypes = new QLineEdit(this);
    SetControlId(fileTypes, kFileTypesId);
    auto* subFolders = new QCheckBox(QString::fromUtf8("包含子目录"), this);
    SetControlId(subFolders, kSubFoldersId);
    auto* skipCounted = new QCheckBox(QString::fromUtf8("自动跳过已统计文件"), this);
    SetControlId(skipCounted, kSkipCountedId);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QString::fromUtf8("目录:"), this), 0, 0);
    grid->addWidget(folder, 0, 1);
    grid->addWidget(browse, 0, 2);
    grid->addWidget(new QLabel(QString::fromUtf8("文件类型:"), this), 1, 0);
    grid->addWidget(fileTypes, 1, 1, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(subFolders);
    layout->addWidget(skipCounted);
    layout->addLayout(OkCancelRow(this));
}

FolderStatisticsSettings CStatFileSettingDlg::GetSettings() const {
    FolderStatisticsSettings settings;
    settings.folder = m_strFolder;
    settings.fileTypes = m_strFileTypes;
    // Any nonzero check value counts as checked.
    settings.subFolders = m_bSubFolders != 0;
    settings.skipCounted = m_bSkipCounted != 0;
    return settings;
}

void CStatFileSettingDlg::DoDataExchange(CDataExchange* exchange) {
    DDX_Text(exchange, kFolderId, m_strFolder);
    DDX_Text(exchange, kFileTypesId, m_strFileTypes);
    DDX_Check(exchange, kSubFoldersId, m_bSubFolders);
    DDX_Check(exchange, kSkipCountedId, m_bSkipCounted);
}

void CStatFileSettingDlg::OnOK() {
    // A failed exchange leaves the dialog open and the members as the exchange left them.
    if (!UpdateData(true)) {
        return;
    }
    // The check runs after the read, so a field the user emptied is refused, whatever the member
    // held before.
    if (m_strFolder.IsEmpty() || m_strFileTypes.IsEmpty()) {
        ShowError(UiServices::Current(), this, Cp936Text("请输入路径和文件类型"));
        return;
    }
    EndDialog(IDOK);
}

void CStatFileSettingDlg::OnBrowse() {
    CString folder;
    if (!UiServices::Current().ChooseFolder(this, Cp936Text("选择目录"), folder)) {
        return;
    }
    // The slash is added only when it is missing: "C:/data" becomes "C:/data/", while "C:/data/"
    // stays as it is.
    if (!folder.IsEmpty() && folder.Right(1) != "/") {
        folder += "/";
    }
    // Reading the controls first keeps the user's edits of the other fields, which
    // UpdateData(false) would otherwise overwrite with the members' older values.
    UpdateData(true);
    m_strFolder = folder;
    UpdateData(false);
}
