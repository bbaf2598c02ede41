#pragma once

#include "platform/base/text/String.h"

// How the general options page shows two numbers in its combo boxes and reads them back.

// Words per list page: -1 "[全部]", 0 or more the number, anything else an empty text.
CString PageSizeText(int pageSize);
// "[全部]" gives -1; any other text the decimal number at its start (after blanks, with an
// optional sign; 0 when there is none), a negative number -2.
int PageSizeFromText(const CString& text);

// Web font size: 0 "最小", 1 "较小", 2 "中等", 3 "较大", 4 "最大", anything else "普通".
CString WebFontSizeText(int size);
// Ignoring case: "普通" and "最小" 0, "较小" 1, "中等" 2, "较大" 3, "最大" 4, other texts -1.
int WebFontSizeFromText(const CString& text);
