/*
 * Runs a modeless queue of words to add to user dictionaries. QueueWord appends CWordEntry
 * records, and each show of the window puts element 0 into the controls. OK, Cancel, add-all and
 * cancel-all store or drop words from the front, and MoveOn then shows the next word or hides the
 * dialog. Each store finds the target dictionary by name through the CDictManager and goes through
 * dictui::StoreWord, which calls ConfirmOverwrite back when it needs an answer. The dictionary box
 * is filled at init from the manager's groups.
 */
#include "dictui/DictWordEntryAddDialog.h"

#include "dictui/PhoneTableDialog.h"
#include "dictui/SelectDictDialog.h"
#include "dictui/StoreFailureBox.h"
#include "dictui/core/WordAdding.h"
#include "engine/config/DictGroup.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "engine/words/WordEntry.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/ComboBox.h"
#include "platform/ui/widgets/DialogItem.h"

#include <algorithm>

#include <QClipboard>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace {

// Ids used by DoDataExchange and CreateDlgButton to reach the controls.
constexpr int kWordBoxId = 1009;
constexpr int kExplanationId = 1010;
constexpr int kDictBoxId = 1011;
constexpr int kSelectDictId = 1012;
constexpr int kAddAllId = 1013;
constexpr int kCancelAllId = 1014;
constexpr int kPhoneticId = 1015;
constexpr int kPhoneTableId = 1016;
constexpr int kPhoneticPixels = 16;

// A group counts when any byte of its m_bUsage array is nonzero; groups whose flags are all zero
// offer no dictionaries.
bool HasUsage(const CDictGroup& group) {
    return std::any_of(std::begin(group.m_bUsage), std::end(group.m_bUsage),
                       [](unsigned char flag) { return flag != 0; });
}

} // namespace

CDictWordEntryAddDlg::CDictWordEntryAddDlg(CDictManager* manager, UiServices& services,
                                           QWidget* parent)
    : CDialog(parent), m_pManager(manager), m_services(services),
      m_pPhoneTable(std::make_unique<CPhoneTableDlg>()), m_pWordBox(new CComboBox(this, true)),
      m_pExplanationEdit(new QPlainTextEdit(this)), m_pDictBox(new CComboBox(this)),
      m_pPhoneticEdit(new QLineEdit(this)),
      m_pAddAllButton(CreateDlgButton(this, kAddAllId, "全部确定")),
      m_pCancelAllButton(CreateDlgButton(this, kCancelAllId, "全部取消")) {
    setWindowTitle(QString::fromUtf8("添加词典条目"));
    m_pWordBox->setEditable(true);
    // NoInsert keeps typed text out of the item list, so the items stay the forms of the shown
    // word.
    m_pWordBox->setInsertPolicy(QComboBox::NoInsert);
    SetControlId(m_pWordBox, kWordBoxId);
    SetControlId(m_pExplanationEdit, kExplanationId);
    SetControlId(m_pDictBox, kDictBoxId);
    SetControlId(m_pPhoneticEdit, kPhoneticId);
    QFont phonetic(QStringLiteral("ReZuredoro"));
    phonetic.setPixelSize(kPhoneticPixels);
    // The hint picks a sans-serif face when the named family is not installed.
    phonetic.setStyleHint(QFont::SansSerif);
    m_pPhoneticEdit->setFont(phonetic);

    QPushButton* selectDict = CreateDlgButton(this, kSelectDictId, "选择词典...");
    QPushButton* phoneTable = CreateDlgButton(this, kPhoneTableId, "音标表");
    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QString::fromUtf8("单词:"), this), 0, 0);
    form->addWidget(m_pWordBox, 0, 1);
    form->addWidget(new QLabel(QString::fromUtf8("音标:"), this), 1, 0);
    form->addWidget(m_pPhoneticEdit, 1, 1);
    form->addWidget(phoneTable, 1, 2);
    form->addWidget(new QLabel(QString::fromUtf8("解释:"), this), 2, 0, Qt::AlignTop);
    form->addWidget(m_pExplanationEdit, 2, 1, 1, 2);
    form->addWidget(new QLabel(QString::fromUtf8("词典:"), this), 3, 0);
    form->addWidget(m_pDictBox, 3, 1);
    form->addWidget(selectDict, 3, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pAddAllButton);
    buttons->addWidget(m_pCancelAllButton);
    buttons->addStretch();
    auto* ok = CreateDlgButton(this, IDOK, "确定(&Y)");
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(CreateDlgButton(this, IDCANCEL, "取消(&C)"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_pAddAllButton, &QPushButton::clicked, this, [this] { OnAddAll(); });
    connect(m_pCancelAllButton, &QPushButton::clicked, this, [this] { OnCancelAll(); });
    connect(selectDict, &QPushButton::clicked, this, [this] { OnSelectDict(); });
    connect(phoneTable, &QPushButton::clicked, this,
            [this] { m_pPhoneTable->ToggleBeside(*this); });
    // A shortcut of the dialog: it is caught before any control sees the key, and consumed.
    auto* copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this);
    // WindowShortcut makes Ctrl+Shift+C work from any control in this window.
    copy->setContext(Qt::WindowShortcut);
    connect(copy, &QShortcut::activated, this, [this] { CopyEntry(); });
}

