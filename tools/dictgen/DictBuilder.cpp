/*
 * Builds a ".dic" dictionary file in memory, then commits it only after checking it. Entries are
 * stably sorted in the key order of the dictionary's type, with the Chinese order for
 * Chinese-keyed types, and adjacent pairs are checked for duplicate or inconsistent keys. The
 * sorted entries are laid out as a zeroed header space, scrambled records and a scrambled index,
 * and the header is encoded last. WriteDictionary runs these steps in that order, writes
 * "<path>.part", reads it back through DictFileReader, checks that every headword is found where
 * it was written, and only then renames it over path.
 */
#include "tools/dictgen/DictBuilder.h"

#include "engine/dictionaries/DictFileReader.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace dictgen {

namespace {

using namespace DictCodec;

// Offsets are 32-bit fields of the format.
constexpr std::uint64_t kMaxFileSize = std::numeric_limits<std::uint32_t>::max();

std::string Where(const DictSourceEntry& entry) {
    return entry.line > 0 ? "line " + std::to_string(entry.line) : "an entry";
}

// Puts a code page 936 text in quotes as UTF-8 for messages.
std::string Quoted(const CString& text) {
    return "\"" + platform::Cp936ToUtf8(text.view()) + "\"";
}

// Stable top-down merge sort of entries[low, high) through buffer.
template <class Compare>
void MergeSort(std::vector<DictSourceEntry>& entries, std::vector<DictSourceEntry>& buffer,
               size_t low, size_t high, const Compare& compare) {
    // A range of zero or one entries is already sorted; this ends the recursion.
    if (high - low < 2) {
        return;
    }
    const size_t mid = low + (high - low) / 2;
    MergeSort(entries, buffer, low, mid, compare);
    MergeSort(entries, buffer, mid, high, compare);
    size_t left = low;
    size_t right = mid;
    size_t out = low;
    while (left < mid && right < high) {
        // Ties take the left entry, which keeps the sort stable. Equal keys stay in source order,
        // so a duplicate message names the earlier line first.
        buffer[out++] = compare(entries[left], entries[right]) <= 0 ? std::move(entries[left++])
                                                                    : std::move(entries[right++]);
    }
    while (left < mid) {
        buffer[out++] = std::move(entries[left++]);
    }
    while (right < high) {
        buffer[out++] = std::move(entries[right++]);
    }
    // Moves the merged range back. buffer must hold at least as many slots as entries.
    for (size_t i = low; i < high; ++i) {
        entries[i] = std::move(buffer[i]);
    }
}

bool CheckHeader(const DictHeader& header, std::string& error) {
    // One byte of each fixed field is left free, so the name and description must stay below the
    // field sizes.
    if (header.name.GetLength() > static_cast<int>(kNameFieldSize - 1)) {
        error = "the name " + Quoted(header.name) + " is longer than 64 bytes";
    } else if (header.description.GetLength() > static_cast<int>(kDescriptionFieldSize - 1)) {
        error = "the description is longer than 200 bytes";
    } else if (header.name.view().find('\0') != std::string_view::npos ||
               header.description.view().find('\0') != std::string_view::npos) {
        error = "the name or description holds a zero byte";
    } else if (header.type < kEnglishFilter || header.type > kBothDirections) {
        error = "the type must be 0 to 3";
    } else if (header.dictClass < kNormalClass || header.dictClass > kUserClass) {
        error = "the class must be 0 to 2";
    } else {
        return true;
    }
    return false;
}

// The position a binary search in the reader's way finds word at, or -1.
std::int32_t BinarySearch(const DictFileReader& reader, std::int32_t type, const CString& word,
                          const CChineseOrder* chineseOrder) {
    // Follows the reader's own search over its entry count: a negative order means the word lies
    // before mid. An empty reader gives high -1 and so -1.
    std::int32_t low = 0;
    std::int32_t high = reader.GetEntryCount() - 1;
    while (low <= high) {
        const std::int32_t mid = (low + high) / 2;
        const int order = CompareDictKeys(type, word.view(), reader.GetWord(mid), chineseOrder);
        if (order == 0) {
            return mid;
        }
        if (order < 0) {
            high = mid - 1;
        } else {
            low = mid + 1;
        }
    }
    return -1;
}

} // namespace

