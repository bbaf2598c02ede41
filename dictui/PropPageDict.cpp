/*
 * Provides a dialog that names a new user dictionary, a dialog that picks an export format, and
 * the page that manages dictionary files. The page fills its list from the manager with system
 * dictionaries first and then user dictionaries, storing each object's pointer as item data;
 * m_nSystemRows tells the two kinds apart. Every button acts on the manager or the files straight
 * away, and most then call Rescan. Rescan reloads the dictionaries and refills the list, so
 * pointers taken from rows before a rescan must not be used after it.
 */
#include "dictui/PropPageDict.h"

#include "dictui/ImportWizard.h"
#include "dictui/StoreFailureBox.h"
#include "dictui/TitledFileDialog.h"
#include "dictui/core/DictRules.h"
#include "engine/dictionaries/DictFile.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "engine/support/TextFileIO.h"
#include "platform/base/files/FailureReason.h"
#include "platform/base/files/Path.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/widgets/ComboBox.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"

#include <cstdint>
#include <filesystem>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kNameId = 1072;
constexpr int kTypeId = 1073;
constexpr int kOwnFormatId = 1074;
constexpr int kWordBookId = 1075;
constexpr int kWordsOnlyId = 1076;
constexpr int kListId = 1065;
constexpr int kNewId = 1066;
constexpr int kImportId = 1067;
constexpr int kExportId = 1068;
constexpr int kDeleteId = 1069;
constexpr int kCompressId = 1070;
constexpr int kMaxNameCharacters = 64;

// Uses the error_code overload, so a path that cannot be checked counts as absent instead of
// throwing.
bool FileExists(const CString& path) {
    std::error_code ignored;
    return std::filesystem::exists(platform::ToDiskPath(path), ignored);
}

// The path with ".txt" when its file name has no extension.
CString WithTextExtension(const CString& path) {
    // Only '/' counts as a separator here. For example, "a.b/file" has its dot at 1 and its slash
    // at 3, so it becomes "a.b/file.txt". "out.csv" is kept as it is. "name" has both positions at
    // -1, so it becomes "name.txt".
    const int slash = path.ReverseFind('/');
    const int dot = path.ReverseFind('.');
    return dot > slash ? path : path + ".txt";
}

// The version numbers as the dictionaries keep them, shown signed.
CString VersionText(std::uint16_t major, std::uint16_t minor) {
    // Each 16-bit value is read as signed. For example, a major of 65535 and a minor of 2 show as
    // "V-1.2".
    CString text;
    text.Format("V%d.%d", static_cast<int>(static_cast<std::int16_t>(major)),
                static_cast<int>(static_cast<std::int16_t>(minor)));
    return text;
}

} // namespace

CNewDictDlg::CNewDictDlg(const CString& userFolder, UiServices& services, QWidget* parent)
    : CDialog(parent), m_strType(Cp936Text("英汉汉英词典")), m_strUserFolder(userFolder),
      m_services(services) {
    setWindowTitle(QString::fromUtf8("词典"));
    auto* name = new QLineEdit(this);
    SetControlId(name, kNameId);
    name->setMaxLength(kMaxNameCharacters);
    auto* type = new CComboBox(this, true);
    SetControlId(type, kTypeId);
    type->setEditable(true);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("词典名称:"), name);
    form->addRow(QString::fromUtf8("词典类型:"), type);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(OkCancelRow(this));
}

bool CNewDictDlg::OnInitDialog() {
    auto* type = qobject_cast<CComboBox*>(GetDlgItem(kTypeId));
    // Cleared before the types are added, so running this again does not list them twice.
    type->ResetContent();
    for (int index = 0; index < dictui::kDictTypeCount; ++index) {
        type->AddString(dictui::DictTypeText(index));
    }
    return CDialog::OnInitDialog();
}

void CNewDictDlg::DoDataExchange(CDataExchange* exchange) {
    DDX_Text(exchange, kNameId, m_strName);
    DDX_CBString(exchange, kTypeId, m_strType);
}

