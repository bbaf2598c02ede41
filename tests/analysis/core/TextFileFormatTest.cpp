/*
 * Checks that ReadPlainTextFile finds a file's encoding, byte-order mark and binary state, and
 * that decoding, re-encoding and WritePlainTextFile reproduce the bytes. Further cases cover zero
 * units and how save names take their extension from the rich or plain choice.
 */
#include "analysis/core/TextFileFormat.h"

#include "platform/base/text/PlainTextCodec.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(TextFileFormatTest, DetectsTheEncodingAndWritesTheSameBytesBack) {
    using E = PlainTextEncoding;
    // Each case gives the raw file, the format it must be read as and its decoded text. Byte
    // strings holding zero bytes are built with explicit lengths.
    struct Case {
        const char* name;
        std::string bytes;
        PlainTextFormat format;
        std::u16string text;
    } cases[] = {
        {"code page 936", "a \xD6\xD0\xCE\xC4\r\n", {E::Cp936, false}, u"a 中文\r\n"},
        {"ASCII", "plain\n", {E::Utf8, false}, u"plain\n"},
        {"UTF-8", "a \xE4\xB8\xAD\xE6\x96\x87", {E::Utf8, false}, u"a 中文"},
        {"UTF-8 with mark",
         "\xEF\xBB\xBF"
         "x\xC3\xA9",
         {E::Utf8, true},
         u"xé"},
        {"UTF-8 mark, ASCII", "\xEF\xBB\xBFx", {E::Utf8, true}, u"x"},
        {"UTF-16 LE",
         std::string("\xFF\xFE"
                     "a\0-N",
                     6),
         {E::Utf16Le, true},
         u"a中"},
        {"UTF-16 BE", std::string("\xFE\xFF\0aN-", 6), {E::Utf16Be, true}, u"a中"},
        {"UTF-16 LE without mark",
         std::string("C\0o\0p\0y\0-N", 10),
         {E::Utf16Le, false},
         u"Copy中"},
        {"UTF-16 BE without mark", std::string("\0C\0o\0p\0y", 8), {E::Utf16Be, false}, u"Copy"},
        {"not UTF-8", "\xC3\x28 x", {E::Cp936, false}, u""},
        {"overlong", "\xC0\xAF", {E::Cp936, false}, u""},
    };
    for (const Case& c : cases) {
        const PlainTextFile file = ReadPlainTextFile(c.bytes);
        EXPECT_EQ(file.format, c.format) << c.name;
        const std::u16string text = platform::DecodeText(file.text, file.decodeAs);
        // Both invalid UTF-8 inputs fall back to code page 936 with no expected text: a lead byte
        // followed by a non-continuation byte, and the overlong "\xC0\xAF". Only their round trip
        // is checked.
        if (!c.text.empty()) {
            EXPECT_EQ(text, c.text) << c.name;
        }
        // The text is re-encoded in the encoding it was decoded from, so WritePlainTextFile must
        // restore the mark exactly when the format records one.
        EXPECT_EQ(WritePlainTextFile(file.format, platform::EncodeText(text, file.decodeAs)),
                  c.bytes)
            << c.name;
    }
}

// file.text holds the bytes after any mark, still encoded, with trailing zero units dropped. After
// a UTF-16 mark, "a\0\0\0" leaves "a\0". A zero unit followed by more text makes the file binary
// with no text.
TEST(TextFileFormatTest, ZeroUnitsAtTheEndArePaddingAndAnyOtherMakesTheFileBinary) {
    struct Case {
        const char* name;
        std::string bytes;
        bool binary;
        std::string text;
    } cases[] = {
        {"padding", std::string("ab\0\0", 4), false, "ab"},
        {"UTF-16 padding",
         std::string("\xFF\xFE"
                     "a\0\0\0",
                     6),
         false, std::string("a\0", 2)},
        {"UTF-8 mark, zero inside",
         std::string("\xEF\xBB\xBF"
                     "a\0b",
                     6),
         true, ""},
        {"UTF-16, zero unit inside", std::string("\xFE\xFF\0a\0\0\0b", 8), true, ""},
        {"program",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0>\0",
                     20),
         true, ""},
    };
    for (const Case& c : cases) {
        const PlainTextFile file = ReadPlainTextFile(c.bytes);
        EXPECT_EQ(file.binary, c.binary) << c.name;
        EXPECT_EQ(file.text, c.text) << c.name;
    }
}

// Without a path the name comes from the title up to a ':' or '/'. With a path, plain mode turns
// ".rtf" into ".txt" and keeps other extensions. Rich mode turns ".srt" into ".rtf" and keeps
// ".RTF". With replacing off nothing is proposed.
TEST(TextFileFormatTest, ProposesNamesByTheChosenType) {
    struct Case {
        const char* path;
        const char* title;
        bool replace;
        bool rich;
        const char* proposed;
    } cases[] = {
        {"", "c:notes", true, true, "c.rtf"},
        {"", "notes/x", true, false, "notes.txt"},
        {"", "notes", false, true, ""},
        {"D:\\texts\\a.srt", "a.srt", true, true, "D:\\texts\\a.rtf"},
        {"D:\\texts\\a.srt", "a.srt", true, false, "D:\\texts\\a.srt"},
        {"D:\\texts\\a.rtf", "a.rtf", true, false, "D:\\texts\\a.txt"},
        {"/home/u/A.RTF", "A.RTF", true, true, "/home/u/A.RTF"},
        {"noext", "noext", true, true, ".rtf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProposeSaveName(c.path, c.title, c.replace, c.rich).str(), c.proposed)
            << c.path << " " << c.title;
    }
    // SavePathFor appends ".rtf" instead of replacing an extension, skips it for any case of
    // ".rtf", and ignores a dot in a directory name.
    EXPECT_EQ(SavePathFor("/tmp/x.txt", true).str(), "/tmp/x.txt.rtf");
    EXPECT_EQ(SavePathFor("/tmp/x.RTF", true).str(), "/tmp/x.RTF");
    EXPECT_EQ(SavePathFor("/tmp/a.b/x", true).str(), "/tmp/a.b/x.rtf");
    EXPECT_EQ(SavePathFor("/tmp/x.txt", false).str(), "/tmp/x.txt");
    EXPECT_TRUE(IsRtfPath("Story.RTF"));
    EXPECT_FALSE(IsRtfPath("story.rtf.txt"));
}

} // namespace
