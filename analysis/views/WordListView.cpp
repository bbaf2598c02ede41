/*
 * Shows one analyser page: rows (word records owned elsewhere) are kept in m_rows and a window of
 * them, from m_nPageStart and at most m_nPageSize long, is rebuilt into the list by ShowPage. The
 * paging buttons, the page-size combo, sorting and SelectRow all move the page start and then call
 * ShowPage. Each list item's data points at its row record, which RowOfItem reads back, so every
 * command works on the records behind the shown items. Work on the source, the dictionary and the
 * dialogs goes through the WordListHost set with SetHost; with no host those commands do nothing.
 */
#include "analysis/views/WordListView.h"

#include "analysis/views/ExportSettingDialog.h"
#include "analysis/views/TextDialogs.h"
#include "engine/dictionaries/Explanation.h"
#include "engine/manager/DictManager.h"
#include "engine/words/WordEntry.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "seams/CommandIds.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

using namespace program_ids;

namespace {

constexpr int kListId = 1035;
constexpr COLORREF kEvenRowColor = 0xF9F7F0;
constexpr COLORREF kOddRowColor = 0xFFFFFF;
// The status control is at least this wide, as the toolbar's own control was.
constexpr int kStatusMinimumWidth = 22;

// A list row shows one line: line breaks of an explanation read as blanks.
CString OneLine(CString text) {
    // The pair is replaced first so that a CRLF becomes one blank rather than two.
    text.Replace(CString("\r\n"), CString(" "));
    text.Replace('\r', ' ');
    text.Replace('\n', ' ');
    return text;
}

CString Number(int value) {
    CString text;
    text.Format("%d", value);
    return text;
}

} // namespace

