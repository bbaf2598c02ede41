/*
 * Runs ReadRtf over RTF strings and checks the document it returns, a list of paragraphs whose
 * runs carry a character format, text or a raw embedded object. Some tests compare against a
 * document built by hand; others flatten the result with PlainText from the test support header.
 * Most tests assert an Ok status before looking at the document. The malformed-input table instead
 * checks that the status, whether a problem text is present, and whatever text could still be read
 * all come back together.
 */
#include "platform/rtf/RtfReader.h"

#include "tests/platform/rtf/RtfTestSupport.h"

#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

// What a rich edit control writes: its font table, colour table and \ansicpg936.
TEST(RtfReaderTest, ReadsWhatARichEditControlWrites) {
    const RtfReadResult result = ReadRtf(
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
        "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1\\fswiss\\fcharset0 Arial;}}"
        "\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "{\\*\\generator Writer 1.0;}\\viewkind4\\uc1 \\pard\\ri512\\sa200\\lang2052\\f0\\fs22 "
        "\\'d6\\'d0\\'ce\\'c4 \\cf1\\b\\f1 bold\\cf0\\b0\\f0 ;\\par\r\n"
        "\\pard\\qc\\cf1 x\\cf0\\par\r\n}\r\n");
    // The reader's problem text is streamed into the failure message, so a failed read shows why.
    ASSERT_EQ(result.status, RtfReadStatus::Ok) << result.problem;

    // Heights are ten times the \fs value: \fs22 in the input gives 220 here, as \fs21 gives 210
    // further down.
    CharFormat song = Format(u"宋体");
    song.height = 220;
    CharFormat arial = Format(u"Arial", kAnsiCharSet);
    arial.height = 220;
    arial.autoColor = false;
    // Colour-table entry 1 is \red255\green0\blue0, yet the value is 0x0000FF, so red sits in the
    // low byte. The later \cf2 with \blue255 reads as 0xFF0000.
    arial.color = 0x0000FF;
    arial.bold = true;
    // The second paragraph's \cf1 comes after \b0 and \f0, so its run is the song format plus red,
    // not bold Arial.
    CharFormat redSong = song;
    redSong.autoColor = false;
    redSong.color = 0x0000FF;
    ParagraphFormat centered;
    centered.alignment = Alignment::Center;

    // \ri512 and \sa200 land in the second and fifth fields of the first paragraph format. After
    // the last \par the reader still yields an empty paragraph, which keeps the centred format
    // because \qc is never reset.
    const RtfDocument expected{{
        RtfParagraph{{0, 512, 0, 0, 200, Alignment::Left},
                     {TextRun(song, u"中文 "), TextRun(arial, u"bold"), TextRun(song, u";")}},
        RtfParagraph{centered, {TextRun(redSong, u"x")}},
        RtfParagraph{centered, {}},
    }};
    EXPECT_EQ(result.document, expected);
}