bool CNewDictDlg::NameIsTaken() const {
    // The caller's names are checked first, ignoring case, before any file on disk is looked at.
    for (const CString& name : m_namesInUse) {
        if (name.CompareNoCase(m_strName) == 0) {
            return true;
        }
    }
    CString folder = m_strUserFolder;
    // A separator is added only to a non-empty folder that does not already end with one.
    if (!folder.IsEmpty() && folder.Right(1) != "\\" && folder.Right(1) != "/") {
        folder += "\\";
    }
    // A name is taken if a file of any of these three kinds already uses it.
    for (const char* extension : {".dic", ".udic", ".udix"}) {
        if (FileExists(folder + m_strName + extension)) {
            return true;
        }
    }
    return false;
}

void CNewDictDlg::OnOK() {
    if (!UpdateData(true)) {
        return;
    }
    // The name must first be valid as a file name; only then is it checked against names in use.
    if (!dictui::IsValidDictName(m_strName)) {
        ShowError(m_services, this, dictui::InvalidDictNameText());
        return;
    }
    if (NameIsTaken()) {
        ShowError(m_services, this, Cp936Text("该词典名已被使用，请重新填写!"));
        return;
    }
    m_strPath = m_strUserFolder + m_strName + ".udic";
    EndDialog(IDOK);
}

CExportTypeDlg::CExportTypeDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QString::fromUtf8("导出类型选择"));
    auto* group = new QGroupBox(QString::fromUtf8("词典导出类型"), this);
    auto* buttons = new QVBoxLayout(group);
    const std::pair<int, const char*> kButtons[] = {{kOwnFormatId, "Quorin词典格式"},
                                                    {kWordBookId, "金山词霸生词本格式"},
                                                    {kWordsOnlyId, "仅单词"}};
    for (const auto& [id, text] : kButtons) {
        auto* button = new QRadioButton(QString::fromUtf8(text), group);
        SetControlId(button, id);
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(OkCancelRow(this));
}

bool CExportTypeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The first format is checked whenever the dialog opens, so OK always has exactly one choice
    // set unless the user clears it.
    qobject_cast<QRadioButton*>(GetDlgItem(kOwnFormatId))->setChecked(true);
    return true;
}

void CExportTypeDlg::OnOK() {
    // All three flags are read back; ExportMode then picks the first one that is set.
    const auto checked = [this](int id) {
        return qobject_cast<QRadioButton*>(GetDlgItem(id))->isChecked();
    };
    m_bOwnFormat = checked(kOwnFormatId);
    m_bWordBook = checked(kWordBookId);
    m_bWordsOnly = checked(kWordsOnlyId);
    EndDialog(IDOK);
}

int CExportTypeDlg::ExportMode() const {
    // Checked in this order, so if several flags were somehow set, the first wins. With none set
    // the mode falls back to 1.
    if (m_bOwnFormat) {
        return 1;
    }
    if (m_bWordBook) {
        return 2;
    }
    return m_bWordsOnly ? 3 : 1;
}