bool SortEntries(std::vector<DictSourceEntry>& entries, std::int32_t type,
                 const CChineseOrder* chineseOrder, std::string& error) {
    // Compares by the type's key order, giving a negative, zero or positive result.
    auto compare = [&](const DictSourceEntry& a, const DictSourceEntry& b) {
        return CompareDictKeys(type, a.word, b.word, chineseOrder);
    };
    std::vector<DictSourceEntry> buffer(entries.size());
    MergeSort(entries, buffer, 0, entries.size(), compare);
    // After sorting, every adjacent pair must be strictly ascending. Zero means two headwords
    // share one key. A positive result means the comparison is not a consistent order, since a
    // proper order would never leave a descending pair.
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        const int order = compare(entries[i], entries[i + 1]);
        if (order == 0) {
            error = Where(entries[i]) + " and " + Where(entries[i + 1]) + ": the headwords " +
                    Quoted(entries[i].word) + " and " + Quoted(entries[i + 1].word) +
                    " are the same key in this dictionary's order";
            return false;
        }
        if (order > 0) {
            error = Where(entries[i]) + " and " + Where(entries[i + 1]) +
                    ": the key order is not consistent here; the index cannot be sorted";
            return false;
        }
    }
    return true;
}

bool LayOutDictionary(DictHeader& header, const std::vector<DictSourceEntry>& sorted,
                      std::string& bytes, std::string& error) {
    if (!CheckHeader(header, error)) {
        return false;
    }
    // The entry count is a signed 32-bit header field, so it caps the number of entries.
    if (sorted.size() > static_cast<size_t>(std::numeric_limits<std::int32_t>::max())) {
        error = "too many entries";
        return false;
    }
    // The header space is zeroed now and filled last, once the index offset and count are known.
    bytes.assign(kHeaderSize, '\0');
    std::vector<IndexEntry> index;
    index.reserve(sorted.size());
    for (const DictSourceEntry& entry : sorted) {
        if (entry.word.IsEmpty() || entry.word.view().find('\0') != std::string_view::npos ||
            entry.explanation.view().find('\0') != std::string_view::npos) {
            error = Where(entry) + ": an empty headword, or a zero byte in the entry";
            return false;
        }
        // Lengths are kept as 16-bit index fields, hence the cap.
        if (static_cast<size_t>(entry.word.GetLength()) > kMaxTextLength ||
            static_cast<size_t>(entry.explanation.GetLength()) > kMaxTextLength) {
            error = Where(entry) + ": the headword or the stored explanation is longer than 65535 "
                                   "bytes";
            return false;
        }
        // A record starts at the current end of the bytes. The check keeps the record's end within
        // the 32-bit offsets.
        const std::uint64_t recordOffset = bytes.size();
        if (recordOffset + static_cast<std::uint64_t>(entry.word.GetLength()) +
                static_cast<std::uint64_t>(entry.explanation.GetLength()) >
            kMaxFileSize) {
            error = "the dictionary would be larger than 4 GiB";
            return false;
        }
        IndexEntry indexEntry;
        indexEntry.recordOffset = static_cast<std::uint32_t>(recordOffset);
        indexEntry.wordLength = static_cast<std::uint16_t>(entry.word.GetLength());
        indexEntry.explanationLength = static_cast<std::uint16_t>(entry.explanation.GetLength());
        // The word and then the explanation are each scrambled with the record's offset, so equal
        // texts at different offsets are stored as different bytes.
        for (const CString* text : {&entry.word, &entry.explanation}) {
            std::string scrambled = text->str();
            TransformText(reinterpret_cast<std::uint8_t*>(scrambled.data()), scrambled.size(),
                          indexEntry.recordOffset);
            bytes += scrambled;
        }
        index.push_back(indexEntry);
    }
    const std::uint64_t indexOffset = bytes.size();
    // The index starts right after the last record, and its whole length must fit the 32-bit
    // offsets as well.
    if (indexOffset + kIndexEntrySize * index.size() > kMaxFileSize) {
        error = "the dictionary would be larger than 4 GiB";
        return false;
    }
    for (size_t i = 0; i < index.size(); ++i) {
        // Each index entry is scrambled with its own file offset and its number.
        const std::uint64_t entryOffset = indexOffset + kIndexEntrySize * i;
        const IndexEntryBytes scrambled =
            ScrambleIndexEntry(index[i], entryOffset, static_cast<std::uint32_t>(i));
        bytes.append(reinterpret_cast<const char*>(scrambled.data()), scrambled.size());
    }
    // The caller's header receives the offset and count, which verification then compares against
    // what was read back.
    header.indexOffset = static_cast<std::uint32_t>(indexOffset);
    header.entryCount = static_cast<std::int32_t>(index.size());
    HeaderBytes headerBytes = EncodeHeader(header);
    ScrambleHeader(headerBytes);
    // The scrambled header overwrites the zeroed space at the start.
    std::memcpy(bytes.data(), headerBytes.data(), headerBytes.size());
    return true;
}

