/*
 * Round-trips each piece of the dictionary codec, checking that every scramble step is undone by
 * its inverse and that header decoding accepts only well-formed bytes. EncodeHeader and
 * DecodeHeader convert between DictHeader and plain header bytes. ScrambleHeader and
 * DescrambleHeader work on those bytes in place. Index entries are scrambled with their file
 * offset and ordinal as inputs, and text goes through one transform that is also its own inverse.
 */
#include "engine/dictionaries/DictCodec.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace DictCodec;

// Every field gets a distinct value that is not zero, so a dropped or misplaced field shows up in
// the round trip. The version packs 3 above bit 16 and 7 below it: (3 << 16) | 7 = 0x30007.
DictHeader SampleHeader() {
    DictHeader header;
    header.name = "Sample";
    header.description = "A dictionary";
    header.version = (3 << 16) | 7;
    header.dictClass = kSystemClass;
    header.type = kBothDirections;
    header.indexOffset = 123456;
    header.headerValue = 0xBEEF;
    header.entryCount = 4321;
    return header;
}

// After sorting, the table reads 0..255 with each value once, so each byte value has exactly one
// image and the substitution can be undone.
TEST(DictCodecTest, ScrambleTableIsAPermutation) {
    std::array<std::uint8_t, 256> sorted = ScrambleTable();
    std::sort(sorted.begin(), sorted.end());
    for (unsigned i = 0; i < 256; ++i) {
        EXPECT_EQ(sorted[i], i);
    }
}

TEST(DictCodecTest, HeaderSurvivesScrambling) {
    HeaderBytes bytes = EncodeHeader(SampleHeader());
    const HeaderBytes plain = bytes;
    ScrambleHeader(bytes);
    EXPECT_NE(bytes, plain);
    // Only the first kHeaderScrambledBytes bytes change; everything after them must come through
    // the scramble untouched.
    EXPECT_TRUE(std::equal(bytes.begin() + kHeaderScrambledBytes, bytes.end(),
                           plain.begin() + kHeaderScrambledBytes));
    DescrambleHeader(bytes);
    ASSERT_EQ(bytes, plain);

    DictHeader decoded;
    ASSERT_TRUE(DecodeHeader(bytes, decoded));
    const DictHeader expected = SampleHeader();
    EXPECT_EQ(decoded.name, expected.name);
    EXPECT_EQ(decoded.description, expected.description);
    EXPECT_EQ(decoded.version, expected.version);
    EXPECT_EQ(decoded.dictClass, expected.dictClass);
    EXPECT_EQ(decoded.type, expected.type);
    EXPECT_EQ(decoded.indexOffset, expected.indexOffset);
    EXPECT_EQ(decoded.headerValue, expected.headerValue);
    EXPECT_EQ(decoded.entryCount, expected.entryCount);
}

TEST(DictCodecTest, HeaderIsRefusedForAWrongSignatureOrZeroWord) {
    // Flips one bit at the first and fourth signature bytes and at the first and third zero-word
    // bytes. Each flip alone must make DecodeHeader refuse the plain bytes.
    for (size_t offset :
         {kSignatureOffset, kSignatureOffset + 3, kZeroWordOffset, kZeroWordOffset + 2}) {
        SCOPED_TRACE(offset);
        HeaderBytes bytes = EncodeHeader(SampleHeader());
        bytes[offset] ^= 0x01;
        DictHeader decoded;
        EXPECT_FALSE(DecodeHeader(bytes, decoded));
    }
}

TEST(DictCodecTest, NameAndDescriptionEndAtTheirLastFieldByte) {
    HeaderBytes bytes{};
    bytes = EncodeHeader(SampleHeader());
    // Both fields are filled to their last byte with no terminator, and each must still decode to
    // its whole field, 64 and 200 bytes, without reading into the next field.
    std::fill_n(bytes.begin() + kNameOffset, kNameFieldSize, 'n');
    std::fill_n(bytes.begin() + kDescriptionOffset, kDescriptionFieldSize, 'd');
    DictHeader decoded;
    ASSERT_TRUE(DecodeHeader(bytes, decoded));
    EXPECT_EQ(decoded.name, CString(std::string(64, 'n')));
    EXPECT_EQ(decoded.description, CString(std::string(200, 'd')));
}

TEST(DictCodecTest, IndexEntriesSurviveScramblingAtEveryPosition) {
    const IndexEntry entry{0xA1B2, 0xC3D4, 0xE5F60718};
    // Ordinals straddle 239/240. The offset 0xFFFFFFF0 plus even 5000 entries passes 2^32, so the
    // offset is carried in 64 bits.
    for (std::uint32_t ordinal : {0u, 1u, 239u, 240u, 5000u}) {
        for (std::uint64_t indexOffset : {320ull, 321ull, 0xFFFFFFF0ull}) {
            SCOPED_TRACE(std::to_string(ordinal) + " at " + std::to_string(indexOffset));
            const std::uint64_t offset = indexOffset + kIndexEntrySize * ordinal;
            IndexEntryBytes bytes = ScrambleIndexEntry(entry, offset, ordinal);
            IndexEntry decoded = DescrambleIndexEntry(bytes, offset, ordinal);
            EXPECT_EQ(decoded.explanationLength, entry.explanationLength);
            EXPECT_EQ(decoded.wordLength, entry.wordLength);
            EXPECT_EQ(decoded.recordOffset, entry.recordOffset);
        }
    }
}

TEST(DictCodecTest, TextTransformIsItsOwnInverse) {
    std::string text(600, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>('a' + i % 26);
    }
    std::string scrambled = text;
    auto* bytes = reinterpret_cast<std::uint8_t*>(scrambled.data());
    TransformText(bytes, scrambled.size(), 0x12345);
    EXPECT_NE(scrambled, text);
    TransformText(bytes, scrambled.size(), 0x12345);
    EXPECT_EQ(scrambled, text);
}

} // namespace
