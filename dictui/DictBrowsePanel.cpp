/*
 * Shows one user dictionary's entries from a DictBrowseModel in a report list and turns the add,
 * modify, delete and save buttons into model calls. Open rebuilds the model for a store and fills
 * the list. Each accepted edit calls Changed, which marks the model and re-emits titleChanged, and
 * then patches the affected rows in place. A row's item data holds the address of its BrowseEntry,
 * so EntryAt, RowOf and the edit handlers go from row to entry and back through it. A successful
 * save rebuilds the whole list from the model.
 */
#include "dictui/DictBrowsePanel.h"

#include "dictui/DictBrowseWordEntryDialog.h"
#include "dictui/DictWordPromptDialogs.h"
#include "dictui/StoreFailureBox.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ids given to the list and buttons through SetControlId and CreateDlgButton.
constexpr int kListId = 1117;
constexpr int kAddId = 1120;
constexpr int kModifyId = 1118;
constexpr int kDeleteId = 1122;
constexpr int kSaveId = 1123;

} // namespace

DictBrowsePanel::DictBrowsePanel(CDictManager* manager, UiServices& services, QWidget* parent)
    : QWidget(parent), m_pManager(manager), m_services(services), m_model(manager, nullptr),
      m_pList(new CListCtrl(this)), m_pAddButton(CreateDlgButton(this, kAddId, "添加")),
      m_pModifyButton(CreateDlgButton(this, kModifyId, "修改")),
      m_pDeleteButton(CreateDlgButton(this, kDeleteId, "删除")),
      m_pSaveButton(CreateDlgButton(this, kSaveId, "保存")) {
    SetControlId(m_pList, kListId);
    // Column indices are fixed: SetRowTexts writes and OnModify reads the word in column 1, the
    // explanation in 2 and the phonetic in 5.
    m_pList->InsertColumn(0, Cp936Text("序号"), LVCFMT_LEFT, 50);
    m_pList->InsertColumn(1, Cp936Text("单词"), LVCFMT_LEFT, 100);
    m_pList->InsertColumn(2, Cp936Text("解释"), LVCFMT_LEFT, 250);
    m_pList->InsertColumn(3, Cp936Text("历史总次数"), LVCFMT_LEFT, 70);
    m_pList->InsertColumn(4, Cp936Text("历史文件次数"), LVCFMT_LEFT, 70);
    m_pList->InsertColumn(5, Cp936Text("音标"), LVCFMT_LEFT, 70);
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // The panel filters the list's key presses so that eventFilter can turn Enter into a modify.
    m_pList->installEventFilter(this);
    // The list follows the panel's size.
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_pAddButton, m_pModifyButton, m_pDeleteButton, m_pSaveButton}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pList, 1);
    layout->addLayout(buttons);
    connect(m_pAddButton, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_pModifyButton, &QPushButton::clicked, this, [this] { OnModify(); });
    connect(m_pDeleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_pSaveButton, &QPushButton::clicked, this, [this] { OnSave(); });
    // A double click goes through OnModify, which also checks that the modify button is enabled,
    // so a read-only view cannot edit this way.
    connect(m_pList, &CListCtrl::rowDoubleClicked, this, [this] { OnModify(); });
}

void DictBrowsePanel::Open(CUserDictFile* store, bool editable) {
    for (QPushButton* button : {m_pAddButton, m_pModifyButton, m_pDeleteButton, m_pSaveButton}) {
        button->setEnabled(editable);
    }
    // The model is rebuilt for the new store and loaded before FillList, which clears every row,
    // so the rows only point at entries of this model.
    m_model = dictui::DictBrowseModel(m_pManager, store);
    m_model.Load();
    FillList();
    emit titleChanged(Title());
}

QString DictBrowsePanel::Title() const {
    return ToQString(m_model.Title());
}

// Called right after an edit dialog is accepted and before the model call, so the model counts as
// changed even when AddEntry then returns no entry.
void DictBrowsePanel::Changed() {
    m_model.SetChanged();
    emit titleChanged(Title());
}

