#pragma once

#include "engine/dictionaries/DictWordEntry.h"
#include "platform/base/text/String.h"

#include <functional>
#include <string_view>
#include <vector>

// The two text formats that a dictionary is imported from, read into entries (word, explanation
// in the editable form, phonetic). Splitting respects two-byte characters: a trail byte equal to
// a delimiter ('|' 0x7C, '\' 0x5C) never splits. Every parser walks the text once.
namespace dictui {

// The source formats, as the import wizard numbers them.
enum class ImportFormat {
    Own = 0,      // "Quorin词典格式"
    WordBook = 1, // "金山词霸生词本格式"
};

// The system's own format: entries start at '#' (text before the first '#' counts as an entry
// too); within an entry, '|' separates word, explanation and phonetic (further parts are
// ignored). Empty parts are skipped and every part is trimmed of spaces, tabs, CR and LF; an
// entry whose word is empty gives nothing. entries is emptied first.
void ParseOwnFormatText(std::string_view text, std::vector<CDictResultEntry>& entries);
// One entry of the own format; false when it has no word.
bool ParseOwnFormatEntry(std::string_view piece, CDictResultEntry& entry);

// The word-book format: entries start at '+'; within an entry the first part is the word, a part
// after '\' is a line of explanation (lines joined by CR LF), a part after '&' the phonetic (the
// last one counts), converted with ConvertWordBookPhonetic. Parts are trimmed; empty ones are
// skipped. entries is emptied first.
void ParseWordBookText(std::string_view text, std::vector<CDictResultEntry>& entries);
bool ParseWordBookEntry(std::string_view piece, CDictResultEntry& entry);

// The word book's phonetic codes in the editable form: any of "?@<=I" empties the phonetic, ','
// ends it, and each code of the word-book table becomes the editable code at its position (the
// inverse of CUserDictFile::ConvertPhonetic); other characters stay.
CString ConvertWordBookPhonetic(std::string_view phonetic);

// Calls visit with each entry of text in the given format, in order, until it returns false;
// false when it stopped early. The entry is the visitor's to change or take apart.
using EntryVisitor = std::function<bool(CDictResultEntry& entry)>;
bool VisitImportEntries(ImportFormat format, std::string_view text, const EntryVisitor& visit);

} // namespace dictui
