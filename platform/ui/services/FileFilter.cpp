/*
 * Cuts the filter at '|' into fields, pairs them as description and pattern list, and splits each
 * list at ';'.
 */
#include "platform/ui/services/FileFilter.h"

std::vector<FileFilterEntry> ParseFileFilter(const CString& filter) {
    std::vector<CString> fields;
    int start = 0;
    while (start < filter.GetLength()) {
        const int bar = filter.Find('|', start); // never a trail byte
        const int end = bar < 0 ? filter.GetLength() : bar;
        // An empty field stops the scan, so "A|*.a||B|*.b" yields only A; an odd last field finds
        // no partner in the pairing loop and is lost.
        if (end == start) {
            break; // "||" ends the list
        }
        fields.push_back(filter.Mid(start, end - start));
        start = end + 1;
    }
    std::vector<FileFilterEntry> entries;
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        FileFilterEntry entry{fields[i], {}};
        int position = 0;
        for (CString pattern = fields[i + 1].Tokenize(";", position); position >= 0;
             pattern = fields[i + 1].Tokenize(";", position)) {
            // Blank patterns, as in "*.a; ;*.b", are trimmed to nothing and skipped.
            pattern.Trim();
            if (!pattern.IsEmpty()) {
                entry.patterns.push_back(pattern);
            }
        }
        if (!entry.patterns.empty()) {
            entries.push_back(entry);
        }
    }
    return entries;
}