bool VerifyDictionary(const CString& path, const DictHeader& header,
                      const std::vector<DictSourceEntry>& sorted, const CChineseOrder* chineseOrder,
                      std::string& error) {
    DictFileReader reader;
    CString openError;
    if (!reader.Open(path, openError)) {
        error = platform::Cp936ToUtf8(openError.view());
        return false;
    }
    const DictHeader& read = reader.GetHeader();
    // Every field written by the header, and the entry count, must read back unchanged.
    if (read.name != header.name || read.description != header.description ||
        read.type != header.type || read.dictClass != header.dictClass ||
        read.version != header.version || read.headerValue != header.headerValue ||
        read.entryCount != static_cast<std::int32_t>(sorted.size())) {
        error = "the header does not read back as written";
        return false;
    }
    for (size_t i = 0; i < sorted.size(); ++i) {
        // Each entry must be found at exactly its own position in two ways: by the reader's binary
        // search and by lower_bound over the sorted list. Its explanation must also read back
        // unchanged. A non-transitive key order can pass the adjacent-pair check in SortEntries
        // and still fail here.
        const std::int32_t position = BinarySearch(reader, read.type, sorted[i].word, chineseOrder);
        // A dictionary read whole into a list is searched for the first entry not below the word.
        const auto lowerBound = std::lower_bound(
            sorted.begin(), sorted.end(), sorted[i].word,
            [&](const DictSourceEntry& entry, const CString& word) {
                return CompareDictKeys(read.type, entry.word, word, chineseOrder) < 0;
            });
        if (position != static_cast<std::int32_t>(i) || lowerBound != sorted.begin() + i ||
            reader.GetExplanation(position) != sorted[i].explanation) {
            error = Where(sorted[i]) + ": the headword " + Quoted(sorted[i].word) +
                    " would not be found in the written index; its key order is not one a "
                    "binary search can use";
            return false;
        }
    }
    return true;
}

// The header and entries are taken by value. Entries are sorted in place, and the header gets the
// layout's offset and count.
bool WriteDictionary(const CString& path, DictHeader header, std::vector<DictSourceEntry> entries,
                     const CChineseOrder* chineseOrder, std::string& error) {
    std::string bytes;
    if (!SortEntries(entries, header.type, chineseOrder, error) ||
        !LayOutDictionary(header, entries, bytes, error)) {
        return false;
    }
    // The file is first written beside the target, so a failed write or check leaves any existing
    // file at path untouched.
    const CString partPath = path + ".part";
    platform::IoStatus status = platform::WriteWholeFile(partPath, bytes);
    if (!status.IsOk()) {
        error = platform::Cp936ToUtf8(status.Message());
    }
    std::error_code ignored;
    // On a write failure the message is already set. On a check failure VerifyDictionary sets it.
    // In both cases the part file is removed, and any error from the removal is ignored.
    if (!status.IsOk() || !VerifyDictionary(partPath, header, entries, chineseOrder, error)) {
        std::filesystem::remove(platform::ToDiskPath(partPath), ignored);
        return false;
    }
    std::error_code renamed;
    // The rename replaces path only after the check passes. If it fails, the part file is removed
    // as well.
    std::filesystem::rename(platform::ToDiskPath(partPath), platform::ToDiskPath(path), renamed);
    if (renamed) {
        error = "cannot rename " + platform::ToDiskPath(partPath) + ": " + renamed.message();
        std::filesystem::remove(platform::ToDiskPath(partPath), ignored);
        return false;
    }
    return true;
}

} // namespace dictgen