// What full word processors write: style sheets, document information, headers and footers, list
// numbers, Unicode characters with their fallbacks, fields, tables and pictures.
TEST(RtfReaderTest, ReadsWhatWordProcessorsWrite) {
    const RtfReadResult result = ReadRtf(
        "{\\rtf1\\adeflang1025\\ansi\\ansicpg936\\uc2\\adeff0\\deff0\\deflang1033\\deflangfe2052"
        "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}"
        "Times New Roman;}\r\n"
        "{\\f13\\fbidi \\fnil\\fcharset134\\fprq2{\\*\\panose 02010600030101010101}"
        "\\'cb\\'ce\\'cc\\'e5{\\*\\falt SimSun};}\r\n"
        "{\\f38\\fbidi \\fnil\\fcharset134\\fprq2 @\\'cb\\'ce\\'cc\\'e5;}}\r\n"
        "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
        "{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\rin0\\lin0 \\fs21\\lang1033 \\snext0 "
        "Normal;}}\r\n"
        "{\\*\\rsidtbl \\rsid1}{\\info{\\title Sample}{\\author Someone}}\r\n"
        "{\\header \\pard\\plain header text\\par}\r\n"
        "\\pard\\plain \\ql \\li0\\ri0\\widctlpar\\rin0\\lin0 \\rtlch\\fcs1 \\af0\\afs24 "
        "\\ltrch\\fcs0 "
        "\\fs21\\lang1033\\langfe2052\\loch\\af0\\hich\\af0\\dbch\\af13\r\n"
        "{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnstart1\\pndec{\\pntxta .}}\r\n"
        "\\hich\\af13\\dbch\\af13\\loch\\f13 \\u20013\\'d6\\'d0\\uc1\\u25991?\\u-3913? "
        "{\\field{\\*\\fldinst {\\loch\\f0  HYPERLINK \"http://example.com/\" }}"
        "{\\fldrslt {\\cf2\\ul\\loch\\f0 example}}}\r\n"
        "\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\-\\_\\par\r\n"
        "\\trowd\\trgaph108\\cellx2000\\cellx4000\\pard\\intbl A1\\cell B1\\cell\\row\r\n"
        "\\trowd\\cellx2000\\cellx4000\\pard\\intbl\\cell B2\\cell\\row\r\n"
        "\\pard {\\*\\shppict{\\pict\\pngblip\\picw2\\pich2 89504e470d0a}}"
        "{\\nonshppict{\\pict\\wmetafile8 010009}}\r\n"
        " {\\pict\\wmetafile8\\bin4 }{\\}}tail\\par\r\n"
        "{\\footer \\pard footer\\par}}");
    ASSERT_EQ(result.status, RtfReadStatus::Ok) << result.problem;

    EXPECT_EQ(PlainText(result.document), u"中文\uF0B7 example—–•‘’“”\u00A0\u00AD\u2011\n"
                                          u"A1\tB1\n"
                                          u"\tB2\n"
                                          u"<object> <object>tail\n");
    // The first paragraph splits into at least three runs: text in the \f13 font, the field
    // result, and what follows the field group.
    const std::vector<RtfRun>& first = result.document.paragraphs[0].runs;
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[0].format.face, u"宋体");
    EXPECT_EQ(first[0].format.charSet, kGb2312CharSet);
    EXPECT_EQ(first[0].format.height, 210);
    EXPECT_EQ(first[1].text, u"example");
    EXPECT_EQ(first[1].format.face, u"Times New Roman");
    EXPECT_TRUE(first[1].format.underline);
    EXPECT_FALSE(first[1].format.autoColor);
    EXPECT_EQ(first[1].format.color, 0xFF0000u);
    // Underline set inside the field result group ends with that group.
    EXPECT_FALSE(first[2].format.underline);

    // Paragraph 3 is the picture line, counted after the main paragraph and the two table rows.
    // Its four runs are the \shppict object, a space, the \bin picture and "tail"; the \nonshppict
    // alternative is dropped.
    const std::vector<RtfRun>& pictures = result.document.paragraphs[3].runs;
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_EQ(pictures[0].object, "{\\*\\shppict{\\pict\\pngblip\\picw2\\pich2 89504e470d0a}}");
    // The four bytes after \bin4 are " }{\", kept as data rather than read as group braces, so the
    // object ends only at the following "}".
    EXPECT_EQ(pictures[2].object, "{\\pict\\wmetafile8\\bin4 }{\\}}");
}

// A character style is read from the stylesheet by its number, as word processors write it
// (with aliases and formatting in the entry); \plain ends it, other styles name no run.
TEST(RtfReaderTest, ReadsCharacterStylesByTheirStylesheetNames) {
    // The \cs16 entry holds a nested \rsid group and a space before its ';', and neither shows in
    // the name read back. \s2 is a paragraph style and gives the final run no character style.
    const RtfReadResult result =
        ReadRtf("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset0 Arial;}}\r\n"
                "{\\stylesheet{\\ql \\widctlpar\\f0\\fs24 \\snext0 Normal;}"
                "{\\*\\cs10 \\additive \\ssemihidden Default Paragraph Font;}"
                "{\\*\\cs15 \\additive \\ul\\cf1 Quorin Underline;}"
                "{\\s2\\ql Heading;}{\\*\\cs16 \\additive {\\*\\rsid1} Quorin Remark ;}}\r\n"
                "\\pard\\plain\\f0 {\\cs15\\ul s}ome{\\cs16\\i [x]}\\cs16 y\\plain\\s2 [own]}");
    ASSERT_EQ(result.status, RtfReadStatus::Ok) << result.problem;
    const std::vector<RtfRun>& runs = result.document.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].format.characterStyle, u"Quorin Underline");
    EXPECT_TRUE(runs[0].format.underline);
    EXPECT_EQ(runs[1].format.characterStyle, u"");
    EXPECT_EQ(runs[2].format.characterStyle, u"Quorin Remark");
    EXPECT_EQ(runs[2].text, u"[x]");
    EXPECT_EQ(runs[3].format.characterStyle, u"Quorin Remark");
    EXPECT_EQ(runs[4].format.characterStyle, u"");
    EXPECT_EQ(runs[4].text, u"[own]");
}

