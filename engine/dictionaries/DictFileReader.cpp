#include "engine/dictionaries/DictFileReader.h"

#include "engine/dictionaries/ChineseOrder.h"
#include "platform/base/MultibyteString.h"

#include <algorithm>
#include <string>

using namespace DictCodec;

bool DictFileReader::Open(const CString& path, CString& error) {
    Close();
    HeaderBytes bytes{};
    platform::IoStatus status = m_file.Open(path, platform::RandomAccessFile::Mode::Read);
    if (status.IsOk()) {
        status = m_file.GetLength(m_nFileLength);
    }
    if (status.IsOk()) {
        status = m_file.ReadAt(0, bytes.data(), bytes.size());
    }
    if (!status.IsOk()) {
        error = CString(status.Message());
        Close();
        return false;
    }
    DescrambleHeader(bytes);
    if (!DecodeHeader(bytes, m_header)) {
        error = "not a dictionary (wrong signature or zero word): " + path;
        Close();
        return false;
    }
    const std::uint64_t indexEnd =
        std::uint64_t{m_header.indexOffset} +
        kIndexEntrySize * static_cast<std::uint64_t>(std::max(m_header.entryCount, 0));
    if (m_header.entryCount < 0 || indexEnd > m_nFileLength) {
        error = "dictionary index lies outside the file: " + path;
        Close();
        return false;
    }
    return true;
}

void DictFileReader::Close() {
    (void)m_file.Close(); // read-only: nothing to lose
    m_nFileLength = 0;
}

bool DictFileReader::RecordFits(const IndexEntry& entry) const {
    return std::uint64_t{entry.recordOffset} + entry.wordLength + entry.explanationLength <=
           m_nFileLength;
}

bool DictFileReader::ReadIndexEntry(std::int32_t ordinal, IndexEntry& entry) {
    if (!IsOpen() || ordinal < 0 || ordinal >= m_header.entryCount) {
        return false;
    }
    const std::uint64_t offset =
        std::uint64_t{m_header.indexOffset} + kIndexEntrySize * static_cast<std::uint64_t>(ordinal);
    IndexEntryBytes bytes{};
    if (!m_file.ReadAt(offset, bytes.data(), bytes.size()).IsOk()) {
        return false;
    }
    entry = DescrambleIndexEntry(bytes, offset, static_cast<std::uint32_t>(ordinal));
    return RecordFits(entry);
}

bool DictFileReader::ReadAllIndexEntries(std::vector<IndexEntry>& entries) {
    entries.clear();
    if (!IsOpen()) {
        return false;
    }
    const auto count = static_cast<size_t>(m_header.entryCount);
    std::vector<std::uint8_t> bytes(count * kIndexEntrySize);
    if (!bytes.empty() && !m_file.ReadAt(m_header.indexOffset, bytes.data(), bytes.size()).IsOk()) {
        return false;
    }
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        IndexEntryBytes entryBytes{};
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * kIndexEntrySize),
                    kIndexEntrySize, entryBytes.begin());
        const std::uint64_t offset = std::uint64_t{m_header.indexOffset} + kIndexEntrySize * i;
        entries.push_back(DescrambleIndexEntry(entryBytes, offset, static_cast<std::uint32_t>(i)));
        if (!RecordFits(entries.back())) {
            entries.clear();
            return false;
        }
    }
    return true;
}

bool DictFileReader::ReadWord(const IndexEntry& entry, CString& word) {
    return ReadText(entry.recordOffset, entry.wordLength, entry.recordOffset, word);
}

bool DictFileReader::ReadExplanation(const IndexEntry& entry, CString& explanation) {
    return ReadText(std::uint64_t{entry.recordOffset} + entry.wordLength, entry.explanationLength,
                    entry.recordOffset, explanation);
}

bool DictFileReader::ReadText(std::uint64_t offset, std::uint16_t length,
                              std::uint32_t recordOffset, CString& text) {
    text.Empty();
    if (!IsOpen() || offset + length > m_nFileLength) {
        return false;
    }
    std::string bytes(length, '\0');
    if (length > 0 && !m_file.ReadAt(offset, bytes.data(), length).IsOk()) {
        return false;
    }
    TransformText(reinterpret_cast<std::uint8_t*>(bytes.data()), length, recordOffset);
    bytes.resize(std::min(bytes.find('\0'), bytes.size()));
    text = CString(std::move(bytes));
    return true;
}

int CompareDictKeys(std::int32_t type, const CString& a, const CString& b,
                    const CChineseOrder* chineseOrder) {
    if (IsChineseKeyed(type)) {
        return CChineseOrder::Compare(a, b, chineseOrder);
    }
    return _mbsicmp(a.GetString(), b.GetString());
}
