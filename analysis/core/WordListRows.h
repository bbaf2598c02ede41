#pragma once

#include "engine/words/WordEntry.h"
#include "platform/base/text/String.h"

#include <vector>

// The Qt-free rules of a word-list page: merging base words, sorting, finding rows, paging and the
// status text. Rows are records owned by the analyser's word list.
using WordRows = std::vector<CWordEntry*>;

// Later rows whose matched form and explanation equal an earlier row's (ignoring case) join that
// row: their text forms are appended after ";" (the later rows from the last back), their counts
// added. A row with an empty matched form absorbs nothing. The first occurrence keeps its place.
void MergeBaseWords(WordRows& rows);

// The operation column: "标注|词典|修改", each mark "--" when not set (code page 936).
CString OperationText(const CWordEntry& row);

// Sort keys of the six columns: 0 word, 1 display explanation, 2 count, 3 history total, 4 history
// files, 5 operation. <0, 0, >0 as a sorts before, with or after b, ascending.
int CompareRows(const CWordEntry& a, const CWordEntry& b, int column);
// A stable sort of all rows by one column, ascending or descending.
void SortRows(WordRows& rows, int column, bool ascending);

// Index of the first row whose text form equals word ignoring case, or -1.
int FindRow(const WordRows& rows, const CString& word);
// Index of the first row whose text form equals word exactly, or -1.
int FindExactRow(const WordRows& rows, const CString& word);

// Page sizes: -1 shows all rows; the combo text "[全部]" is -1, a number 0 or more itself, anything
// else -2 (ignored).
inline constexpr int kAllRows = -1;
inline constexpr int kBadPageSize = -2;
int ParsePageSize(const CString& comboText);
CString PageSizeText(int pageSize);
// The start of the page that holds row (start kept with all rows; 0 with a size of 0 or less).
int PageStartOf(int row, int pageSize, int currentStart);
// Paging commands over rowCount rows from start; each returns the new start.
int PreviousPageStart(int start, int pageSize);
int NextPageStart(int start, int pageSize, int rowCount);
int LastPageStart(int pageSize, int rowCount);
// How many rows a page shows from start.
int ShownRowCount(int start, int pageSize, int rowCount);

// The status text of the toolbar: total, first and last shown row and checked rows, fitted to 46
// bytes (a negative total: no data).
CString StatusText(int total, int start, int shown, int checked);
// Cuts a longer text to width - 2 bytes followed by ".." (on a character boundary), or pads a
// shorter one with full-width spaces until it has at least width bytes.
CString FitText(const CString& text, int width);
