#pragma once

#include "engine/stores/StoreDataFile.h"
#include "platform/base/files/RandomAccessFile.h"
#include "platform/base/text/String.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFileBTreeNode;
struct RecordLayout;

// Compares a key text with the stored text of an index key (as the data file holds it):
// negative, zero or positive as keyText sorts before, equal to or after it. The data file is the
// index's, for comparators that need more than the two texts.
using FileBTreeComparator = int (*)(const char* keyText, const char* storedText,
                                    const CStoreDataFile* dataFile);

// Case-insensitive multibyte order of code page 936 (_mbsicmp): the default.
int CompareKeyNoCase(const char* keyText, const char* storedText, const CStoreDataFile* dataFile);
// Case-sensitive multibyte order of code page 936 (_mbscmp).
int CompareKeyCase(const char* keyText, const char* storedText, const CStoreDataFile* dataFile);

// The on-disk index of a store that changes: a B-tree of order t in its own file, whose keys are
// (offset, length) references to key texts in the store's data file. It inserts (replacing the
// entry of an equal key), finds, enumerates in order, and maps between keys and ordinals; it never
// deletes. The byte layout is in docs/formats/btree.md.
//
// Opening reads the whole file in one read and validates it, so that a damaged index fails to
// open instead of misleading the walks: key size, order, key counts, child offsets on the slot
// grid and inside the file, no node reached twice, a depth bound, and key texts inside the data
// file. A writable opening reads the data file whole too and, in the same walk, checks that the
// keys are in strictly ascending order across the whole tree and that each names a whole record
// (SetRecordLayout); only then are subtree counts that do not add up (an insertion cut short)
// rewritten. Every node then stays in memory with the texts of its keys (kept by the data file) as
// they are first compared, until the tree is closed. A change is made to the nodes in memory and
// then written: at the end of the operation, or, with write-behind on (what the stores do), when
// the owner calls WritePending or Flush, so that the changes of many operations go out together.
// WritePending says in which order.
//
// Not thread-safe: the owning store serialises every call with its cross-process mutex and
// reopens the tree when another process changed the store.
class CFileBTree {
public:
    // Called for every key in ascending order with its depth (the root is 0); returns false to
    // stop. It must not change the tree.
    using EnumerateCallback = bool (*)(const FileBTreeKey& entry, int depth, void* context);

    // The format's constants.
    static constexpr int kHeaderSize = 16; // root offset, key size, value size, order: u32 each
    static constexpr int kKeySize = 8;     // u32 text offset + u32 text length
    // The shape of every store's index: kKeySize, value size 8, order 16.
    static constexpr int kStoreValueSize = 8;
    static constexpr int kStoreOrder = 16;
    static constexpr int kMinOrder = 2;  // the smallest order whose splits leave both halves
                                         // non-empty
    static constexpr int kMaxOrder = 16; // a node in memory holds at most 31 keys, 32 children
    // The deepest node of any real tree: with t >= 2, a tree whose leaves lie at depth h holds at
    // least 2^(h+1) - 1 keys, and the u32 subtree count of the root stays below 2^32.
    static constexpr int kMaxDepth = 31;

    // Compare modes of SetCompareMode.
    static constexpr int kCompareCase = 1;
    static constexpr int kCompareNoCase = 2;

    // Bytes of one node slot: a flag byte, two counts, 2t - 1 key entries, 2t child offsets.
    static constexpr int NodeSize(int keySize, int order) {
        return keySize * (2 * order - 1) + 8 * order + 9;
    }

    // No file is touched. keySize, valueSize and order describe a file that Open creates; an
    // existing file's header decides. Without a comparator, CompareKeyNoCase.
    CFileBTree(const CString& indexPath, int keySize, int valueSize, int order,
               CStoreDataFile* dataFile, FileBTreeComparator comparator = nullptr);
    ~CFileBTree();
    CFileBTree(const CFileBTree&) = delete;
    CFileBTree& operator=(const CFileBTree&) = delete;

    void SetPath(const CString& indexPath) { m_indexPath = indexPath; }
    const CString& GetPath() const { return m_indexPath; }
    // The open index file.
    const platform::RandomAccessFile& File() const { return m_indexFile; }
    // Keeps what the index's writes change in undo (platform::RandomAccessFile::SetUndo).
    void SetUndo(platform::FileUndo* undo) { m_indexFile.SetUndo(undo); }
    void SetComparator(FileBTreeComparator comparator);
    FileBTreeComparator Comparator() const { return m_comparator; }
    // kCompareCase or kCompareNoCase; other values change nothing.
    void SetCompareMode(int mode);
    // How the records lie in the data file (IndexRebuild.h), for the check of a writable
    // opening; null (the default): every key text inside the data file is a record.
    void SetRecordLayout(const RecordLayout* records) { m_records = records; }

    // Opens the index for reading and writing, creating it (or initialising an empty file) when
    // needed. Fails when the data file is not open, the file cannot be opened or created, or it
    // (with the data file) does not pass the checks; a refused file is left as it was.
    bool Open();
    // Opens an existing index for reading only; never creates or repairs it.
    bool OpenReadOnly();
    // Closes the file; writes still waiting are dropped.
    void Close();
    bool IsOpen() const { return m_root != nullptr; }
    // The last Open or OpenReadOnly failed because the file, read whole, did not pass
    // validation: the index is damaged (not merely unreadable).
    bool WasRefused() const { return m_refused; }

