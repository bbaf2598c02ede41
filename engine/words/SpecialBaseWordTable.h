#pragma once

#include "platform/base/archive/Object.h"
#include "platform/base/text/FoldedHashSlots.h"
#include "platform/base/text/String.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// One irregular English form and its base forms. A registered run-time class (schema 2,
// versionable) that serializes the word and then the base forms as two archive strings.
class CSpecialBaseWordEntry : public CObject {
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    void Serialize(CArchive& archive) override;

    CString m_strWord;      // the irregular form: the key of the table
    CString m_strBaseForms; // its base forms, separated by ";"
};

// The irregular-form table "bwr.sdc": English words whose base forms the suffix rules cannot find
// ("went" -> "go"). Read once at start-up; never written by the engine.
//
// File: one text XORed whole with kKey. After descrambling it is a sequence of tokens separated by
// one or more "#" (leading and trailing "#" are ignored), taken in pairs: the base forms (";"-
// separated), then the irregular word. Every other byte, line breaks included, belongs to a token.
// The text ends at its first zero byte, before and after descrambling.
class CSpecialBaseWordTable {
public:
    // The scramble key of "bwr.sdc". 0xFF occurs in no code page 936 text, so no byte of a
    // scrambled text becomes the zero byte that ends it.
    static constexpr unsigned char kKey = 0xFF;
    // Name of the table file in the installation folder.
    static constexpr const char* kFileName = "bwr.sdc";

    // Path := folder, a "/" unless the folder already ends with "/" or "\", and "bwr.sdc".
    void SetFolder(const CString& folder);
    const CString& GetPath() const { return m_strPath; }

    // Fills the table from the file. False when the file cannot be read or its tokens end with
    // base forms that have no word; the complete pairs read before stay. The entries are sorted
    // after loading when the file did not list them in order, so that look-ups find every word.
    bool Load();
    // As Load, from the file's bytes.
    bool LoadFromBytes(const std::string& bytes);

    // Binary search without regard to case (_mbsicmp order): true with the index of the entry
    // whose word equals word; false with the index at which it would be inserted.
    bool FindIndex(const CString& word, int& index) const;
    // When the word is in the table, replaces forms by its base forms in stored order (empty
    // pieces skipped) and returns true; otherwise leaves forms alone and returns false. Finds the
    // entry FindIndex finds, by one hash look-up.
    bool Lookup(const CString& word, std::vector<CString>* forms) const;
    // As Lookup, with hash = HashNoCase(word) computed by the caller.
    bool Lookup(const CString& word, std::uint64_t hash, std::vector<CString>* forms) const;

    // out := text with every byte XORed with key, cut at its first zero byte.
    static void Descramble(unsigned char key, const CString& text, CString& out);

    const std::vector<CSpecialBaseWordEntry>& GetEntries() const { return m_entries; }

private:
    // The bit of a word's hash in m_hashBits: from the hash's upper half, which the slots use
    // only as a check.
    size_t HashBit(std::uint64_t hash) const {
        return static_cast<size_t>(hash >> 32) & (m_hashBits.size() * 64 - 1);
    }

    CString m_strPath;                            // full path of "bwr.sdc"; empty until SetFolder
    std::vector<CSpecialBaseWordEntry> m_entries; // ascending by word, without regard to case
    // Builds m_slots, m_forms and m_hashBits from m_entries at the first look-up after a load
    // (it is most of a load's time, and a program's start looks nothing up), once however many
    // threads look up.
    void BuildIndex() const;

    // The ordinals of m_entries by word; of words equal ignoring case, the first entry's, beside
    // each entry's base forms, split.
    mutable std::unique_ptr<std::once_flag> m_indexBuilt = std::make_unique<std::once_flag>();
    mutable FoldedHashSlots m_slots;
    mutable std::vector<std::vector<CString>> m_forms; // by ordinal of m_entries
    // A bit set for the hash of each word in m_slots, so that most words not in the table are
    // told without reading the slots: a power of two in bits, at most one in 16 set.
    mutable std::vector<std::uint64_t> m_hashBits;
};
