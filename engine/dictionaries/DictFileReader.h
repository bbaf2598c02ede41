#pragma once

#include "engine/dictionaries/DictCodec.h"
#include "platform/base/CString.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CChineseOrder;
class CDictWordEntry;

// A system dictionary file read into memory: its header, its index entries and its headwords,
// descrambled once when the file is opened, and its explanations, descrambled when asked for.
//
// Open reads the whole file at once and checks it before anything is searched: the header is
// refused when its signature or zero word is wrong or when its index does not lie inside the
// file, and the file is refused when the record of any index entry reaches past its end. After
// that every read is inside the bytes held, and nothing changes until Close or the next Open, so
// any number of threads may read at the same time. Knows nothing of locks, trees or managers.
class DictFileReader {
public:
    // Reads and checks only the header of the file at path (and that its index lies inside the
    // file); on failure error says why.
    static bool ReadHeader(const CString& path, DictCodec::DictHeader& header, CString& error);

    // Reads and checks the whole file; on failure error says why and the reader is closed.
    bool Open(const CString& path, CString& error);
    void Close();
    bool IsOpen() const { return m_bOpen; }

    const DictCodec::DictHeader& GetHeader() const { return m_header; }
    // 0 while closed.
    std::int32_t GetEntryCount() const { return static_cast<std::int32_t>(m_entries.size()); }

    // The following take an ordinal 0 <= ordinal < GetEntryCount().
    // The index entry as stored.
    const DictCodec::IndexEntry& GetIndexEntry(std::int32_t ordinal) const {
        return m_entries[static_cast<size_t>(ordinal)].index;
    }
    // The headword, cut at its first zero byte as text is; a zero byte follows the view in
    // memory.
    std::string_view GetWord(std::int32_t ordinal) const {
        const Entry& entry = m_entries[static_cast<size_t>(ordinal)];
        return std::string_view(m_words).substr(entry.wordStart, entry.wordSize);
    }
    // The explanation, cut at its first zero byte.
    CString GetExplanation(std::int32_t ordinal) const;
    // Every entry (headword and explanation) in index order; none while closed.
    void ReadAllEntries(std::vector<CDictWordEntry>& entries) const;

private:
    struct Entry {
        DictCodec::IndexEntry index;
        std::uint32_t wordStart = 0; // in m_words
        std::uint32_t wordSize = 0;  // up to the first zero byte
    };

    // Decodes and checks the header at the start of bytes (at least kHeaderSize of them) of a
    // file of fileLength bytes.
    static bool CheckHeader(DictCodec::HeaderBytes bytes, std::uint64_t fileLength,
                            const CString& path, DictCodec::DictHeader& header, CString& error);

    bool m_bOpen = false;
    std::string m_bytes; // the whole file, as stored
    DictCodec::DictHeader m_header;
    std::vector<Entry> m_entries;
    std::string m_words; // every headword, descrambled, each followed by a zero byte
};

// The key order of a dictionary of the given type: the Chinese order (with the sort keys of
// chineseOrder, which may be null) for Chinese-keyed types, the case-insensitive multibyte order
// for the others. A zero byte must follow each text in memory (the multibyte order ends a text
// there); CString::view() and DictFileReader::GetWord give such texts.
int CompareDictKeys(std::int32_t type, std::string_view a, std::string_view b,
                    const CChineseOrder* chineseOrder);
inline int CompareDictKeys(std::int32_t type, const CString& a, const CString& b,
                           const CChineseOrder* chineseOrder) {
    return CompareDictKeys(type, a.view(), b.view(), chineseOrder);
}
