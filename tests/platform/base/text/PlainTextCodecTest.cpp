/*
 * Checks that DecodeText turns any byte string into UTF-16 and that EncodeText writes the same
 * bytes back, for the Cp936, UTF-8 and UTF-16 encodings. A byte that does not start or belong to a
 * character the codec accepts is decoded as its own code unit at kRawByteBase plus the byte, which
 * lets the round trip give back every byte. A second test shows what EncodeText writes for
 * characters an encoding cannot hold.
 */
#include "platform/base/text/PlainTextCodec.h"

#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Raw gives the code unit expected for a byte that is kept raw; for example, Raw(0xFF) is
// kRawByteBase + 255.
constexpr char16_t Raw(unsigned char byte) {
    return static_cast<char16_t>(kRawByteBase + byte);
}

TEST(PlainTextCodecTest, DecodesAndEncodesEveryByteBack) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::u16string text;
    };
    // Raw units are expected for a lone or cut-short lead byte, for overlong or surrogate UTF-8,
    // and for an odd last byte or a lone surrogate in UTF-16. They are also expected for the two
    // well-formed UTF-8 sequences that the case names call a line separator and a private use of
    // raw bytes. The UTF-16 bytes are little-endian, so "a\0" is 'a'.
    const Case cases[] = {
        {"ascii", "plain text\r\n", TextEncoding::Cp936, u"plain text\r\n"},
        {"chinese", "\xd6\xd0\xce\xc4", TextEncoding::Cp936, u"中文"},
        {"byte that leads nothing", "a\xff", TextEncoding::Cp936, {u'a', Raw(0xFF)}},
        {"lead byte at the end", "a\xb0", TextEncoding::Cp936, {u'a', Raw(0xB0)}},
        {"lead byte before a blank",
         "\xb0 \xd6\xd0",
         TextEncoding::Cp936,
         {Raw(0xB0), u' ', u'中'}},
        {"lead byte before DEL", "\x81\x7f", TextEncoding::Cp936, {Raw(0x81), u'\x7f'}},
        {"utf-8", "h\xc3\xa9llo \xe4\xb8\xad", TextEncoding::Utf8, u"héllo 中"},
        {"utf-8 byte order mark", "\xef\xbb\xbfx", TextEncoding::Utf8, u"\uFEFFx"},
        {"utf-8 cut short", "a\xc3", TextEncoding::Utf8, {u'a', Raw(0xC3)}},
        {"utf-8 overlong", "\xc0\xaf", TextEncoding::Utf8, {Raw(0xC0), Raw(0xAF)}},
        {"utf-8 surrogate", "\xed\xa0\x80", TextEncoding::Utf8, {Raw(0xED), Raw(0xA0), Raw(0x80)}},
        {"utf-8 line separator",
         "\xe2\x80\xa8",
         TextEncoding::Utf8,
         {Raw(0xE2), Raw(0x80), Raw(0xA8)}},
        {"utf-8 private use of raw bytes",
         "\xef\x9c\x80",
         TextEncoding::Utf8,
         {Raw(0xEF), Raw(0x9C), Raw(0x80)}},
        {"utf-16", std::string("a\0\x2d\x4e", 4), TextEncoding::Utf16, u"a中"},
        {"utf-16 pair", std::string("\x3d\xd8\x00\xde", 4), TextEncoding::Utf16, u"😀"},
        {"utf-16 odd byte", std::string("a\0b", 3), TextEncoding::Utf16, {u'a', Raw('b')}},
        {"utf-16 lone surrogate",
         std::string("\x00\xd8\x61\x00", 4),
         TextEncoding::Utf16,
         {Raw(0x00), Raw(0xD8), u'a'}},
    };
    // Each case is checked both ways: decoding must give the expected text, and encoding that
    // decoded text, raw units included, must give back the original bytes.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::u16string decoded = DecodeText(test.bytes, test.encoding);
        EXPECT_EQ(decoded, test.text);
        EXPECT_EQ(EncodeText(decoded, test.encoding), test.bytes);
    }
}

// Cp936 cannot hold the Hangul letter, so EncodeText writes '?' for it. In UTF-8 a lone surrogate
// becomes the three bytes EF BF BD.
TEST(PlainTextCodecTest, WritesWhatAnEncodingCannotHoldAsASubstitute) {
    EXPECT_EQ(EncodeText(u"a한b", TextEncoding::Cp936), "a?b");
    EXPECT_EQ(EncodeText(u"\xD800", TextEncoding::Utf8), "\xef\xbf\xbd");
}

} // namespace
} // namespace platform
