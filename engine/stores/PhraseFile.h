#pragma once

#include "engine/stores/IndexedStore.h"
#include "engine/stores/StoreHeader.h"
#include "platform/base/Object.h"
#include "platform/base/String.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

struct EngineContext;

// The phrase store: which runs of words form a known phrase. A read-only pair of files in the
// installation folder, "rgp.sdc" (a 288-byte header, then records) and its index "rgp.sdx" (a
// CFileBTree, case-sensitive). A record is a scrambled phrase key followed by a flag byte: bit 7
// set when the key is a whole phrase, bits 0-6 the greatest word count of the phrases that begin
// with it. Byte layout: docs/formats/phrase-store.md.
//
// The manager opens the store once at start-up (Open, then Unlock, which takes the dictionary
// mutex once and opens both files read-only); afterwards the user-interface thread and the word
// analyser's threads read it at once, so every look-up takes a lock of this object. Nothing is
// ever written.
class CPhraseFile : public CObject, public CIndexedStore {
public:
    // The byte every key byte but the space is XORed with. Below 0x20 and not 0, so that
    // scrambled ASCII stays single-byte characters for the multibyte comparator and no text
    // byte becomes NUL; the builder refuses texts that would collide.
    static constexpr unsigned char kKeyByte = 0x1C;
    // Keys are cut to this many bytes (at a character boundary) before they are looked up, so
    // the builder stores none longer.
    static constexpr int kMaxKeyBytes = 210;
    // Flag byte: the key is itself a whole phrase; the other bits count words.
    static constexpr unsigned char kWholePhrase = 0x80;
    static constexpr unsigned char kWordCountMask = 0x7F;
    // Store types: Chinese keys split into two-byte characters; anything else is words.
    static constexpr std::int32_t kChineseType = 2;

    explicit CPhraseFile(const EngineContext* context);

    // Reads the header of the data file at path (which must exist; nothing is created) and sets
    // the index path: the data path less its last three characters, plus "sdx". False for a
    // missing file, a header shorter than 288 bytes or a format above 3.
    bool Open(const CString& path);
    void SetPaths(const CString& indexPath, const CString& dataPath);
    // Takes the dictionary mutex, opens (or, after another process's change, reopens) both files
    // read-only, and gives the mutex back. Returns whether the store is open.
    bool Unlock() { return CatchUp(); }

    // Looks a scrambled key up: on success the record's key bytes (cut at a zero byte) and its
    // flag byte. False when the key is not stored or the store is not open.
    bool FindRecord(const CString& key, CString& text, unsigned char& flag);
    // text with every byte but the space XORed with keyByte, cut at the first zero byte.
    static void ScrambleKey(unsigned char keyByte, const CString& text, CString& out);
    // The phrase's words: two-byte pieces for a Chinese store; otherwise the runs between single
    // spaces (a leading or doubled space gives an empty word, a trailing one none).
    void SplitPhrase(const CString& phrase, std::vector<CString>& words) const;
    // Whether the phrase (lower-cased, cut to kMaxKeyBytes) is a key of the store, with its flag.
    bool ContainsPhrase(const CString& phrase, unsigned char& flag);
    // The longest whole phrase made of the leading words (at least three of them), else the first
    // two words when firstFlag (the flag of the first two words) marks them a whole phrase.
    // matched keeps the words' case; count is the phrase's word count (2 when nothing matched or
    // fewer words were given).
    bool MatchLongestPhrase(const std::vector<CString>& words, CString& matched, int& count,
                            unsigned char firstFlag);

    const CString& GetName() const { return m_header.name; }
    const CString& GetDescription() const { return m_header.description; }
    std::int32_t GetType() const { return m_header.type; }
    const CString& GetDataPath() const { return m_strDataPath; }
    const CString& GetIndexPath() const { return m_strIndexPath; }

    // Implementation details follow.
private:
    bool OpenFiles() override;
    void CloseFiles() override;
    // The phrase of the words, trimmed: each word followed by a space, or joined without one in a
    // Chinese store.
    CString JoinWords(const std::vector<CString>& words, size_t count) const;
    CString MakeKey(const CString& phrase) const;

    StoreHeader m_header; // of "rgp.sdc"; type 1 until a header is read
    CString m_strDataPath;
    CString m_strIndexPath;
    // The flag bytes read since the files were opened, by record offset.
    std::unordered_map<std::uint32_t, unsigned char> m_flags;
    std::mutex m_lookupMutex; // one look-up at a time: the index keeps nodes and texts as it reads
};
