#pragma once

#include "engine/dictionaries/DictCodec.h"
#include "platform/base/text/String.h"

#include <string>
#include <vector>

class CChineseOrder;

// Builds system dictionary files (".dic", and "scp.sdc") in the format that CDictFile reads.
namespace dictgen {

// One entry to store: the headword and the explanation in stored form, both code page 936, and
// the source line it came from (0 when it came from elsewhere) for messages.
struct DictSourceEntry {
    CString word;
    CString explanation;
    int line = 0;
};

// Sorts entries into the key order of the dictionary type (the Chinese order with the sort keys
// of chineseOrder, which may be null, for types 2 and 3; the case-insensitive multibyte order
// otherwise) with a merge sort, which needs no more of the order than its comparisons. Fails,
// naming the lines, when two headwords are equal in that order or when neighbours come out of
// order.
bool SortEntries(std::vector<DictSourceEntry>& entries, std::int32_t type,
                 const CChineseOrder* chineseOrder, std::string& error);

// The bytes of a dictionary holding the sorted entries: header, records, index. Fills the
// header's entry count and index offset. Fails when a field does not fit the format.
bool LayOutDictionary(DictCodec::DictHeader& header, const std::vector<DictSourceEntry>& sorted,
                      std::string& bytes, std::string& error);

// Reads the file at path back and checks that its header says what header says and that both
// searches of the reader find every entry at its place: the binary search with the midpoint
// (low + high) / 2 (with the explanation read back), and the search for the first entry not
// below the word that a dictionary read whole into a list uses.
bool VerifyDictionary(const CString& path, const DictCodec::DictHeader& header,
                      const std::vector<DictSourceEntry>& sorted, const CChineseOrder* chineseOrder,
                      std::string& error);

// Sorts, lays out, writes to a temporary file beside path, verifies it and only then renames it
// over path. On failure nothing is left at path that was not there before.
bool WriteDictionary(const CString& path, DictCodec::DictHeader header,
                     std::vector<DictSourceEntry> entries, const CChineseOrder* chineseOrder,
                     std::string& error);

} // namespace dictgen
