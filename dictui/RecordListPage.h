#pragma once

#include "platform/base/text/String.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/widgets/ListCtrl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace dictui {

// The record list's controls: list 1108, 1103 "新建", 1104 "删除", 1105 "属性", 1106 "上移",
// 1107 "下移".
inline constexpr int kRecordNewId = 1103;
inline constexpr int kRecordDeleteId = 1104;
inline constexpr int kRecordEditId = 1105;
inline constexpr int kRecordUpId = 1106;
inline constexpr int kRecordDownId = 1107;
inline constexpr int kRecordListId = 1108;

// Lays the list and the five buttons out on the page and connects each button to its handler.
void BuildRecordListPage(CPropertyPage* page, CListCtrl* list, std::function<void()> onNew,
                         std::function<void()> onDelete, std::function<void()> onEdit,
                         std::function<void(int step)> onMove);
// Whether a row's state image says ticked (image 2); no image counts as not ticked.
bool StateImageTicked(unsigned state);

} // namespace dictui

// A page that edits copies of records with a "used" flag (add-ons, online dictionaries): one row
// per record with its check box, new, delete without asking, properties, and moves up and down.
// The list is rebuilt after every change, so no row stays selected and item data (pointers to the
// records) hold only until the next fill. m_bChanged tells the host whether to take the list back.
template <class Record>
class CRecordListPage : public CPropertyPage {
public:
    using Records = std::vector<std::unique_ptr<Record>>;
    struct Column {
        const char* title;
        int width;
    };
    // Whether filling a used record marks the page changed (the add-on page's rule).
    enum class FillNotice { Quiet, UsedMarksChanged };

    CListCtrl* GetList() const { return m_pList; }

    bool m_bChanged = false;

protected:
    CRecordListPage(const CString& caption, Records& records, std::vector<Column> columns,
                    FillNotice notice)
        : CPropertyPage(caption), m_records(records), m_columns(std::move(columns)),
          m_notice(notice), m_pList(new CListCtrl(this)) {
        m_pList->SetSingleSelection(true);
        QObject::connect(m_pList, &CListCtrl::itemChanged, this,
                         [this](const NMLISTVIEW& change) { OnItemChanged(change); });
        dictui::BuildRecordListPage(
            this, m_pList, [this] { OnNew(); }, [this] { OnDelete(); }, [this] { OnEdit(); },
            [this](int step) { OnMove(step); });
    }

    // Every column's text of a record's row, the name first.
    virtual std::vector<CString> RowTexts(const Record& record) const = 0;
    // Runs the record's editor on it; true after OK, with the record changed.
    virtual bool RunEditor(Record& record) = 0;

    bool OnInitDialog() override {
        CPropertyPage::OnInitDialog();
        if (m_pList->GetColumnCount() == 0) {
            for (std::size_t i = 0; i < m_columns.size(); ++i) {
                m_pList->InsertColumn(static_cast<int>(i), Cp936Text(m_columns[i].title),
                                      LVCFMT_LEFT, m_columns[i].width);
            }
        }
        m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
        FillList();
        return true;
    }

private:
    void FillList() {
        m_bFilling = true;
        m_pList->DeleteAllItems();
        for (std::size_t index = 0; index < m_records.size(); ++index) {
            const Record& record = *m_records[index];
            const std::vector<CString> texts = RowTexts(record);
            const int row = m_pList->InsertItem(static_cast<int>(index), texts.front());
            for (std::size_t column = 1; column < texts.size(); ++column) {
                m_pList->SetItemText(row, static_cast<int>(column), texts[column]);
            }
            m_pList->SetItemData(row, reinterpret_cast<std::uintptr_t>(&record));
            m_pList->SetCheck(row, record.m_bUsed != 0);
            if (m_notice == FillNotice::UsedMarksChanged && record.m_bUsed != 0) {
                m_bChanged = true;
            }
        }
        m_bFilling = false;
    }

    void OnItemChanged(const NMLISTVIEW& change) {
        if (m_bFilling || (change.uChanged & LVIF_STATE) == 0 || change.iItem < 0) {
            return;
        }
        auto* record = reinterpret_cast<Record*>(m_pList->GetItemData(change.iItem));
        const bool ticked = dictui::StateImageTicked(change.uNewState);
        if (record != nullptr && ticked != dictui::StateImageTicked(change.uOldState)) {
            record->m_bUsed = ticked ? 1 : 0;
            m_bChanged = true;
        }
    }

    int SelectedRow() const {
        const std::vector<int> rows = m_pList->GetSelectedRows();
        return rows.empty() ? -1 : rows.front();
    }

    void OnNew() {
        auto record = std::make_unique<Record>();
        if (!RunEditor(*record)) {
            return;
        }
        record->m_bUsed = 1;
        m_records.push_back(std::move(record));
        Changed();
    }

    void OnDelete() {
        const int row = SelectedRow();
        if (row < 0) {
            return;
        }
        m_records.erase(m_records.begin() + row);
        Changed();
    }

    void OnEdit() {
        const int row = SelectedRow();
        if (row >= 0 && RunEditor(*m_records[static_cast<std::size_t>(row)])) {
            Changed();
        }
    }

    void OnMove(int step) {
        const int row = SelectedRow();
        const int target = row + step;
        if (row < 0 || target < 0 || target >= static_cast<int>(m_records.size())) {
            return;
        }
        std::swap(m_records[static_cast<std::size_t>(row)],
                  m_records[static_cast<std::size_t>(target)]);
        Changed();
    }

    void Changed() {
        m_bChanged = true;
        FillList();
    }

    Records& m_records;
    std::vector<Column> m_columns;
    FillNotice m_notice;
    CListCtrl* m_pList;
    bool m_bFilling = false;
};
