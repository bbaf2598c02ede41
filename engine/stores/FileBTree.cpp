#include "engine/stores/FileBTree.h"

#include "engine/stores/IndexRebuild.h"
#include "engine/stores/LittleEndian.h"
#include "platform/base/text/MultibyteString.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

using platform::RandomAccessFile;

namespace {

// Header fields, u32 each.
constexpr int kRootOffsetField = 0;
constexpr int kKeySizeField = 4;
constexpr int kValueSizeField = 8;
constexpr int kOrderField = 12;
// The root of a new or emptied index occupies the first slot, right after the header.
constexpr uint32_t kFirstSlot = CFileBTree::kHeaderSize;

// Node slot fields.
constexpr int kLeafFlagField = 0;     // u8: 1 leaf, 0 inner node
constexpr int kSubtreeCountField = 1; // u32: keys in the node and all nodes below it
constexpr int kKeyCountField = 5;     // u32: n
constexpr int kKeysField = 9;         // n key entries, then n + 1 child offsets (inner nodes)
constexpr unsigned char kLeafFlag = 1;
constexpr unsigned char kInnerFlag = 0;

// Slot offsets are u32 in the file, so no slot may end beyond 4 GiB.
constexpr uint64_t kMaxIndexLength = uint64_t{1} << 32;

using LittleEndian::GetU32;
using LittleEndian::PutU32;

} // namespace

// One node of a CFileBTree in memory: the decoded content of its slot and the children read so
// far. A node object exists only once its slot has been read (or it was made for a new slot), so
// every node in memory may be written back.
class CFileBTreeNode {
public:
    static constexpr int kMaxKeys = 2 * CFileBTree::kMaxOrder - 1;
    static constexpr int kMaxChildren = 2 * CFileBTree::kMaxOrder;

    uint32_t slot = 0; // file offset of the node's slot
    bool leaf = true;
    int keyCount = 0;
    uint32_t subtreeCount = 0; // keys in this node and all nodes below it
    std::array<FileBTreeKey, kMaxKeys> keys{};
    // The stored texts of the keys as far as they were read (null: not yet), kept by the data
    // file.
    std::array<const char*, kMaxKeys> texts{};
    // Inner nodes: slots of the keyCount + 1 children, and the child objects read so far.
    std::array<uint32_t, kMaxChildren> childSlots{};
    std::array<std::unique_ptr<CFileBTreeNode>, kMaxChildren> children;
    CFileBTreeNode* parent = nullptr; // null for the root
    bool dirty = false;               // changed in memory, not yet written
    bool split = false;               // gave keys away to a new node since it was last written
};

namespace {

void ForgetTexts(CFileBTreeNode& node) {
    node.texts.fill(nullptr);
    for (std::unique_ptr<CFileBTreeNode>& child : node.children) {
        if (child) {
            ForgetTexts(*child);
        }
    }
}

} // namespace

int CompareKeyNoCase(const char* keyText, const char* storedText,
                     const CStoreDataFile* /*dataFile*/) {
    return _mbsicmp(keyText, storedText);
}

int CompareKeyCase(const char* keyText, const char* storedText,
                   const CStoreDataFile* /*dataFile*/) {
    return _mbscmp(keyText, storedText);
}

CFileBTree::CFileBTree(const CString& indexPath, int keySize, int valueSize, int order,
                       CStoreDataFile* dataFile, FileBTreeComparator comparator)
    : m_dataFile(dataFile), m_keySize(keySize), m_valueSize(valueSize), m_indexPath(indexPath),
      m_comparator(comparator ? comparator : CompareKeyNoCase), m_order(order) {}

CFileBTree::~CFileBTree() = default;

void CFileBTree::SetComparator(FileBTreeComparator comparator) {
    m_miss.valid = false;
    if (comparator) {
        m_comparator = comparator;
    }
}

void CFileBTree::SetCompareMode(int mode) {
    m_miss.valid = false;
    if (mode == kCompareCase) {
        m_comparator = CompareKeyCase;
    } else if (mode == kCompareNoCase) {
        m_comparator = CompareKeyNoCase;
    }
}

bool CFileBTree::Open() {
    return OpenFile(true);
}

bool CFileBTree::OpenReadOnly() {
    return OpenFile(false);
}