void DictBrowsePanel::FillList() {
    m_pList->DeleteAllItems();
    const auto& entries = m_model.Entries();
    // Numbers are one-based: entries[2] is shown as 3. With all=true every column is written,
    // including the number and the two counts.
    for (size_t i = 0; i < entries.size(); ++i) {
        const int row = m_pList->InsertItem(m_pList->GetItemCount(), CString());
        SetRowTexts(row, m_model.RowTexts(*entries[i], static_cast<int>(i) + 1), true);
        // The row keeps the raw address of the model's entry; OnDelete removes the row along with
        // the entry, so no row outlives its entry.
        m_pList->SetItemData(row, reinterpret_cast<std::uintptr_t>(entries[i].get()));
    }
}

// With all false, as for an existing row, the number and both history counts stay as shown and
// only the word, explanation and phonetic are rewritten.
void DictBrowsePanel::SetRowTexts(int row, const dictui::BrowseRowTexts& texts, bool all) {
    if (all) {
        m_pList->SetItemText(row, 0, texts.number);
        m_pList->SetItemText(row, 3, texts.totalCount);
        m_pList->SetItemText(row, 4, texts.fileCount);
    }
    m_pList->SetItemText(row, 1, texts.word);
    m_pList->SetItemText(row, 2, texts.explanation);
    m_pList->SetItemText(row, 5, texts.phonetic);
}

// Linear scan comparing item data with the address; it returns -1 when no row holds the entry,
// which UpdateListRow treats as a new row.
int DictBrowsePanel::RowOf(const dictui::BrowseEntry* entry) const {
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
        if (EntryAt(row) == entry) {
            return row;
        }
    }
    return -1;
}

dictui::BrowseEntry* DictBrowsePanel::EntryAt(int row) const {
    return reinterpret_cast<dictui::BrowseEntry*>(m_pList->GetItemData(row));
}

// A row already showing the entry keeps its number and counts (all=false); otherwise a row is
// appended at the end with every column written.
void DictBrowsePanel::UpdateListRow(int number, dictui::BrowseEntry* entry) {
    int row = RowOf(entry);
    const bool added = row < 0;
    if (added) {
        row = m_pList->InsertItem(m_pList->GetItemCount(), CString());
        m_pList->SetItemData(row, reinterpret_cast<std::uintptr_t>(entry));
    }
    SetRowTexts(row, m_model.RowTexts(*entry, number), added);
    m_pList->EnsureVisible(row);
}

void DictBrowsePanel::OnAdd() {
    CDictBrowseWordEntryDlg dialog(m_services, this);
    dialog.m_nMode = CDictBrowseWordEntryDlg::kAdd;
    if (dialog.DoModal() != IDOK) {
        return;
    }
    Changed();
    // Only the word is trimmed; the explanation and phonetic go to the model as typed.
    CString word = dialog.m_strWord;
    word.Trim();
    // These seed the overwrite prompt's controls whenever the word exists, and wordExists writes
    // the user's answer back through the same references.
    bool applyToAll = false;
    int choice = dictui::kOverwriteEntry;
    dictui::BrowsePrompts prompts;
    // Shows the overwrite prompt modally; its result code is not checked, only the choice and the
    // apply-to-all flag it leaves behind are read.
    prompts.wordExists = [this](bool& all, int& chosen) {
        CDictWordPromtDlg prompt(this);
        prompt.m_bApplyToAll = all;
        prompt.m_nChoice = chosen;
        prompt.DoModal();
        all = prompt.m_bApplyToAll;
        chosen = prompt.m_nChoice;
    };
    // Shows the stored headword and explanation beside the new explanation; it returns false on
    // cancel, otherwise it hands back the edited headword and explanation.
    prompts.editEntry = [this](CString& headword, CString& explanation,
                               const CString& newExplanation) {
        CDictWordEntryCoverDlg cover(this);
        cover.m_strWord = headword;
        cover.m_strExplanation = explanation;
        cover.m_strNewExplanation = newExplanation;
        if (cover.DoModal() != IDOK) {
            return false;
        }
        headword = cover.m_strWord;
        explanation = cover.m_strExplanation;
        return true;
    };
    // With a null result the list stays as it is.
    if (dictui::BrowseEntry* entry = m_model.AddEntry(
            word, dialog.m_strExplanation, dialog.m_strPhonetic, applyToAll, choice, prompts)) {
        UpdateListRow(-1, entry);
    }
}

