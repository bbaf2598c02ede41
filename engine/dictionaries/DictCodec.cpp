/*
 * Packs DictHeader fields into a 320-byte little-endian block and transforms headers, index
 * entries and texts for dictionary files. All three transforms read a 256-byte permutation that is
 * built at compile time, so reader and builder use the same table. Each transform that feeds
 * neighbouring bytes into a byte's mix is undone in the reverse byte order. That way every mix
 * input is either already restored or was never changed. A writer calls EncodeHeader then
 * ScrambleHeader; a reader calls DescrambleHeader then DecodeHeader.
 */
#include "engine/dictionaries/DictCodec.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace DictCodec {

namespace {

// Seed of the xorshift32 generator that shuffles the scramble table.
constexpr std::uint32_t kTableSeed = 0x2545F491;

// Fisher-Yates shuffle driven by xorshift32 with shifts 13, 17 and 5. It swaps position i with a
// position j in 0..i, so the result is a permutation of 0..255.
constexpr std::array<std::uint8_t, 256> MakeScrambleTable() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        table[i] = static_cast<std::uint8_t>(i);
    }
    std::uint32_t state = kTableSeed;
    for (unsigned i = 255; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        unsigned j = state % (i + 1);
        std::uint8_t swapped = table[i];
        table[i] = table[j];
        table[j] = swapped;
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kScrambleTable = MakeScrambleTable();

// Used with 3 and 5 only; the byte is promoted to int, and the cast keeps the low 8 bits of the
// rotation.
constexpr std::uint8_t RotateLeft(std::uint8_t value, unsigned bits) {
    return static_cast<std::uint8_t>((value << bits) | (value >> (8 - bits)));
}

// The value XORed into header byte `position`, from the three plain bytes that follow it.
constexpr std::uint8_t HeaderMix(std::uint8_t next1, std::uint8_t next2, std::uint8_t next3,
                                 size_t position) {
    // The position terms make equal plain bytes scramble differently at different places.
    // Positions reach 316, so position >> 8 is 0 or 1.
    return static_cast<std::uint8_t>((next1 * 7) ^ (next2 + 0x5D) ^ RotateLeft(next3, 3) ^
                                     (position * 0x3B) ^ (position >> 8));
}

// The value XORed into index-entry byte k, from the table byte at p + k and the two entry bytes
// that follow byte k as the reader holds them at that moment.
constexpr std::uint8_t IndexMix(std::uint8_t tableByte, std::uint8_t next1, std::uint8_t next2) {
    return static_cast<std::uint8_t>(tableByte ^ (next1 * 3) ^ RotateLeft(next2, 5));
}

// Distances from p of the table bytes that scramble entry bytes 7 and 6.
constexpr unsigned kByte7Distance = 8;
constexpr unsigned kByte6Distance = 9;

// The result is below 240, so p + 9 stays inside the 256-byte table. Example: index at 320,
// ordinal 2, entry offset 336, (336 - 2) % 240 = 94.
unsigned TableStart(std::uint64_t entryOffset, std::uint32_t ordinal) {
    return static_cast<unsigned>((entryOffset - ordinal) % kTablePeriod);
}

void PutU16(HeaderBytes& bytes, size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(HeaderBytes& bytes, size_t offset, std::uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint16_t GetU16(const HeaderBytes& bytes, size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::uint32_t GetU32(const HeaderBytes& bytes, size_t offset) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return value;
}

// A NUL-terminated text field of fieldSize bytes whose last byte is always taken as the end.
CString GetText(const HeaderBytes& bytes, size_t offset, size_t fieldSize) {
    // Copies up to the first NUL, but never more than fieldSize - 1 bytes.
    const char* field = reinterpret_cast<const char*>(bytes.data() + offset);
    size_t length = 0;
    while (length + 1 < fieldSize && field[length] != '\0') {
        ++length;
    }
    return CString(field, static_cast<int>(length));
}

void PutText(HeaderBytes& bytes, size_t offset, size_t fieldSize, const CString& text) {
    // At most fieldSize - 1 bytes are copied into the zeroed array, so the field's last byte stays
    // 0. For the description that is byte 265.
    size_t length = std::min(static_cast<size_t>(text.GetLength()), fieldSize - 1);
    std::memcpy(bytes.data() + offset, text.GetString(), length);
}

} // namespace

const std::array<std::uint8_t, 256>& ScrambleTable() {
    return kScrambleTable;
}

void ScrambleHeader(HeaderBytes& bytes) {
    // Every byte's mix is taken from the plain bytes that follow it, and the reader sees the same
    // bytes when it restores them in reverse.
    const HeaderBytes plain = bytes;
    for (size_t i = 0; i < kHeaderScrambledBytes; ++i) {
        bytes[i] = plain[i] ^ HeaderMix(plain[i + 1], plain[i + 2], plain[i + 3], i);
    }
}

void DescrambleHeader(HeaderBytes& bytes) {
    // Runs from byte 316 down, so bytes i+1..i+3 are already plain when byte i is restored. Byte
    // 316 uses bytes 317..319, which are never changed.
    for (size_t i = kHeaderScrambledBytes; i-- > 0;) {
        bytes[i] ^= HeaderMix(bytes[i + 1], bytes[i + 2], bytes[i + 3], i);
    }
}

HeaderBytes EncodeHeader(const DictHeader& header) {
    // Starts all zero: gaps between the fields and the unused tail of each text stay 0.
    HeaderBytes bytes{};
    PutText(bytes, kNameOffset, kNameFieldSize, header.name);
    PutText(bytes, kDescriptionOffset, kDescriptionFieldSize, header.description);
    PutU32(bytes, kVersionOffset, static_cast<std::uint32_t>(header.version));
    PutU32(bytes, kClassOffset, static_cast<std::uint32_t>(header.dictClass));
    PutU32(bytes, kTypeOffset, static_cast<std::uint32_t>(header.type));
    PutU32(bytes, kSignatureOffset, kSignature);
    PutU32(bytes, kZeroWordOffset, 0);
    PutU32(bytes, kIndexOffsetOffset, header.indexOffset);
    PutU16(bytes, kHeaderValueOffset, header.headerValue);
    PutU32(bytes, kEntryCountOffset, static_cast<std::uint32_t>(header.entryCount));
    return bytes;
}

bool DecodeHeader(const HeaderBytes& bytes, DictHeader& header) {
    // The fields are read only after both checks pass; on false, header is left as it was.
    if (GetU32(bytes, kSignatureOffset) != kSignature || GetU32(bytes, kZeroWordOffset) != 0) {
        return false;
    }
    header.name = GetText(bytes, kNameOffset, kNameFieldSize);
    header.description = GetText(bytes, kDescriptionOffset, kDescriptionFieldSize);
    header.version = static_cast<std::int32_t>(GetU32(bytes, kVersionOffset));
    header.dictClass = static_cast<std::int32_t>(GetU32(bytes, kClassOffset));
    header.type = static_cast<std::int32_t>(GetU32(bytes, kTypeOffset));
    header.indexOffset = GetU32(bytes, kIndexOffsetOffset);
    header.headerValue = GetU16(bytes, kHeaderValueOffset);
    header.entryCount = static_cast<std::int32_t>(GetU32(bytes, kEntryCountOffset));
    return true;
}

// Bytes 6 and 7 are XORed with table bytes only, so they need no neighbour.
IndexEntryBytes ScrambleIndexEntry(const IndexEntry& entry, std::uint64_t entryOffset,
                                   std::uint32_t ordinal) {
    const IndexEntryBytes plain = {
        static_cast<std::uint8_t>(entry.explanationLength),
        static_cast<std::uint8_t>(entry.explanationLength >> 8),
        static_cast<std::uint8_t>(entry.wordLength),
        static_cast<std::uint8_t>(entry.wordLength >> 8),
        static_cast<std::uint8_t>(entry.recordOffset),
        static_cast<std::uint8_t>(entry.recordOffset >> 8),
        static_cast<std::uint8_t>(entry.recordOffset >> 16),
        static_cast<std::uint8_t>(entry.recordOffset >> 24),
    };
    const unsigned p = TableStart(entryOffset, ordinal);
    IndexEntryBytes scrambled = plain;
    scrambled[7] = plain[7] ^ kScrambleTable[p + kByte7Distance];
    scrambled[6] = plain[6] ^ kScrambleTable[p + kByte6Distance];
    // The reader restores bytes 5 down to 0 while bytes 6 and 7 are still scrambled, so each
    // byte's mix sees the plain bytes 0..5 and the scrambled bytes 6 and 7.
    auto seen = [&](size_t k) { return k <= 5 ? plain[k] : scrambled[k]; };
    // Byte k mixes the values of bytes k+1 and k+2 as the reader will hold them, e.g. byte 4 uses
    // plain[5] and scrambled[6].
    for (size_t k = 0; k <= 5; ++k) {
        scrambled[k] = plain[k] ^ IndexMix(kScrambleTable[p + k], seen(k + 1), seen(k + 2));
    }
    return scrambled;
}

IndexEntry DescrambleIndexEntry(IndexEntryBytes bytes, std::uint64_t entryOffset,
                                std::uint32_t ordinal) {
    const unsigned p = TableStart(entryOffset, ordinal);
    // Runs from 5 down to 0, so bytes k+1 and k+2 are already plain (for 5 or below) or still
    // scrambled (6 and 7), as the writer's mix saw them.
    for (size_t k = 6; k-- > 0;) {
        bytes[k] ^= IndexMix(kScrambleTable[p + k], bytes[k + 1], bytes[k + 2]);
    }
    // Restored last, because the mixes of bytes 4 and 5 above needed them still scrambled.
    bytes[7] ^= kScrambleTable[p + kByte7Distance];
    bytes[6] ^= kScrambleTable[p + kByte6Distance];
    IndexEntry entry;
    entry.explanationLength = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    entry.wordLength = static_cast<std::uint16_t>(bytes[2] | (bytes[3] << 8));
    entry.recordOffset =
        static_cast<std::uint32_t>(bytes[4]) | (static_cast<std::uint32_t>(bytes[5]) << 8) |
        (static_cast<std::uint32_t>(bytes[6]) << 16) | (static_cast<std::uint32_t>(bytes[7]) << 24);
    return entry;
}

void TransformText(std::uint8_t* bytes, size_t length, std::uint32_t recordOffset) {
    // The keystream depends only on length, the low byte of recordOffset and the byte position,
    // never on the data. XORing it a second time therefore restores the text. Example: length 300
    // starts from table index 60.
    std::uint8_t state =
        kScrambleTable[length % kTablePeriod] ^ static_cast<std::uint8_t>(recordOffset);
    for (size_t i = 0; i < length; ++i) {
        // The mask keeps the index inside the table when state + i exceeds 255.
        state = kScrambleTable[(state + i) & 0xFF];
        bytes[i] ^= state;
    }
}

CString TypeName(std::int32_t type) {
    switch (type) {
    case kEnglishFilter:
        return "\xD3\xA2\xD3\xEF\xB9\xFD\xC2\xCB"; // 英语过滤
    case kEnglishChinese:
        return "\xD3\xA2\xBA\xBA\xB4\xCA\xB5\xE4"; // 英汉词典
    case kChineseEnglish:
        return "\xBA\xBA\xD3\xA2\xB4\xCA\xB5\xE4"; // 汉英词典
    case kBothDirections:
        return "\xD3\xA2\xBA\xBA\xBA\xBA\xD3\xA2\xB4\xCA\xB5\xE4"; // 英汉汉英词典
    // Any type other than the four known ones has no display name.
    default:
        return CString();
    }
}

} // namespace DictCodec