bool CFileBTree::OpenFile(bool writable) {
    Close();
    if (!m_dataFile || !m_dataFile->IsOpen()) {
        return false;
    }
    const bool opened = m_indexFile
                            .Open(m_indexPath, writable ? RandomAccessFile::Mode::OpenOrCreate
                                                        : RandomAccessFile::Mode::Read)
                            .IsOk();
    m_refused = false;
    uint64_t length = 0;
    bool ok = opened && m_indexFile.GetLength(length).IsOk();
    if (ok) {
        // An empty file is a new index, or one whose creation was cut short before its first
        // write: either way nothing is lost by initialising it.
        if (length == 0 && writable) {
            ok = InitialiseNewFile();
        } else {
            ok = ReadHeader(length) && LoadTree(writable);
            m_refused = !ok;
        }
    }
    if (!ok) {
        Close();
    }
    return ok;
}

void CFileBTree::Close() {
    m_miss.valid = false;
    m_dirty.clear();
    m_root.reset();
    // Every write went out through pwrite; what still waited is dropped.
    static_cast<void>(m_indexFile.Close());
}

bool CFileBTree::InitialiseNewFile() {
    if (m_keySize != kKeySize || m_valueSize < 0 || m_order < kMinOrder || m_order > kMaxOrder) {
        return false;
    }
    m_nodeSize = NodeSize(m_keySize, m_order);
    // Header and empty root leaf go out in one write, so that no reader sees one without the
    // other.
    std::vector<unsigned char> image(kHeaderSize + m_nodeSize, 0);
    PutU32(&image[kRootOffsetField], kFirstSlot);
    PutU32(&image[kKeySizeField], static_cast<uint32_t>(m_keySize));
    PutU32(&image[kValueSizeField], static_cast<uint32_t>(m_valueSize));
    PutU32(&image[kOrderField], static_cast<uint32_t>(m_order));
    image[kFirstSlot + kLeafFlagField] = kLeafFlag;
    if (!m_indexFile.WriteAt(0, image.data(), image.size()).IsOk() || !m_indexFile.Flush().IsOk()) {
        return false;
    }
    m_slotBuffer.assign(m_nodeSize, 0);
    m_headerRootOffset = kFirstSlot;
    m_indexLength = image.size();
    m_fileLength = m_indexLength;
    if (!m_dataFile->File().GetLength(m_dataLength).IsOk()) {
        return false;
    }
    m_root = std::make_unique<CFileBTreeNode>();
    m_root->slot = kFirstSlot;
    return true;
}

bool CFileBTree::ReadHeader(uint64_t fileLength) {
    unsigned char header[kHeaderSize];
    if (fileLength < kHeaderSize || !m_indexFile.ReadAt(0, header, kHeaderSize).IsOk()) {
        return false;
    }
    const uint32_t rootOffset = GetU32(&header[kRootOffsetField]);
    const uint32_t keySize = GetU32(&header[kKeySizeField]);
    const uint32_t order = GetU32(&header[kOrderField]);
    if (keySize != kKeySize || order < kMinOrder || order > kMaxOrder) {
        return false;
    }
    m_keySize = kKeySize;
    m_valueSize = static_cast<int>(GetU32(&header[kValueSizeField]));
    m_order = static_cast<int>(order);
    m_nodeSize = NodeSize(m_keySize, m_order);
    m_slotBuffer.assign(m_nodeSize, 0);
    m_indexLength = fileLength;
    m_fileLength = fileLength;
    if (rootOffset < kFirstSlot || (rootOffset - kFirstSlot) % m_nodeSize != 0 ||
        uint64_t{rootOffset} + m_nodeSize > m_indexLength) {
        return false;
    }
    m_headerRootOffset = rootOffset;
    return m_dataFile->File().GetLength(m_dataLength).IsOk();
}

// What the walk of a writable opening checks the keys against, and the subtree counts it mends
// once every check passed.
struct CFileBTree::TreeCheck {
    std::string data;                                  // the whole data file
    std::string previous;                              // the text of the key before, in key order
    std::string current;                               // the text of the key being checked
    bool first = true;                                 // no key checked yet
    std::vector<std::pair<uint32_t, uint32_t>> counts; // slot, count as the keys below add up
};