CWordListView::CWordListView()
    : m_pList(new CListCtrl(this)), m_pToolBar(new QToolBar(this)),
      m_pPageSizeCombo(new QComboBox(m_pToolBar)), m_pStatus(new QLabel(m_pToolBar)) {
    SetControlId(m_pList, kListId);
    m_pList->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // The loop below inserts exactly the six entries of this table, in order.
    const struct {
        const char* title;
        int width;
        int format;
    } columns[] = {{"单词", 100, LVCFMT_LEFT},        {"解释", 250, LVCFMT_LEFT},
                   {"次数", 40, LVCFMT_LEFT},         {"历史总次数", 40, LVCFMT_LEFT},
                   {"历史文件次数", 40, LVCFMT_LEFT}, {"操作", 100, LVCFMT_CENTER}};
    for (int i = 0; i < 6; ++i) {
        m_pList->InsertColumn(i, Cp936Text(columns[i].title), columns[i].format, columns[i].width);
    }
    // Rows alternate between the two background colours by their index on the page, not by their
    // row in m_rows.
    m_pList->SetRowColors([](int row, COLORREF& text, COLORREF& back) {
        text = 0;
        back = row % 2 == 0 ? kEvenRowColor : kOddRowColor;
        return true;
    });

    m_pToolBar->addWidget(new QLabel(QString::fromUtf8("每页条数"), m_pToolBar));
    m_pPageSizeCombo->setEditable(true);
    m_pPageSizeCombo->setFixedWidth(120);
    SetControlId(m_pPageSizeCombo, static_cast<int>(ID_PAGE_SIZE_BOX));
    for (const char* size : {"25", "50", "100", "200", "[全部]"}) {
        m_pPageSizeCombo->addItem(QString::fromUtf8(size));
    }
    m_pPageSizeCombo->setEditText("50");
    m_pToolBar->addWidget(m_pPageSizeCombo);
    const struct {
        UINT id;
        const char* text;
        void (CWordListView::*handler)();
    } buttons[] = {{ID_FIRST_PAGE, "|<", &CWordListView::OnFirstPage},
                   {ID_PREVIOUS_PAGE, "<", &CWordListView::OnPreviousPage},
                   {ID_NEXT_PAGE, ">", &CWordListView::OnNextPage},
                   {ID_LAST_PAGE, ">|", &CWordListView::OnLastPage}};
    // Each button is both connected to its action and mapped as a command, so the handler runs
    // whether the click or a routed command id arrives.
    for (const auto& button : buttons) {
        QAction* action = m_pToolBar->addAction(QString::fromUtf8(button.text));
        action->setObjectName(ControlName(static_cast<int>(button.id)));
        connect(action, &QAction::triggered, this, button.handler);
        MapCommand(button.id, button.handler);
    }
    m_pStatus->setMinimumWidth(kStatusMinimumWidth);
    SetControlId(m_pStatus, ID_WORD_LIST_STATUS);
    m_pToolBar->addWidget(m_pStatus);
    // The same empty status that ResetRows sets.
    SetStatus(-1, 0, 0, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pToolBar);
    layout->addWidget(m_pList);

    connect(m_pPageSizeCombo, &QComboBox::currentTextChanged, this,
            [this] { OnPageSizeChanged(); });
    connect(m_pList, &CListCtrl::itemChanging, this,
            [this](const NMLISTVIEW& change) { OnItemChanging(change); });
    connect(m_pList, &CListCtrl::itemChanged, this,
            [this](const NMLISTVIEW& change) { OnItemChanged(change); });
    connect(m_pList, &CListCtrl::headerClicked, this,
            [this](int column, Qt::MouseButton button) { OnHeaderClicked(column, button); });
    connect(m_pList, &CListCtrl::rowDoubleClicked, this, [this](int) { OnProperties(); });
    connect(m_pList, &CListCtrl::returnPressed, this, [this] { OnProperties(); });
    connect(m_pList, &CListCtrl::rowRightClicked, this,
            [this](int row, QPoint at) { OnContextMenu(row, at); });

    MapCommand(ID_PAGE_SIZE_BOX, &CWordListView::OnPageSizeChanged);
    MapCommand(ID_WORD_PROPERTIES, &CWordListView::OnProperties);
    MapCommand(ID_FIND_SOURCE, &CWordListView::OnFindSource);
    MapCommand(ID_CHECK_WORDS, &CWordListView::OnCheckSelected);
    MapCommand(ID_UNCHECK_WORDS, &CWordListView::OnUncheckSelected);
    MapCommand(ID_CHECK_ALL_WORDS, &CWordListView::OnCheckAll);
    MapCommand(ID_SELECT_ALL_WORDS, &CWordListView::OnSelectAll);
    MapCommand(ID_REMARK_CHECKED, &CWordListView::OnRemarkChecked);
    MapCommand(ID_ADD_CHECKED, &CWordListView::OnAddCheckedToDictionary);
    MapCommand(ID_EXPORT_CHECKED, &CWordListView::OnExport);
    // These four commands are enabled only while the list has a selected item.
    for (const UINT id : {ID_WORD_PROPERTIES, ID_FIND_SOURCE, ID_CHECK_WORDS, ID_UNCHECK_WORDS}) {
        MapUpdate(id, &CWordListView::UpdateUi);
    }
    // Annotating and adding also need the host's consent and at least one checked item on the
    // shown page.
    MapUpdate(ID_REMARK_CHECKED, [this](CCmdUI* cmdUI) {
        cmdUI->Enable(m_pHost && m_pHost->CanRemarkWords() && !CheckedItems().empty());
    });
    MapUpdate(ID_ADD_CHECKED, [this](CCmdUI* cmdUI) {
        cmdUI->Enable(m_pHost && m_pHost->CanAddToDictionary() && !CheckedItems().empty());
    });
}

CWordListView::~CWordListView() = default;

void CWordListView::UpdateUi(CCmdUI* cmdUI) {
    cmdUI->Enable(m_pList->GetSelectedCount() > 0);
}

void CWordListView::SetRows(WordRows rows) {
    // The list is not touched here: the caller must call ShowPage to show the new rows.
    m_rows = std::move(rows);
    m_nPageStart = 0;
}

void CWordListView::ResetRows() {
    m_rows.clear();
    m_nPageStart = 0;
    m_pList->DeleteAllItems();
    SetStatus(-1, 0, 0, 0);
}

CWordEntry* CWordListView::RowOfItem(int item) const {
    return reinterpret_cast<CWordEntry*>(m_pList->GetItemData(item));
}