// A style's name reads as text does: bytes in the document's code page, \uN with its fallback
// skipped by \ucN.
TEST(RtfReaderTest, ReadsStyleNamesAsText) {
    struct Case {
        const char* name;
        std::u16string read;
    };
    const Case cases[] = {
        {"\\'dcberschrift Zeichen", u"\u00DCberschrift Zeichen"},
        {"\\u220?berschrift Zeichen", u"\u00DCberschrift Zeichen"},
        {"\\'e4\\u-10179?\\u-8704? \\uc2\\u20013\\'d6\\'d0x", u"\u00E4\U0001F600 \u4E2Dx"},
        {"\\uc0\\u195 z", u"\u00C3z"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const RtfReadResult result =
            ReadRtf(std::string("{\\rtf1\\ansi\\ansicpg1252{\\stylesheet{\\*\\cs15\\additive ") +
                    test.name + ";}}{\\cs15 x}}");
        ASSERT_EQ(result.status, RtfReadStatus::Ok) << result.problem;
        ASSERT_EQ(result.document.paragraphs[0].runs.size(), 1u);
        EXPECT_EQ(result.document.paragraphs[0].runs[0].format.characterStyle, test.read);
    }
}

// A list keeps its bullets and numbers; a raised or lowered base line reads as super- or
// subscript.
TEST(RtfReaderTest, KeepsListTextAndReadsRaisedAndLoweredTextAsSuperAndSubscript) {
    const RtfReadResult result =
        ReadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset2 Symbol;}}"
                "{\\*\\listtable{\\list\\listid1{\\listlevel\\leveltext\\'01\\u-3913 ?;}}}\r\n"
                "{\\listtext\\pard\\plain\\f1 \\'b7\\tab}\\ls1 one\\par\r\n"
                "{\\listtext\\pard\\plain\\f0 2.\\tab}two\\par\r\n"
                "H{\\dn4 2}O x\\up6 2\\up0  y\\dn0 z}");
    ASSERT_EQ(result.status, RtfReadStatus::Ok) << result.problem;
    // The Symbol-font bullet byte 0xB7 reads as 0xF000 + 0xB7 = U+F0B7.
    EXPECT_EQ(PlainText(result.document), u"\uF0B7\tone\n2.\ttwo\nH2O x2 yz");

    const std::vector<RtfRun>& runs = result.document.paragraphs[2].runs;
    std::u16string lowered, raised;
    for (const RtfRun& run : runs) {
        if (run.format.verticalPosition == VerticalPosition::Subscript) {
            lowered += run.text;
        } else if (run.format.verticalPosition == VerticalPosition::Superscript) {
            raised += run.text;
        }
    }
    EXPECT_EQ(lowered, u"2");
    EXPECT_EQ(raised, u"2");
}

// A font's \fcharset picks the code page for its bytes, ahead of \ansicpg. A font without one, or
// text with no font, falls back to the document's code page.
TEST(RtfReaderTest, DecodesBytesByTheFontsCharacterSetElseByTheDocumentsCodePage) {
    struct Case {
        const char* rtf;
        std::u16string text;
    };
    const Case cases[] = {
        {"{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 Plain;}}\\f0 \\'d6\\'d0}", u"中"},
        {"{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f1\\fcharset0 Arial;}}\\f1 \\'e9}", u"é"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset136 Ming;}}\\f0 \\'a4\\'a4}", u"中"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf}", u"П"},
        {"{\\rtf1\\ansi \\'e9}", u"é"},
        // Vietnamese combines marks with the letter before them: the last letter comes out too.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset163 Arial;}}\\f0 Vie\\'cct\\'ff}", u"Vièt\u00FF"},
        {"{\\rtf1\\ansi\\ansicpg936 \\'81@}", u"丂"},    // trail byte written as plain text
        {"{\\rtf1\\ansi\\ansicpg936 \\'d6}", u"\uFFFD"}, // lead byte without trail
        {"{\\rtf1\\uc0\\u20013 x}", u"中x"},
        {"{\\rtf1\\uc2\\u20013{\\b x}y}", u"中xy"}, // a group ends the fallback
        {"{\\rtf1\\u-24\\'3f}", u"\uFFE8"},
        {"{\\rtf1 a\\\r\nb}", u"a\nb"}, // backslash before a line end is a paragraph end
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.rtf);
        const RtfReadResult result = ReadRtf(test.rtf);
        EXPECT_EQ(result.status, RtfReadStatus::Ok) << result.problem;
        EXPECT_EQ(PlainText(result.document), test.text);
    }
}

// A charset-2 font maps every character to 0xF000 plus its byte, plain letters too: 'a' (0x61)
// becomes U+F061.
TEST(RtfReaderTest, ReadsSymbolFontCharactersAsGlyphIndexesAndTheirNamesAsText) {
    const RtfReadResult result =
        ReadRtf("{\\rtf1\\ansi{\\fonttbl{\\f2\\fnil\\fcharset2 Symbol;}}\\f2 \\'b7a}");
    ASSERT_EQ(result.document.paragraphs.size(), 1u);
    ASSERT_EQ(result.document.paragraphs[0].runs.size(), 1u);
    const RtfRun& run = result.document.paragraphs[0].runs[0];
    EXPECT_EQ(run.format.face, u"Symbol");
    EXPECT_EQ(run.text, u"\uF0B7\uF061");
}

