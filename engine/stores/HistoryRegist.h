#pragma once

#include "engine/stores/IndexedStore.h"
#include "engine/stores/KnownWords.h"
#include "platform/base/archive/Object.h"
#include "platform/base/text/String.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct EngineContext;

// A word of a text to count into a history (CHistoryRegist::AddWordCounts): its bytes, which
// outlive the count, its total delta and its hash, made where the text's words are at hand.
struct HistoryWordCount {
    HistoryWordCount(std::string_view text, std::uint32_t count)
        : word(text), total(count), hash(KnownWords::Hash(text)) {}

    std::string_view word;
    std::uint32_t total;
    std::uint64_t hash;
};

// One word of a history with its counts, as CHistoryRegist::LoadWords lists them.
class CHistoryWordEntry : public CObject {
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    // The word as an archive string, then the two counts.
    void Serialize(CArchive& archive) override;

    CString m_strWord;
    std::uint32_t m_nTotal = 0; // occurrences over all counted texts
    std::uint32_t m_nFiles = 0; // counted texts that contained the word
};

// A registered class that no file holds and nothing creates: a number and a text, archived in
// that order.
class CHistoryFile : public CObject {
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    void Serialize(CArchive& archive) override;

    std::uint32_t m_nValue = 0;
    CString m_strText;
};

// A word-frequency history: for every word counted into it, how often it occurred in the counted
// texts and in how many texts. It lives in two files of the History folder named after it: the
// data file ("<name>.dat": records of the word's bytes, u32 total and u32 files, one after the
// other, no header) and its index ("<name>.lst"), a CFileBTree of the words ignoring case. Byte
// layout: docs/formats/history.md.
//
// The registry list "history.inf" archives the name, description and flags (Serialize). Every
// access to the files runs between Lock and Unlock (CLockedStore, history mutex). Words that
// differ only in case share one record, which keeps the spelling of its first count.
class CHistoryRegist : public CObject, public CIndexedStore {
public:
    static const CRuntimeClass runtimeClass;

    CHistoryRegist();

    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    // Name and description as archive strings, then the used and default flags one byte each
    // (any non-zero byte reads as set).
    void Serialize(CArchive& archive) override;

    // Takes the engine's context (for the history mutex and the shared block) and the paths of the
    // two files. Opens nothing: the first Lock does.
    void Open(const CString& indexPath, const CString& dataPath, const EngineContext* context);

    // Empties both files. False when the calling thread does not hold the lock on open files, or
    // when writing failed.
    [[nodiscard]] bool Clear();
    // Adds the two deltas to the word's counts; a word not counted before gets a record of its
    // own with the deltas as its counts. False when the calling thread does not hold the lock on
    // open files, for an empty word, or when writing failed.
    [[nodiscard]] bool AddCounts(const CString& word, std::uint32_t totalDelta,
                                 std::uint32_t filesDelta);
    // AddCounts(word, total, 1) for each in order, the look-ups of the words met before overlapped
    // a few words ahead. False at the first word that AddCounts would refuse (those before it are
    // counted).
    [[nodiscard]] bool AddWordCounts(const std::vector<HistoryWordCount>& words);
    // Adds the word's counts to total and files (which are not reset first). False when the word
    // is not in the history or the calling thread does not hold the lock on open files.
    bool GetCounts(const CString& word, std::uint32_t& total, std::uint32_t& files);
    // Replaces m_words by every word of the history with its counts, in key order, under a lock of
    // its own. False when the history cannot be locked and opened or a record cannot be read
    // (m_words then holds what was read before).
    bool LoadWords();

    const CString& GetDataPath() const { return m_strDataPath; }
    const CString& GetIndexPath() const { return m_strIndexPath; }

    CString m_strName; // also the base name of the two files; compared ignoring case
    CString m_strDescription;
    unsigned char m_bUsed = 0;    // in use: its files are opened when the histories are loaded
    unsigned char m_bDefault = 0; // texts are counted into it without asking; one history at most
    std::vector<std::unique_ptr<CHistoryWordEntry>> m_words; // filled by LoadWords

    // Implementation details follow.
private:
    using Counts = KnownWords::Counts;

    bool OpenFiles() override;
    void CloseFiles() override;
    // Writes the waiting counts into the data file, those at most kPatchJoinGap bytes apart as
    // one write with the bytes between them: the thousands of counts of a text become a few
    // writes. False (the counts still waiting) when the data file could not be read or written.
    bool HandOverKeptWrites() override;
    // Records of the word's bytes and two counts, from offset 0; a word is told from the counts
    // that follow it.
    const RecordLayout* Records() const override;
    // The record of word (hash: KnownWords::Hash of it): known already, or found in the index and
    // then known. Null when the index does not hold the word, or (unreadable set) its counts
    // cannot be read.
    KnownWords::Word* FindWord(std::string_view word, std::uint64_t hash, bool& unreadable);
    bool AddCountsOf(std::string_view word, std::uint64_t hash, std::uint32_t totalDelta,
                     std::uint32_t filesDelta);
    // Forgets every kept count, known word and waiting count: the files closed or their offsets
    // start again.
    void ForgetRecords();

    static bool CollectWord(const FileBTreeKey& entry, int depth, void* context);

    CString m_strDataPath;
    CString m_strIndexPath;
    // The words counted or asked for since the files were opened, as spelled then, with their
    // records and counts: a word met again is found without searching the index or reading the
    // file. The index only grows while the files stay open, and words that differ only in case
    // are searched once each.
    KnownWords m_known;
    // The counts of every record known, by record offset: the spellings of a record share them.
    std::unordered_map<std::uint32_t, Counts*> m_counts;
    // Where the changed counts go in the data file, with the counts; each at most once.
    std::vector<std::pair<std::uint64_t, Counts*>> m_waiting;
    std::string m_span; // the data file's bytes around waiting counts, as they are written
};