void CWordListView::ShowPage() {
    // m_bBulk keeps OnItemChanged from updating the status and AutoFindSource from finding for
    // each inserted item; the status is set once at the end.
    m_bBulk = true;
    m_pList->DeleteAllItems();
    const int count = static_cast<int>(m_rows.size());
    const int shown = ShownRowCount(m_nPageStart, m_nPageSize, count);
    for (int i = 0; i < shown; ++i) {
        // With start 100, size 50 and 120 rows, ShownRowCount is expected to give 20, and rows 100
        // to 119 become items 0 to 19.
        CWordEntry* row = m_rows[static_cast<size_t>(m_nPageStart + i)];
        const int item = m_pList->InsertItem(i, row->m_strWord);
        // The spelled form is written over the inserted text of column 0, and GetExportPage later
        // exports that shown text.
        if (m_pSpellings != nullptr && !m_pSpellings->empty()) {
            m_pList->topLevelItem(item)->setText(
                0, QString::fromStdU16String(
                       platform::WithSpellings(row->m_strWord.view(), *m_pSpellings)));
        }
        m_pList->SetItemText(item, 1, OneLine(row->GetDisplayExplanation()));
        m_pList->SetItemText(item, 2, Number(row->m_nCount));
        m_pList->SetItemText(item, 3, Number(row->m_nPosition));
        m_pList->SetItemText(item, 4, Number(row->m_nHistoryFiles));
        // The item keeps a raw pointer to its row, so the records must outlive the shown page;
        // RowOfItem casts it back.
        m_pList->SetItemData(item, reinterpret_cast<std::uintptr_t>(row));
    }
    m_bBulk = false;
    UpdateStatus();
    RefreshOperationColumn();
}

void CWordListView::RefreshOperationColumn() {
    for (int item = 0; item < m_pList->GetItemCount(); ++item) {
        // The text comes from the row's flags, so it is refreshed after any command that changes
        // them (annotated, in the dictionary).
        m_pList->SetItemText(item, 5, OperationText(*RowOfItem(item)));
    }
}

void CWordListView::SetPageSize(int pageSize) {
    // Sizes below kAllRows are ignored, leaving the current size and combo text unchanged.
    if (pageSize < kAllRows) {
        return;
    }
    m_nPageSize = pageSize;
    // The blocker keeps the new text from firing currentTextChanged, so setting the size neither
    // calls OnPageSizeChanged nor reshows the page.
    const QSignalBlocker quiet(m_pPageSizeCombo);
    m_pPageSizeCombo->setEditText(ToQString(PageSizeText(pageSize)));
}

int CWordListView::GetComboPageSize() const {
    return ParsePageSize(FromQString(m_pPageSizeCombo->currentText()));
}

void CWordListView::ReadPageSize() {
    // Text that does not parse keeps the previous size, so a half-typed combo entry does not break
    // paging.
    const int size = GetComboPageSize();
    if (size != kBadPageSize) {
        m_nPageSize = size;
    }
}

void CWordListView::OnPageSizeChanged() {
    const int size = GetComboPageSize();
    // An unparsable entry is ignored; a valid one reshows the page from the current start.
    if (size == kBadPageSize) {
        return;
    }
    m_nPageSize = size;
    ShowPage();
}

void CWordListView::OnFirstPage() {
    ReadPageSize();
    m_nPageStart = 0;
    ShowPage();
}

void CWordListView::OnPreviousPage() {
    ReadPageSize();
    // Paging back and forth needs a positive size; otherwise nothing moves.
    if (m_nPageSize > 0) {
        m_nPageStart = PreviousPageStart(m_nPageStart, m_nPageSize);
        ShowPage();
    }
}

void CWordListView::OnNextPage() {
    ReadPageSize();
    if (m_nPageSize > 0) {
        m_nPageStart = NextPageStart(m_nPageStart, m_nPageSize, static_cast<int>(m_rows.size()));
        ShowPage();
    }
}

void CWordListView::OnLastPage() {
    ReadPageSize();
    m_nPageStart = LastPageStart(m_nPageSize, static_cast<int>(m_rows.size()));
    ShowPage();
}

int CWordListView::FindRow(const CString& word) const {
    return ::FindRow(m_rows, word);
}

void CWordListView::SelectRow(int row) {
    if (row < 0) {
        return;
    }
    ReadPageSize();
    if (m_nPageSize == 0) {
        return;
    }
    // PageStartOf gets the page that holds the row, so the row's item index on that page is row
    // minus the new start.
    m_nPageStart = PageStartOf(row, m_nPageSize, m_nPageStart);
    ShowPage();
    const int item = row - m_nPageStart;
    // The earlier selection is cleared so only the wanted row ends selected and focused.
    for (const int selected : m_pList->GetSelectedRows()) {
        m_pList->SetItemState(selected, 0, LVIS_SELECTED);
    }
    m_pList->SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_pList->EnsureVisible(item);
    m_pList->setFocus();
}