CDictWordEntryAddDlg::~CDictWordEntryAddDlg() = default;

// The strings are taken by value and moved into the record; the preferred form goes into
// m_strMatchedWord, which add-all stores in place of the forms when it is set.
void CDictWordEntryAddDlg::QueueWord(CString forms, CString preferred, CString explanation,
                                     CString phonetic) {
    auto entry = std::make_unique<CWordEntry>();
    entry->m_strWord = std::move(forms);
    entry->m_strMatchedWord = std::move(preferred);
    entry->m_strExplanation = std::move(explanation);
    entry->m_strPhonetic = std::move(phonetic);
    m_queue.push_back(std::move(entry));
}

bool CDictWordEntryAddDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pPhoneTable->Create(this);
    // The box is filled here at init, yet AddShownWord still looks the store up by name at every
    // add.
    FillDictBox();
    return true;
}

void CDictWordEntryAddDlg::FillDictBox() {
    // With no manager the box stays empty, and every add then reports the dictionary error.
    if (m_pManager == nullptr) {
        return;
    }
    for (const auto& group : m_pManager->Groups()) {
        if (!HasUsage(*group)) {
            continue;
        }
        for (const CString& name : group->m_dictNames) {
            // A name is offered only when the manager finds it as a user dictionary in any
            // direction, and only once even when several groups list it.
            if (m_pManager->FindUserDict(name, CDictManager::kDirectionAny) != nullptr &&
                m_pDictBox->FindStringExact(-1, name) < 0) {
                m_pDictBox->AddString(name);
            }
        }
    }
    // Until the user picks one, words go into the first dictionary offered.
    if (m_strDictName.IsEmpty() && m_pDictBox->GetCount() > 0) {
        m_strDictName = m_pDictBox->GetLBText(0);
        m_pDictBox->setCurrentIndex(0);
    }
}

void CDictWordEntryAddDlg::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    DDX_CBString(exchange, kWordBoxId, m_strWord);
    DDX_Text(exchange, kExplanationId, m_strExplanation);
    // The dictionary is selected by its whole name: "Words" must not select "Words2".
    if (exchange->m_bSaveAndValidate) {
        DDX_CBString(exchange, kDictBoxId, m_strDictName);
    } else {
        // A name not in the box gives -1, which clears the box's selection.
        m_pDictBox->setCurrentIndex(m_pDictBox->FindStringExact(-1, m_strDictName));
    }
    DDX_Text(exchange, kPhoneticId, m_strPhonetic);
}

void CDictWordEntryAddDlg::OnShowWindow(bool show) {
    // Every show, not only the first, reloads the front word into the controls and replaces what
    // they held.
    if (show) {
        ShowNextWord();
    }
}

void CDictWordEntryAddDlg::ShowNextWord() {
    if (m_queue.empty()) {
        return;
    }
    const CWordEntry& next = *m_queue.front();
    SetWordForms(next.m_strWord, next.m_strMatchedWord);
    m_strPhonetic = next.m_strPhonetic;
    m_strExplanation = next.m_strExplanation;
    // The dictionary name is not touched, so the chosen dictionary carries over from one word to
    // the next.
    UpdateData(false);
}

void CDictWordEntryAddDlg::SetWordForms(const CString& wordField, const CString& preferred) {
    // The box lists every form, while m_strWord, written by the next UpdateData(false), is the
    // form SplitWordForms picked to show.
    const dictui::WordForms forms = dictui::SplitWordForms(wordField, preferred);
    m_pWordBox->ResetContent();
    for (const CString& item : forms.items) {
        m_pWordBox->AddString(item);
    }
    m_strWord = forms.word;
}

CDictWordEntryAddDlg::AddResult CDictWordEntryAddDlg::AddShownWord() {
    if (!UpdateData(true)) {
        return AddResult::ChecksFailed;
    }
    // m_bAdded is cleared before the checks and set once they all pass, so it stays true even when
    // the store then fails.
    m_bAdded = false;
    CUserDictFile* store =
        m_pManager != nullptr ? m_pManager->FindUserDict(m_strDictName, CDictManager::kDirectionAny)
                              : nullptr;
    // A missing store is reported before an empty word or an empty dictionary name.
    if (store == nullptr) {
        ShowError(m_services, this, Cp936Text("词典错误,请重新选择!"));
        return AddResult::ChecksFailed;
    }
    if (m_strWord.IsEmpty()) {
        ShowError(m_services, this, Cp936Text("请填写单词!"));
        return AddResult::ChecksFailed;
    }
    if (m_strDictName.IsEmpty()) {
        ShowError(m_services, this, Cp936Text("请选择词典!"));
        return AddResult::ChecksFailed;
    }
    m_bAdded = true;
    const dictui::StoreResult stored = dictui::StoreWord(
        *store, m_strWord, m_strExplanation, m_strPhonetic, [this] { return ConfirmOverwrite(); });
    if (stored.outcome == dictui::StoreOutcome::Failed) {
        ShowStoreFailure(this, m_services, stored.failure, store->GetName(), stored.reason);
        return AddResult::NotStored;
    }
    // The front word leaves the queue only after it is stored; a failed store keeps it shown for
    // another try.
    DropFront();
    return AddResult::Done;
}

