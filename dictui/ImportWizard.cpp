/*
 * Three pages share one CWiz97 that carries their data. The first page checks its fields and
 * copies them into the wizard's members. The second page disables the buttons and starts a worker.
 * The worker builds an ImportRequest from those members and runs the import with the wizard as its
 * ImportSink. It then stores the summary and data path and presses Next itself, so the last page
 * can show that summary. Sink callbacks run on the worker, and any GUI work they need is passed to
 * the GUI thread through CallOnGuiThread. m_cancel is shared between the threads and is set by
 * Cancel and by the destructor.
 */
#include "dictui/ImportWizard.h"

#include "dictui/SelectDictDialog.h"
#include "dictui/TitledFileDialog.h"
#include "dictui/core/DictRules.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/ComboBox.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBrowseSourceId = 1077;
constexpr int kBrowseDictId = 1078;
constexpr int kFormatId = 1079;
constexpr int kTypeId = 1080;
constexpr int kSourceId = 1081;
constexpr int kNameId = 1082;
constexpr int kVersionId = 1083;
constexpr int kSummaryId = 1084;
constexpr int kBusyId = 1085;

constexpr const char* kOwnFormat = "Quorin词典格式";
constexpr const char* kWordBookFormat = "金山词霸生词本格式";

// The page's layout with its header title above what the page shows.
QVBoxLayout* PageLayout(QWidget* page, const char* title) {
    // The layout takes the page as parent, so it becomes the page's top layout and callers add
    // their content beneath the header.
    auto* layout = new QVBoxLayout(page);
    auto* header = new QLabel(QString::fromUtf8(title), page);
    QFont font = header->font();
    font.setBold(true);
    header->setFont(font);
    layout->addWidget(header);
    return layout;
}

// An edit with its "..." button.
QHBoxLayout* BrowseRow(QWidget* page, QLineEdit* edit, int buttonId) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    // The button gets a control id so the page can find it later through GetDlgItem to connect it.
    row->addWidget(CreateDlgButton(page, buttonId, "..."));
    return row;
}

} // namespace

CFirstPage::CFirstPage(CWiz97& wizard)
    : m_strFormat(Cp936Text(kOwnFormat)), m_strType(Cp936Text("英汉词典")), m_strVersion("1.0"),
      m_wizard(wizard) {
    auto* source = new QLineEdit(this);
    SetControlId(source, kSourceId);
    source->setReadOnly(true);
    auto* name = new QLineEdit(this);
    SetControlId(name, kNameId);
    auto* format = new CComboBox(this, true);
    SetControlId(format, kFormatId);
    auto* type = new CComboBox(this, true);
    SetControlId(type, kTypeId);
    type->setEditable(true);
    auto* version = new QLineEdit(this);
    SetControlId(version, kVersionId);

    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("源文件:"), BrowseRow(this, source, kBrowseSourceId));
    form->addRow(QString::fromUtf8("文件格式:"), format);
    form->addRow(QString::fromUtf8("词典名称:"), BrowseRow(this, name, kBrowseDictId));
    form->addRow(QString::fromUtf8("词典类型:"), type);
    form->addRow(QString::fromUtf8("版本:"), version);
    PageLayout(this, "选择文件并填写词典名称")->addLayout(form);
    // The buttons exist only inside the BrowseRow layouts, so they are looked up by id to connect
    // their clicks.
    connect(qobject_cast<QPushButton*>(GetDlgItem(kBrowseSourceId)), &QPushButton::clicked, this,
            [this] { OnBrowseSource(); });
    connect(qobject_cast<QPushButton*>(GetDlgItem(kBrowseDictId)), &QPushButton::clicked, this,
            [this] { OnBrowseDict(); });
}

