#pragma once

#include "engine/stores/IndexedStore.h"
#include "engine/stores/StoreHeader.h"
#include "platform/base/archive/Object.h"
#include "platform/base/text/String.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct EngineContext;
class PhraseKeys;

// The phrase store: which runs of words form a known phrase. A read-only pair of files in the
// installation folder, "rgp.sdc" (a 288-byte header, then records) and its index "rgp.sdx" (a
// CFileBTree, case-sensitive). A record is a scrambled phrase key followed by a flag byte: bit 7
// set when the key is a whole phrase, bits 0-6 the greatest word count of the phrases that begin
// with it. Byte layout: docs/formats/phrase-store.md.
//
// The manager opens the store once at start-up (Open, then Unlock, which takes the dictionary
// mutex once and opens both files read-only); afterwards the user-interface thread and the word
// analyser's threads read it at once. The first look-up copies every key with its flag byte into
// an immutable PhraseKeys that all threads then share without a lock; a thread that makes many
// look-ups takes it once (Keys) and looks up in it directly. Nothing is ever written.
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
    [[nodiscard]] bool Unlock() { return CatchUp(); }

    // The keys of the open files with their flag bytes, read on the first call after the files
    // were opened; empty while the store is not open. It stays valid for its holders after the
    // store reopens or closes.
    std::shared_ptr<const PhraseKeys> Keys();
    // text with every byte but the space XORed with keyByte, cut at the first zero byte.
    static void ScrambleKey(unsigned char keyByte, const CString& text, CString& out);
    // The phrase's words: two-byte pieces for a Chinese store; otherwise the runs between single
    // spaces (a leading or doubled space gives an empty word, a trailing one none).
    void SplitPhrase(const CString& phrase, std::vector<CString>& words) const;
    // As PhraseKeys::ContainsPhrase and MatchLongestPhrase over Keys().
    bool ContainsPhrase(const CString& phrase, unsigned char& flag);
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
    // Every key of the open files with its flag byte; empty keys when they cannot be read.
    std::shared_ptr<const PhraseKeys> ReadKeys();

    StoreHeader m_header; // of "rgp.sdc"; type 1 until a header is read
    CString m_strDataPath;
    CString m_strIndexPath;
    // What Keys returns until the files open, reopen or close; null until its first call.
    std::shared_ptr<const PhraseKeys> m_keys;
    std::mutex m_keysMutex; // guards m_keys and the files against a reopening meanwhile
};
