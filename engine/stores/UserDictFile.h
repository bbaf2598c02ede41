#pragma once

#include "engine/dictionaries/DictWordEntry.h"
#include "engine/dictionaries/Explanation.h"
#include "engine/stores/IndexedStore.h"
#include "engine/stores/StoreHeader.h"
#include "platform/base/archive/Object.h"
#include "platform/base/text/String.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

struct EngineContext;
class CWordEntry;

// The engine's Chinese order, as the comparator of a Chinese-keyed user dictionary's index; the
// data file's context gives the order (without one, _mbscmp).
int CompareKeyChinese(const char* keyText, const char* storedText, const CStoreDataFile* dataFile);

// A user dictionary: a dictionary that the user creates, fills and edits, in two files named
// after it: the data file ("<name>.udic": a 288-byte header, then the records) and its index
// ("<name>.udix", a CFileBTree whose keys point at the headwords). A record is the headword, a
// live mark (4 bytes, only the first counts), the explanation length (u32) and the explanation
// in stored form. Records are never moved or removed: a deletion clears the live mark (the key
// stays, so ordinals count dead records), an update that does not fit is appended and indexed
// anew. Keys are ordered ignoring case for types 0 and 1 and in the Chinese order for types 2
// and 3. Byte layout: docs/formats/user-dictionary.md.
//
// Several processes use the same dictionaries: every operation runs between Lock and Unlock
// (CLockedStore, dictionary mutex). A change fails for a thread that does not hold the lock; the
// reads by ordinal (GetWordAt, GetWordRank), which the look-up program's word list makes without
// holding it, take the lock for the read (the mutex is recursive), the other reads fail.
class CUserDictFile : public CObject, public CIndexedStore {
public:
    // Dictionary types, as for system dictionaries.
    static constexpr std::int32_t kEnglishFilter = 0;
    static constexpr std::int32_t kEnglishChinese = 1;
    static constexpr std::int32_t kChineseEnglish = 2;
    static constexpr std::int32_t kBothDirections = 3;

    explicit CUserDictFile(const EngineContext* context);

    // Sets both paths and the type; types 2 and 3 order their keys in the Chinese order.
    void SetPaths(const CString& indexPath, const CString& dataPath, std::int32_t type);
    // Reads the header of an existing data file and finds its index beside it (the data path
    // with "udix" for its last four characters; an existing index whose extension differs only
    // in case is taken). False for a missing file, a header shorter than 288 bytes or a format
    // above 3. Leaves the files closed.
    bool Open(const CString& dataPath);
    // Creates the two files "<name>.udic" and "<name>.udix" in folder (which ends with a
    // separator) under the dictionary mutex and announces the new dictionary. False when the name
    // cannot be a file name (1 to 64 bytes, no separator, no "..", no control character), when
    // the mutex cannot be had, when either file exists already (nothing is overwritten), or when
    // the files cannot be written; a failed call leaves no file that it made. The unused number
    // is kept for the callers' sake.
    [[nodiscard]] bool Create(const CString& folder, const CString& name, std::int32_t unused,
                              std::int32_t type, int major, int minor, std::uint16_t value,
                              const CString& description);