    // Exact search; on success copies the key's entry. A miss is remembered, so that an Insert of
    // the same key right after it does not search again.
    bool Find(const char* key, FileBTreeKey& entry);
    // Inserts the key, or replaces the entry of an equal key; key is the text that entry points at,
    // which the data file then keeps. False when the index is not open, a
    // node cannot be read, the index would grow past 4 GiB or (without write-behind) a write
    // fails; without write-behind the cached nodes are then dropped, so that the tree reads what
    // the file holds.
    bool Insert(const FileBTreeKey& entry, const char* key);
    // Calls back for every key in ascending order. False when a node cannot be read or the
    // callback stopped the walk.
    bool Enumerate(EnumerateCallback callback, void* context);
    // The key with the given 0-based ordinal in key order.
    bool GetAt(int ordinal, FileBTreeKey& entry);
    // The ordinal of the key, or the one it would get (the number of smaller keys); -1 when the
    // index holds no key, is not open or cannot be read.
    int GetOrdinal(const char* key);
    // The number of keys; 0 when the index is not open.
    int GetCount() const;
    // Empties the index: the file becomes the header and one empty root leaf, written at once;
    // what waited is dropped.
    bool Reset();
    // Writes what waits, then drops every node in memory below the children of the root; they are
    // read again when needed. Drops nothing when the writes fail.
    void FreeNodeCache();
    // Drops the key texts that the nodes and the data file keep: the store calls it before it
    // uses data-file offsets again (emptying the data file).
    void ForgetKeyTexts();
    // Writes what waits, then makes the index file durable (fsync) unless nothing was written
    // since it last was.
    bool Flush();

    // With write-behind on, changes wait in memory until WritePending or Flush; off (the
    // default), every operation writes its own.
    void SetWriteBehind(bool on) { m_writeBehind = on; }
    // With durable order on, WritePending makes the writes before a write that must follow them
    // durable (fdatasync) first (IndexWrite::syncFirst), so that the order holds on the disk
    // across a power cut too; off (the default), it holds for a process that dies.
    void SetDurableOrder(bool on) { m_durableOrder = on; }
    // One write to the index file.
    struct IndexWrite {
        uint64_t offset = 0;
        std::vector<unsigned char> bytes;
        // Every write before it must be durable first: the header that points at a new root, and
        // the first write of a depth where a node gave keys away to a new one.
        bool syncFirst = false;
    };
    // The writes that WritePending makes, in order: the new slots in one write, the header when
    // the root moved, then the changed existing slots, parents before children (neighbouring
    // slots of one depth in one write).
    std::vector<IndexWrite> PendingWrites() const;
    // Whether anything waits to be written.
    bool HasPendingWrites() const;
    // Makes the writes of PendingWrites. A failure makes the tree read the file again (or close
    // when that fails) and returns false.
    bool WritePending();

private:
    bool OpenFile(bool writable);
    bool InitialiseNewFile();
    bool ReadHeader(uint64_t fileLength);
    struct TreeCheck;
    bool LoadTree(bool writable);
    bool CheckKey(TreeCheck& check, const FileBTreeKey& key) const;
    std::unique_ptr<CFileBTreeNode> LoadSubtree(const std::vector<unsigned char>& image,
                                                uint32_t slot, int depth,
                                                std::vector<bool>& visited, TreeCheck* check);
    void DropCachedNodes();

    bool ReadNode(CFileBTreeNode& node);
    bool DecodeSlot(const unsigned char* bytes, CFileBTreeNode& node) const;
    // The stored text of the node's key at index, kept in the node once read; "" when it cannot
    // be read.
    const char* KeyText(CFileBTreeNode& node, int index);
    // The node's slot bytes, the rest of the slot zeroed.
    void EncodeNode(const CFileBTreeNode& node, unsigned char* bytes) const;
    void MarkDirty(CFileBTreeNode& node);
    bool EndChange(bool changed);
    bool WriteRootOffset(uint32_t slot);
    uint64_t SlotFrom(uint64_t offset) const;
    bool AllocateSlot(uint32_t& slot);
    CFileBTreeNode* GetChild(CFileBTreeNode& node, int index);
    bool RefreshLengths();

    int Search(CFileBTreeNode& node, const char* key, bool& found);
    bool InsertNew(const FileBTreeKey& entry, const char* text, const int* positions);
    bool SplitRoot();
    bool SplitChild(CFileBTreeNode& parent, int index, CFileBTreeNode& child, uint32_t newSlot);
    bool EnumerateFrom(CFileBTreeNode& node, int depth, EnumerateCallback callback, void* context);
    int MaxKeys() const { return 2 * m_order - 1; }

    CStoreDataFile* m_dataFile;              // not owned: the comparator's context
    const RecordLayout* m_records = nullptr; // not owned: how the data file's records lie
    int m_keySize;
    int m_valueSize;
    CString m_indexPath;
    FileBTreeComparator m_comparator;
    int m_order;
    std::unique_ptr<CFileBTreeNode> m_root; // null while closed
    platform::RandomAccessFile m_indexFile;
    int m_nodeSize = -1;
    uint32_t m_headerRootOffset = 0; // root offset as the header in the file holds it
    uint64_t m_indexLength = 0;      // lengths known to hold every offset checked so far; the
    uint64_t m_dataLength = 0;       // index's with the slots allocated and not yet written
    uint64_t m_fileLength = 0;       // the index file's length as last written or read
    bool m_writeBehind = false;
    bool m_durableOrder = false;
    bool m_refused = false;               // the last opening found the file damaged
    std::vector<CFileBTreeNode*> m_dirty; // the nodes waiting to be written
    // The last Find, when it missed: the key and its position in every node of its path; valid
    // until the tree changes or its order does.
    struct Miss {
        bool valid = false;
        std::string key;
        std::array<int, kMaxDepth + 1> positions{};
    } m_miss;
    std::vector<unsigned char> m_slotBuffer; // one node slot, for reading
};
