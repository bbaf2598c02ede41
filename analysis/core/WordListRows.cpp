/*
 * Applies the page rules to vectors of record pointers without owning any record. MergeBaseWords
 * edits head records in place and drops the absorbed pointers, leaving those records to the word
 * list. Sorting and finding compare the records' texts and numbers. The paging functions take and
 * return row starts and share the kAllRows and kBadPageSize values with ParsePageSize and
 * PageSizeText. StatusText fits its line with FitText.
 */
#include "analysis/core/WordListRows.h"

#include "engine/words/WordText.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// Compares rather than subtracts, so counts near the int32 limits cannot overflow.
int CompareNumbers(std::int32_t a, std::int32_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

void MergeBaseWords(WordRows& rows) {
    // Rows grouped by matched form and explanation: the first row of a key heads its group.
    std::unordered_map<std::string, size_t> heads;
    std::vector<std::vector<size_t>> absorbed(rows.size());
    std::vector<bool> gone(rows.size(), false);
    for (size_t i = 0; i < rows.size(); ++i) {
        const CWordEntry& row = *rows[i];
        if (row.m_strMatchedWord.IsEmpty()) {
            continue;
        }
        std::string key = FoldCaseKey(row.m_strMatchedWord);
        // The zero byte separates the two parts, so a matched form "ab" with explanation "c" gets
        // a different key from "a" with "bc".
        key += '\0';
        key += FoldCaseKey(row.m_strExplanation);
        const auto [head, isNew] = heads.emplace(std::move(key), i);
        if (!isNew) {
            absorbed[head->second].push_back(i);
            gone[i] = true;
        }
    }
    WordRows kept;
    kept.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (gone[i]) {
            continue;
        }
        CWordEntry& head = *rows[i];
        // absorbed holds indices in rising order and is read backwards. A head "runs" that
        // absorbed "ran" and then "running" becomes "runs;running;ran", with its numbers summed.
        // Absorbed records stay in the word list; they are only dropped from rows.
        for (auto j = absorbed[i].rbegin(); j != absorbed[i].rend(); ++j) {
            const CWordEntry& other = *rows[*j];
            head.m_strWord += ";" + other.m_strWord;
            head.m_nCount += other.m_nCount;
            head.m_nPosition += other.m_nPosition;
            head.m_nHistoryFiles += other.m_nHistoryFiles;
        }
        kept.push_back(rows[i]);
    }
    rows = std::move(kept);
}

CString OperationText(const CWordEntry& row) {
    static const CString remarked = Cp936Text("标注");
    static const CString inDictionary = Cp936Text("词典");
    static const CString modified = Cp936Text("修改");
    CString text = row.m_bAnnotated ? remarked : CString("--");
    text += "|";
    text += row.m_bInDictionary ? inDictionary : CString("--");
    text += "|";
    text += row.m_bModified ? modified : CString("--");
    return text;
}

int CompareRows(const CWordEntry& a, const CWordEntry& b, int column) {
    switch (column) {
    case 0:
        return a.m_strWord.CompareNoCase(b.m_strWord);
    case 1:
        return a.GetDisplayExplanation().CompareNoCase(b.GetDisplayExplanation());
    case 2:
        return CompareNumbers(a.m_nCount, b.m_nCount);
    case 3:
        return CompareNumbers(a.m_nPosition, b.m_nPosition);
    case 4:
        return CompareNumbers(a.m_nHistoryFiles, b.m_nHistoryFiles);
    case 5:
        return OperationText(a).CompareNoCase(OperationText(b));
    // An unknown column compares every pair as equal, which leaves SortRows' order unchanged.
    default:
        return 0;
    }
}

void SortRows(WordRows& rows, int column, bool ascending) {
    std::stable_sort(rows.begin(), rows.end(), [&](const CWordEntry* a, const CWordEntry* b) {
        const int order = CompareRows(*a, *b, column);
        // Descending flips the test rather than the rows, so equal rows keep their relative order
        // in either direction.
        return ascending ? order < 0 : order > 0;
    });
}