bool CWordListView::GetCheck(int item) const {
    // The state image index sits in bits 12 and up; any index other than 1 counts as checked,
    // including an item with no state image.
    return (m_pList->GetItemState(item, LVIS_STATEIMAGEMASK) >> 12) != 1;
}

std::vector<int> CWordListView::CheckedItems() const {
    std::vector<int> checked;
    for (int item = 0; item < m_pList->GetItemCount(); ++item) {
        if (GetCheck(item)) {
            checked.push_back(item);
        }
    }
    return checked;
}

ExportPage CWordListView::GetExportPage(bool checkedOnly) const {
    ExportPage page;
    page.name = m_strPageName;
    for (int item = 0; item < m_pList->GetItemCount(); ++item) {
        if (checkedOnly && !GetCheck(item)) {
            continue;
        }
        // The word comes from the shown text (spellings included) while the phonetic, which has no
        // column, is read from the row record.
        page.rows.push_back({m_pList->topLevelItem(item)->text(0).toStdU16String(),
                             m_pList->GetItemText(item, 1), RowOfItem(item)->m_strPhonetic,
                             m_pList->GetItemText(item, 2), m_pList->GetItemText(item, 3),
                             m_pList->GetItemText(item, 4)});
    }
    return page;
}

void CWordListView::OnExport() {
    ExportWordLists(
        this, [this] { return std::vector<ExportPage>{GetExportPage(true)}; }, false);
}

void CWordListView::UpdateStatus() {
    // The checked count covers only the shown items, not every row.
    SetStatus(static_cast<int>(m_rows.size()), m_nPageStart, m_pList->GetItemCount(),
              static_cast<int>(CheckedItems().size()));
}

void CWordListView::SetStatus(int total, int start, int shown, int checked) {
    m_pStatus->setText(ToQString(StatusText(total, start, shown, checked)));
}

CString CWordListView::GetStatusText() const {
    return FromQString(m_pStatus->text());
}

void CWordListView::SetSelectedChecks(bool check) {
    m_bBulk = true;
    // Only selected items change; m_bBulk holds back the per-item status updates until the one at
    // the end.
    for (const int item : m_pList->GetSelectedRows()) {
        m_pList->SetCheck(item, check);
    }
    m_bBulk = false;
    UpdateStatus();
}

void CWordListView::OnCheckSelected() {
    SetSelectedChecks(true);
}

void CWordListView::OnUncheckSelected() {
    SetSelectedChecks(false);
}

void CWordListView::OnCheckAll() {
    m_bBulk = true;
    for (int item = 0; item < m_pList->GetItemCount(); ++item) {
        m_pList->SetCheck(item, true);
        // Checking all also selects every item, so selection-based commands then apply to the
        // whole page.
        m_pList->SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    }
    m_bBulk = false;
    UpdateStatus();
}

void CWordListView::OnSelectAll() {
    for (int item = 0; item < m_pList->GetItemCount(); ++item) {
        m_pList->SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    }
    m_pList->setFocus();
}

void CWordListView::OnItemChanging(const NMLISTVIEW& change) {
    // A notification whose state does not change yet carries the focus, for instance a repeated
    // focus on the same item, still finds the word in the source.
    if (change.uOldState == change.uNewState && (change.uNewState & LVIS_FOCUSED) != 0) {
        AutoFindSource(change.iItem);
    }
}

void CWordListView::OnItemChanged(const NMLISTVIEW& change) {
    // The status is recounted only when the check box bits changed and not during a bulk change,
    // which updates once itself.
    if (((change.uOldState ^ change.uNewState) & LVIS_STATEIMAGEMASK) != 0 && !m_bBulk) {
        UpdateStatus();
    }
    // Finding runs only when the item gains the focus, not while it keeps it.
    if ((change.uNewState & LVIS_FOCUSED) != 0 && (change.uOldState & LVIS_FOCUSED) == 0) {
        AutoFindSource(change.iItem);
    }
}

void CWordListView::AutoFindSource(int item) {
    // Nothing is found during bulk changes, while the host annotates, when the host's flag is off,
    // or for an item outside the shown list.
    if (m_bBulk || !m_pHost || m_pHost->IsRemarking() || !m_pHost->AutoFindSourceEnabled() ||
        item < 0 || item >= m_pList->GetItemCount()) {
        return;
    }
    const CWordEntry& row = *RowOfItem(item);
    if (row.m_strWord.IsEmpty()) {
        return;
    }
    CString word = row.m_strWord;
    // When the matched word differs, ignoring case, the first ";"-separated form is searched
    // instead: a row "runs;ran" matched to "run" searches "runs"; an empty first form keeps the
    // whole text.
    if (!row.m_strMatchedWord.IsEmpty() && row.m_strMatchedWord.CompareNoCase(row.m_strWord) != 0) {
        int start = 0;
        CString first = row.m_strWord.Tokenize(";", start);
        first.Trim();
        if (!first.IsEmpty()) {
            word = first;
        }
    }
    m_pHost->FindInSource(word);
}