// Reads the whole file at once and builds every node from it, checking each. A writable opening
// also checks every key against the data file and the key before it, and only then mends the
// subtree counts.
bool CFileBTree::LoadTree(bool writable) {
    std::vector<unsigned char> image(m_indexLength);
    if (!m_indexFile.ReadAt(0, image.data(), image.size()).IsOk()) {
        return false;
    }
    std::unique_ptr<TreeCheck> check;
    if (writable) {
        check = std::make_unique<TreeCheck>();
        check->data.resize(m_dataLength);
        if (!m_dataFile->ReadAt(0, check->data.data(), check->data.size())) {
            return false;
        }
    }
    std::vector<bool> visited((m_indexLength - kFirstSlot) / m_nodeSize, false);
    std::unique_ptr<CFileBTreeNode> root =
        LoadSubtree(image, m_headerRootOffset, 0, visited, check.get());
    if (!root || root->subtreeCount > INT_MAX) {
        return false;
    }
    if (check) {
        for (const auto& [slot, count] : check->counts) {
            unsigned char bytes[4];
            PutU32(bytes, count);
            if (!m_indexFile.WriteAt(uint64_t{slot} + kSubtreeCountField, bytes, sizeof bytes)
                     .IsOk()) {
                return false;
            }
        }
    }
    m_root = std::move(root);
    return true;
}

// A key met in key order: it names a whole record of the data file (when the store said how its
// records lie) and sorts after the key before it.
bool CFileBTree::CheckKey(TreeCheck& check, const FileBTreeKey& key) const {
    if (key.length == 0) {
        return false;
    }
    if (m_records && (key.offset < m_records->firstRecord ||
                      m_records->recordEnd(check.data, key.offset, key.length) == 0)) {
        return false;
    }
    check.current.assign(check.data, key.offset, key.length);
    if (!check.first &&
        m_comparator(check.previous.c_str(), check.current.c_str(), m_dataFile) >= 0) {
        return false;
    }
    check.first = false;
    check.previous.swap(check.current);
    return true;
}

// The node at slot with every node below it, their subtree counts as the keys below them add up;
// null when any of them fails its checks. The slot itself was checked against the grid by
// whoever named it (the header or the parent's decoding). With check, the keys are checked in
// key order as they are met and counts that do not add up are noted.
std::unique_ptr<CFileBTreeNode> CFileBTree::LoadSubtree(const std::vector<unsigned char>& image,
                                                        uint32_t slot, int depth,
                                                        std::vector<bool>& visited,
                                                        TreeCheck* check) {
    const size_t index = (slot - kFirstSlot) / m_nodeSize;
    if (depth > kMaxDepth || index >= visited.size() || visited[index]) {
        return nullptr;
    }
    visited[index] = true;
    auto node = std::make_unique<CFileBTreeNode>();
    node->slot = slot;
    if (!DecodeSlot(&image[slot], *node)) {
        return nullptr;
    }
    if (check) {
        // The records of the keys lie anywhere in the data file: their cache misses overlap.
        for (int i = 0; i < node->keyCount; ++i) {
            __builtin_prefetch(check->data.data() + node->keys[i].offset);
        }
    }
    uint64_t count = static_cast<uint64_t>(node->keyCount);
    for (int i = 0; i <= node->keyCount; ++i) {
        if (!node->leaf) {
            std::unique_ptr<CFileBTreeNode> child =
                LoadSubtree(image, node->childSlots[i], depth + 1, visited, check);
            if (!child) {
                return nullptr;
            }
            count += child->subtreeCount;
            child->parent = node.get();
            node->children[i] = std::move(child);
        }
        if (check && i < node->keyCount && !CheckKey(*check, node->keys[i])) {
            return nullptr;
        }
    }
    if (count > UINT32_MAX) {
        return nullptr;
    }
    if (check && count != node->subtreeCount) {
        check->counts.emplace_back(slot, static_cast<uint32_t>(count));
    }
    node->subtreeCount = static_cast<uint32_t>(count);
    return node;
}

// After a failed change the nodes in memory may hold what the file does not: read the tree
// again from the file, or close it when that fails.
void CFileBTree::DropCachedNodes() {
    m_miss.valid = false;
    m_dirty.clear();
    m_root.reset();
    uint64_t length = 0;
    if (!m_indexFile.GetLength(length).IsOk() || !ReadHeader(length) || !LoadTree(false)) {
        Close();
    }
}

