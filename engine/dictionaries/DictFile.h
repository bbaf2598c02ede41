#pragma once

#include "engine/dictionaries/DictCodec.h"
#include "engine/dictionaries/DictFileReader.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/dictionaries/Explanation.h"
#include "engine/dictionaries/FoldedHeadwordIndex.h"
#include "platform/base/process/NamedMutex.h"
#include "platform/base/text/String.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

struct EngineContext;
class CWordEntry;

// A read-only system dictionary file (".dic", and the sort-key dictionary "scp.sdc"): answers
// exact look-ups of a headword, falling back to a word's base forms.
//
// Every use is bracketed by Open, which takes the dictionary's lock and, on the first open, reads
// the file into memory (DictFileReader, which checks every bound once there) and builds the
// in-memory index, and Release, which gives the lock back. A dictionary of up to 1024 entries is
// held as a list of its entries; a larger one keeps the top levels of its sorted index as a search
// tree and finishes each search in the index read from the file. Nothing is read from the file
// again until the file is closed. The header fields (name, type, class, counts) are those Attach
// read and never change afterwards, so that finders may read them without the lock.
//
// Locks: a dictionary of the user class (or of a class not yet known) takes the cross-process
// dictionary mutex (waiting up to 10 s); every dictionary also takes its own recursive in-process
// lock, which guards its file and index. What each Open took is recorded for the calling thread,
// and Release gives back only what the calling thread's last Open took, so that two threads using
// one dictionary never release each other's holds.
class CDictFile {
public:
    // The engine's context gives the dictionary mutex, the tree depth options and the Chinese
    // order; it must outlive the dictionary.
    explicit CDictFile(const EngineContext* context);
    ~CDictFile();
    CDictFile(const CDictFile&) = delete;
    CDictFile& operator=(const CDictFile&) = delete;

    // Reads and checks the header of the file at path, then closes the file again. False when the
    // file cannot be read or is not a valid dictionary. Called once, before the dictionary is
    // handed to other threads.
    bool Attach(const CString& path);
    // Takes the lock and makes the dictionary ready for look-ups. indexUserClass (the shared
    // block's IndexUserClassDicts) says whether a user-class dictionary builds its index; a change
    // of it rebuilds the index. False when the file cannot be read, is damaged anywhere, or no
    // longer has the header that Attach read (the lists are then rescanned). Every Open must be
    // followed by one Release, whatever it returned.
    bool Open(bool indexUserClass);
    // Gives back what the calling thread's last Open took; with close, also closes the file and
    // frees the full list (under the dictionary's lock).
    void Release(bool close);
    // Open(true) and Release(false): builds the index and leaves the file open.
    void Preload();

    // The following look-ups run between Open and Release.
    // Exact look-up; on a hit result holds the dictionary's headword and stored explanation.
    bool LookUpExact(const CString& word, CDictWordEntry& result);
    // Look-up of one word of a text (its matched word when it is a phrase), falling back to its
    // base forms in types 1 and 3; on a hit fills its matched word, explanation (plain text) and
    // phonetic.
    bool LookupWithBase(CWordEntry& entry, bool useBaseForms);
    // Appends the rendered hits for the entry's word and, in types 1 and 3, its base forms; with
    // collectAll clear, at most one.
    bool CollectMatches(const CWordEntry& entry, CDictResultArray& results,
                        ExplanationRenderMode mode, bool collectAll, bool useBaseForms);
    // A word a look-up tries, with its HashNoCase: a look-up over many dictionaries hashes its
    // words once.
    struct Key {
        const CString* word;
        std::uint64_t hash;
    };
    // The keys of the entry's word, then of its base forms in order; they refer to the entry.
    static std::vector<Key> KeysOf(const CWordEntry& entry);
    // CollectMatches over the keys of KeysOf(entry).
    bool CollectMatches(const std::vector<Key>& keys, CDictResultArray& results,
                        ExplanationRenderMode mode, bool collectAll, bool useBaseForms);

    // Index browsing, under the dictionary's own lock; the dictionary must have been opened (for
    // instance by Preload). The headword at a position of the sorted index (empty outside it),
    // and the position where a word is or would be.
    CString GetIndexWord(std::int32_t position);
    std::int32_t FindIndexPosition(const CString& word);
    // Every entry (headword, explanation) in index order, as views into the dictionary's memory
    // that stay valid until the dictionary is closed; false (and none) when it is not open.
    bool ReadAllEntryTexts(std::vector<std::pair<std::string_view, std::string_view>>& entries);

