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
    // True when the bytes of the record told from its bytes could as well begin a longer record
    // that the end of the file cut short. Null for records whose bytes say their own length.
    bool (*mayBeCut)(std::string_view data, const FileBTreeKey& record) = nullptr;
};

// The records of a data file whose index is to be made anew, in offset order, one per offset:
// those told from the data file's bytes alone, one after the other from firstRecord (bytes that
// begin no record are passed over one at a time). The last of them, when the layout says it may
// be cut, is left out when a key entry left in the old index names its offset with a longer key
// (the file was cut inside it), or when indexWhole (the old index's tree reads whole from its
// root) and no entry names its offset (its append was never indexed). For a layout without
// keyLengthAt, whose records cannot be told apart from their bytes, the key entries left in the
// slots of the old index instead (each slot on the grid read on its own, linked or not, as far as
// the file holds it) that name whole records. index may be empty (no index file) or cut short
// anywhere.
std::vector<FileBTreeKey> FindRecords(std::string_view data, std::string_view index,
                                      bool indexWhole, const RecordLayout& layout);