bool CFileBTree::ReadNode(CFileBTreeNode& node) {
    if (!m_indexFile.ReadAt(node.slot, m_slotBuffer.data(), m_slotBuffer.size()).IsOk()) {
        return false;
    }
    // Another process may have grown either file since the lengths were last taken.
    return DecodeSlot(m_slotBuffer.data(), node) ||
           (RefreshLengths() && DecodeSlot(m_slotBuffer.data(), node));
}

bool CFileBTree::RefreshLengths() {
    uint64_t length = 0;
    if (!m_indexFile.GetLength(length).IsOk()) {
        return false;
    }
    // Slots allocated but not yet written stay allocated.
    m_fileLength = length;
    m_indexLength = std::max(m_indexLength, length);
    return m_dataFile->File().GetLength(m_dataLength).IsOk();
}

bool CFileBTree::DecodeSlot(const unsigned char* bytes, CFileBTreeNode& node) const {
    const unsigned char flag = bytes[kLeafFlagField];
    const uint32_t keyCount = GetU32(&bytes[kKeyCountField]);
    if ((flag != kLeafFlag && flag != kInnerFlag) || keyCount > static_cast<uint32_t>(MaxKeys()) ||
        (flag == kInnerFlag && keyCount == 0)) {
        return false;
    }
    node.leaf = flag == kLeafFlag;
    node.keyCount = static_cast<int>(keyCount);
    node.subtreeCount = GetU32(&bytes[kSubtreeCountField]);
    const unsigned char* field = &bytes[kKeysField];
    for (int i = 0; i < node.keyCount; ++i, field += kKeySize) {
        FileBTreeKey& key = node.keys[i];
        key.offset = GetU32(field);
        key.length = GetU32(field + 4);
        if (uint64_t{key.offset} + key.length > m_dataLength) {
            return false;
        }
    }
    if (!node.leaf) {
        for (int i = 0; i <= node.keyCount; ++i, field += 4) {
            const uint32_t child = GetU32(field);
            if (child < kFirstSlot || (child - kFirstSlot) % m_nodeSize != 0 ||
                uint64_t{child} + m_nodeSize > m_indexLength) {
                return false;
            }
            node.childSlots[i] = child;
        }
    }
    return true;
}

void CFileBTree::EncodeNode(const CFileBTreeNode& node, unsigned char* bytes) const {
    std::fill(bytes, bytes + m_nodeSize, 0);
    bytes[kLeafFlagField] = node.leaf ? kLeafFlag : kInnerFlag;
    PutU32(&bytes[kSubtreeCountField], node.subtreeCount);
    PutU32(&bytes[kKeyCountField], static_cast<uint32_t>(node.keyCount));
    unsigned char* field = &bytes[kKeysField];
    for (int i = 0; i < node.keyCount; ++i, field += kKeySize) {
        PutU32(field, node.keys[i].offset);
        PutU32(field + 4, node.keys[i].length);
    }
    if (!node.leaf) {
        for (int i = 0; i <= node.keyCount; ++i, field += 4) {
            PutU32(field, node.childSlots[i]);
        }
    }
}

void CFileBTree::MarkDirty(CFileBTreeNode& node) {
    if (!node.dirty) {
        node.dirty = true;
        m_dirty.push_back(&node);
    }
}

