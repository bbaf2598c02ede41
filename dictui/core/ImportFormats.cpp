/*
 * Splits import text into entries and their parts for the two source formats, filling one
 * CDictResultEntry per entry. SplitAt is the single scanner: it walks the bytes once, steps over
 * two-byte characters, and hands each non-empty part with the delimiter before it to a callback
 * that may stop the walk. VisitImportEntries splits the text at the format's entry delimiter,
 * parses each piece with the matching entry parser and passes only pieces that give a word to the
 * visitor. The two Parse...Text functions collect those entries into a vector sized beforehand.
 * ConvertWordBookPhonetic maps codes through two tables read position by position.
 */
#include "dictui/core/ImportFormats.h"

#include "engine/stores/PhoneticCodes.h"

#include <algorithm>
#include <string>

namespace dictui {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

// An all-blank part gives an empty view; otherwise the view runs from the first to the last
// non-blank byte, so " ab \r\n" gives "ab".
std::string_view Trimmed(std::string_view part) {
    const size_t first = part.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return part.substr(first, part.find_last_not_of(kBlanks) - first + 1);
}

// Calls onPart(part, delimiter) for every non-empty part of text between the single-byte
// delimiters, with the delimiter that came before the part (0 for the first), until it returns
// false; returns false when it stopped early. A lead byte takes the next byte as its trail
// (unless that is NUL), so a trail byte never splits.
template <class OnPart>
bool SplitAt(std::string_view text, std::string_view delimiters, OnPart onPart) {
    const size_t size = text.size();
    size_t start = 0;
    char before = 0;
    size_t index = 0;
    while (index < size) {
        const auto byte = static_cast<unsigned char>(text[index]);
        // A lead byte at the very end, or before a NUL, is taken as a single byte and checked
        // against the delimiters.
        if (IsLeadByte(byte) && index + 1 < size && text[index + 1] != '\0') {
            index += 2;
            continue;
        }
        if (delimiters.find(static_cast<char>(byte)) != std::string_view::npos) {
            // A part is handed on only when index > start, so "a||b" gives "a" (before 0) and "b"
            // (before '|'); the delimiter is still recorded, so a part follows the last delimiter
            // before it.
            if (index > start && !onPart(text.substr(start, index - start), before)) {
                return false;
            }
            before = static_cast<char>(byte);
            start = index + 1;
        }
        ++index;
    }
    // size <= start means the text was empty or ended in a delimiter, so there is no tail part and
    // the walk did not stop early.
    return size <= start || onPart(text.substr(start), before);
}

// Room for every entry at once: the entries have no move constructor, so growing the list would
// copy them all. Entries start at a single-byte delimiter, which no trail byte equals.
void ReserveEntries(std::string_view text, char delimiter, std::vector<CDictResultEntry>& entries) {
    // The count of delimiter bytes plus one bounds the number of entries from above.
    entries.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), delimiter)) + 1);
}

CString ToCString(std::string_view text) {
    return CString(std::string(text));
}

} // namespace

bool ParseOwnFormatEntry(std::string_view piece, CDictResultEntry& entry) {
    int part = 0;
    // part counts parts as they are handed on, so "word||ph" makes "ph" the explanation; a part of
    // blanks only is still counted and becomes empty after trimming.
    SplitAt(piece, "|", [&](std::string_view text, char) {
        switch (part++) {
        case 0:
            entry.m_strWord = ToCString(Trimmed(text));
            break;
        case 1:
            entry.m_strExplanation = ToCString(Trimmed(text));
            break;
        case 2:
            entry.m_strPhonetic = ToCString(Trimmed(text));
            break;
        default:
            break;
        }
        return true;
    });
    // False when there was no part or the first part trimmed to nothing, as with " |x".
    return part > 0 && !entry.m_strWord.IsEmpty();
}

void ParseOwnFormatText(std::string_view text, std::vector<CDictResultEntry>& entries) {
    entries.clear();
    ReserveEntries(text, '#', entries);
    VisitImportEntries(ImportFormat::Own, text, [&entries](CDictResultEntry& entry) {
        entries.push_back(std::move(entry));
        return true;
    });
}

bool ParseWordBookEntry(std::string_view piece, CDictResultEntry& entry) {
    bool first = true;
    bool haveExplanation = false;
    bool haveWord = false;
    // The first part is the word whatever delimiter came before it, so a piece that starts with
    // '\' still takes its first text as the word.
    SplitAt(piece, "\\&", [&](std::string_view raw, char before) {
        const std::string_view text = Trimmed(raw);
        if (first) {
            first = false;
            entry.m_strWord = ToCString(text);
            haveWord = !text.empty();
            return true;
        }
        if (text.empty()) {
            return true;
        }
        // Each part after '&' overwrites the phonetic, so the last one remains; explanation lines
        // are joined with CR LF.
        if (before == '&') {
            entry.m_strPhonetic = ConvertWordBookPhonetic(text);
        } else if (haveExplanation) {
            entry.m_strExplanation += "\r\n" + ToCString(text);
        } else {
            entry.m_strExplanation = ToCString(text);
            haveExplanation = true;
        }
        return true;
    });
    // Only the first part decides: a blank first part gives false even when explanation or
    // phonetic were set.
    return haveWord;
}

void ParseWordBookText(std::string_view text, std::vector<CDictResultEntry>& entries) {
    entries.clear();
    ReserveEntries(text, '+', entries);
    VisitImportEntries(ImportFormat::WordBook, text, [&entries](CDictResultEntry& entry) {
        entries.push_back(std::move(entry));
        return true;
    });
}

// A piece that gives no word is skipped and the split goes on; only a false from visit stops it,
// and then the function returns false.
bool VisitImportEntries(ImportFormat format, std::string_view text, const EntryVisitor& visit) {
    const bool own = format == ImportFormat::Own;
    return SplitAt(text, own ? "#" : "+", [&](std::string_view piece, char) {
        // A fresh entry for each piece, so no field of one entry carries into the next.
        CDictResultEntry entry;
        const bool parsed =
            own ? ParseOwnFormatEntry(piece, entry) : ParseWordBookEntry(piece, entry);
        return !parsed || visit(entry);
    });
}

CString ConvertWordBookPhonetic(std::string_view phonetic) {
    // A dropping code empties the whole result even after earlier bytes were converted; ',' ends
    // the phonetic and the rest is ignored.
    constexpr std::string_view kDropping = "?@<=I";
    // sizeof counts the array's final byte, which the minus one leaves out of the view.
    constexpr std::string_view kWordBook(kWordBookPhoneticCodes, sizeof kWordBookPhoneticCodes - 1);
    std::string converted;
    converted.reserve(phonetic.size());
    for (const char byte : phonetic) {
        if (kDropping.find(byte) != std::string_view::npos) {
            return CString();
        }
        if (byte == ',') {
            break;
        }
        const size_t position = kWordBook.find(byte);
        // The position in the word-book table indexes the editable table, so both tables must keep
        // the same order and length.
        converted += position != std::string_view::npos ? kEditablePhoneticCodes[position] : byte;
    }
    return CString(std::move(converted));
}

} // namespace dictui