void CWordListView::OnHeaderClicked(int column, Qt::MouseButton button) {
    bool ascending = true;
    if (button == Qt::LeftButton) {
        // A left click on the sorted column reverses the order; a right click on it re-sorts in
        // the same order; a click on another column sorts ascending; other buttons do nothing.
        ascending = column == m_nSortColumn ? !m_bSortAscending : true;
    } else if (button == Qt::RightButton) {
        ascending = column == m_nSortColumn ? m_bSortAscending : true;
    } else {
        return;
    }
    SortByColumn(column, ascending);
}

void CWordListView::SortByColumn(int column, bool ascending) {
    m_nSortColumn = column;
    m_bSortAscending = ascending;
    m_pList->SetSortArrow(column, ascending);
    CString word;
    // The first selected word is remembered before sorting, because sorting reorders m_rows and
    // the shown items then point at other rows.
    const std::vector<int> selected = m_pList->GetSelectedRows();
    if (!selected.empty()) {
        word = RowOfItem(selected.front())->m_strWord;
    }
    SortRows(m_rows, column, ascending);
    ShowRowOf(word);
}

void CWordListView::ShowRowOf(const CString& word) {
    ReadPageSize();
    const int row = word.IsEmpty() ? -1 : FindExactRow(m_rows, word);
    // Without a found row or with a size that is not positive, the list restarts at row 0.
    m_nPageStart = row >= 0 && m_nPageSize > 0 ? PageStartOf(row, m_nPageSize, 0) : 0;
    ShowPage();
    if (row < 0) {
        return;
    }
    for (int item = 0; item < m_pList->GetItemCount(); ++item) {
        // The page's items are searched for the exact word to select and scroll it into view;
        // nothing is selected when the row was not found.
        if (RowOfItem(item)->m_strWord == word) {
            m_pList->SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_pList->EnsureVisible(item);
            break;
        }
    }
}

void CWordListView::OnProperties() {
    const std::vector<int> selected = m_pList->GetSelectedRows();
    CWordListWordEntryDlg* dialog = m_pHost ? m_pHost->WordEntryDialog() : nullptr;
    // Only the first selected item is shown; nothing happens without a selection or a dialog.
    if (selected.empty() || dialog == nullptr) {
        return;
    }
    const int item = selected.front();
    CWordEntry& row = *RowOfItem(item);
    // Here the compare is case-sensitive, so a matched word differing only in case also shows as
    // "word (matched)".
    if (!row.m_strMatchedWord.IsEmpty() && row.m_strMatchedWord != row.m_strWord) {
        dialog->m_strWord.Format("%s (%s)", row.m_strWord.GetString(),
                                 row.m_strMatchedWord.GetString());
    } else {
        dialog->m_strWord = row.m_strWord;
    }
    dialog->m_strExplanation = row.m_strExplanation;
    // A confirmed dialog writes the edited explanation back into the row record and marks it
    // modified, so the change outlives the page.
    if (dialog->DoModal() == IDOK) {
        row.m_strExplanation = dialog->m_strExplanation;
        row.m_bModified = 1;
        m_pList->SetItemText(item, 1, OneLine(row.GetDisplayExplanation()));
        if (dialog->m_bAddToDictionary != 0) {
            const bool queued = m_pHost->AddToDictionary(
                {{row.m_strWord, row.m_strMatchedWord, row.m_strExplanation, row.m_strPhonetic}});
            // The in-dictionary flag is only ever raised here: it stays set if it was, and becomes
            // set when the host queued the entry.
            row.m_bInDictionary = row.m_bInDictionary != 0 || queued ? 1 : 0;
        }
    }
    m_pList->setFocus();
    RefreshOperationColumn();
}