    // Adds a new word, or revives a dead one with the new explanation. For a word that is stored
    // and live, sets existed and returns false without writing anything.
    [[nodiscard]] bool AddWord(const CDictWordEntry& entry, bool& existed);
    // Stores the entry: over its record when the headword keeps its length and the explanation
    // fits, else as a new record at the end of the file that the key then points at.
    [[nodiscard]] bool UpdateWord(const CDictWordEntry& entry);
    // Marks the word's record dead; its key stays. True also when the word is not stored; false
    // when the calling thread does not hold the lock or writing failed.
    [[nodiscard]] bool DeleteWord(const CString& word);
    // Exact look-up of a live record; result gets the headword as stored and the explanation in
    // stored form.
    bool ReadEntry(const CString& word, CDictWordEntry& result);
    // Look-up for a word of a text, as a system dictionary does it: the matched word when the
    // entry is a phrase, else the word, and then (types 1 and 3, when asked) its base forms in
    // order. On a hit the entry gets the stored headword as its matched word, and the explanation
    // (plain text) and phonetic.
    bool LookupWithBase(CWordEntry& entry, bool useBaseForms);
    // Appends the rendered hit for the entry's word and, when asked (types 1 and 3), for its base
    // forms; without collectAll it stops after the first hit. True when anything was appended.
    bool CollectMatches(const CWordEntry& entry, CDictResultArray& results,
                        ExplanationRenderMode mode, bool collectAll, bool useBaseForms);
    // Replaces entries by every live record, in key order. False (entries empty) when the calling
    // thread does not hold the lock or a record cannot be read.
    bool EnumerateEntries(std::vector<CDictWordEntry>& entries);
    // The headword with the ordinal in key order (dead records included); empty when there is
    // none or the dictionary cannot be locked and opened. A thread that does not hold the lock
    // takes it for the read.
    CString GetWordAt(int ordinal);
    // The ordinal of the word, or the one it would get; -1 for an empty index or when the
    // dictionary cannot be locked and opened. A thread that does not hold the lock takes it for
    // the read.
    int GetWordRank(const CString& word);
    // The number of keys (dead records included), read under a lock of its own; 0 when the
    // dictionary cannot be locked and opened.
    int GetWordCount();
    // A page of headwords under one lock: words gets those with the ordinals first to
    // first + count - 1 that exist (none past the last key). Returns the number of keys, or -1
    // (words empty) when the lock could not be had within waitMs (the dictionary mutex's own wait
    // without it) or the files could not be opened. Catches up with other processes as any lock.
    int GetWordsAt(int first, int count, std::vector<CString>& words,
                   std::optional<std::uint32_t> waitMs = std::nullopt);
    // The whole dictionary as text, live records in key order, their explanations in the editable
    // form: mode 1 the system's import format, mode 2 the word-book format, mode 3 the headwords
    // alone; any other mode gives an empty text. docs/formats/user-dictionary.md shows them.
    bool ExportText(int mode, CString& text);
    // Removes every record and clears the compaction mark.
    [[nodiscard]] bool Clear();
    // Stores every live record in target (as UpdateWord does), then clears this dictionary's
    // compaction mark: how a dictionary is compacted into a fresh one. The calling thread holds
    // both locks.
    [[nodiscard]] bool CopyAllTo(CUserDictFile& target);
    // How Compact ended.
    enum class CompactResult {
        NotNeeded,  // the compaction mark was clear; nothing was written
        Compacted,  // the dictionary's files were replaced by compacted ones
        LockFailed, // the lock could not be had
        Failed,     // the compacted copy could not be made or put in place; nothing changed
    };
    // Rewrites the dictionary without its dead records and stale explanations when its
    // compaction mark is set. Under the lock, the live records go into a fresh pair of files
    // ("<data>.bak", "<index>.bak"), which are flushed and renamed over the dictionary's files
    // while the lock is still held; the change counter then makes every store of every process
    // reopen, and this store's files are closed. After a failure the dictionary and its mark stay
    // as they were and the ".bak" files remain.
    [[nodiscard]] CompactResult Compact();
    // Writes the compaction mark (header byte 4) unless it holds the value already.
    [[nodiscard]] bool SetCompactFlag(unsigned char mark);
    // The compaction mark; 0 when the calling thread does not hold the lock.
    unsigned char NeedsCompact();
    // The type's name followed by "(用户)".
    CString GetTypeName() const;
    // Maps the phonetic alphabet of the editable form to the one of the word-book export.
    static CString ConvertPhonetic(const CString& phonetic);

    const CString& GetName() const { return m_header.name; }
    const CString& GetDescription() const { return m_header.description; }
    std::int32_t GetType() const { return m_header.type; }
    std::int32_t GetClass() const { return StoreHeader::kUserClass; }
    std::uint16_t GetMajorVersion() const { return m_header.major; }
    std::uint16_t GetMinorVersion() const { return m_header.minor; }
    std::uint16_t GetHeaderValue() const { return m_header.value; }
    const CString& GetDataPath() const { return m_strDataPath; }
    const CString& GetIndexPath() const { return m_strIndexPath; }

    // Implementation details follow.
private:
    // A record's fixed part after the headword: live mark (4 bytes), explanation length (u32).
    struct RecordHead {
        bool live = false;
        std::uint32_t explanationLength = 0;
    };
    // A record as read from the file, kept until the files close or this store writes over it.
    struct KeptRecord {
        std::uint32_t headwordLength = 0;
        RecordHead head;
        CString explanation;
    };

    bool OpenFiles() override;
    void CloseFiles() override;
    // Records after the header; a headword is told from the live mark that follows it.
    const RecordLayout* Records() const override;

    bool IsChineseKeyed() const;
    // Creates both files, each exclusively, the data file with the header; false when either
    // could not be made (what this call made is removed again).
    bool CreateFiles();
    // The record that key points at: its fixed part, and its headword and explanation when asked.
    // False when the record does not lie inside the file.
    bool ReadRecord(const FileBTreeKey& key, RecordHead& head, CString* headword,
                    CString* explanation);
    bool ReadRecordFromFile(const FileBTreeKey& key, KeptRecord& record);
    // Appends a record at the end of the data file and indexes it (replacing the entry of an
    // equal key).
    bool AppendRecord(const CString& word, const CString& explanation);
    // Adds a new word, or revives a dead one; existed is set for a live one (nothing written).
    bool AddRecord(const CString& word, const CString& explanation, bool& existed);
    // Overwrites the word's record when the new explanation fits, else appends a new one.
    bool UpdateRecord(const CString& word, const CString& explanation);
    // Calls visit for every live record in key order (headword as stored, explanation in stored
    // form); false when a record cannot be read or visit returns false.
    template <class Visit>
    bool ForEachLiveRecord(Visit visit);

    // Name, description, type, version and value; the data file ("<name>.udic") has the engine's
    // context set for the Chinese order, the index is "<name>.udix".
    StoreHeader m_header;
    CString m_strDataPath;
    CString m_strIndexPath;
    // Records read since the files were opened, by offset: a look-up reads the file once.
    std::unordered_map<std::uint32_t, KeptRecord> m_records;
};
