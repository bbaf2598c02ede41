/*
 * Splits the text at each '\n' and trims every line, which also drops a CRLF file's '\r'. The
 * first line starting with "url" decides the result.
 */
#include "shell/app/InternetShortcut.h"

namespace {

constexpr int kKeyLength = 3; // "url"

} // namespace

CString ParseInternetShortcut(const CString& text) {
    int start = 0;
    while (start < text.GetLength()) {
        int end = text.Find('\n', start);
        if (end < 0) {
            end = text.GetLength();
        }
        CString line = text.Mid(start, end - start);
        // For a last line with no '\n', end is the text's length, so start goes one past it and
        // the loop ends.
        start = end + 1;
        line.Trim();
        if (line.Left(kKeyLength).CompareNoCase("url") != 0) {
            continue;
        }
        CString rest = line.Mid(kKeyLength);
        rest.TrimLeft();
        if (rest.IsEmpty() || rest[0] != '=') {
            return {};
        }
        rest = rest.Mid(1);
        rest.TrimLeft();
        return rest;
    }
    return {};
}
