#pragma once

#include "engine/dictionaries/DictCodec.h"
#include "platform/base/text/String.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CChineseOrder;
class CDictWordEntry;

// A system dictionary file read into memory: its header, its index entries and its texts, all
// descrambled once when the file is opened.
//
// Open reads the whole file at once and checks it before anything is searched: the header is
// refused when its signature or zero word is wrong or when its index does not lie inside the
// file, and the file is refused when the record of any index entry reaches past its end or the
// records together are longer than the file (records do not overlap; a damaged index must not
// make the texts fill the memory). The file's bytes are not kept: each entry's headword and
// explanation lie side by side in one buffer, so that the last comparison of a search has
// already brought the explanation of a hit near. Nothing changes until Close or the next Open,
// so any number of threads may read at the same time. Knows nothing of locks, trees or managers.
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
    std::int32_t GetEntryCount() const { return static_cast<std::int32_t>(m_index.size()); }

    // The following take an ordinal 0 <= ordinal < GetEntryCount().
    // The index entry as stored.
    const DictCodec::IndexEntry& GetIndexEntry(std::int32_t ordinal) const {
        return m_index[static_cast<size_t>(ordinal)];
    }
    // The headword, cut at its first zero byte as text is; a zero byte follows the view in
    // memory.
    std::string_view GetWord(std::int32_t ordinal) const {
        return std::string_view(GetWordText(ordinal));
    }
    // The same, NUL-terminated, for comparisons that stop at the NUL anyway.
    const char* GetWordText(std::int32_t ordinal) const {
        return m_texts.data() + m_textStarts[static_cast<size_t>(ordinal)];
    }
    // The explanation, cut at its first zero byte.
    std::string_view GetExplanationText(std::int32_t ordinal) const {
        const std::string_view word = GetWord(ordinal);
        const char* start = word.data() + word.size() + 1;
        const char* end = m_texts.data() + m_textStarts[static_cast<size_t>(ordinal) + 1] - 1;
        return std::string_view(start, static_cast<size_t>(end - start));
    }
    CString GetExplanation(std::int32_t ordinal) const { return GetExplanationText(ordinal); }
    // Every entry (headword and explanation) in index order; none while closed.
    void ReadAllEntries(std::vector<CDictWordEntry>& entries) const;
    // The same as views into the reader's memory, valid until it is closed.
    void
    ReadAllEntryTexts(std::vector<std::pair<std::string_view, std::string_view>>& entries) const;

private:
    // Decodes and checks the header at the start of bytes (at least kHeaderSize of them) of a
    // file of fileLength bytes.
    static bool CheckHeader(DictCodec::HeaderBytes bytes, std::uint64_t fileLength,
                            const CString& path, DictCodec::DictHeader& header, CString& error);

    bool m_bOpen = false;
    DictCodec::DictHeader m_header;
    std::vector<DictCodec::IndexEntry> m_index;
    // For each entry in index order its headword, a zero byte, its explanation and a zero byte,
    // both descrambled and cut at their first zero byte; entry i starts at m_textStarts[i], and
    // m_textStarts ends with the buffer's size. Kept apart from the index entries, so that a
    // search touches four bytes of each entry it passes.
    std::string m_texts;
    std::vector<std::uint32_t> m_textStarts;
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