// The order of the writes: the new slots first (nothing points at them yet), in one write from
// the first new slot to the end of the file; then the header when the root moved; then the
// changed nodes of existing slots, every parent before its children. A key moved up or into a new
// node is therefore in its new place before it leaves the old one.
std::vector<CFileBTree::IndexWrite> CFileBTree::PendingWrites() const {
    std::vector<IndexWrite> writes;
    if (!m_root) {
        return writes;
    }
    const uint64_t firstNew = SlotFrom(m_fileLength);
    struct OldNode {
        int depth;
        const CFileBTreeNode* node;
    };
    std::vector<OldNode> old;
    old.reserve(m_dirty.size());
    std::vector<unsigned char> fresh;
    if (m_indexLength > firstNew) {
        fresh.assign(m_indexLength - firstNew, 0);
    }
    for (const CFileBTreeNode* node : m_dirty) {
        if (node->slot >= firstNew) {
            EncodeNode(*node, &fresh[node->slot - firstNew]);
        } else {
            int depth = 0;
            for (const CFileBTreeNode* up = node->parent; up; up = up->parent) {
                ++depth;
            }
            old.push_back({depth, node});
        }
    }
    if (!fresh.empty()) {
        writes.push_back({firstNew, std::move(fresh)});
    }
    if (m_root->slot != m_headerRootOffset) {
        std::vector<unsigned char> header(4);
        PutU32(header.data(), m_root->slot);
        writes.push_back({kRootOffsetField, std::move(header), !writes.empty()});
    }
    std::sort(old.begin(), old.end(), [](const OldNode& a, const OldNode& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.node->slot < b.node->slot;
    });
    // The first write of a depth where a node gave keys away waits for every write before it:
    // the keys' new places (the new slots, the parents) are durable before they leave the old.
    std::vector<bool> depthSplit;
    for (const OldNode& entry : old) {
        depthSplit.resize(std::max(depthSplit.size(), static_cast<size_t>(entry.depth) + 1));
        depthSplit[entry.depth] = depthSplit[entry.depth] || entry.node->split;
    }
    // Neighbouring slots of one depth go out in one write.
    for (size_t run = 0; run < old.size();) {
        size_t end = run + 1;
        while (end < old.size() && old[end].depth == old[run].depth &&
               old[end].node->slot == old[end - 1].node->slot + m_nodeSize) {
            ++end;
        }
        std::vector<unsigned char> bytes((end - run) * m_nodeSize);
        for (size_t i = run; i < end; ++i) {
            EncodeNode(*old[i].node, &bytes[(i - run) * m_nodeSize]);
        }
        const bool depthBegins = run == 0 || old[run - 1].depth != old[run].depth;
        const bool syncFirst = !writes.empty() && depthBegins && depthSplit[old[run].depth];
        writes.push_back({old[run].node->slot, std::move(bytes), syncFirst});
        run = end;
    }
    return writes;
}

bool CFileBTree::HasPendingWrites() const {
    return m_root && (!m_dirty.empty() || m_root->slot != m_headerRootOffset);
}

bool CFileBTree::WritePending() {
    if (!m_root) {
        return false;
    }
    for (const IndexWrite& write : PendingWrites()) {
        if ((m_durableOrder && write.syncFirst && !m_indexFile.SyncData().IsOk()) ||
            !m_indexFile.WriteAt(write.offset, write.bytes.data(), write.bytes.size()).IsOk()) {
            DropCachedNodes();
            return false;
        }
    }
    for (CFileBTreeNode* node : m_dirty) {
        node->dirty = false;
        node->split = false;
    }
    m_dirty.clear();
    m_headerRootOffset = m_root->slot;
    m_fileLength = std::max(m_fileLength, m_indexLength);
    return true;
}

// A change of the tree in memory ends here: written at once unless writes wait, and a failure
// makes the tree read the file again.
bool CFileBTree::EndChange(bool changed) {
    if (m_writeBehind) {
        return changed;
    }
    if (!changed) {
        DropCachedNodes();
        return false;
    }
    return WritePending();
}

bool CFileBTree::WriteRootOffset(uint32_t slot) {
    unsigned char bytes[4];
    PutU32(bytes, slot);
    if (!m_indexFile.WriteAt(kRootOffsetField, bytes, sizeof bytes).IsOk()) {
        return false;
    }
    m_headerRootOffset = slot;
    return true;
}

// The first slot on the grid at or after offset. A file whose length is off the slot grid (a
// crash while it grew) gets its next slot on the grid.
uint64_t CFileBTree::SlotFrom(uint64_t offset) const {
    const uint64_t slots =
        (std::max(offset, uint64_t{kFirstSlot}) - kFirstSlot + m_nodeSize - 1) / m_nodeSize;
    return kFirstSlot + slots * m_nodeSize;
}

// Takes the next slot at the end of the index; the file grows when the slot is written.
bool CFileBTree::AllocateSlot(uint32_t& slot) {
    const uint64_t offset = SlotFrom(m_indexLength);
    const uint64_t end = offset + m_nodeSize;
    if (end > kMaxIndexLength) {
        return false;
    }
    m_indexLength = end;
    slot = static_cast<uint32_t>(offset);
    return true;
}