// Builds strings like the 200000 nested braces below; a count of zero or less gives an empty
// string.
std::string Repeated(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += piece;
    }
    return out;
}

// Text read before a fault is kept even when the status is Malformed. Unclosed groups, a truncated
// \bin or picture, or a bad hex escape make the read Malformed. An extra closing brace ends the
// document and drops "def" without changing the Ok status. Nesting too deep is Malformed in text
// but not inside a skipped \* group.
TEST(RtfReaderTest, LoadsWhatCanBeReadFromMalformedAndHostileInput) {
    struct Case {
        const char* name;
        std::string rtf;
        RtfReadStatus status;
        std::u16string text;
    };
    const Case cases[] = {
        {"not rtf", "hello", RtfReadStatus::NotRtf, u""},
        {"empty", "", RtfReadStatus::NotRtf, u""},
        {"unclosed groups", "{\\rtf1 abc{\\b def", RtfReadStatus::Malformed, u"abcdef"},
        {"extra closing braces", "{\\rtf1 abc}}def}", RtfReadStatus::Ok, u"abc"},
        {"huge numbers",
         "{\\rtf1\\fs99999999999999999999 a\\u99999999999 b\\li-99999999999999 "
         "c\\uc99999999999\\u65 xyz}",
         RtfReadStatus::Ok, u"a\uFFFDcA"}, // a Unicode escape skips its fallback
        {"deep nesting", "{\\rtf1 " + Repeated("{", 200000) + "x" + Repeated("}", 200000) + "}",
         RtfReadStatus::Malformed, u"x"},
        {"deep nesting inside a skipped group",
         "{\\rtf1 a{\\*\\x" + Repeated("{", 200000) + Repeated("}", 200000) + "}b}",
         RtfReadStatus::Ok, u"ab"},
        {"truncated \\bin in a picture", "{\\rtf1 a{\\pict\\bin999999 xx", RtfReadStatus::Malformed,
         u"a"},
        {"truncated \\bin in text", "{\\rtf1 a\\bin5 xy", RtfReadStatus::Malformed, u"a"},
        {"negative \\bin", "{\\rtf1 a\\bin-5 xy}", RtfReadStatus::Ok, u"axy"},
        {"bad hex escape", "{\\rtf1 a\\'zz b}", RtfReadStatus::Malformed, u"azz b"},
        {"hex escape at the end", "{\\rtf1 a\\'", RtfReadStatus::Malformed, u"a"},
        {"backslash at the end", "{\\rtf1 a\\", RtfReadStatus::Malformed, u"a"},
        {"overlong control word", "{\\rtf1 " + Repeated("\\", 1) + Repeated("b", 100) + " x}",
         RtfReadStatus::Ok, u"x"},
        {"unclosed picture", "{\\rtf1 a{\\pict 0102", RtfReadStatus::Malformed, u"a"},
        {"colour index out of range", "{\\rtf1{\\colortbl;}\\cf99 x\\cf-5 y}", RtfReadStatus::Ok,
         u"xy"},
        {"font table without a font", "{\\rtf1{\\fonttbl x;\\fcharset134 ;}\\f7 y}",
         RtfReadStatus::Ok, u"y"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const RtfReadResult result = ReadRtf(test.rtf);
        EXPECT_EQ(result.status, test.status);
        // The problem text is empty exactly when the status is Ok.
        EXPECT_EQ(result.problem.empty(), test.status == RtfReadStatus::Ok);
        EXPECT_EQ(PlainText(result.document), test.text);
    }
}

// An out-of-range \fs and \li are clamped to 32760 and -31680. A negative \sb reads as zero. \cf99
// names no table entry and leaves the run on automatic colour.
TEST(RtfReaderTest, ClampsSizesAndIndentsAndIgnoresUnknownColours) {
    const RtfReadResult result =
        ReadRtf("{\\rtf1{\\colortbl;}\\fs99999999999\\li-99999999999\\sb-5\\cf99 x}");
    ASSERT_EQ(result.document.paragraphs.size(), 1u);
    const RtfParagraph& paragraph = result.document.paragraphs[0];
    EXPECT_EQ(paragraph.format.leftIndent, -31680);
    EXPECT_EQ(paragraph.format.spaceBefore, 0);
    ASSERT_EQ(paragraph.runs.size(), 1u);
    EXPECT_EQ(paragraph.runs[0].format.height, 32760);
    EXPECT_TRUE(paragraph.runs[0].format.autoColor);
}

} // namespace
} // namespace platform
