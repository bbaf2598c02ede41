/*
 * Checks that text written by WriteRtf and read back by ReadRtf gives the same document. Cases()
 * builds named documents covering scripts, code pages, escapes, control characters, font names,
 * character and paragraph formats, an embedded object and character styles. The first test writes
 * each one, reads it back and compares the result with the original. The second test starts from
 * hand-written RTF, checks the decoded plain text, then writes and reads that result once more and
 * requires an equal document.
 */
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "tests/platform/rtf/RtfTestSupport.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A labelled document; the name reaches failure messages through SCOPED_TRACE.
struct RoundTripCase {
    const char* name;
    RtfDocument document;
};

// Builds a single paragraph with a default paragraph format and one text run, which is enough for
// most character-level cases.
RtfDocument OneRun(CharFormat format, std::u16string text) {
    return RtfDocument{{RtfParagraph{{}, {TextRun(std::move(format), std::move(text))}}}};
}

// The format is taken by value, so the caller's copy stays unchanged. Capture-less lambdas convert
// to the function pointer, which lets each case tweak a base format inline.
CharFormat With(CharFormat format, void (*change)(CharFormat&)) {
    change(format);
    return format;
}

std::vector<RoundTripCase> Cases() {
    // Format gives the GB2312 character set by default, so most runs below go through the
    // code-page path.
    const CharFormat song = Format(u"宋体");
    // Each entry targets one encoding or formatting path, and its name is printed when that case
    // fails.
    std::vector<RoundTripCase> cases = {
        {"ascii", OneRun(song, u"The quick brown fox; 1 + 1 = 2 ~!@#$%^&*()_+|<>?/")},
        {"chinese", OneRun(Format(u"微软雅黑"), u"中文测试，标点。")},
        {"symbols", OneRun(song, u"a—b–c•d‘e’f“g”h\u00A0i\u00ADj\u2011k")},
        {"outside the code page", OneRun(song, u"한국어 😀 \u0627\u0644")},
        {"escapes and breaks", OneRun(song, u"\\{}\\\t\u2028end\t")},
        {"control characters", OneRun(song, std::u16string(u"a\0b\x01\x1f\x7f", 6))},
        {"western font", OneRun(Format(u"Times New Roman", kAnsiCharSet), u"café ñ ß 中")},
        {"japanese font", OneRun(Format(u"ＭＳ 明朝", 128), u"日本語テキスト")},
        {"russian font", OneRun(Format(u"Arial", 204), u"Привет")},
        // A code page that combines a letter with the mark after it: "e" + grave is no "è".
        {"vietnamese marks", OneRun(Format(u"Arial", 163), u"e\u0300 \u00E8 a\u0301\u0301")},
        {"symbol font", OneRun(Format(u"Symbol", kSymbolCharSet), u"\uF0B7\uF061x\\{}\uF05C")},
        {"default character set", OneRun(Format(u"Plain", kDefaultCharSet), u"x中y")},
        {"odd font name", OneRun(Format(u"Odd;Name {x}\\"), u"z")},
        {"empty font name", OneRun(Format(u""), u"z")},
        {"red bold", OneRun(With(song,
                                 [](CharFormat& f) {
                                     f.autoColor = false;
                                     f.color = 0x0000FF;
                                     f.bold = true;
                                 }),
                            u"red")},
        {"explicit black", OneRun(With(song,
                                       [](CharFormat& f) {
                                           f.autoColor = false;
                                           f.color = 0;
                                       }),
                                  u"black")},
        {"italic underline strike",
         OneRun(With(song, [](CharFormat& f) { f.italic = f.underline = f.strikeOut = true; }),
                u"x")},
        {"subscript",
         OneRun(With(song, [](CharFormat& f) { f.verticalPosition = VerticalPosition::Subscript; }),
                u"2")},
        {"superscript small", OneRun(With(song,
                                          [](CharFormat& f) {
                                              f.verticalPosition = VerticalPosition::Superscript;
                                              f.height = 150;
                                          }),
                                     u"n")},
        {"large", OneRun(With(song, [](CharFormat& f) { f.height = 720; }), u"Big")},
    };

    // Several paragraphs with every paragraph attribute, empty paragraphs and an object.
    CharFormat phonetic = Format(u"ReZuredoro");
    phonetic.autoColor = false;
    phonetic.color = 0x808000;
    // bracket differs from phonetic only in face, so the writer and reader must keep two runs
    // apart that share every other attribute.
    CharFormat bracket = phonetic;
    bracket.face = u"Courier New";
    RtfDocument annotated;
    // The object's \bin3 is followed by three raw bytes that are braces. The round trip holds only
    // if the reader takes them as data and not as group delimiters. The second paragraph combines
    // negative first-line indent with no runs, and the last paragraph is fully empty.
    annotated.paragraphs = {
        RtfParagraph{{0, 512, 0, 0, 0, Alignment::Left},
                     {TextRun(song, u"apple"), TextRun(bracket, u"["), TextRun(phonetic, u"'æpl"),
                      TextRun(bracket, u"]"), TextRun(phonetic, u"[n.苹果]")}},
        RtfParagraph{{720, 360, -360, 240, 120, Alignment::Justify}, {}},
        RtfParagraph{{0, 0, 360, 0, 0, Alignment::Center},
                     {TextRun(song, u"before "),
                      ObjectRun(song, "{\\*\\shppict{\\pict\\pngblip\\bin3 }{}}}"),
                      TextRun(song, u" after")}},
        RtfParagraph{{0, 0, 0, 0, 0, Alignment::Right}, {TextRun(song, u"right")}},
        RtfParagraph{},
    };
    // The last case has no runs, and the final paragraph must still come back after the round
    // trip.
    cases.push_back({"annotated paragraphs", annotated});
    // Character styles, one shared by two runs of different formats.
    CharFormat remark = phonetic;
    remark.characterStyle = u"Quorin Remark";
    // passed carries its own style, while the plain song runs beside it have none, so style must
    // not leak to neighbouring runs.
    CharFormat passed = song;
    passed.underline = true;
    passed.characterStyle = u"Quorin Underline";
    CharFormat remarkBracket = bracket;
    remarkBracket.characterStyle = remark.characterStyle;
    cases.push_back(
        {"character styles",
         RtfDocument{{RtfParagraph{{},
                                   {TextRun(passed, u"s"), TextRun(song, u"ome"),
                                    TextRun(remarkBracket, u"["), TextRun(remark, u"x"),
                                    TextRun(remarkBracket, u"]"), TextRun(song, u" [own]")}}}}});
    return cases;
}

