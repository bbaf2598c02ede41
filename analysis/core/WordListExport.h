#pragma once

#include "platform/base/text/String.h"

#include <string>
#include <vector>

// The word-list export: the rows of the analyser's pages as tab-separated text (UTF-8, as plain
// text is on this platform) or as an HTML page (code page 936, as its head declares).

// The columns chosen in the export settings dialog. In both formats they come in this order.
struct ExportColumns {
    bool word = true;
    bool explanation = true;
    bool phonetic = false;
    bool count = true;
    bool historyTotal = false;
    bool historyFiles = false;
};

// One row as its page shows it: the list's texts and the record's phonetic.
struct ExportRow {
    std::u16string word; // with the marks it was first met with ("naïve"), which the code page
                         // may lack
    CString explanation;
    CString phonetic;
    CString count;
    CString historyTotal;
    CString historyFiles;
};

struct ExportPage {
    CString name;
    std::vector<ExportRow> rows;
};

// Per page: "【name】", the titles of the chosen columns, then one line per row, every field
// followed by a tab and every line by CR LF; an explanation loses its tabs, CRs and LFs, and a
// phonetic is written in IPA. With blankLineAfterPage (the all-pages export) each page ends with
// one more CR LF. UTF-8: every word is written as its page shows it.
std::string BuildExportText(const std::vector<ExportPage>& pages, const ExportColumns& columns,
                            bool blankLineAfterPage);

// A page titled title with one table per page, alternate rows shaded, and a closing line that
// links to homePage. The word column is always written. Every value is HTML-escaped; the head
// declares the code page so that browsers read the Chinese texts right, and a letter of a word
// that the code page lacks is written as a character reference ("na&#239;ve").
CString BuildExportHtml(const std::vector<ExportPage>& pages, const ExportColumns& columns,
                        const CString& title, const CString& homePage);