CPropPageDict::CPropPageDict(CDictManager* manager, UiServices& services)
    : CPropertyPage(Cp936Text("文件管理::词典文件")), m_pManager(manager), m_services(services),
      m_pList(new CListCtrl(this)) {
    SetControlId(m_pList, kListId);
    auto* buttons = new QHBoxLayout;
    const std::pair<int, const char*> kButtons[] = {{kNewId, "新建"},
                                                    {kImportId, "导入"},
                                                    {kExportId, "导出"},
                                                    {kDeleteId, "删除"},
                                                    {kCompressId, "压缩"}};
    for (const auto& [id, text] : kButtons) {
        buttons->addWidget(CreateDlgButton(this, id, text));
    }
    buttons->addStretch();
    // Wires each button to a member function through a pointer to it, so the five buttons share
    // one connect call.
    const auto connectButton = [this](int id, void (CPropPageDict::*handler)()) {
        connect(qobject_cast<QPushButton*>(GetDlgItem(id)), &QPushButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    };
    connectButton(kNewId, &CPropPageDict::OnNewDict);
    connectButton(kImportId, &CPropPageDict::OnImport);
    connectButton(kExportId, &CPropPageDict::OnExport);
    connectButton(kDeleteId, &CPropPageDict::OnDelete);
    connectButton(kCompressId, &CPropPageDict::OnCompress);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    layout->addLayout(buttons);
}

bool CPropPageDict::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The columns are inserted only once, so running OnInitDialog again does not add duplicate
    // columns.
    if (m_pList->GetColumnCount() == 0) {
        m_pList->InsertColumn(0, Cp936Text("词典名称"), LVCFMT_LEFT, 250);
        m_pList->InsertColumn(1, Cp936Text("词典类型"), LVCFMT_LEFT, 100);
        m_pList->InsertColumn(2, Cp936Text("版本"), LVCFMT_LEFT, 100);
    }
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    // Reloads from disk so the list matches the files each time the page is initialised.
    Rescan();
    return true;
}

void CPropPageDict::Rescan() {
    if (m_pManager != nullptr) {
        m_pManager->ReloadDicts();
    }
    FillList();
}

void CPropPageDict::FillList() {
    m_pList->DeleteAllItems();
    // Reset before the manager check, so with no manager the list is empty and no row counts as a
    // system row.
    m_nSystemRows = 0;
    if (m_pManager == nullptr) {
        return;
    }
    const auto addRow = [this](const CString& name, const CString& type, const CString& version,
                               const void* dict) {
        const int row = m_pList->InsertItem(m_pList->GetItemCount(), name);
        m_pList->SetItemText(row, 1, type);
        m_pList->SetItemText(row, 2, version);
        m_pList->SetItemData(row, reinterpret_cast<std::uintptr_t>(dict));
    };
    // System dictionaries must come first: UserDictOfRow treats the first m_nSystemRows rows as
    // system rows.
    for (const auto& dict : m_pManager->SystemDicts()) {
        addRow(dict->GetName(), dict->GetTypeName(),
               VersionText(dict->GetVersionMajor(), dict->GetVersionMinor()), dict.get());
        ++m_nSystemRows;
    }
    for (const auto& dict : m_pManager->UserDicts()) {
        addRow(dict->GetName(), dict->GetTypeName(),
               VersionText(dict->GetMajorVersion(), dict->GetMinorVersion()), dict.get());
    }
}

CUserDictFile* CPropPageDict::UserDictOfRow(int row) const {
    // Depends on the order FillList uses. For example, with 3 system rows, row 3 is the first user
    // dictionary.
    return row < m_nSystemRows ? nullptr
                               : reinterpret_cast<CUserDictFile*>(m_pList->GetItemData(row));
}

void CPropPageDict::OnNewDict() {
    if (m_pManager == nullptr) {
        return;
    }
    CNewDictDlg dialog(m_pManager->UserFolder(), m_services, this);
    // Every listed name is collected, system dictionaries included, so a new dictionary cannot
    // reuse any of them.
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
        dialog.m_namesInUse.push_back(m_pList->GetItemText(row, 0));
    }
    if (dialog.DoModal() != IDOK) {
        return;
    }
    // A null result means creation failed. The folders are rescanned in either case.
    if (m_pManager->CreateUserDict(dialog.m_strName, 2, dictui::DictTypeFromText(dialog.m_strType),
                                   1, 0, 2, CString()) == nullptr) {
        ShowError(m_services, this,
                  Cp936Text("创建词典 ") + dialog.m_strName + Cp936Text(" 失败!"));
    }
    Rescan();
}

void CPropPageDict::OnImport() {
    // The wizard gets the user folder only when there is a manager. The list is rescanned after
    // the wizard whatever its outcome.
    CWiz97 wizard(m_pManager, m_services, Cp936Text("导入词典"), this);
    if (m_pManager != nullptr) {
        wizard.m_strUserFolder = m_pManager->UserFolder();
    }
    wizard.DoModal();
    Rescan();
}