bool CFirstPage::OnInitDialog() {
    auto* format = qobject_cast<CComboBox*>(GetDlgItem(kFormatId));
    // Both lists are rebuilt on each init, so a second init does not duplicate their entries.
    format->ResetContent();
    format->AddString(Cp936Text(kOwnFormat));
    format->AddString(Cp936Text(kWordBookFormat));
    auto* type = qobject_cast<CComboBox*>(GetDlgItem(kTypeId));
    type->ResetContent();
    for (int index = 0; index < dictui::kDictTypeCount; ++index) {
        type->AddString(dictui::DictTypeText(index));
    }
    return CPropertyPage::OnInitDialog();
}

void CFirstPage::DoDataExchange(CDataExchange* exchange) {
    DDX_Text(exchange, kSourceId, m_strSourcePath);
    DDX_Text(exchange, kNameId, m_strDictName);
    DDX_CBString(exchange, kFormatId, m_strFormat);
    DDX_CBString(exchange, kTypeId, m_strType);
    DDX_Text(exchange, kVersionId, m_strVersion);
}

bool CFirstPage::OnSetActive() {
    m_wizard.SetWizardButtons(PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

// Returns -1 when any check fails, leaving the fields untouched in the wizard. It returns 0 only
// after all pass and every field has been copied.
int CFirstPage::OnWizardNext() {
    if (!UpdateData(true)) {
        return -1;
    }
    if (m_strDictName.IsEmpty() || m_strSourcePath.IsEmpty()) {
        ShowError(m_wizard.GetServices(), this, dictui::IncompleteFieldsText());
        return -1;
    }
    if (!dictui::IsValidDictName(m_strDictName)) {
        ShowError(m_wizard.GetServices(), this, dictui::InvalidDictNameText());
        return -1;
    }
    const auto version = dictui::ParseVersionText(m_strVersion);
    if (!version) {
        ShowError(m_wizard.GetServices(), this, dictui::InvalidVersionText());
        return -1;
    }
    m_wizard.m_strDictName = m_strDictName;
    m_wizard.m_strSourcePath = m_strSourcePath;
    // Any format text other than the own-format label, matched case-insensitively, counts as the
    // word-book format 1. Typed text that matches neither label therefore still selects 1.
    m_wizard.m_nFormat = m_strFormat.CompareNoCase(Cp936Text(kOwnFormat)) == 0 ? 0 : 1;
    m_wizard.m_nType = dictui::DictTypeFromText(m_strType);
    m_wizard.m_nClass = 2;
    m_wizard.m_nMajor = version->major;
    m_wizard.m_nMinor = version->minor;
    return 0;
}

void CFirstPage::OnBrowseSource() {
    CTitledFileDialog dialog(true, "txt", CString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                             Cp936Text("文本文件 (*.txt)|*.txt|All Files (*.*)|*.*||"), this);
    if (dialog.DoModal() == IDOK) {
        // Writing the path into the read-only edit only sets the control; m_strSourcePath takes it
        // at the next UpdateData.
        SetDlgItemText(kSourceId, dialog.GetPathName());
    }
}

void CFirstPage::OnBrowseDict() {
    CSelectDictDialog dialog(m_wizard.GetManager(), this);
    dialog.ShowAllTypes(true);
    dialog.m_filter.classes = {false, false, true};
    // A cancelled dialog or an empty selection leaves both fields as they were.
    if (dialog.DoModal() != IDOK || dialog.m_selectedNames.empty()) {
        return;
    }
    // Only the first selected name is used, even when several were picked.
    const CString name = dialog.m_selectedNames.front();
    SetDlgItemText(kNameId, name);
    const CDictManager* manager = m_wizard.GetManager();
    const CUserDictFile* dict =
        manager != nullptr ? manager->FindUserDict(name, CDictManager::kDirectionAny) : nullptr;
    if (dict != nullptr) {
        SetDlgItemText(kTypeId, dictui::DictTypeText(dict->GetType()));
    }
}

CSecondPage::CSecondPage(CWiz97& wizard) : m_wizard(wizard) {
    auto* busy = new QProgressBar(this);
    SetControlId(busy, kBusyId);
    // A range of 0 to 0 makes the bar an endless busy indicator and not a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    auto* layout = PageLayout(this, "正在导入,请等候...");
    layout->addWidget(busy);
    layout->addStretch();
}

bool CSecondPage::OnSetActive() {
    CPropertyPage::OnSetActive();
    // Buttons are disabled before the worker starts, so Next cannot be pressed while the import
    // runs; Cancel stays available.
    m_wizard.SetWizardButtons(0);
    m_wizard.StartImport();
    return true;
}

CLastPage::CLastPage(CWiz97& wizard) : m_wizard(wizard) {
    auto* summary = new QPlainTextEdit(this);
    SetControlId(summary, kSummaryId);
    summary->setReadOnly(true);
    PageLayout(this, "完成")->addWidget(summary);
}

bool CLastPage::OnSetActive() {
    CPropertyPage::OnSetActive();
    SetDlgItemText(kSummaryId, m_wizard.m_strSummary);
    // After an import only Next and Finish are offered; Back is not enabled.
    m_wizard.SetWizardButtons(PSWIZB_NEXT | PSWIZB_FINISH);
    return true;
}

CWiz97::CWiz97(CDictManager* manager, UiServices& services, const CString& caption, QWidget* parent)
    : CPropertySheet(caption, parent), m_firstPage(*this), m_secondPage(*this), m_lastPage(*this),
      m_pManager(manager), m_services(services) {
    SetWizardMode();
    AddPage(&m_firstPage);
    AddPage(&m_secondPage);
    AddPage(&m_lastPage);
}

CWiz97::~CWiz97() {
    // Ask the worker to stop before joining, so the join does not wait for the whole import.
    m_cancel = 1;
    JoinWorker(m_worker);
}

void CWiz97::StartImport() {
    // Cleared at each start, so a cancel left from an earlier run does not stop the new one.
    m_cancel = 0;
    m_worker.Start([this] { RunImport(); });
}

void CWiz97::RunImport() {
    dictui::ImportRequest request;
    request.sourcePath = m_strSourcePath;
    request.format = m_nFormat == 0 ? dictui::ImportFormat::Own : dictui::ImportFormat::WordBook;
    request.dictName = m_strDictName;
    request.type = m_nType;
    request.major = m_nMajor;
    request.minor = m_nMinor;
    const dictui::ImportResult result = dictui::RunDictionaryImport(request, *this, m_cancel);
    // Both are stored before Next is pressed, so the last page's OnSetActive reads the finished
    // summary.
    m_strSummary = result.summary;
    m_strPath = result.dataPath;
    // The wizard moves on only when the import itself was not cancelled and no cancel arrived
    // meanwhile; otherwise OnCancel ends it.
    if (result.outcome != dictui::ImportOutcome::Cancelled && m_cancel.load() == 0) {
        PressButton(PSBTN_NEXT);
    }
}

CUserDictFile* CWiz97::FindOrCreate(const dictui::ImportRequest& request) {
    CUserDictFile* dict = nullptr;
    // Once a cancel is seen, no dictionary is found or created and null is returned, as it is with
    // no manager.
    if (m_pManager != nullptr && m_cancel.load() == 0) {
        // The manager's lists change on the GUI thread only.
        CallOnGuiThread([&] { dict = dictui::FindOrCreateUserDict(*m_pManager, request); });
    }
    return dict;
}

bool CWiz97::ReplaceExisting(const CDictWordEntry&) {
    // The worker waits for the answer; a Cancel meanwhile shows the question before it joins.
    int answer = IDNO;
    CallOnGuiThread([&] {
        answer = m_services.MessageBox(&m_secondPage, Cp936Text("单词已存在,是否覆盖?"),
                                       Cp936Text("提示"), MB_YESNO | MB_ICONQUESTION);
    });
    // Any answer other than Yes, including a closed box, keeps the existing entry.
    return answer == IDYES;
}

void CWiz97::OnCancel() {
    // The order matters: the flag stops the worker between entries, and the join waits for it, so
    // the sheet ends only after the worker is done with its members.
    m_cancel = 1;
    JoinWorker(m_worker);
    CPropertySheet::OnCancel();
}
