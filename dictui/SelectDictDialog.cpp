/*
 * Lets the user pick dictionaries from the manager, filtered by m_filter. The caller sets
 * m_bMultiSelect and the filter before DoModal, OnInitDialog fills the rows, and OnOK leaves the
 * chosen names in m_selectedNames. In single choice the selected row is taken, and a double click
 * or Return accepts; in multiple choice every checked row is taken. Two free functions wrap a
 * browse session around the dialog: one picks a user dictionary and locks it, the other unlocks it
 * when browsing ends.
 */
#include "dictui/SelectDictDialog.h"

#include "dictui/StoreFailureBox.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

constexpr int kListId = 1008;

} // namespace

CSelectDictDialog::CSelectDictDialog(CDictManager* manager, QWidget* parent)
    : CDialog(parent), m_pManager(manager), m_pList(new CListCtrl(this)) {
    setWindowTitle(QString::fromUtf8("选择词典"));
    SetControlId(m_pList, kListId);
    m_pList->SetSingleSelection(true);
    // The event filter lets eventFilter catch Return in the list.
    m_pList->installEventFilter(this);
    connect(m_pList, &CListCtrl::rowDoubleClicked, this, [this] { AcceptIfSingleChosen(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    layout->addLayout(OkCancelRow(this));
}

bool CSelectDictDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_pList->GetColumnCount() == 0) {
        m_pList->InsertColumn(0, Cp936Text("词典名称"), LVCFMT_LEFT, 200);
        m_pList->InsertColumn(1, Cp936Text("词典类型"), LVCFMT_LEFT, 100);
    }
    // Check boxes appear only in multiple choice, so m_bMultiSelect must be set before the dialog
    // runs.
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | (m_bMultiSelect ? LVS_EX_CHECKBOXES : 0));
    FillList();
    // The type names carry their class suffix: the column takes them whole in any font, and the
    // list shows both columns.
    m_pList->WidenColumnToContents(1);
    m_pList->setMinimumWidth(m_pList->WidthForColumns());
    return true;
}

void CSelectDictDialog::FillList() {
    m_pList->DeleteAllItems();
    // The rows come in their final order: each dictionary at its index in its own list.
    for (const dictui::DictionaryRow& row : dictui::ListDictionaries(m_pManager, m_filter)) {
        const int index = m_pList->InsertItem(m_pList->GetItemCount(), row.name);
        m_pList->SetItemText(index, 1, row.typeName);
        // Item data holds the dictionary file when the row has one, and the user dictionary
        // otherwise.
        m_pList->SetItemData(index, row.systemDict != nullptr
                                        ? reinterpret_cast<std::uintptr_t>(row.systemDict)
                                        : reinterpret_cast<std::uintptr_t>(row.userDict));
    }
    // A single choice among one row: the row is the choice, current and selected.
    if (!m_bMultiSelect && m_pList->GetItemCount() == 1) {
        m_pList->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

void CSelectDictDialog::OnOK() {
    // Cleared first, so a retried OK never keeps names from an earlier attempt.
    m_selectedNames.clear();
    if (!m_bMultiSelect) {
        const std::vector<int> selected = m_pList->GetSelectedRows();
        if (selected.empty()) {
            MessageBox(this, Cp936Text("请选择词典!"), Cp936Text("提示"), MB_ICONWARNING);
            return;
        }
        m_selectedNames.push_back(m_pList->GetItemText(selected.front(), 0));
        EndDialog(IDOK);
        return;
    }
    // Checked rows give their names in row order; with none checked, the dialog still ends with
    // IDOK and an empty list.
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
        if (m_pList->GetCheck(row)) {
            m_selectedNames.push_back(m_pList->GetItemText(row, 0));
        }
    }
    EndDialog(IDOK);
}

void CSelectDictDialog::AcceptIfSingleChosen() {
    // Ignored in multiple choice or with nothing selected, so a double click or Return then does
    // nothing.
    if (!m_bMultiSelect && m_pList->GetSelectedCount() > 0) {
        OnOK();
    }
}

bool CSelectDictDialog::eventFilter(QObject* watched, QEvent* event) {
    // Return in the list never reaches the dialog's default button.
    if (watched == m_pList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            AcceptIfSingleChosen();
            // Return and Enter are consumed even when nothing is accepted.
            return true;
        }
    }
    return CDialog::eventFilter(watched, event);
}

CUserDictFile* ChooseUserDictToBrowse(CDictManager* manager, UiServices& services, QWidget* owner) {
    CSelectDictDialog select(manager, owner);
    select.m_bMultiSelect = false;
    select.ShowAllTypes(true);
    // Every type is offered, but only class [2], the user dictionaries.
    select.m_filter.classes = {false, false, true};
    if (select.DoModal() != IDOK || select.m_selectedNames.empty()) {
        return nullptr;
    }
    CUserDictFile* store =
        manager->FindUserDict(select.m_selectedNames.front(), CDictManager::kDirectionAny);
    if (store == nullptr) {
        return nullptr;
    }
    // On a failed lock the failure is read from the store first, then UnlockAfterReading runs,
    // then the message naming the store is shown; the caller gets null.
    if (!store->Lock()) {
        const dictui::StoreFailure failure = dictui::FailureOf(*store);
        store->UnlockAfterReading();
        ShowStoreFailure(owner, services, failure, store->GetName());
        return nullptr;
    }
    return store;
}

void EndBrowsing(CUserDictFile& store, UiServices& services, QWidget* owner) {
    // A failed unlock is reported as a write failure, together with the reason the flush gives.
    if (!store.Unlock()) {
        ShowStoreFailure(owner, services, dictui::StoreFailure::Write, store.GetName(),
                         dictui::FlushFailureReason(store));
    }
}
