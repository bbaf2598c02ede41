#pragma once

#include "engine/stores/StoreDataFile.h"

#include <cstdint>
#include <string_view>
#include <vector>

// How the records of a store lie in its data file, as far as rebuilding its index needs.
struct RecordLayout {
    // Where the first record starts (after the file's header, if any).
    std::uint64_t firstRecord = 0;
    // The end of the record at offset whose key text is keyLength bytes; 0 when the bytes there
    // are no whole record of that shape.
    std::uint64_t (*recordEnd)(std::string_view data, std::uint64_t offset,
                               std::uint32_t keyLength) = nullptr;
    // The key length of the record that begins at offset, told from its bytes alone; 0 when no
    // record can begin there. Null for records that cannot be told apart without their index.
    std::uint32_t (*keyLengthAt)(std::string_view data, std::uint64_t offset) = nullptr;
};

// The records of a data file whose index is to be made anew, in offset order, one per offset:
// every key entry left in a slot of the old index (each slot on the grid read on its own,
// linked or not, as far as the file holds it) that names a whole record, and the records
// told from their bytes in the stretches that no such entry covers. index may be empty (no
// index file) or cut short anywhere.
std::vector<FileBTreeKey> FindRecords(std::string_view data, std::string_view index,
                                      const RecordLayout& layout);