void DictBrowsePanel::OnModify() {
    const std::vector<int> selected = m_pList->GetSelectedRows();
    // Only the first selected row is edited. The enabled check stops double click and Enter from
    // editing a read-only view, since both bypass the disabled button.
    if (selected.empty() || !m_pModifyButton->isEnabled()) {
        return;
    }
    const int row = selected.front();
    CDictBrowseWordEntryDlg dialog(m_services, this);
    dialog.m_nMode = CDictBrowseWordEntryDlg::kModify;
    // The dialog is seeded from the row's visible text, not from the model.
    dialog.m_strWord = m_pList->GetItemText(row, 1);
    dialog.m_strExplanation = m_pList->GetItemText(row, 2);
    dialog.m_strPhonetic = m_pList->GetItemText(row, 5);
    if (dialog.DoModal() != IDOK) {
        return;
    }
    Changed();
    dictui::BrowseEntry* entry = EntryAt(row);
    // Only the explanation and phonetic change; the word is read-only in modify mode.
    m_model.Modify(*entry, dialog.m_strExplanation, dialog.m_strPhonetic);
    UpdateListRow(-1, entry);
}

void DictBrowsePanel::OnDelete() {
    if (m_pList->GetSelectedCount() == 0) {
        return;
    }
    if (m_services.MessageBox(this, Cp936Text("是否确认删除选择的词典条目?"), Cp936Text("删除"),
                              MB_ICONQUESTION | MB_YESNO) != IDYES) {
        return;
    }
    Changed();
    const std::vector<int> selected = m_pList->GetSelectedRows();
    // Rows are handled from last to first so that, with ascending indices, deleting one does not
    // shift those still to come; for rows 2 and 5, row 5 goes first and row 2 stays put.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
        dictui::BrowseEntry* entry = EntryAt(*row);
        // The row is removed before the model drops the entry, so no row is left holding the
        // address of a deleted entry.
        m_pList->DeleteItem(*row);
        m_model.Delete(entry);
    }
}

bool DictBrowsePanel::OnSave() {
    const dictui::BrowseSaveResult result = m_model.Save();
    if (!result.saved) {
        // On failure the list is left as it is; the name in the message is empty when the model
        // has no store.
        ShowStoreFailure(this, m_services, result.failure,
                         m_model.Store() != nullptr ? m_model.Store()->GetName() : CString(),
                         result.reason);
        return false;
    }
    // After a save the rows are rebuilt, so the numbers run 1 to n again with no gaps left by
    // deletions or rows appended since.
    FillList();
    emit titleChanged(Title());
    return true;
}

bool DictBrowsePanel::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the list modifies the selected row and goes no further.
    if (watched == m_pList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnModify();
            return true;
        }
    }
    // Other events, and events of other watched objects, get QWidget's default handling.
    return QWidget::eventFilter(watched, event);
}

bool DictBrowsePanel::ConfirmClose(QWidget* owner) {
    if (!IsChanged()) {
        return true;
    }
    switch (m_services.MessageBox(owner, Cp936Text("词典已经修改，是否保存?"), Cp936Text("提示"),
                                  MB_ICONQUESTION | MB_YESNOCANCEL)) {
    case IDCANCEL:
        return false;
    case IDYES:
        return OnSave();
    default:
        // The No answer lands here: the dialog may close and the changes are dropped.
        return true;
    }
}
