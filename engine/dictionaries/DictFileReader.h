#pragma once

#include "engine/dictionaries/DictCodec.h"
#include "platform/base/CString.h"
#include "platform/base/RandomAccessFile.h"

#include <cstdint>
#include <vector>

class CChineseOrder;

// Reads a system dictionary file: its header, its index entries and its texts, each descrambled
// and each bounded by the bytes the file holds. The header is refused when its signature or zero
// word is wrong or when its index does not lie inside the file; an index entry whose record
// reaches past the end of the file reads as an error. Knows nothing of locks, trees or managers.
class DictFileReader {
public:
    // Opens the file for reading and reads and checks its header; on failure error says why.
    bool Open(const CString& path, CString& error);
    void Close();
    bool IsOpen() const { return m_file.IsOpen(); }

    const DictCodec::DictHeader& GetHeader() const { return m_header; }
    std::int32_t GetEntryCount() const { return m_header.entryCount; }

    // Index entry `ordinal` (0 <= ordinal < entry count); false when it cannot be read or its
    // record does not lie inside the file.
    bool ReadIndexEntry(std::int32_t ordinal, DictCodec::IndexEntry& entry);
    // Every index entry in order.
    bool ReadAllIndexEntries(std::vector<DictCodec::IndexEntry>& entries);
    // The headword and the explanation of an entry, cut at a zero byte as text is.
    bool ReadWord(const DictCodec::IndexEntry& entry, CString& word);
    bool ReadExplanation(const DictCodec::IndexEntry& entry, CString& explanation);

private:
    bool ReadText(std::uint64_t offset, std::uint16_t length, std::uint32_t recordOffset,
                  CString& text);
    bool RecordFits(const DictCodec::IndexEntry& entry) const;

    platform::RandomAccessFile m_file;
    std::uint64_t m_nFileLength = 0; // learnt when the file was opened
    DictCodec::DictHeader m_header;
};

// The key order of a dictionary of the given type: the Chinese order (with the sort keys of
// chineseOrder, which may be null) for Chinese-keyed types, the case-insensitive multibyte order
// for the others.
int CompareDictKeys(std::int32_t type, const CString& a, const CString& b,
                    const CChineseOrder* chineseOrder);
