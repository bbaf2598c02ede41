#pragma once

#include "platform/base/text/String.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The byte layout of system dictionary files (".dic", and "scp.sdc" in the same format) and the
// three transforms that scramble their header, index entries and texts. The reader (CDictFile)
// and the dictionary builder both use this module, so what one writes the other reads.
// docs/formats/dictionary.md describes the format byte by byte.
namespace DictCodec {

// Header: 320 bytes at offset 0, scrambled as a whole.
constexpr size_t kHeaderSize = 320;
constexpr size_t kNameOffset = 0;
constexpr size_t kNameFieldSize = 65; // at most 64 bytes; byte 64 is always taken as the end
constexpr size_t kDescriptionOffset = 65;
constexpr size_t kDescriptionFieldSize = 201; // at most 200 bytes; byte 265 ends it
constexpr size_t kVersionOffset = 272;        // major << 16 | minor
constexpr size_t kClassOffset = 280;
constexpr size_t kTypeOffset = 284;
constexpr size_t kSignatureOffset = 288;
constexpr size_t kZeroWordOffset = 292; // must hold 0
constexpr size_t kIndexOffsetOffset = 300;
constexpr size_t kHeaderValueOffset = 306; // 16-bit value stored with the dictionary
constexpr size_t kEntryCountOffset = 308;
// The header transform changes bytes 0..316; bytes 317..319 are never changed.
constexpr size_t kHeaderScrambledBytes = 317;

// Our dictionary signature: the bytes "QDic" read as a little-endian 32-bit value.
constexpr std::uint32_t kSignature = 0x63694451;

// Index: entry count entries of 8 bytes, sorted by headword in the dictionary's key order.
constexpr size_t kIndexEntrySize = 8;
// Largest headword and explanation: their lengths are 16-bit fields of an index entry.
constexpr size_t kMaxTextLength = 0xFFFF;

// Positions into the scramble table start below this (the table reads up to 9 bytes further).
constexpr unsigned kTablePeriod = 240;

// Dictionary types: the key order and the look-up direction.
enum DictType : std::int32_t {
    kEnglishFilter = 0,
    kEnglishChinese = 1,
    kChineseEnglish = 2,
    kBothDirections = 3,
};
// Dictionary classes: the lock a dictionary takes and the suffix of its display name.
enum DictClass : std::int32_t {
    kNormalClass = 0,
    kSystemClass = 1,
    kUserClass = 2,
};

// True for the types whose keys are ordered by the engine's Chinese order (CChineseOrder).
constexpr bool IsChineseKeyed(std::int32_t type) {
    return type == kChineseEnglish || type == kBothDirections;
}
// The display name of a type ("英汉词典" ...), without the class suffix; empty for an unknown type.
CString TypeName(std::int32_t type);

// The fields of a header.
struct DictHeader {
    CString name;                      // at most 64 bytes
    CString description;               // at most 200 bytes
    std::int32_t version = 0x00010000; // major << 16 | minor
    std::int32_t dictClass = kNormalClass;
    std::int32_t type = kEnglishChinese;
    std::uint32_t indexOffset = 0;
    std::uint16_t headerValue = 0;
    std::int32_t entryCount = 0;
};

// One entry of the index after descrambling.
struct IndexEntry {
    std::uint16_t explanationLength = 0;
    std::uint16_t wordLength = 0;
    std::uint32_t recordOffset = 0; // headword here, explanation right after it
};

using HeaderBytes = std::array<std::uint8_t, kHeaderSize>;
using IndexEntryBytes = std::array<std::uint8_t, kIndexEntrySize>;

// The scramble table: a fixed permutation of 0..255 (see docs/formats/dictionary.md).
const std::array<std::uint8_t, 256>& ScrambleTable();

void ScrambleHeader(HeaderBytes& bytes);
void DescrambleHeader(HeaderBytes& bytes);

// Plain header bytes from fields (name and description are cut to their maximum lengths, unused
// bytes are 0), and fields from descrambled bytes. DecodeHeader returns false when the signature
// or the zero word is wrong.
HeaderBytes EncodeHeader(const DictHeader& header);
bool DecodeHeader(const HeaderBytes& bytes, DictHeader& header);

// Entry ordinal at file offset entryOffset (index offset + 8 * ordinal).
IndexEntryBytes ScrambleIndexEntry(const IndexEntry& entry, std::uint64_t entryOffset,
                                   std::uint32_t ordinal);
IndexEntry DescrambleIndexEntry(IndexEntryBytes bytes, std::uint64_t entryOffset,
                                std::uint32_t ordinal);

// Scrambles or descrambles (the transform is its own inverse) a headword or explanation of the
// record at recordOffset, in place.
void TransformText(std::uint8_t* bytes, size_t length, std::uint32_t recordOffset);

} // namespace DictCodec