    // "英汉词典(系统)" and the like: the type's name and the class's suffix.
    CString GetTypeName() const;

    const CString& GetName() const { return m_strName; }
    const CString& GetDescription() const { return m_strDescription; }
    const CString& GetPath() const { return m_strPath; }
    std::int32_t GetType() const { return m_nType; }   // -1 until a header was read
    std::int32_t GetClass() const { return m_nClass; } // -1 until a header was read
    std::uint16_t GetVersionMajor() const { return m_nVersionMajor; }
    std::uint16_t GetVersionMinor() const { return m_nVersionMinor; }
    std::uint16_t GetHeaderValue() const { return m_nHeaderValue; }
    std::int32_t GetEntryCount() const { return m_nEntryCount; }
    bool IsOpen() const { return m_bOpen; }
    // How the index is held: the whole list, or a tree of this depth limit and node count.
    bool IsFullyLoaded() const { return m_bFullyLoaded; }
    std::int32_t GetDepthLimit() const { return m_nDepthLimit; }
    size_t GetNodeCount() const { return m_nodes.size(); }

private:
    // What one Open took, recorded per thread.
    struct Hold {
        bool dictMutex = false;
        bool section = false;
    };

    void PushHold(const Hold& hold);
    bool PopHold(Hold& hold);
    void GiveBack(const Hold& hold);

    void ApplyHeader(const DictCodec::DictHeader& header);
    bool HasHeader(const DictCodec::DictHeader& header) const;
    void CloseFile();
    // The key order of the dictionary; a zero byte follows each text in memory (see
    // CompareDictKeys).
    int Compare(std::string_view a, std::string_view b) const;

    void BuildIndexTree();
    CDictWordIndex* BuildSubtree(std::int32_t low, std::int32_t high, std::int32_t depth);
    // The search of the tree, finished in the index read from the file: true with the word's
    // ordinal; false with the last ordinal probed (0 when none was).
    bool FindInTree(const CString& word, std::int32_t& position) const;
    bool SearchFileRange(const CString& word, std::int32_t low, std::int32_t high,
                         std::int32_t& position) const;
    void LoadFullList();
    bool SearchList(const CString& word, std::int32_t& position) const;
    // Hashes the headwords of an English-keyed dictionary whose tree or list was just built.
    void BuildHeadwordIndex();
    // The ordinal of word: by the hash index when there is one, by the search otherwise.
    bool FindOrdinal(const CString& word, std::int32_t& position) const;
    bool FindOrdinal(const Key& key, std::int32_t& position) const;
    // Fills entry from a hit of key: matched word, explanation (plain text) and phonetic.
    bool LookUpInto(const CString& key, CWordEntry& entry);
    // Appends the rendered entry of the key's word, if the dictionary holds it. The caller holds
    // the lock.
    bool AppendMatch(const Key& key, CDictResultArray& results, ExplanationRenderMode mode);
    bool AllowsBaseForms() const;

    CString m_strName;
    CString m_strDescription;
    bool m_bOpen = false;            // the file is open and the index is built
    const EngineContext* m_pContext; // not owned; null: no mutex, Chinese order or options
    std::recursive_mutex m_section;  // the object's own lock
    std::int32_t m_nType = -1;
    std::atomic<std::int32_t> m_nClass{-1}; // read by Open before it takes any lock
    std::uint16_t m_nVersionMajor = 0;
    std::uint16_t m_nVersionMinor = 0;
    std::uint16_t m_nHeaderValue = 1; // stored with the dictionary, not interpreted
    CString m_strPath;
    CDictWordIndex* m_pRoot = nullptr;                    // the search tree, or none
    std::vector<std::unique_ptr<CDictWordIndex>> m_nodes; // every tree node, in pre-order
    DictFileReader m_reader;
    std::int32_t m_nEntryCount = 0;
    std::int32_t m_nDepthLimit = 10; // of the tree last built
    bool m_bFullyLoaded = false;     // searches use m_fullList
    bool m_bIndexUserClass = false;  // the flag of the current open
    std::vector<CDictWordEntry> m_fullList;
    FoldedHeadwordIndex m_headwordIndex; // built beside the tree or list; empty for other keys
    platform::NamedMutex m_dictMutex;    // the context's "Quorin_DictMutex"

    std::mutex m_holdsGuard; // guards m_holds
    // What every Open not yet released took, oldest first, with the thread that took it.
    std::vector<std::pair<std::thread::id, Hold>> m_holds;
};
