#pragma once

#include "platform/base/text/String.h"

#include <vector>

// The file dialogs' filter strings: pairs of description and ';'-separated patterns joined by
// '|' and ended by "||", as in "Text (*.txt)|*.txt|All Files (*.*)|*.*||".
struct FileFilterEntry {
    CString description;
    std::vector<CString> patterns;
};

// A description without patterns is dropped; so is everything after the closing "||".
std::vector<FileFilterEntry> ParseFileFilter(const CString& filter);