int FindRow(const WordRows& rows, const CString& word) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->m_strWord.CompareNoCase(word) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FindExactRow(const WordRows& rows, const CString& word) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->m_strWord == word) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ParsePageSize(const CString& comboText) {
    static const CString all = Cp936Text("[全部]");
    if (comboText == all) {
        return kAllRows;
    }
    const std::string_view digits = comboText.view();
    // Allowing at most nine digits keeps std::stoi below 2^31 - 1. A sign, a space or an empty
    // text gives kBadPageSize; "0" gives 0.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return kBadPageSize;
    }
    return std::stoi(std::string(digits));
}

CString PageSizeText(int pageSize) {
    static const CString all = Cp936Text("[全部]");
    if (pageSize == kAllRows) {
        return all;
    }
    CString text;
    text.Format("%d", pageSize);
    return text;
}

int PageStartOf(int row, int pageSize, int currentStart) {
    if (pageSize == kAllRows) {
        return currentStart;
    }
    if (pageSize <= 0 || row < 0) {
        return 0;
    }
    // Rounds down to a multiple of the size: row 23 with pages of 10 starts at 20.
    return row - row % pageSize;
}

int PreviousPageStart(int start, int pageSize) {
    // Clamps at 0: start 5 with size 10 gives 0. All rows, a size of 0 and a bad size keep start.
    return pageSize > 0 ? std::max(start - pageSize, 0) : start;
}

int NextPageStart(int start, int pageSize, int rowCount) {
    // Moves only when some row lies past this page: start 20 with size 10 and 30 rows stays at 20,
    // while with 31 rows it becomes 30.
    return pageSize > 0 && start + pageSize < rowCount ? start + pageSize : start;
}

int LastPageStart(int pageSize, int rowCount) {
    // Returns the start of the last row's page: 25 rows in pages of 10 give 20, and 20 rows give
    // 10. A size of 0 with rows gives the last row's index. A size of at least rowCount, all rows
    // or -2 gives 0.
    if (pageSize < rowCount && pageSize != kAllRows) {
        if (pageSize >= 1) {
            return (rowCount - 1) - ((rowCount - 1) % pageSize);
        }
        if (pageSize == 0) {
            return rowCount - 1;
        }
    }
    return 0;
}

int ShownRowCount(int start, int pageSize, int rowCount) {
    // Counts the rows left from start, never fewer than zero: start 20 with size 10 and 25 rows
    // shows 5. Any negative size other than all rows shows none.
    const int left = std::max(rowCount - std::max(start, 0), 0);
    return pageSize == kAllRows ? left : std::min(std::max(pageSize, 0), left);
}

CString StatusText(int total, int start, int shown, int checked) {
    static const CString totalWord = Cp936Text("总数");
    static const CString currentWord = Cp936Text("当前");
    static const CString checkedWord = Cp936Text("选中");
    // With total 30, start 20, shown 10 and checked 2, the parts read 总数 30, 当前 (21-30) and 选中 2.
    // A part without data keeps its word and drops its numbers.
    CString text(" ");
    if (total >= 0) {
        text.AppendFormat(" %s %d,", totalWord.GetString(), total);
    } else {
        text.AppendFormat(" %s, ", totalWord.GetString());
    }
    if (start >= 0 && shown > 0) {
        text.AppendFormat(" %s (%d-%d),", currentWord.GetString(), start + 1, start + shown);
    } else {
        text.AppendFormat(" %s (-), ", currentWord.GetString());
    }
    if (total > 0 && checked >= 0) {
        text.AppendFormat(" %s %d", checkedWord.GetString(), checked);
    } else {
        text.AppendFormat(" %s ", checkedWord.GetString());
    }
    return FitText(text, 46);
}

CString FitText(const CString& text, int width) {
    if (text.GetLength() > width) {
        // Below a width of four there is no room for "..", so the text is only cut.
        if (width <= 3) {
            return text.Left(width);
        }
        return text.Left(width - 2) + "..";
    }
    static const CString fullWidthSpace = Cp936Text("\u3000");
    CString fitted = text;
    // Pads with whole full-width spaces, so the result can pass width when one space is longer
    // than the gap that is left.
    while (fitted.GetLength() < width) {
        fitted += fullWidthSpace;
    }
    return fitted;
}