CFileBTreeNode* CFileBTree::GetChild(CFileBTreeNode& node, int index) {
    if (node.leaf || index < 0 || index > node.keyCount) {
        return nullptr;
    }
    std::unique_ptr<CFileBTreeNode>& child = node.children[index];
    if (!child) {
        int depth = 0;
        for (const CFileBTreeNode* up = &node; up->parent; up = up->parent) {
            ++depth;
        }
        if (depth >= kMaxDepth) {
            return nullptr;
        }
        auto loaded = std::make_unique<CFileBTreeNode>();
        loaded->slot = node.childSlots[index];
        loaded->parent = &node;
        if (!ReadNode(*loaded)) {
            return nullptr;
        }
        child = std::move(loaded);
    }
    return child.get();
}

// The position of the first key of the node that does not sort before key; found tells whether
// that key equals it.
int CFileBTree::Search(CFileBTreeNode& node, const char* key, bool& found) {
    found = false;
    int low = 0;
    int high = node.keyCount;
    while (low < high) {
        const int mid = (low + high) / 2;
        const int order = m_comparator(key, KeyText(node, mid), m_dataFile);
        if (order == 0) {
            found = true;
            return mid;
        }
        if (order < 0) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

const char* CFileBTree::KeyText(CFileBTreeNode& node, int index) {
    const char*& text = node.texts[index];
    if (!text) {
        text = m_dataFile->KeyText(node.keys[index]);
        if (!text) {
            return ""; // not kept: read again next time
        }
    }
    return text;
}

bool CFileBTree::Find(const char* key, FileBTreeKey& entry) {
    m_miss.valid = false;
    CFileBTreeNode* node = m_root.get();
    for (int depth = 0; node; ++depth) {
        bool found = false;
        const int position = Search(*node, key, found);
        if (found) {
            entry = node->keys[position];
            return true;
        }
        m_miss.positions[depth] = position;
        if (node->leaf) {
            m_miss.key = key;
            m_miss.valid = true;
            return false;
        }
        node = GetChild(*node, position);
    }
    return false;
}

bool CFileBTree::Insert(const FileBTreeKey& entry, const char* key) {
    if (!m_root) {
        return false;
    }
    // The key is the text that entry points at: the data file keeps it, and the node points at
    // it, for the comparisons to come.
    const char* text =
        std::strlen(key) == entry.length ? m_dataFile->RememberKeyText(entry, key) : nullptr;
    // The search down the tree gives the key's position in every node of its path; the
    // insertion then follows the same path without comparing again. A Find that missed the same
    // key right before has searched already.
    if (m_miss.valid && m_miss.key == key) {
        m_miss.valid = false;
        return EndChange(InsertNew(entry, text, m_miss.positions.data()));
    }
    m_miss.valid = false;
    std::array<int, kMaxDepth + 1> positions{};
    bool ok = false;
    CFileBTreeNode* node = m_root.get();
    for (int depth = 0;; ++depth) {
        bool found = false;
        positions[depth] = Search(*node, key, found);
        if (found) {
            node->keys[positions[depth]] = entry;
            node->texts[positions[depth]] = text;
            MarkDirty(*node);
            ok = true;
            break;
        }
        if (node->leaf) {
            ok = InsertNew(entry, text, positions.data());
            break;
        }
        node = GetChild(*node, positions[depth]);
        if (!node) {
            break;
        }
    }
    return EndChange(ok);
}

// Inserts a key that the tree does not hold, given its positions along the path from the root,
// splitting every full node on the way down so that the leaf has room. Each key added below a
// node adds one to its subtree count.
bool CFileBTree::InsertNew(const FileBTreeKey& entry, const char* text, const int* positions) {
    CFileBTreeNode* node = m_root.get();
    CFileBTreeNode* half = nullptr; // the half split off node on the way down
    if (node->keyCount == MaxKeys()) {
        if (!SplitRoot()) {
            return false;
        }
        half = m_root->children[1].get();
    }
    for (int depth = 0;; ++depth) {
        // A split node keeps the keys before the median; the key goes into the half when it
        // sorts after the median, that is when its position in the full node was t or more.
        int position = positions[depth];
        if (half && position >= m_order) {
            node = half;
            position -= m_order;
        }
        if (node->leaf) {
            for (int i = node->keyCount; i > position; --i) {
                node->keys[i] = node->keys[i - 1];
                node->texts[i] = node->texts[i - 1];
            }
            node->keys[position] = entry;
            node->texts[position] = text;
            ++node->keyCount;
            node->subtreeCount = static_cast<uint32_t>(node->keyCount);
            MarkDirty(*node);
            for (CFileBTreeNode* up = node->parent; up; up = up->parent) {
                ++up->subtreeCount;
                MarkDirty(*up);
            }
            return true;
        }
        CFileBTreeNode* child = GetChild(*node, position);
        if (!child) {
            return false;
        }
        half = nullptr;
        if (child->keyCount == MaxKeys()) {
            uint32_t slot = 0;
            if (!AllocateSlot(slot) || !SplitChild(*node, position, *child, slot)) {
                return false;
            }
            half = node->children[position + 1].get();
        }
        node = child;
    }
}

// A full root moves down under a new root, which the split then gives its first key. The new
// root takes the first new slot and the split-off half the second.
bool CFileBTree::SplitRoot() {
    uint32_t halfSlot = 0;
    uint32_t rootSlot = 0;
    const uint64_t length = m_indexLength;
    if (!AllocateSlot(rootSlot) || !AllocateSlot(halfSlot)) {
        m_indexLength = length;
        return false;
    }
    auto root = std::make_unique<CFileBTreeNode>();
    root->slot = rootSlot;
    root->leaf = false;
    root->subtreeCount = m_root->subtreeCount;
    root->childSlots[0] = m_root->slot;
    CFileBTreeNode& oldRoot = *m_root;
    oldRoot.parent = root.get();
    root->children[0] = std::move(m_root);
    m_root = std::move(root);
    return SplitChild(*m_root, 0, oldRoot, halfSlot);
}

// Splits the full child at index of parent: the child keeps its first t - 1 keys, a new node at
// newSlot takes the last t - 1, and the median moves up into parent. All three are written later,
// in the order of WritePending.
bool CFileBTree::SplitChild(CFileBTreeNode& parent, int index, CFileBTreeNode& child,
                            uint32_t newSlot) {
    const int t = m_order;
    // The children that move must be in memory: their counts make the new node's count.
    if (!child.leaf) {
        for (int i = t; i < 2 * t; ++i) {
            if (!GetChild(child, i)) {
                return false;
            }
        }
    }
    auto half = std::make_unique<CFileBTreeNode>();
    half->slot = newSlot;
    half->leaf = child.leaf;
    half->parent = &parent;
    half->keyCount = t - 1;
    uint32_t halfCount = static_cast<uint32_t>(t - 1);
    for (int i = 0; i < t - 1; ++i) {
        half->keys[i] = child.keys[t + i];
        half->texts[i] = child.texts[t + i];
    }
    if (!child.leaf) {
        for (int i = 0; i < t; ++i) {
            half->childSlots[i] = child.childSlots[t + i];
            half->children[i] = std::move(child.children[t + i]);
            half->children[i]->parent = half.get();
            halfCount += half->children[i]->subtreeCount;
        }
    }
    half->subtreeCount = halfCount;
    const FileBTreeKey median = child.keys[t - 1];
    const char* medianText = child.texts[t - 1];
    child.keyCount = t - 1;
    child.subtreeCount = child.leaf || child.subtreeCount < halfCount + 1
                             ? static_cast<uint32_t>(t - 1)
                             : child.subtreeCount - halfCount - 1;

    for (int i = parent.keyCount; i > index; --i) {
        parent.keys[i] = parent.keys[i - 1];
        parent.texts[i] = parent.texts[i - 1];
    }
    for (int i = parent.keyCount + 1; i > index + 1; --i) {
        parent.childSlots[i] = parent.childSlots[i - 1];
        parent.children[i] = std::move(parent.children[i - 1]);
    }
    parent.keys[index] = median;
    parent.texts[index] = medianText;
    parent.childSlots[index + 1] = newSlot;
    parent.children[index + 1] = std::move(half);
    ++parent.keyCount;

    MarkDirty(*parent.children[index + 1]);
    MarkDirty(parent);
    MarkDirty(child);
    child.split = true;
    return true;
}

bool CFileBTree::Enumerate(EnumerateCallback callback, void* context) {
    return m_root && EnumerateFrom(*m_root, 0, callback, context);
}

bool CFileBTree::EnumerateFrom(CFileBTreeNode& node, int depth, EnumerateCallback callback,
                               void* context) {
    for (int i = 0; i <= node.keyCount; ++i) {
        if (!node.leaf) {
            CFileBTreeNode* child = GetChild(node, i);
            if (!child || !EnumerateFrom(*child, depth + 1, callback, context)) {
                return false;
            }
        }
        if (i < node.keyCount && !callback(node.keys[i], depth, context)) {
            return false;
        }
    }
    return true;
}

bool CFileBTree::GetAt(int ordinal, FileBTreeKey& entry) {
    if (!m_root || ordinal < 0) {
        return false;
    }
    const uint64_t target = static_cast<uint64_t>(ordinal);
    uint64_t base = 0; // keys of the tree that sort before node's subtree
    CFileBTreeNode* node = m_root.get();
    while (node) {
        if (target >= base + node->subtreeCount) {
            return false;
        }
        if (node->leaf) {
            if (target - base >= static_cast<uint64_t>(node->keyCount)) {
                return false;
            }
            entry = node->keys[target - base];
            return true;
        }
        CFileBTreeNode* next = nullptr;
        for (int i = 0; i <= node->keyCount && !next; ++i) {
            CFileBTreeNode* child = GetChild(*node, i);
            if (!child) {
                return false;
            }
            if (target < base + child->subtreeCount) {
                next = child;
            } else if (target == base + child->subtreeCount) {
                if (i == node->keyCount) {
                    return false;
                }
                entry = node->keys[i];
                return true;
            } else {
                base += uint64_t{child->subtreeCount} + 1;
            }
        }
        node = next;
    }
    return false;
}

int CFileBTree::GetOrdinal(const char* key) {
    if (!m_root || m_root->keyCount == 0) {
        return -1;
    }
    uint64_t ordinal = 0;
    CFileBTreeNode* node = m_root.get();
    for (;;) {
        bool found = false;
        const int position = Search(*node, key, found);
        ordinal += static_cast<uint64_t>(position);
        if (node->leaf) {
            break;
        }
        // Every child before the position holds smaller keys; so does the one at the position
        // when the key is this node's key there.
        const int smallerChildren = found ? position + 1 : position;
        for (int i = 0; i < smallerChildren; ++i) {
            CFileBTreeNode* child = GetChild(*node, i);
            if (!child) {
                return -1;
            }
            ordinal += child->subtreeCount;
        }
        if (found) {
            break;
        }
        node = GetChild(*node, position);
        if (!node) {
            return -1;
        }
    }
    return ordinal > INT_MAX ? -1 : static_cast<int>(ordinal);
}

bool CFileBTree::Reset() {
    if (!m_root) {
        return false;
    }
    // What waited belongs to the tree that goes.
    m_miss.valid = false;
    m_dirty.clear();
    m_root.reset();
    auto root = std::make_unique<CFileBTreeNode>();
    root->slot = kFirstSlot;
    // The empty root goes into the first slot before the header points there, and the file is
    // cut last: a reset cut short leaves an index that still opens. It is written at once, also
    // with write-behind on.
    std::vector<unsigned char> bytes(m_nodeSize);
    EncodeNode(*root, bytes.data());
    const uint64_t length = kHeaderSize + static_cast<uint64_t>(m_nodeSize);
    const bool ok = m_indexFile.WriteAt(kFirstSlot, bytes.data(), bytes.size()).IsOk() &&
                    WriteRootOffset(kFirstSlot) && m_indexFile.SetLength(length).IsOk() &&
                    m_indexFile.Flush().IsOk();
    if (!ok) {
        DropCachedNodes();
        return false;
    }
    m_indexLength = length;
    m_fileLength = length;
    m_root = std::move(root);
    return true;
}

void CFileBTree::FreeNodeCache() {
    if (!m_root || !WritePending()) {
        return;
    }
    for (std::unique_ptr<CFileBTreeNode>& child : m_root->children) {
        if (child) {
            for (std::unique_ptr<CFileBTreeNode>& grandchild : child->children) {
                grandchild.reset();
            }
        }
    }
}

void CFileBTree::ForgetKeyTexts() {
    if (m_root) {
        ForgetTexts(*m_root);
    }
    if (m_dataFile) {
        m_dataFile->ForgetKeyTexts();
    }
}

bool CFileBTree::Flush() {
    return m_root && WritePending() &&
           (!m_indexFile.HasUnsyncedWrites() || m_indexFile.Flush().IsOk());
}

int CFileBTree::GetCount() const {
    // Opening checked that the tree holds at most INT_MAX keys.
    return m_root ? static_cast<int>(m_root->subtreeCount) : 0;
}
