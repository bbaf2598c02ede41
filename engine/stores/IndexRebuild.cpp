#include "engine/stores/IndexRebuild.h"

#include "engine/stores/FileBTree.h"
#include "engine/stores/LittleEndian.h"

#include <algorithm>
#include <map>

namespace {

// Header fields of the index: key size and order, u32 each.
constexpr std::size_t kKeySizeField = 4;
constexpr std::size_t kOrderField = 12;
// Slot fields: leaf flag (u8), subtree count, key count (u32 each), then the key entries.
constexpr std::size_t kKeyCountField = 5;
constexpr std::size_t kKeysField = 9;

std::uint32_t U32At(std::string_view bytes, std::size_t offset) {
    return LittleEndian::GetU32(reinterpret_cast<const unsigned char*>(bytes.data()) + offset);
}

// The order the old index's header gives, or the stores' order when the header is gone or
// damaged.
int OrderOf(std::string_view index) {
    if (index.size() >= CFileBTree::kHeaderSize &&
        U32At(index, kKeySizeField) == CFileBTree::kKeySize) {
        const std::uint32_t order = U32At(index, kOrderField);
        if (order >= CFileBTree::kMinOrder && order <= CFileBTree::kMaxOrder) {
            return static_cast<int>(order);
        }
    }
    return CFileBTree::kStoreOrder;
}

// Calls visit with every key entry of every slot that the index holds, whole or cut short.
template <typename Visit>
void ForEachEntry(std::string_view index, const Visit& visit) {
    const int order = OrderOf(index);
    const std::size_t nodeSize = static_cast<std::size_t>(CFileBTree::NodeSize(8, order));
    const std::uint32_t maxKeys = static_cast<std::uint32_t>(2 * order - 1);
    for (std::size_t slot = CFileBTree::kHeaderSize; slot + kKeysField <= index.size();
         slot += nodeSize) {
        const unsigned char flag = static_cast<unsigned char>(index[slot]);
        const std::uint32_t count = U32At(index, slot + kKeyCountField);
        if (flag > 1 || count > maxKeys) {
            continue;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t field = slot + kKeysField + std::size_t{i} * CFileBTree::kKeySize;
            if (field + CFileBTree::kKeySize > index.size()) {
                break;
            }
            visit(FileBTreeKey{U32At(index, field), U32At(index, field + 4)});
        }
    }
}

// Every key entry of the index that names a whole record: by offset.
std::map<std::uint64_t, FileBTreeKey> EntriesOf(std::string_view data, std::string_view index,
                                                const RecordLayout& layout) {
    std::map<std::uint64_t, FileBTreeKey> entries;
    ForEachEntry(index, [&](const FileBTreeKey& key) {
        if (key.length > 0 && key.offset >= layout.firstRecord &&
            layout.recordEnd(data, key.offset, key.length) != 0) {
            entries.emplace(key.offset, key);
        }
    });
    return entries;
}

// Whether the last record told from the data file's bytes, which may be the start of a longer
// record cut short, is whole as far as the old index can say. It never adds or lengthens a record.
bool WholeAsTheIndexSays(std::string_view index, bool indexWhole, const FileBTreeKey& record) {
    bool named = false;
    bool namedLonger = false;
    ForEachEntry(index, [&](const FileBTreeKey& key) {
        if (key.offset == record.offset) {
            named = true;
            namedLonger = namedLonger || key.length > record.length;
        }
    });
    // Named longer: the file was cut inside that record. Not named by a whole index: an append
    // whose index write never came, so the word was never said stored. Without an index that can
    // say so, the record stands.
    return named ? !namedLonger : !indexWhole;
}

} // namespace

std::vector<FileBTreeKey> FindRecords(std::string_view data, std::string_view index,
                                      bool indexWhole, const RecordLayout& layout) {
    // Records told from their bytes owe nothing to the old index, whose entries may name bytes
    // that only look like records (another store's index copied over, flipped bits).
    std::map<std::uint64_t, FileBTreeKey> records;
    if (!layout.keyLengthAt) {
        records = EntriesOf(data, index, layout);
    }
    std::vector<FileBTreeKey> found;
    std::uint64_t position = layout.firstRecord;
    auto next = records.begin();
    while (position < data.size()) {
        while (next != records.end() && next->first < position) {
            ++next;
        }
        if (next != records.end() && next->first == position) {
            position = layout.recordEnd(data, position, next->second.length);
            continue;
        }
        const std::uint64_t limit = next != records.end() ? next->first : data.size();
        if (!layout.keyLengthAt) {
            if (next == records.end()) {
                break;
            }
            position = limit;
            continue;
        }
        const std::uint32_t length = layout.keyLengthAt(data, position);
        const std::uint64_t end = length != 0 ? layout.recordEnd(data, position, length) : 0;
        if (end != 0 && end <= limit) {
            found.push_back({static_cast<std::uint32_t>(position), length});
            position = end;
        } else {
            // Bytes that begin no record (the rest of a longer record written over): the next
            // record is looked for one byte on.
            ++position;
        }
    }
    if (!found.empty() && layout.mayBeCut && layout.mayBeCut(data, found.back()) &&
        !WholeAsTheIndexSays(index, indexWhole, found.back())) {
        found.pop_back();
    }
    for (const FileBTreeKey& key : found) {
        records.emplace(key.offset, key);
    }
    std::vector<FileBTreeKey> ordered;
    ordered.reserve(records.size());
    for (const auto& [offset, key] : records) {
        ordered.push_back(key);
    }
    return ordered;
}