void CDictWordEntryAddDlg::OnOK() {
    // Failed checks or a failed store leave the same word on screen; wordsStored is emitted only
    // when the word was stored.
    if (AddShownWord() == AddResult::Done) {
        emit wordsStored();
        MoveOn();
    }
}

void CDictWordEntryAddDlg::OnCancel() {
    // Cancel skips rather than closes: the front word is dropped and the next one shown, and the
    // dialog hides only when the queue is empty.
    DropFront();
    MoveOn();
}

void CDictWordEntryAddDlg::OnAddAll() {
    if (AddShownWord() != AddResult::Done) {
        return;
    }
    emit wordsStored();
    // The shown word was the last one, so nothing is left to add.
    if (m_queue.empty()) {
        hide();
        return;
    }
    // Every remaining word goes into the dictionary chosen for the shown word.
    CUserDictFile* store = m_pManager->FindUserDict(m_strDictName, CDictManager::kDirectionAny);
    while (!m_queue.empty()) {
        const CWordEntry& next = *m_queue.front();
        // Queued words are stored as queued, without edits from the dialog: the preferred form
        // when there is one, else the whole forms field.
        const CString& word =
            next.m_strMatchedWord.IsEmpty() ? next.m_strWord : next.m_strMatchedWord;
        const dictui::StoreResult stored =
            dictui::StoreWord(*store, word, next.m_strExplanation, next.m_strPhonetic,
                              [this] { return ConfirmOverwrite(); });
        // The loop stops at the first failure with that word still at the front and shows it;
        // words stored before it have already left the queue.
        if (stored.outcome == dictui::StoreOutcome::Failed) {
            ShowStoreFailure(this, m_services, stored.failure, store->GetName(), stored.reason);
            ShowNextWord();
            return;
        }
        DropFront();
    }
    hide();
}

void CDictWordEntryAddDlg::OnCancelAll() {
    // Drops every queued word, the shown one included, without storing any.
    m_queue.clear();
    hide();
}

void CDictWordEntryAddDlg::OnSelectDict() {
    // The controls are read first so that typed edits survive the UpdateData(false) at the end.
    UpdateData(true);
    CSelectDictDialog select(m_pManager, this);
    select.m_bMultiSelect = false;
    select.ShowAllTypes(true);
    select.m_filter.classes = {false, false, true};
    // A cancelled or empty choice leaves the current dictionary unchanged.
    if (select.DoModal() != IDOK || select.m_selectedNames.empty()) {
        return;
    }
    const CString& name = select.m_selectedNames.front();
    // A picked dictionary that is not in the box is added, so that DoDataExchange's exact-name
    // lookup can select it.
    if (m_pDictBox->FindStringExact(-1, name) < 0) {
        m_pDictBox->AddString(name);
    }
    m_strDictName = name;
    UpdateData(false);
}

void CDictWordEntryAddDlg::CopyEntry() {
    UpdateData(true);
    // The cleaned explanation and phonetic are written back to the controls as well, so the dialog
    // shows the same text that goes to the clipboard.
    m_strExplanation = dictui::RemoveBars(m_strExplanation);
    m_strPhonetic = dictui::RemoveBars(m_strPhonetic);
    UpdateData(false);
    QGuiApplication::clipboard()->setText(
        ToQString(dictui::EntryClipboardText(m_strWord, m_strExplanation, m_strPhonetic)));
}

bool CDictWordEntryAddDlg::ConfirmOverwrite() {
    // Any answer other than Yes counts as no.
    return m_services.MessageBox(this, Cp936Text("单词已存在,是否覆盖?"), Cp936Text("提示"),
                                 MB_ICONQUESTION | MB_YESNO) == IDYES;
}

void CDictWordEntryAddDlg::DropFront() {
    // Does nothing on an empty queue, so Cancel with nothing queued just hides the dialog.
    if (!m_queue.empty()) {
        m_queue.erase(m_queue.begin());
    }
}

void CDictWordEntryAddDlg::MoveOn() {
    if (m_queue.empty()) {
        hide();
    } else {
        ShowNextWord();
    }
}