void CWordListView::OnRemarkChecked() {
    if (!m_pHost || !m_pHost->CanRemarkWords()) {
        return;
    }
    // The copies live until RemarkWords returns, which the host needs since it gets raw pointers
    // into them.
    std::vector<std::unique_ptr<CWordEntry>> words;
    // The entries are built inside the callback, so rows are marked annotated only when the host
    // calls it, after the style was chosen.
    m_pHost->RemarkWords(m_strPageName, [this, &words] {
        std::vector<CWordEntry*> entries;
        for (const int item : CheckedItems()) {
            CWordEntry& row = *RowOfItem(item);
            int start = 0;
            // Each non-empty ";"-separated form becomes its own entry that shares the row's
            // explanation, phonetic and matched word; Tokenize sets start below zero once no form
            // is left.
            for (CString form = row.m_strWord.Tokenize(";", start); start >= 0;
                 form = row.m_strWord.Tokenize(";", start)) {
                if (form.IsEmpty()) {
                    continue;
                }
                auto word = std::make_unique<CWordEntry>();
                word->m_strWord = form;
                word->m_strExplanation = row.m_strExplanation;
                word->m_strPhonetic = row.m_strPhonetic;
                word->m_strMatchedWord = row.m_strMatchedWord;
                entries.push_back(word.get());
                words.push_back(std::move(word));
            }
            row.m_bAnnotated = 1;
        }
        return entries;
    });
    RefreshOperationColumn();
}

void CWordListView::OnAddCheckedToDictionary() {
    if (!m_pHost || !m_pHost->CanAddToDictionary()) {
        return;
    }
    CDictManager* manager = m_pHost->GetDictManager();
    std::vector<DictionaryQueueEntry> queue;
    for (const int item : CheckedItems()) {
        CWordEntry& row = *RowOfItem(item);
        CWordEntryEx found;
        // The look-up starts from the trimmed matched word, and the queue pairs the row's forms
        // with the looked-up matched word, explanation and phonetic.
        found.m_strWord = row.m_strMatchedWord;
        found.m_strWord.Trim();
        if (manager != nullptr) {
            manager->LookUpWord(found, false, nullptr, 0, 1, kRenderPlainTextMain);
        }
        queue.push_back(
            {row.m_strWord, found.m_strMatchedWord, found.m_strExplanation, found.m_strPhonetic});
        // Each checked row is marked as in the dictionary before the host is called, whatever
        // AddToDictionary returns.
        row.m_bInDictionary = 1;
    }
    // With no checked items the host is not called and no dialog shows.
    if (!queue.empty()) {
        m_pHost->AddToDictionary(queue);
    }
    RefreshOperationColumn();
    m_pList->setFocus();
}

void CWordListView::OnFindSource() {
    const std::vector<int> selected = m_pList->GetSelectedRows();
    if (!selected.empty() && m_pHost) {
        // Unlike AutoFindSource, this searches the row's whole word text, without picking a first
        // form.
        m_pHost->FindInSource(RowOfItem(selected.front())->m_strWord);
    }
}

void CWordListView::OnContextMenu(int row, QPoint globalPosition) {
    // A click outside any item shows no menu.
    if (row < 0) {
        return;
    }
    // The enabled states are taken once when the menu opens and match the MapUpdate rules above.
    const bool hasSelection = m_pList->GetSelectedCount() > 0;
    const bool hasChecked = !CheckedItems().empty();
    const struct {
        UINT id;
        const char* text;
        bool enabled;
    } items[] = {
        {ID_WORD_PROPERTIES, "查看(&P)", hasSelection},
        {ID_FIND_SOURCE, "查找原文(&O)", hasSelection},
        {ID_CHECK_WORDS, "选中(&C)", hasSelection},
        {ID_UNCHECK_WORDS, "取消选中(U)", hasSelection},
        {ID_CHECK_ALL_WORDS, "选中全部(&L)", true},
        {ID_REMARK_CHECKED, "标注选中(&M)", hasChecked && m_pHost && m_pHost->CanRemarkWords()},
        {ID_ADD_CHECKED, "添加选中到词典(&A)",
         hasChecked && m_pHost && m_pHost->CanAddToDictionary()},
        {ID_EXPORT_CHECKED, "导出选中(&E)", true},
    };
    QMenu menu(this);
    for (const auto& item : items) {
        QAction* action = menu.addAction(QString::fromUtf8(item.text));
        action->setObjectName(ControlName(static_cast<int>(item.id)));
        action->setEnabled(item.enabled);
        const UINT id = item.id;
        // Each action routes its id through the command map, so the menu runs the same handlers as
        // the other ways of sending that command.
        connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
    }
    menu.exec(globalPosition);
}