// Every case must read back with status Ok and compare equal. On failure, the reader's problem
// text or the written RTF is printed next to the case name.
TEST(RtfRoundTripTest, ReaderGivesBackWhatTheWriterWrote) {
    for (const RoundTripCase& test : Cases()) {
        SCOPED_TRACE(test.name);
        const std::string rtf = WriteRtf(test.document);
        const RtfReadResult read = ReadRtf(rtf);
        EXPECT_EQ(read.status, RtfReadStatus::Ok) << read.problem;
        EXPECT_EQ(read.document, test.document) << rtf;
    }
}

// The bytes of one font are decoded together whatever control words and groups stand between
// them, so what is read does not depend on where the file breaks them, and a file read, saved and
// read again gives the same document. Code page 1258 combines "e" with a following grave mark.
TEST(RtfRoundTripTest, FileReadSavedAndReadAgainGivesTheSameDocument) {
    // Raw RTF input paired with the plain text PlainText must give for it.
    struct Case {
        const char* rtf;
        std::u16string text;
    };
    // The first input has no version number, font words without digits and no closing braces. It
    // must still decode like the well-formed ones, which shows that \f and \f0 select the same
    // font. The last case uses raw high bytes straight after a \cs control word.
    const Case cases[] = {
        {"{\\rtf{\\fonttbl{\\f\\fcharset163}}\\f0e\\f\\'cc", u"\u00E8"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset163 A;}}\\f0 e{\\'cc}}", u"\u00E8"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset163 A;}}\\f0 e\\lang1066\\plain\\f0\\'cc}", u"\u00E8"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset163 A;}}\\f0 e{\\*\\bkmkstart x}\\'cc}", u"\u00E8"},
        // Bytes in another format belong to another run and are decoded on their own.
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset163 A;}}\\f0 e\\b\\'cc}", u"e\u0300"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset163 A;}{\\f1\\fcharset163 B;}}\\f0 e\\f1\\'cc}",
         u"e\u0300"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset163 A;}}\\f0 e\\u768?}", u"e\u0300"},
        // Style names outside code page 936 are written as \uN and read back the same.
        {"{\\rtf1\\ansi\\ansicpg1252{\\stylesheet{\\*\\cs15\\additive \\'dcberschrift Zeichen;}}"
         "{\\cs15 Titel}}",
         u"Titel"},
        {"{\\rtf{\\stylesheet\\cs\xc3}\\cs\xff", u"\u00FF"},
    };
    // Reading alone is not enough: the written form of what was read must read back to an equal
    // document, or a second save would drift.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.rtf);
        const RtfReadResult read = ReadRtf(test.rtf);
        EXPECT_EQ(PlainText(read.document), test.text);
        const std::string saved = WriteRtf(read.document);
        const RtfReadResult again = ReadRtf(saved);
        EXPECT_EQ(again.status, RtfReadStatus::Ok) << again.problem;
        EXPECT_EQ(again.document, read.document) << saved;
    }
}

} // namespace
} // namespace platform
