/*
 * Loads a dictionary file whole into memory and serves its headwords and explanations by ordinal.
 * Open checks the descrambled header, descrambles every index entry and checks that each record
 * lies inside the file. It then copies each record's headword and explanation into one buffer,
 * descrambled and zero-terminated, with m_textStarts marking where each entry begins. ReadHeader
 * reads only the header bytes through a random-access file. CompareDictKeys defines the key order
 * that searches use.
 */
#include "engine/dictionaries/DictFileReader.h"

#include "engine/dictionaries/ChineseOrder.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "platform/base/files/RandomAccessFile.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/MultibyteString.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace DictCodec;

namespace {

// Length of a text up to its first zero byte.
size_t TextLength(const char* text, size_t length) {
    // A text is cut at its first zero byte; a text with no zero byte keeps its full length.
    const void* nul = std::memchr(text, '\0', length);
    return nul == nullptr ? length : static_cast<size_t>(static_cast<const char*>(nul) - text);
}

} // namespace

// The index end is computed in 64 bits with a negative count clamped to zero, so it cannot wrap;
// the negative count is then rejected on its own. For example, an index offset of 100 with 10
// entries needs a file of at least 100 + 10 * kIndexEntrySize bytes.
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

// The file is closed before the status is checked, so a failure of open, length or read is
// reported after closing.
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
    // Clearing first leaves the reader closed and empty after any failed Open.
    Close();
    std::string bytes;
    const platform::IoStatus status = platform::ReadWholeFile(path, bytes);
    if (!status.IsOk()) {
        error = CString(status.Message());
        return false;
    }
    // Checked before the header bytes are copied out of the buffer.
    if (bytes.size() < kHeaderSize) {
        error = "not a dictionary (shorter than its header): " + path;
        return false;
    }
    HeaderBytes headerBytes{};
    std::memcpy(headerBytes.data(), bytes.data(), headerBytes.size());
    if (!CheckHeader(headerBytes, bytes.size(), path, m_header, error)) {
        return false;
    }

    const auto count = static_cast<size_t>(m_header.entryCount);
    m_index.resize(count);
    std::uint64_t recordLengths = 0;
    for (size_t i = 0; i < count; ++i) {
        // Each entry is descrambled with its own file offset and ordinal.
        const std::uint64_t offset = std::uint64_t{m_header.indexOffset} + kIndexEntrySize * i;
        IndexEntryBytes stored{};
        std::memcpy(stored.data(), bytes.data() + offset, stored.size());
        const IndexEntry entry =
            DescrambleIndexEntry(stored, offset, static_cast<std::uint32_t>(i));
        const std::uint64_t recordLength =
            std::uint64_t{entry.wordLength} + entry.explanationLength;
        recordLengths += recordLength;
        // Three bounds per record: the record lies in the file, the running total of record
        // lengths never exceeds the file size, and the text buffer (lengths plus two zero bytes
        // per entry) fits the 32-bit offsets of m_textStarts. The third entry, for example, adds 6
        // zero bytes.
        if (entry.recordOffset + recordLength > bytes.size() || recordLengths > bytes.size() ||
            recordLengths + 2 * (i + 1) > std::numeric_limits<std::uint32_t>::max()) {
            error = "a dictionary record lies outside the file: " + path;
            Close();
            return false;
        }
        m_index[i] = entry;
    }

    // Sized for the worst case, every text at full length plus its zero byte, and trimmed after
    // copying.
    m_texts.resize(static_cast<size_t>(recordLengths) + 2 * count);
    m_textStarts.resize(count + 1);
    char* out = m_texts.data();
    // Copies a text behind the last one, descrambles it there and ends it at its first zero byte.
    auto append = [&](std::uint64_t offset, std::uint16_t length, std::uint32_t recordOffset) {
        std::memcpy(out, bytes.data() + offset, length);
        // Descrambled in place with the record's offset, which is the same for both texts of a
        // record.
        TransformText(reinterpret_cast<std::uint8_t*>(out), length, recordOffset);
        // out advances only to the first zero byte, so the next text overwrites the unused tail.
        // Each text is followed by exactly one zero byte.
        out += TextLength(out, length);
        *out++ = '\0';
    };
    for (size_t i = 0; i < count; ++i) {
        const IndexEntry& entry = m_index[i];
        // An entry starts at its headword, and its explanation follows right after the headword's
        // zero byte.
        m_textStarts[i] = static_cast<std::uint32_t>(out - m_texts.data());
        append(entry.recordOffset, entry.wordLength, entry.recordOffset);
        append(std::uint64_t{entry.recordOffset} + entry.wordLength, entry.explanationLength,
               entry.recordOffset);
    }
    m_texts.resize(static_cast<size_t>(out - m_texts.data()));
    // The sentinel gives the last entry an end offset like every other entry.
    m_textStarts[count] = static_cast<std::uint32_t>(m_texts.size());
    m_bOpen = true;
    return true;
}

void DictFileReader::Close() {
    m_bOpen = false;
    // Assigning fresh containers frees their memory, which clear() would keep.
    m_index = std::vector<IndexEntry>();
    m_texts = std::string();
    m_textStarts = std::vector<std::uint32_t>();
}

void DictFileReader::ReadAllEntries(std::vector<CDictWordEntry>& entries) const {
    const std::int32_t count = GetEntryCount();
    entries.clear();
    // One slot per ordinal, so list index and ordinal agree.
    entries.resize(static_cast<size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        CDictWordEntry& entry = entries[static_cast<size_t>(i)];
        entry.m_strWord = CString(GetWord(i));
        entry.m_strExplanation = GetExplanation(i);
    }
}

void DictFileReader::ReadAllEntryTexts(
    std::vector<std::pair<std::string_view, std::string_view>>& entries) const {
    const std::int32_t count = GetEntryCount();
    entries.clear();
    entries.reserve(static_cast<size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        // Views into m_texts, valid until Close or the next Open.
        entries.emplace_back(GetWord(i), GetExplanationText(i));
    }
}

int CompareDictKeys(std::int32_t type, std::string_view a, std::string_view b,
                    const CChineseOrder* chineseOrder) {
    if (IsChineseKeyed(type)) {
        return CChineseOrder::Compare(a, b, chineseOrder);
    }
    // _mbsicmp reads up to a zero byte, so it relies on both texts being zero-terminated.
    return _mbsicmp(a.data(), b.data());
}