void CPropPageDict::OnExport() {
    // Handles each selected user dictionary in turn and skips system rows. Cancelling the format
    // dialog or the save dialog ends the whole export, while a lock or read failure moves on to
    // the next dictionary.
    for (const int row : m_pList->GetSelectedRows()) {
        CUserDictFile* dict = UserDictOfRow(row);
        if (dict == nullptr) {
            continue;
        }
        CExportTypeDlg type(this);
        if (type.DoModal() != IDOK) {
            return;
        }
        CTextFileIO buffer;
        {
            ScopedStoreLock lock(*dict);
            if (!lock.IsLocked()) {
                ShowStoreFailure(this, m_services, dictui::StoreFailure::Lock, dict->GetName());
                continue;
            }
            if (!dict->ExportText(type.ExportMode(), buffer.m_strText)) {
                ShowError(m_services, this,
                          Cp936Text("读取词典 ") + dict->GetName() + Cp936Text(" 失败!"));
                continue;
            }
        }
        CTitledFileDialog save(false, "*.txt", CString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                               Cp936Text("文本文件 (*.txt)|*.txt|All Files (*.*)|*.*||"), this);
        save.m_strTitle = dict->GetName() + Cp936Text(" 另存为");
        if (save.DoModal() != IDOK) {
            return;
        }
        // Adds ".txt" when the chosen file name has no extension.
        const CString path = WithTextExtension(save.GetPathName());
        if (const platform::IoStatus written = buffer.WriteFile(path); !written.IsOk()) {
            ShowError(m_services, this,
                      Cp936Text("无法写入文件 ") + path + Cp936Text("：") +
                          platform::FailureReasonText(written));
        }
    }
}

void CPropPageDict::OnDelete() {
    // The rows are collected once. The list itself is not changed until Rescan, so each row index
    // still names the same object throughout the loop.
    const std::vector<int> rows = m_pList->GetSelectedRows();
    if (!rows.empty() && m_pManager != nullptr &&
        m_services.MessageBox(this, Cp936Text("是否确认删除选择的词典?"), Cp936Text("删除"),
                              MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // Each row's own object: of a system and a user dictionary of one name, only the one
        // selected goes.
        for (const int row : rows) {
            const CString name = m_pList->GetItemText(row, 0);
            CUserDictFile* user = UserDictOfRow(row);
            // A system row is deleted through the dictionary pointer stored as its item data.
            const bool deleted = user != nullptr
                                     ? m_pManager->DeleteDict(user)
                                     : m_pManager->DeleteDict(
                                           reinterpret_cast<CDictFile*>(m_pList->GetItemData(row)));
            if (!deleted) {
                ShowError(m_services, this,
                          Cp936Text("词典 ") + name + Cp936Text(" 的文件未能删除!"));
            }
        }
    }
    // Rescans even when nothing was selected or the user declined.
    Rescan();
}

void CPropPageDict::OnCompress() {
    const std::vector<int> rows = m_pList->GetSelectedRows();
    if (rows.empty()) {
        return;
    }
    for (const int row : rows) {
        CUserDictFile* dict = UserDictOfRow(row);
        if (dict == nullptr) {
            continue;
        }
        // Only the lock failure and the plain failure are reported; any other result passes
        // silently. The folders are rescanned after all rows.
        switch (dict->Compact()) {
        case CUserDictFile::CompactResult::LockFailed:
            ShowStoreFailure(this, m_services, dictui::StoreFailure::Lock, dict->GetName());
            break;
        case CUserDictFile::CompactResult::Failed:
            ShowError(m_services, this,
                      Cp936Text("压缩词典 ") + dict->GetName() + Cp936Text(" 失败, 词典未改变!"));
            break;
        default:
            break;
        }
    }
    Rescan();
}
