#pragma once

#include "analysis/core/WordListExport.h"
#include "analysis/core/WordListRows.h"
#include "platform/base/text/LatinLetters.h"
#include "platform/base/text/String.h"
#include "platform/ui/documents/View.h"

#include <functional>
#include <memory>
#include <vector>

class CDictManager;
class CListCtrl;
class CWordListWordEntryDlg;
class QComboBox;
class QLabel;
class QToolBar;
struct NMLISTVIEW;

// An entry for the add-to-dictionary dialog: the word or its ";"-joined forms, the preferred form,
// the explanation and the phonetic.
struct DictionaryQueueEntry {
    CString forms;
    CString preferred;
    CString explanation;
    CString phonetic;
};

// What a word-list page needs of its analyser and of the application.
class WordListHost {
public:
    virtual ~WordListHost() = default;
    // The analyser's auto-find-source flag (command 33009).
    virtual bool AutoFindSourceEnabled() const = 0;
    // Finds the word in the source view from the start of the analysed range.
    virtual void FindInSource(const CString& word) = 0;
    // True while an annotation runs: the focus handler then finds nothing.
    virtual bool IsRemarking() const = 0;
    // The application's "查看" dialog.
    virtual CWordListWordEntryDlg* WordEntryDialog() = 0;

    // Whether RemarkWords can run: the source (a rich text or a web page) annotates and the
    // dialogs exist.
    virtual bool CanRemarkWords() const = 0;
    // "标注选中": the style dialog, then the words that makeEntries gives (called once the style
    // was chosen) are annotated in the source under the wait dialog, with groupName as their
    // group. False when the user cancelled the style.
    virtual bool RemarkWords(const CString& groupName,
                             const std::function<std::vector<CWordEntry*>()>& makeEntries) = 0;
    // Queues the entries in the add-to-dictionary dialog and shows it once; false without such a
    // dialog.
    virtual bool AddToDictionary(const std::vector<DictionaryQueueEntry>& entries) = 0;
    virtual bool CanAddToDictionary() const = 0;
    // The dictionaries, for the look-ups of "添加选中到词典"; null without.
    virtual CDictManager* GetDictManager() const = 0;
};

// One page of the analyser: the words that one group found, or those that none found, in a paged
// report list with check boxes, a toolbar with the page size, four paging buttons and a status
// text, and the commands on the selected and checked rows. The rows are records of the analyser's
// word list.
class CWordListView : public CView {
    Q_OBJECT

public:
    CWordListView();
    ~CWordListView() override;

    void SetHost(WordListHost* host) { m_pHost = host; }
    void SetPageName(const CString& name) { m_strPageName = name; }
    const CString& GetPageName() const { return m_strPageName; }

    // The rows of the page (records owned elsewhere); ShowPage shows them from the page start.
    void SetRows(WordRows rows);
    // The spellings with marks of the analysed text's words: a row's word shows so ("na\u00EFve",
    // where the row holds "naive"); null or empty shows the words as the rows hold them.
    void SetSpellings(std::shared_ptr<const platform::WordSpellings> spellings) {
        m_pSpellings = std::move(spellings);
    }
    const WordRows& GetRows() const { return m_rows; }
    // Empties the rows and the list.
    void ResetRows();

    void ShowPage();
    void SetPageSize(int pageSize);
    int GetComboPageSize() const;
    int GetPageSize() const { return m_nPageSize; }
    int GetPageStart() const { return m_nPageStart; }
    int FindRow(const CString& word) const;
    void SelectRow(int row);
    void UpdateStatus();
    void SetStatus(int total, int start, int shown, int checked);
    CString GetStatusText() const;
    bool GetCheck(int item) const;
    // The shown rows as the list reads them, for an export: all, or those GetCheck calls checked.
    ExportPage GetExportPage(bool checkedOnly) const;
    // Sorts every row by a column and shows the page of the word that was selected.
    void SortByColumn(int column, bool ascending);
    void ShowRowOf(const CString& word);
    void RefreshOperationColumn();
    CListCtrl* GetListCtrl() const { return m_pList; }

    // Commands of the page, by id.
    void OnFirstPage();
    void OnPreviousPage();
    void OnNextPage();
    void OnLastPage();
    void OnPageSizeChanged();
    void OnCheckSelected();
    void OnUncheckSelected();
    void OnCheckAll();
    void OnSelectAll();
    void OnProperties();
    void OnFindSource();
    void OnRemarkChecked();
    void OnAddCheckedToDictionary();
    // Exports the checked rows of the page.
    void OnExport();

private:
    void ReadPageSize();
    void OnItemChanging(const NMLISTVIEW& change);
    void OnItemChanged(const NMLISTVIEW& change);
    void OnHeaderClicked(int column, Qt::MouseButton button);
    void OnContextMenu(int row, QPoint globalPosition);
    void AutoFindSource(int item);
    void SetSelectedChecks(bool check);
    // The shown items that GetCheck calls checked, in order.
    std::vector<int> CheckedItems() const;
    CWordEntry* RowOfItem(int item) const;
    void UpdateUi(CCmdUI* cmdUI);

    CListCtrl* m_pList;
    QToolBar* m_pToolBar;
    QComboBox* m_pPageSizeCombo;
    QLabel* m_pStatus;
    int m_nPageSize = 50;
    int m_nPageStart = 0;
    WordRows m_rows;
    std::shared_ptr<const platform::WordSpellings> m_pSpellings;
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;
    bool m_bBulk = false;
    WordListHost* m_pHost = nullptr;
    CString m_strPageName;
};
