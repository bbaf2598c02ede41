#include "engine/dictionaries/DictFileReader.h"

#include "engine/dictionaries/ChineseOrder.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "platform/base/MultibyteString.h"
#include "platform/base/RandomAccessFile.h"
#include "platform/base/WholeFile.h"

#include <algorithm>
#include <cstring>

using namespace DictCodec;

namespace {

// Length of a text up to its first zero byte.
size_t TextLength(const char* text, size_t length) {
    const void* nul = std::memchr(text, '\0', length);
    return nul == nullptr ? length : static_cast<size_t>(static_cast<const char*>(nul) - text);
}

} // namespace

bool DictFileReader::CheckHeader(HeaderBytes bytes, std::uint64_t fileLength, const CString& path,
                                 DictHeader& header, CString& error) {
    DescrambleHeader(bytes);
    if (!DecodeHeader(bytes, header)) {
        error = "not a dictionary (wrong signature or zero word): " + path;
        return false;
    }
    const std::uint64_t indexEnd =
        std::uint64_t{header.indexOffset} +
        kIndexEntrySize * static_cast<std::uint64_t>(std::max(header.entryCount, 0));
    if (header.entryCount < 0 || indexEnd > fileLength) {
        error = "dictionary index lies outside the file: " + path;
        return false;
    }
    return true;
}

bool DictFileReader::ReadHeader(const CString& path, DictHeader& header, CString& error) {
    platform::RandomAccessFile file;
    std::uint64_t fileLength = 0;
    HeaderBytes bytes{};
    platform::IoStatus status = file.Open(path, platform::RandomAccessFile::Mode::Read);
    if (status.IsOk()) {
        status = file.GetLength(fileLength);
    }
    if (status.IsOk()) {
        status = file.ReadAt(0, bytes.data(), bytes.size());
    }
    (void)file.Close(); // read-only: nothing to lose
    if (!status.IsOk()) {
        error = CString(status.Message());
        return false;
    }
    return CheckHeader(bytes, fileLength, path, header, error);
}

bool DictFileReader::Open(const CString& path, CString& error) {
    Close();
    const platform::IoStatus status = platform::ReadWholeFile(path, m_bytes);
    if (!status.IsOk()) {
        error = CString(status.Message());
        Close();
        return false;
    }
    if (m_bytes.size() < kHeaderSize) {
        error = "not a dictionary (shorter than its header): " + path;
        Close();
        return false;
    }
    HeaderBytes headerBytes{};
    std::memcpy(headerBytes.data(), m_bytes.data(), headerBytes.size());
    if (!CheckHeader(headerBytes, m_bytes.size(), path, m_header, error)) {
        Close();
        return false;
    }

    // Every record inside the file, and the headwords together no longer than the file: records
    // do not overlap, and a damaged index cannot make the headwords fill the memory.
    const auto count = static_cast<size_t>(m_header.entryCount);
    m_entries.resize(count);
    std::uint64_t wordLengths = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::uint64_t offset = std::uint64_t{m_header.indexOffset} + kIndexEntrySize * i;
        IndexEntryBytes bytes{};
        std::memcpy(bytes.data(), m_bytes.data() + offset, bytes.size());
        const IndexEntry entry = DescrambleIndexEntry(bytes, offset, static_cast<std::uint32_t>(i));
        wordLengths += entry.wordLength;
        if (std::uint64_t{entry.recordOffset} + entry.wordLength + entry.explanationLength >
                m_bytes.size() ||
            wordLengths > m_bytes.size()) {
            error = "a dictionary record lies outside the file: " + path;
            Close();
            return false;
        }
        m_entries[i].index = entry;
    }

    m_words.reserve(static_cast<size_t>(wordLengths) + count);
    for (Entry& entry : m_entries) {
        const size_t start = m_words.size();
        m_words.append(m_bytes, entry.index.recordOffset, entry.index.wordLength);
        auto* word = reinterpret_cast<std::uint8_t*>(m_words.data() + start);
        TransformText(word, entry.index.wordLength, entry.index.recordOffset);
        entry.wordStart = static_cast<std::uint32_t>(start);
        entry.wordSize =
            static_cast<std::uint32_t>(TextLength(m_words.data() + start, entry.index.wordLength));
        m_words.resize(start + entry.wordSize);
        m_words.push_back('\0');
    }
    m_bOpen = true;
    return true;
}

void DictFileReader::Close() {
    m_bOpen = false;
    m_bytes = std::string();
    m_entries = std::vector<Entry>();
    m_words = std::string();
}

CString DictFileReader::GetExplanation(std::int32_t ordinal) const {
    const IndexEntry& entry = GetIndexEntry(ordinal);
    std::string text(m_bytes, std::uint64_t{entry.recordOffset} + entry.wordLength,
                     entry.explanationLength);
    TransformText(reinterpret_cast<std::uint8_t*>(text.data()), text.size(), entry.recordOffset);
    text.resize(TextLength(text.data(), text.size()));
    return CString(std::move(text));
}

void DictFileReader::ReadAllEntries(std::vector<CDictWordEntry>& entries) const {
    const std::int32_t count = GetEntryCount();
    entries.clear();
    entries.resize(static_cast<size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        CDictWordEntry& entry = entries[static_cast<size_t>(i)];
        entry.m_strWord = CString(GetWord(i));
        entry.m_strExplanation = GetExplanation(i);
    }
}

int CompareDictKeys(std::int32_t type, std::string_view a, std::string_view b,
                    const CChineseOrder* chineseOrder) {
    if (IsChineseKeyed(type)) {
        return CChineseOrder::Compare(a, b, chineseOrder);
    }
    return _mbsicmp(a.data(), b.data());
}
