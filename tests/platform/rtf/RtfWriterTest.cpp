#include "platform/rtf/RtfWriter.h"

#include "tests/platform/rtf/RtfTestSupport.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(RtfWriterTest, WritesFontsColoursParagraphsAndEscapedText) {
    CharFormat song = Format(u"宋体");
    // An ANSI font name is written as plain text, while the GB2312 name before it goes out as \'
    // code-page bytes.
    CharFormat courier = Format(u"Courier New", kAnsiCharSet);
    // Height 200 is written as \fs20, one tenth, and the default height yields \fs24.
    courier.height = 200;
    courier.autoColor = false;
    // The low byte is red, so 0x0000FF becomes \red255\green0\blue0. It is colour table entry 1,
    // because entry 0 is the empty auto colour.
    courier.color = 0x0000FF; // red
    courier.bold = true;
    CharFormat marked = song;
    marked.italic = marked.underline = marked.strikeOut = true;
    marked.verticalPosition = VerticalPosition::Subscript;

    RtfDocument document;
    RtfParagraph first;
    first.format.rightIndent = 512;
    first.runs = {TextRun(song, u"Hello, 世界 {x}\\"), TextRun(courier, u"[café]")};
    RtfParagraph second;
    // The fields are left, right and first-line indent, space before, space after and alignment;
    // zero fields emit no control word.
    second.format = {360, 0, -180, 120, 60, Alignment::Center};
    second.runs = {TextRun(marked, u"x\ty\u2028한😀")};
    document.paragraphs = {first, second};

    EXPECT_EQ(WriteRtf(document),
              "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1"
              "{\\fonttbl{\\f0\\fnil\\fcharset134\\'cb\\'ce\\'cc\\'e5;}"
              "{\\f1\\fnil\\fcharset0 Courier New;}}\r\n"
              "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
              "\\pard\\ri512\\plain\\f0\\fs24 Hello, \\'ca\\'c0\\'bd\\'e7 \\{x\\}\\\\"
              "\\plain\\f1\\fs20\\cf1\\b [caf\\'e9]\\par\r\n"
              "\\pard\\li360\\fi-180\\sb120\\sa60\\qc\\plain\\f0\\fs24\\i\\ul\\strike{\\sub "
              "x\\tab y\\line\\u-10916?\\u-10179?\\u-8704?}}");
}

// Other word processors must show what we save: a raised or lowered run stands in a group of its
// own, and text under a font that names no character set goes beyond ASCII as \uN.
TEST(RtfWriterTest, WritesSubAndSuperscriptInGroupsAndTextOfFontsWithoutCharacterSetAsUnicode) {
    const CharFormat plain = Format(u"Arial", kAnsiCharSet);
    CharFormat below = plain;
    below.verticalPosition = VerticalPosition::Subscript;
    CharFormat above = plain;
    above.verticalPosition = VerticalPosition::Superscript;
    // An empty name with the default character set yields "\fcharset1;" and no code page for the
    // text.
    const CharFormat unnamed = Format(u"", kDefaultCharSet);

    RtfDocument document;
    document.paragraphs = {
        RtfParagraph{{},
                     {TextRun(plain, u"H"), TextRun(below, u"2"), TextRun(plain, u"O x"),
                      TextRun(above, u"2"), TextRun(plain, u" end")}},
        RtfParagraph{{}, {TextRun(unnamed, u"中文 ok")}},
    };
    EXPECT_EQ(WriteRtf(document), "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1"
                                  "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
                                  "{\\f1\\fnil\\fcharset1;}}\r\n"
                                  "{\\colortbl ;}\r\n"
                                  "\\pard\\plain\\f0\\fs24 H{\\sub 2}O x{\\super 2} end\\par\r\n"
                                  "\\pard\\plain\\f1\\fs24\\u20013?\\u25991? ok}");
}

TEST(RtfWriterTest, WritesObjectsVerbatimAndEmptyDocumentsWithTables) {
    // The picture string must appear unchanged right after the run's formatting words.
    const std::string picture = "{\\pict\\pngblip\\picw2\\pich2 89504e47}";
    RtfDocument document;
    document.paragraphs.push_back(RtfParagraph{{}, {ObjectRun(Format(u"Arial", 0), picture)}});
    EXPECT_EQ(WriteRtf(document), "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1"
                                  "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
                                  "{\\colortbl ;}\r\n"
                                  "\\pard\\plain\\f0\\fs24" +
                                      picture + "}");

    // With no runs there are no fonts, so the font table is empty. The colour table still holds
    // its leading empty entry, and the lone paragraph gives only \pard.
    EXPECT_EQ(WriteRtf(RtfDocument{{RtfParagraph{}}}),
              "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1{\\fonttbl}\r\n{\\colortbl ;}\r\n\\pard}");
}

} // namespace
} // namespace platform
