#include "platform/richedit/RichTextBuffer.h"

#include "platform/richedit/DocumentDisposal.h"
#include "platform/rtf/RtfReader.h"
#include "tests/support/FreeProbe.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace platform {
namespace {

// Numbered lines of a long text, each a paragraph.
std::string LongText(int lines) {
    std::string text;
    for (int line = 0; line < lines; ++line) {
        text += "Line " + std::to_string(line) + " of a long text.\n";
    }
    return text;
}

// Takes events until the layout in slices has reached the text's end.
void LayOut(RichTextBuffer& buffer) {
    while (buffer.isLayingOut()) {
        QCoreApplication::processEvents();
    }
}

// "a中", then an object, "c", a line break and "d", an empty paragraph, and "e".
constexpr const char* kMixedRtf =
    "{\\rtf1\\ansi\\ansicpg936 a\\'d6\\'d0\\par {\\pict 01}c\\line d\\par\\par e}";

// "plain red" in Arial with "red" bold and red, then a paragraph "next" in a Chinese font.
constexpr const char* kFormattedRtf =
    "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset134 "
    "\\'cb\\'ce\\'cc\\'e5;}}{\\colortbl;\\red255\\green0\\blue0;}"
    "\\f0 plain \\cf1\\b red\\cf0\\b0\\par\\f1 next}";

constexpr std::uint32_t kRed = 0x0000FF;

CString Bytes(std::string_view bytes) {
    return CString(std::string(bytes));
}

// A monitor always due that records the reports and stops the load at the report of index
// stopAt.
struct CountingMonitor : LoadMonitor {
    bool IsDue() override { return true; }
    bool Report(double fraction) override {
        reports.push_back(fraction);
        return reports.size() != stopAt + 1;
    }
    std::vector<double> reports;
    size_t stopAt = static_cast<size_t>(-1);
};

TEST(RichTextBufferTest, CountsPositionsAndReadsTextOverParagraphsAndAnObject) {
    RichTextBuffer buffer;
    ASSERT_EQ(buffer.loadRtf(kMixedRtf), LoadResult::Ok);
    // Positions: a 中 ¶ object c line-break d ¶ ¶ e
    EXPECT_EQ(buffer.length(), 10);
    EXPECT_EQ(buffer.textUtf16(0, -1), u"a中\r\n\uFFFCc\vd\r\n\r\ne");
    EXPECT_EQ(buffer.wholeText(), Bytes("a\xd6\xd0\r\n?c\vd\r\n\r\ne"));
    EXPECT_EQ(buffer.characters(0, -1), u"a中\r\uFFFCc\vd\r\re");
    EXPECT_EQ(buffer.characters(2, 6), u"\r\uFFFCc\v");

    struct Position {
        int position;
        char16_t character;
        std::string bytes;
        int byteOffset;
    };
    const Position positions[] = {
        {0, u'a', "a", 0},    {1, u'中', "\xd6\xd0", 1}, {2, u'\r', "\r", 3}, {3, 0xFFFC, "?", 5},
        {4, u'c', "c", 6},    {5, u'\v', "\v", 7},       {6, u'd', "d", 8},   {7, u'\r', "\r", 9},
        {8, u'\r', "\r", 11}, {9, u'e', "e", 13},        {10, 0, "", 14},     {-1, 0, "", 0},
    };
    for (const Position& p : positions) {
        SCOPED_TRACE(p.position);
        EXPECT_EQ(buffer.characterAt(p.position), p.character);
        EXPECT_EQ(buffer.characterBytesAt(p.position), Bytes(p.bytes));
        EXPECT_EQ(buffer.byteOffset(p.position), p.byteOffset);
    }

    buffer.setSelection(3, 9);
    const auto [start, end] = buffer.selectionByteRange();
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 13);
    EXPECT_EQ(buffer.wholeText().Mid(start, end - start), buffer.text(3, 9));
    const TextSnapshot snapshot = buffer.snapshot();
    EXPECT_EQ(*snapshot.text, buffer.wholeText());
    EXPECT_EQ(snapshot.selectionStart, 5);
    EXPECT_EQ(snapshot.selectionEnd, 13);

    // A snapshot stays as it was taken.
    buffer.replaceSelection(u"x", true);
    EXPECT_EQ(*snapshot.text, Bytes("a\xd6\xd0\r\n?c\vd\r\n\r\ne"));
    EXPECT_EQ(buffer.wholeText(), Bytes("a\xd6\xd0\r\nxe"));
}

// The whole text tells whether a letter of it lost its marks on its way into code page 936, and
// follows the edits.
TEST(RichTextBufferTest, TheWholeTextTellsWhetherALetterLostItsMarks) {
    const struct {
        const char* text; // UTF-8
        bool losesMarks;
    } cases[] = {
        {"plain text", false},
        {"caf\u00E9 r\u00E9sum\u00E9", false}, // code page 936 holds "é"
        {"a\nna\u00EFve", true},
        {"nai\u0308ve", true},
    };
    for (const auto& c : cases) {
        RichTextBuffer buffer;
        buffer.loadPlainText(c.text, TextEncoding::Utf8);
        EXPECT_EQ(buffer.wholeTextLosesMarks(), c.losesMarks) << c.text;
    }
    RichTextBuffer buffer;
    buffer.loadPlainText("naive", TextEncoding::Utf8);
    EXPECT_FALSE(buffer.wholeTextLosesMarks());
    buffer.setSelection(2, 3);
    buffer.replaceSelection(u"\u00EF", true);
    EXPECT_TRUE(buffer.wholeTextLosesMarks());
}

TEST(RichTextBufferTest, SelectionIsClampedAndNegativeMeansTheEnd) {
    RichTextBuffer buffer;
    buffer.loadPlainText("hello");
    buffer.setSelection(2, -1);
    EXPECT_EQ(buffer.selection(), (TextRange{2, 5}));
    EXPECT_EQ(buffer.caret(), 5);
    buffer.setSelection(99, 1);
    EXPECT_EQ(buffer.selection(), (TextRange{1, 5}));
    EXPECT_EQ(buffer.caret(), 1);
}

TEST(RichTextBufferTest, InsertedTextTakesTheFormatOfTheCharacterBeforeIt) {
    struct Case {
        const char* name;
        int start;
        int end;
        std::u16string face;
        bool bold;
    };
    // Positions: "plain " 0-5, "red" 6-8, paragraph end 9, "next" 10-13.
    const Case cases[] = {
        {"behind a red bold word", 9, 9, u"Arial", true},
        {"in front of it", 6, 6, u"Arial", false},
        {"at the start of the text", 0, 0, u"Arial", false},
        {"at a paragraph start: the character after", 10, 10, u"宋体", false},
        {"replacing the red word", 6, 9, u"Arial", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RichTextBuffer buffer;
        ASSERT_EQ(buffer.loadRtf(kFormattedRtf), LoadResult::Ok);
        buffer.setSelection(test.start, test.end);
        ASSERT_TRUE(buffer.replaceSelection(u"[x]", true));
        EXPECT_EQ(buffer.caret(), test.start + 3);
        buffer.setSelection(test.start, test.start + 3);
        std::uint32_t mask = 0;
        const CharFormat format = buffer.getFormat(&mask);
        EXPECT_EQ(mask, kCharFormatMaskAll);
        EXPECT_EQ(format.face, test.face);
        EXPECT_EQ(format.bold, test.bold);
        EXPECT_EQ(!format.autoColor, test.bold);
    }
}

TEST(RichTextBufferTest, EmptyBufferAndPlainTextTakeTheDefaultFormat) {
    // The option file's default font: bold with the automatic colour.
    CharFormat font;
    font.face = u"宋体";
    font.charSet = kGb2312CharSet;
    font.height = 240;
    SetEffects(font, 0x44000001);
    EXPECT_EQ(EffectsOf(font), CFE_BOLD | CFE_AUTOCOLOR);

    RichTextBuffer buffer;
    buffer.setDefaultFormat(font, 0xFF0000FF);
    buffer.replaceSelection(u"typed", true);
    buffer.setSelection(0, -1);
    EXPECT_EQ(buffer.getFormat(), font);

    buffer.loadPlainText("loaded\r\ntext");
    buffer.setSelection(0, -1);
    std::uint32_t mask = 0;
    EXPECT_EQ(buffer.getFormat(&mask), font);
    EXPECT_EQ(mask, kCharFormatMaskAll);
}

TEST(RichTextBufferTest, SetFormatChangesOnlyMaskedAttributesAndGetFormatReportsMixedOnes) {
    RichTextBuffer buffer;
    ASSERT_EQ(buffer.loadRtf(kFormattedRtf), LoadResult::Ok);
    buffer.setSelection(0, 9); // "plain red"

    CharFormat italic;
    italic.face = u"Ignored";
    italic.italic = true;
    buffer.setFormat(italic, CFM_ITALIC);
    std::uint32_t mask = 0;
    CharFormat format = buffer.getFormat(&mask);
    EXPECT_EQ(mask, kCharFormatMaskAll & ~(CFM_BOLD | CFM_COLOR));
    EXPECT_TRUE(format.italic);
    EXPECT_FALSE(format.bold); // the first character's
    EXPECT_EQ(format.face, u"Arial");

    buffer.setSelection(6, 9);
    format = buffer.getFormat(&mask);
    EXPECT_EQ(mask, kCharFormatMaskAll);
    EXPECT_TRUE(format.bold && format.italic && !format.autoColor && format.color == kRed);

    // Nothing selected: the insertion format changes, and the next insertion takes it.
    buffer.setSelection(10, 10);
    CharFormat green;
    green.autoColor = false;
    green.color = 0x008000;
    buffer.setFormat(green, CFM_COLOR);
    EXPECT_EQ(buffer.getFormat().color, 0x008000u);
    buffer.replaceSelection(u"g", true);
    buffer.setSelection(10, 11);
    format = buffer.getFormat();
    EXPECT_EQ(format.color, 0x008000u);
    EXPECT_EQ(format.face, u"宋体");
    // Moving the caret drops the insertion format.
    buffer.setSelection(10, 10);
    buffer.setFormat(green, CFM_COLOR);
    buffer.setSelection(12, 12);
    EXPECT_TRUE(buffer.getFormat().autoColor);
}

// The range forms act on their characters as setFormat and getFormat act on a selection, and
// leave the selection where it is.
TEST(RichTextBufferTest, FormatsOfARangeIgnoreTheSelection) {
    RichTextBuffer buffer;
    ASSERT_EQ(buffer.loadRtf(kFormattedRtf), LoadResult::Ok);
    buffer.setSelection(1, 2);
    CharFormat underline;
    underline.underline = true;
    underline.characterStyle = u"Note";
    buffer.setFormatOf(6, 9, underline, CFM_UNDERLINE | CFM_STYLE); // "red"
    EXPECT_EQ(buffer.selection(), (TextRange{1, 2}));
    EXPECT_EQ(buffer.styledRanges(u"Note", 0, -1), (std::vector<TextRange>{{6, 9}}));

    std::uint32_t mask = 0;
    const CharFormat red = buffer.formatOf(6, 9, &mask);
    EXPECT_EQ(mask, kCharFormatMaskAll);
    EXPECT_TRUE(red.underline && red.bold && red.color == kRed);
    EXPECT_EQ(red.characterStyle, u"Note");
    buffer.formatOf(5, 9, &mask);
    EXPECT_EQ(mask & CFM_UNDERLINE, 0u);
    buffer.setSelection(6, 9);
    EXPECT_EQ(buffer.getFormat(&mask), red);
}

// One character takes the format unless it has the kept attributes already ("e" is underlined by
// the author); its other attributes stay, and its neighbours stay as they were.
TEST(RichTextBufferTest, ACharacterTakesAFormatUnlessItHasTheKeptAttributes) {
    const struct {
        const char* name;
        int position;
        bool taken;
    } cases[] = {
        {"a plain letter", 0, true},
        {"a bold red letter", 6, true},
        {"an underlined letter", 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RichTextBuffer buffer;
        ASSERT_EQ(buffer.loadRtf(kFormattedRtf), LoadResult::Ok); // "plain red\nnext"
        CharFormat underline;
        underline.underline = true;
        buffer.setFormatOf(7, 8, underline, CFM_UNDERLINE);
        std::uint32_t mask = 0;
        const CharFormat before = buffer.formatOf(c.position, c.position + 1, &mask);
        underline.characterStyle = u"Mark";
        buffer.setCharacterFormatUnless(c.position, underline, CFM_UNDERLINE | CFM_STYLE,
                                        CFM_UNDERLINE);
        const std::vector<TextRange> marked = buffer.styledRanges(u"Mark", 0, -1);
        if (c.taken) {
            EXPECT_EQ(marked, (std::vector<TextRange>{{c.position, c.position + 1}}));
            CharFormat expected = before;
            expected.underline = true;
            expected.characterStyle = u"Mark";
            EXPECT_EQ(buffer.formatOf(c.position, c.position + 1, &mask), expected);
        } else {
            EXPECT_TRUE(marked.empty());
            EXPECT_EQ(buffer.formatOf(c.position, c.position + 1, &mask), before);
        }
    }
}

TEST(RichTextBufferTest, FormatChangesKeepEmbeddedObjects) {
    RichTextBuffer buffer;
    ASSERT_EQ(buffer.loadRtf(kMixedRtf), LoadResult::Ok);
    buffer.setSelection(0, -1);
    CharFormat bold;
    bold.bold = true;
    buffer.setFormat(bold, CFM_BOLD);
    const RtfReadResult saved = ReadRtf(buffer.saveRtf());
    ASSERT_EQ(saved.document.paragraphs.size(), 4u);
    const std::vector<RtfRun>& runs = saved.document.paragraphs[1].runs;
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs[0].object, "{\\pict 01}");
    EXPECT_TRUE(runs[0].format.bold);
}

TEST(RichTextBufferTest, SetsTheParagraphFormatOfEverySelectedParagraph) {
    RichTextBuffer buffer;
    ASSERT_EQ(buffer.loadRtf("{\\rtf1\\pard\\li100\\sb50 one\\par two\\par three}"),
              LoadResult::Ok);
    buffer.setSelection(1, 5); // "one" into "two"
    ParagraphFormat format;
    format.rightIndent = 512;
    format.leftIndent = 999; // not in the mask
    buffer.setParagraphFormat(format, PFM_RIGHTINDENT | PFM_SPACEBEFORE | PFM_SPACEAFTER);

    const ParagraphFormat changed{100, 512, 0, 0, 0, Alignment::Left};
    EXPECT_EQ(buffer.paragraphFormat(), changed);
    const RtfReadResult saved = ReadRtf(buffer.saveRtf());
    ASSERT_EQ(saved.document.paragraphs.size(), 3u);
    EXPECT_EQ(saved.document.paragraphs[0].format, changed);
    EXPECT_EQ(saved.document.paragraphs[1].format, changed);
    EXPECT_EQ(saved.document.paragraphs[2].format,
              (ParagraphFormat{100, 0, 0, 50, 0, Alignment::Left}));
}

TEST(RichTextBufferTest, FindsWithinASpanForwardAndBackwardWithTheWholeWordRule) {
    RichTextBuffer buffer;
    ASSERT_EQ(buffer.loadPlainText("apple\xc6\xbb\xb9\xfb Apple pineapple, apples\r\napple"),
              LoadResult::Ok);
    // Positions: apple 0-4, 苹果 5-6, Apple 8-12, pineapple 14-22, apples 25-30, ¶ 31, apple 32-36
    struct Case {
        std::u16string text;
        bool matchCase;
        bool wholeWord;
        int from;
        int to;
        TextRange found;
    };
    const Case cases[] = {
        {u"apple", true, true, 0, -1, {0, 5}}, // a CJK character ends the word
        {u"apple", true, true, 1, -1, {32, 37}},
        {u"apple", false, true, 1, -1, {8, 13}},
        {u"apple", true, false, 1, -1, {18, 23}},
        {u"apple", true, true, -1, 0, {32, 37}}, // backward from the end
        {u"apple", true, true, 30, 0, {0, 5}},
        {u"apple", true, true, 0, 4, {}}, // the span is too short
        {u"苹果", true, true, 0, -1, {5, 7}},
        {u"果", true, true, 0, -1, {}}, // inside a run of CJK characters
        {u"apples\r\napple", true, false, 0, -1, {25, 37}},
        {u"apples\napple", true, false, 0, -1, {25, 37}},
        {u"", true, false, 0, -1, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.text) + " from " + std::to_string(test.from));
        EXPECT_EQ(buffer.find(test.text, test.matchCase, test.wholeWord, test.from, test.to),
                  test.found);
    }
    EXPECT_EQ(buffer.find(Bytes("\xc6\xbb\xb9\xfb"), true, true, 0, -1), (TextRange{5, 7}));
}

TEST(RichTextBufferTest, UndoesAndRedoesReplacementsAndNonUndoableOnesClearTheHistory) {
    RichTextBuffer buffer;
    buffer.loadPlainText("abc");
    EXPECT_FALSE(buffer.canUndo());

    buffer.setSelection(3, 3);
    buffer.replaceSelection(u"d", true);
    buffer.replaceSelection(u"e", true);
    buffer.setSelection(0, 1);
    CharFormat bold;
    bold.bold = true;
    buffer.setFormat(bold, CFM_BOLD);
    EXPECT_EQ(buffer.wholeTextUtf16(), u"abcde");

    EXPECT_TRUE(buffer.undo()); // the format
    EXPECT_FALSE(buffer.getFormat().bold);
    EXPECT_TRUE(buffer.undo());
    EXPECT_EQ(buffer.wholeTextUtf16(), u"abcd");
    EXPECT_TRUE(buffer.redo());
    EXPECT_EQ(buffer.wholeTextUtf16(), u"abcde");

    buffer.setSelection(0, 0);
    buffer.replaceSelection(u">", false);
    EXPECT_EQ(buffer.wholeTextUtf16(), u">abcde");
    EXPECT_FALSE(buffer.canUndo());
    EXPECT_FALSE(buffer.canRedo());
    EXPECT_FALSE(buffer.undo());
    EXPECT_EQ(buffer.wholeTextUtf16(), u">abcde");
}

TEST(RichTextBufferTest, KeepsNoMoreUndoStepsThanTheLimit) {
    RichTextBuffer buffer;
    buffer.loadPlainText("");
    buffer.setUndoLimit(2);
    for (const char16_t* text : {u"a", u"b", u"c"}) {
        buffer.replaceSelection(text, true);
    }
    EXPECT_TRUE(buffer.undo());
    EXPECT_TRUE(buffer.undo());
    EXPECT_FALSE(buffer.undo());
    EXPECT_EQ(buffer.wholeTextUtf16(), u"a");
    EXPECT_TRUE(buffer.redo());
    EXPECT_TRUE(buffer.undo());
    EXPECT_FALSE(buffer.canUndo());
}

// A paused group shows its changes to the layout at the pause, once for all of them, and stays
// one undo step; a group paused before it changed anything joins no earlier step.
TEST(RichTextBufferTest, APausedUndoGroupIsLaidOutAtThePauseAndStaysOneStep) {
    RichTextBuffer buffer;
    buffer.loadPlainText("ab");
    buffer.setSelection(0, 0);
    buffer.replaceSelection(u">", true);
    buffer.document()->documentLayout();
    int changes = 0;
    QObject::connect(buffer.document(), &QTextDocument::contentsChange,
                     [&changes](int, int, int) { ++changes; });

    buffer.beginUndoGroup();
    buffer.pauseUndoGroup([&] { EXPECT_EQ(changes, 0); });
    for (const char16_t* text : {u"1", u"2"}) {
        buffer.setSelection(-1, -1);
        buffer.replaceSelection(text, true);
    }
    buffer.pauseUndoGroup([&] { EXPECT_EQ(changes, 1); });
    buffer.setSelection(-1, -1);
    buffer.replaceSelection(u"3", true);
    buffer.endUndoGroup();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(buffer.wholeTextUtf16(), u">ab123");

    EXPECT_TRUE(buffer.undo());
    EXPECT_EQ(buffer.wholeTextUtf16(), u">ab");
    EXPECT_TRUE(buffer.undo());
    EXPECT_EQ(buffer.wholeTextUtf16(), u"ab");
    EXPECT_FALSE(buffer.canUndo());
}

// A monitor of an undo always due that records the reports.
struct UndoReports : UndoMonitor {
    bool IsDue() override { return true; }
    void Report(double fraction) override { reports.push_back(fraction); }
    std::vector<double> reports;
};

// A step made in parts (a group paused between its changes) over a shown text is undone and
// redone part by part, the monitor told how far it got before each part: nothing is laid out
// until the end, then the paced layout goes on; the selection stays with its characters, and the
// text is exactly the one before and after the step. A step of one part is one change, the caret
// where it ends.
TEST(RichTextBufferTest, AStepMadeInPartsIsUndoneAndRedonePartByPart) {
    RichTextBuffer buffer;
    buffer.document()->documentLayout();
    buffer.document()->setTextWidth(400);
    const std::string text = LongText(20000);
    buffer.loadPlainText(text);
    LayOut(buffer);
    const std::u16string before = buffer.wholeTextUtf16();
    const int chosen = buffer.document()->findBlockByNumber(10000).position();
    buffer.setSelection(chosen, chosen + 10); // "Line 10000"
    CharFormat remark = buffer.insertionFormatAt(0);
    remark.bold = true;
    constexpr int kParts = 4;
    buffer.beginDeferredLayout();
    buffer.beginUndoGroup();
    for (int part = 0; part < kParts; ++part) {
        if (part > 0) {
            buffer.pauseUndoGroup([] {});
        }
        for (int line = part * 5000; line < (part + 1) * 5000; line += 7) {
            const int at = buffer.document()->findBlockByNumber(line).position() + 4;
            buffer.insertFormatted(at, {{u"[x]", remark}}, true);
        }
    }
    buffer.endUndoGroup();
    buffer.endDeferredLayout();
    LayOut(buffer);
    const std::u16string after = buffer.wholeTextUtf16();
    const QTextBlock last = buffer.document()->lastBlock();

    for (const bool redo : {false, true, false}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        EXPECT_TRUE(redo ? buffer.redoIsLarge() : buffer.undoIsLarge());
        UndoReports monitor;
        EXPECT_TRUE(redo ? buffer.redo(&monitor) : buffer.undo(&monitor));
        EXPECT_EQ(monitor.reports, (std::vector<double>{0, 0.25, 0.5, 0.75}));
        EXPECT_EQ(last.layout()->lineCount(), 0);
        EXPECT_TRUE(buffer.isLayingOut());
        EXPECT_TRUE(buffer.wholeTextUtf16() == (redo ? after : before));
        const TextRange selection = buffer.selection();
        EXPECT_EQ(buffer.textUtf16(selection.start, selection.end),
                  redo ? u"Line[x] 10000" : u"Line 10000");
        LayOut(buffer);
        EXPECT_GT(last.layout()->lineCount(), 0);
    }
    EXPECT_FALSE(buffer.undoIsLarge());
    EXPECT_FALSE(buffer.canUndo());

    buffer.setSelection(0, 0);
    buffer.replaceSelection(u">", true);
    buffer.setSelection(chosen, chosen);
    EXPECT_FALSE(buffer.undoIsLarge());
    UndoReports monitor;
    EXPECT_TRUE(buffer.undo(&monitor));
    EXPECT_TRUE(monitor.reports.empty());
    EXPECT_TRUE(buffer.wholeTextUtf16() == before);
    EXPECT_EQ(buffer.caret(), 0);
    EXPECT_FALSE(buffer.isLayingOut());
}

// A step of one part whose change spans a long stretch (Replace All that ended before any pause)
// is undone and redone as a large one, with the layout deferred and the monitor told; a change
// over a short stretch is one change as before.
TEST(RichTextBufferTest, AOnePartStepOverALongStretchIsUndoneWithTheLayoutDeferred) {
    RichTextBuffer buffer;
    buffer.document()->documentLayout();
    buffer.document()->setTextWidth(400);
    buffer.loadPlainText(LongText(20000));
    LayOut(buffer);
    const std::u16string before = buffer.wholeTextUtf16();
    ASSERT_EQ(buffer.ReplaceAll(u"long", u"longer", SearchOptions{}, nullptr), 20000);
    const std::u16string after = buffer.wholeTextUtf16();
    const QTextBlock last = buffer.document()->lastBlock();
    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        EXPECT_TRUE(redo ? buffer.redoIsLarge() : buffer.undoIsLarge());
        UndoReports monitor;
        EXPECT_TRUE(redo ? buffer.redo(&monitor) : buffer.undo(&monitor));
        EXPECT_EQ(monitor.reports, (std::vector<double>{0}));
        EXPECT_EQ(last.layout()->lineCount(), 0);
        EXPECT_TRUE(buffer.wholeTextUtf16() == (redo ? after : before));
        LayOut(buffer);
    }

    buffer.setSelection(0, 0);
    ASSERT_EQ(buffer.ReplaceAll(u"Line 1 ", u"Line one ", SearchOptions{}, nullptr), 1);
    EXPECT_FALSE(buffer.undoIsLarge());
    UndoReports monitor;
    EXPECT_TRUE(buffer.undo(&monitor));
    EXPECT_TRUE(monitor.reports.empty());
    EXPECT_GT(last.layout()->lineCount(), 0);
    EXPECT_TRUE(buffer.wholeTextUtf16() == after);
}

// Formatted texts go in behind each other, each in its own format, as one undo step; a text that
// would grow beyond the limit inserts nothing.
TEST(RichTextBufferTest, InsertsFormattedTextsAsOneChange) {
    RichTextBuffer buffer;
    buffer.loadPlainText("ab");
    buffer.setSelection(1, 2);
    CharFormat bold = buffer.insertionFormatAt(1);
    bold.bold = true;
    CharFormat styled = buffer.insertionFormatAt(1);
    styled.characterStyle = u"Note";
    EXPECT_EQ(buffer.insertFormatted(1, {{u"[x", bold}, {u"]", styled}}, true), 3);
    EXPECT_EQ(buffer.wholeTextUtf16(), u"a[x]b");
    EXPECT_EQ(buffer.selection(), (TextRange{4, 5})); // still "b"
    EXPECT_EQ(buffer.styledRanges(u"Note", 0, -1), (std::vector<TextRange>{{3, 4}}));
    buffer.setSelection(1, 3);
    std::uint32_t mask = 0;
    EXPECT_TRUE(buffer.getFormat(&mask).bold);
    EXPECT_TRUE(mask & CFM_BOLD);
    buffer.setSelection(0, 1);
    EXPECT_FALSE(buffer.getFormat().bold);

    EXPECT_TRUE(buffer.undo());
    EXPECT_EQ(buffer.wholeTextUtf16(), u"ab");
    EXPECT_FALSE(buffer.canUndo());

    const std::u16string tooLong(static_cast<size_t>(RichTextBuffer::kTextLimit), u'x');
    EXPECT_EQ(buffer.insertFormatted(1, {{u"y", bold}, {tooLong, bold}}, true), 0);
    EXPECT_EQ(buffer.wholeTextUtf16(), u"ab");
}

// While the layout is deferred a shown document lays nothing out; when the last deferral ends,
// the whole text is laid out again at the page size it had, or at the one a view set meanwhile.
TEST(RichTextBufferTest, ADeferredLayoutLaysOutNothingUntilItEnds) {
    for (const bool resized : {false, true}) {
        SCOPED_TRACE(resized ? "resized meanwhile" : "not resized");
        RichTextBuffer buffer;
        buffer.document()->documentLayout(); // as the view that shows it makes it
        buffer.document()->setTextWidth(400);
        buffer.loadPlainText("one\ntwo\nthree");
        buffer.document()->size();
        const QTextBlock first = buffer.document()->firstBlock();
        ASSERT_GT(first.layout()->lineCount(), 0);

        buffer.beginDeferredLayout();
        buffer.beginDeferredLayout();
        buffer.setSelection(0, 0);
        buffer.replaceSelection(u">", true);
        buffer.endDeferredLayout();
        EXPECT_EQ(first.layout()->lineCount(), 0);
        if (resized) {
            buffer.document()->setTextWidth(300);
        }
        buffer.endDeferredLayout();
        EXPECT_EQ(buffer.document()->textWidth(), resized ? 300 : 400);
        buffer.document()->size();
        EXPECT_GT(first.layout()->lineCount(), 0);
        EXPECT_GT(buffer.document()->lastBlock().layout()->lineCount(), 0);
    }
}

// The layout that a load or the end of a deferral starts goes on from the event loop to the
// text's end, every paragraph where a whole layout puts it, and it changes no text.
TEST(RichTextBufferTest, ThePacedLayoutReachesTheEndWithEveryParagraphInPlace) {
    std::string text;
    std::string rtf = "{\\rtf1\\ansi ";
    for (int line = 0; line < 20000; ++line) {
        const std::string words =
            "Line " + std::to_string(line) + " of a long text" + std::string(line % 97, '.');
        text += words + "\n";
        rtf += (line % 7 == 0 ? "{\\b " + words + "}" : words) + "\\par\n";
    }
    rtf += "}";
    enum class Start { Deferral, PlainLoad, RtfLoad };
    for (const Start start : {Start::Deferral, Start::PlainLoad, Start::RtfLoad}) {
        SCOPED_TRACE(static_cast<int>(start));
        RichTextBuffer buffer;
        buffer.document()->documentLayout(); // as the view that shows it makes it
        buffer.document()->setTextWidth(400);
        if (start == Start::Deferral) {
            buffer.loadPlainText(text);
            buffer.document()->size();
            buffer.beginDeferredLayout();
            buffer.setSelection(0, 0);
            buffer.replaceSelection(u">", true);
            buffer.endDeferredLayout();
        } else if (start == Start::PlainLoad) {
            buffer.loadPlainText(text);
        } else {
            buffer.loadRtf(rtf);
        }
        int changes = 0;
        QObject::connect(&buffer, &RichTextBuffer::changed, [&changes] { ++changes; });
        EXPECT_TRUE(buffer.isLayingOut());
        EXPECT_EQ(buffer.document()->lastBlock().layout()->lineCount(), 0);
        LayOut(buffer);
        const std::unique_ptr<QTextDocument> whole(buffer.document()->clone());
        whole->setTextWidth(400);
        EXPECT_EQ(buffer.document()->size(), whole->size());
        int notInPlace = 0;
        for (QTextBlock block = buffer.document()->begin(), other = whole->begin(); block.isValid();
             block = block.next(), other = other.next()) {
            const QTextLayout& layout = *block.layout();
            notInPlace += layout.lineCount() == 0 ||
                                  layout.lineCount() != other.layout()->lineCount() ||
                                  layout.position() != other.layout()->position()
                              ? 1
                              : 0;
        }
        EXPECT_EQ(notInPlace, 0);
        EXPECT_EQ(changes, 0);
    }
}

// A slice of the paced layout waits while an undo group is open, whose changes the layout takes
// once it ends; a paused group lets it go on.
TEST(RichTextBufferTest, ThePacedLayoutWaitsForAnOpenUndoGroup) {
    RichTextBuffer buffer;
    buffer.document()->documentLayout();
    buffer.document()->setTextWidth(400);
    const std::string text = LongText(20000);
    buffer.loadPlainText(text);
    const QTextBlock last = buffer.document()->lastBlock();
    buffer.beginUndoGroup();
    buffer.setSelection(0, 0);
    buffer.replaceSelection(u">", true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(buffer.isLayingOut());
    bool paused = false;
    buffer.pauseUndoGroup([&] {
        // The layout goes on while the group is paused.
        while (buffer.isLayingOut() && last.layout()->lineCount() == 0) {
            QCoreApplication::processEvents();
        }
        paused = true;
    });
    EXPECT_TRUE(paused);
    buffer.endUndoGroup();
    LayOut(buffer);
    EXPECT_GT(last.layout()->lineCount(), 0);
    EXPECT_EQ(buffer.wholeTextUtf16().substr(0, 7), u">Line 0");
    EXPECT_TRUE(buffer.undo());
    EXPECT_EQ(buffer.wholeTextUtf16().substr(0, 6), u"Line 0");
}

struct TimerEventCounter : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Timer ? 1 : 0;
        return false;
    }
    int count = 0;
};

// A layout still under way after a load is deferred as well: nothing is laid out, at any width,
// while the event loop runs, and the end lays the text out again in the paced slices.
TEST(RichTextBufferTest, ALayoutUnderWayIsDeferredToo) {
    RichTextBuffer buffer;
    QAbstractTextDocumentLayout* layout = buffer.document()->documentLayout();
    buffer.document()->setTextWidth(400);
    const std::string text = LongText(20000);
    buffer.loadPlainText(text);
    ASSERT_TRUE(buffer.isLayingOut());
    const auto laidOut = [&] {
        int blocks = 0;
        for (QTextBlock block = buffer.document()->begin(); block.isValid(); block = block.next()) {
            blocks += block.layout()->lineCount() > 0 ? 1 : 0;
        }
        return blocks;
    };

    buffer.beginDeferredLayout();
    EXPECT_TRUE(buffer.document()->pageSize().isNull());
    EXPECT_FALSE(buffer.isLayingOut());
    // Timer events sent to the document's layout: its own steps, were they let through (they stop
    // once the text's end is laid out).
    TimerEventCounter timers;
    layout->installEventFilter(&timers);
    const QTextBlock last = buffer.document()->lastBlock();
    while (timers.count < 20 && last.layout()->lineCount() == 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    layout->removeEventFilter(&timers);
    EXPECT_EQ(laidOut(), 0);
    buffer.endDeferredLayout();

    EXPECT_EQ(buffer.document()->textWidth(), 400);
    EXPECT_TRUE(buffer.isLayingOut());
    LayOut(buffer);
    EXPECT_EQ(laidOut(), buffer.document()->blockCount());
}

// A layout brought up to a place lays the text out now to the paragraph that holds it, reporting
// to its monitor on the way; a stop keeps what was laid out and the paced layout goes on from
// there.
TEST(RichTextBufferTest, LaysTheTextOutUpToAPlaceUnderAMonitor) {
    RichTextBuffer buffer;
    buffer.document()->documentLayout(); // as the view that shows it makes it
    buffer.document()->setTextWidth(400);
    const std::string text = LongText(20000);
    buffer.loadPlainText(text);
    const int middle = buffer.document()->findBlockByNumber(10000).position() + 3;
    ASSERT_FALSE(buffer.isLaidOutTo(middle));

    CountingMonitor monitor;
    EXPECT_TRUE(buffer.layOutTo(middle, monitor));
    EXPECT_TRUE(buffer.isLaidOutTo(middle));
    EXPECT_FALSE(buffer.isLaidOutTo(-1));
    EXPECT_GT(monitor.reports.size(), 1u);
    EXPECT_TRUE(std::is_sorted(monitor.reports.begin(), monitor.reports.end()));
    EXPECT_LE(monitor.reports.back(), 1.0);

    CountingMonitor stopping;
    stopping.stopAt = 2;
    EXPECT_FALSE(buffer.layOutTo(-1, stopping));
    EXPECT_EQ(stopping.reports.size(), 3u);
    EXPECT_FALSE(buffer.isLaidOutTo(-1));
    EXPECT_TRUE(buffer.isLayingOut());
    LayOut(buffer);
    EXPECT_TRUE(buffer.isLaidOutTo(-1));
}

// A layout brought down to a height (as far as a view scrolled there paints) lays the text out
// now until what is laid out reaches it, reporting to its monitor on the way; the rest is left to
// the paced layout.
TEST(RichTextBufferTest, LaysTheTextOutDownToAHeightUnderAMonitor) {
    const std::string text = LongText(20000);
    // Where the middle paragraph ends in the text laid out whole.
    RichTextBuffer whole;
    whole.document()->documentLayout();
    whole.document()->setTextWidth(400);
    whole.loadPlainText(text);
    LayOut(whole);
    const qreal middle = whole.document()
                             ->documentLayout()
                             ->blockBoundingRect(whole.document()->findBlockByNumber(10000))
                             .bottom();
    RichTextBuffer buffer;
    buffer.document()->documentLayout();
    buffer.document()->setTextWidth(400);
    buffer.loadPlainText(text);
    ASSERT_FALSE(buffer.isLaidOutToHeight(middle));

    CountingMonitor monitor;
    EXPECT_TRUE(buffer.layOutToHeight(middle, monitor));
    EXPECT_TRUE(buffer.isLaidOutToHeight(middle));
    EXPECT_TRUE(buffer.isLaidOutTo(buffer.document()->findBlockByNumber(10000).position()));
    EXPECT_FALSE(buffer.isLaidOutTo(-1));
    EXPECT_GT(monitor.reports.size(), 1u);
    EXPECT_TRUE(std::is_sorted(monitor.reports.begin(), monitor.reports.end()));
    EXPECT_LE(monitor.reports.back(), 1.0);
    EXPECT_TRUE(buffer.isLayingOut());
}

TEST(RichTextBufferTest, NotifiesEveryChangeFormatOnlyChangesIncluded) {
    RichTextBuffer buffer;
    buffer.loadPlainText("one\ntwo");
    int changes = 0;
    QObject::connect(&buffer, &RichTextBuffer::changed, [&changes] { ++changes; });
    CharFormat bold;
    bold.bold = true;
    ParagraphFormat indented;
    indented.rightIndent = 512;

    struct Edit {
        const char* name;
        std::function<void()> apply;
    };
    const Edit edits[] = {
        {"replacement", [&] { buffer.replaceSelection(u"x", true); }},
        {"replacement that cannot be undone", [&] { buffer.replaceSelection(u"y", false); }},
        {"character format",
         [&] {
             buffer.setSelection(0, 2);
             buffer.setFormat(bold, CFM_BOLD);
         }},
        {"paragraph format", [&] { buffer.setParagraphFormat(indented, PFM_RIGHTINDENT); }},
        {"undo", [&] { buffer.undo(); }},
        {"redo", [&] { buffer.redo(); }},
        {"plain-text load", [&] { buffer.loadPlainText("z"); }},
        {"rtf load", [&] { buffer.loadRtf("{\\rtf1 z}"); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const int before = changes;
        edit.apply();
        EXPECT_GT(changes, before);
    }
}

TEST(RichTextBufferTest, SavesAPlainFileBackByteForByte) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        int paragraphs;
    };
    const Case cases[] = {
        {"code page 936 with every line end and stray bytes",
         "line one\r\nline two\nthird\rfourth \x80\xff\xb0 end\r\n\xd6\xd0\xce\xc4\r\n\r\nlast",
         TextEncoding::Cp936, 7},
        {"utf-8 with a byte order mark, a line separator and a bad byte",
         "\xef\xbb\xbfone\ntwo \xe2\x80\xa8 \xfe\nthree\n", TextEncoding::Utf8, 4},
        {"utf-16 with an odd byte", std::string("a\0\r\0\n\0b\0c", 9), TextEncoding::Utf16, 2},
        {"empty", "", TextEncoding::Cp936, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RichTextBuffer buffer;
        ASSERT_EQ(buffer.loadPlainText(test.bytes, test.encoding), LoadResult::Ok);
        EXPECT_EQ(buffer.document()->blockCount(), test.paragraphs);
        EXPECT_EQ(buffer.savePlainText(test.encoding), test.bytes);
    }

    // The whole text is the file, and a paragraph end reads as CR.
    RichTextBuffer buffer;
    buffer.loadPlainText("a\r\nb\nc");
    EXPECT_EQ(buffer.wholeText(), Bytes("a\r\nb\nc"));
    EXPECT_EQ(buffer.characterAt(1), u'\r');
    EXPECT_EQ(buffer.characterAt(3), u'\r');
    EXPECT_EQ(buffer.byteOffset(4), 5);

    // A paragraph split in two: both halves keep its line end.
    buffer.setSelection(3, 3);
    buffer.replaceSelection(u"\r\n", true);
    EXPECT_EQ(buffer.wholeText(), Bytes("a\r\nb\n\nc"));
}

TEST(RichTextBufferTest, LoadsRtfWithoutItsSignatureAsPlainText) {
    RichTextBuffer buffer;
    EXPECT_EQ(buffer.loadRtf("hello\r\n{\\rtf1 world}"), LoadResult::Ok);
    EXPECT_EQ(buffer.wholeText(), Bytes("hello\r\n{\\rtf1 world}"));
    EXPECT_EQ(buffer.loadRtf("{\\rtf1 cut {\\b short"), LoadResult::Malformed);
    EXPECT_EQ(buffer.wholeTextUtf16(), u"cut short");
}

TEST(RichTextBufferTest, HoldsNoMoreThanTheTextLimit) {
    RichTextBuffer buffer;
    buffer.loadPlainText("kept");
    EXPECT_EQ(
        buffer.loadPlainText(std::string(RichTextBuffer::kTextLimit + 1, 'x'), TextEncoding::Utf8),
        LoadResult::TooLong);
    EXPECT_EQ(buffer.wholeTextUtf16(), u"kept");

    ASSERT_EQ(
        buffer.loadPlainText(std::string(RichTextBuffer::kTextLimit - 1, 'x'), TextEncoding::Utf8),
        LoadResult::Ok);
    EXPECT_TRUE(buffer.replaceSelection(u"y", true));
    EXPECT_FALSE(buffer.replaceSelection(u"z", true));
    EXPECT_EQ(buffer.length(), RichTextBuffer::kTextLimit);
}

TEST(RichTextBufferTest, AnnotatedRtfSavesAndLoadsAgainUnchanged) {
    RichTextBuffer buffer;
    ASSERT_EQ(
        buffer.loadRtf("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 "
                       "\\'cb\\'ce\\'cc\\'e5;}}\\pard\\ri512\\f0\\fs24 An apple a day.\\par}"),
        LoadResult::Ok);
    // Behind "apple": the remark in another font and colour, with Courier New brackets.
    buffer.setSelection(8, 8);
    ASSERT_TRUE(buffer.replaceSelection(Bytes("[n.\xc6\xbb\xb9\xfb]"), true));
    buffer.setSelection(8, 15);
    CharFormat remark;
    remark.face = u"ReZuredoro";
    remark.autoColor = false;
    remark.color = 0x808000;
    remark.italic = true;
    buffer.setFormat(remark, CFM_FACE | CFM_COLOR | CFM_ITALIC);
    remark.face = u"Courier New";
    buffer.setSelection(8, 9);
    buffer.setFormat(remark, CFM_FACE);
    buffer.setSelection(14, 15);
    buffer.setFormat(remark, CFM_FACE);
    buffer.setSelection(9, 14);
    const CharFormat inner = buffer.getFormat();

    const std::string saved = buffer.saveRtf();
    RichTextBuffer reloaded;
    ASSERT_EQ(reloaded.loadRtf(saved), LoadResult::Ok);
    EXPECT_EQ(reloaded.wholeText(), buffer.wholeText());
    EXPECT_EQ(reloaded.wholeText(), Bytes("An apple[n.\xc6\xbb\xb9\xfb] a day.\r\n"));
    EXPECT_EQ(reloaded.saveRtf(), saved);
    reloaded.setSelection(9, 14);
    EXPECT_EQ(reloaded.getFormat(), inner);
    EXPECT_EQ(inner.face, u"ReZuredoro");
    EXPECT_EQ(inner.charSet, kGb2312CharSet);
    EXPECT_EQ(reloaded.paragraphFormat().rightIndent, 512);
}

} // namespace
} // namespace platform

namespace platform {
namespace {

// The find and replace dialog's view of the buffer: find wraps around the ends, replace changes
// only a matching selection.
TEST(RichTextBufferTest, SearchWrapsAroundAndReplacesMatchingSelections) {
    RichTextBuffer buffer;
    buffer.loadPlainText("One two one\r\nthree ONE");
    const SearchOptions down;
    ASSERT_TRUE(buffer.FindNext(u"one", down));
    EXPECT_EQ(buffer.selection(), (TextRange{0, 3}));
    ASSERT_TRUE(buffer.FindNext(u"one", down));
    EXPECT_EQ(buffer.selection(), (TextRange{8, 11}));
    ASSERT_TRUE(buffer.FindNext(u"one", down));
    EXPECT_EQ(buffer.selection(), (TextRange{18, 21}));
    ASSERT_TRUE(buffer.FindNext(u"one", down)); // wraps to the start
    EXPECT_EQ(buffer.selection(), (TextRange{0, 3}));

    SearchOptions upExact;
    upExact.forward = false;
    upExact.matchCase = true;
    ASSERT_TRUE(buffer.FindNext(u"one", upExact)); // wraps to the end, then the last "one"
    EXPECT_EQ(buffer.selection(), (TextRange{8, 11}));
    EXPECT_FALSE(buffer.FindNext(u"four", down));
    EXPECT_EQ(buffer.selection(), (TextRange{8, 11}));

    buffer.setSelection(4, 7);
    EXPECT_FALSE(buffer.ReplaceSelection(u"one", u"1", down));
    buffer.setSelection(8, 11);
    EXPECT_TRUE(buffer.ReplaceSelection(u"one", u"1", down));
    EXPECT_EQ(buffer.wholeText().str(), "One two 1\r\nthree ONE");
    SearchOptions whole;
    whole.wholeWord = true;
    EXPECT_EQ(buffer.ReplaceAll(u"one", u"uno", whole, nullptr), 2);
    EXPECT_EQ(buffer.wholeText().str(), "uno two 1\r\nthree uno");
    EXPECT_EQ(buffer.selection(), (TextRange{19, 19}));
    EXPECT_TRUE(buffer.undo());
    EXPECT_EQ(buffer.wholeText().str(), "One two 1\r\nthree ONE");
}

// Replace All takes every match of the text as it stands, so a replacement that holds the text
// is not searched again; each replacement takes the format of the text before it.
TEST(RichTextBufferTest, ReplaceAllReplacesTheMatchesOfTheTextAsItStands) {
    struct Case {
        const char* text;
        const char16_t* find;
        const char16_t* replacement;
        const char* result;
        int count;
    } cases[] = {
        {"aaa", u"a", u"aa", "aaaaaa", 3},
        {"aaaa", u"aa", u"b", "bb", 2},
        {"x License y license", u"license", u"LICENCE", "x LICENCE y LICENCE", 2},
        {"one\r\ntwo one", u"one", u"", "\r\ntwo ", 2},
        {"line\r\nline", u"\r\n", u" ", "line line", 1},
        {"none", u"x", u"y", "none", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RichTextBuffer buffer;
        buffer.loadPlainText(c.text);
        EXPECT_EQ(buffer.ReplaceAll(c.find, c.replacement, SearchOptions{}, nullptr), c.count);
        EXPECT_EQ(buffer.wholeText().str(), c.result);
    }

    RichTextBuffer buffer;
    buffer.loadPlainText("bold plain bold");
    const CharFormat plain = buffer.formatOf(0, 1);
    CharFormat bold = plain;
    bold.bold = true;
    buffer.setFormatOf(0, 4, bold, kCharFormatMaskAll);
    EXPECT_EQ(buffer.ReplaceAll(u"bold", u"X", SearchOptions{}, nullptr), 2);
    EXPECT_EQ(buffer.wholeText().str(), "X plain X");
    EXPECT_EQ(buffer.formatOf(0, 1), bold);  // at a paragraph's start: the character after
    EXPECT_EQ(buffer.formatOf(8, 9), plain); // else the character before
}

// A monitor that reports at every replacement and stops at the given report.
class StoppingMonitor : public ReplaceMonitor {
public:
    explicit StoppingMonitor(int stopAt) : stopAt_(stopAt) {}
    bool IsDue() override { return true; }
    bool Report(double fraction) override {
        fractions.push_back(fraction);
        return static_cast<int>(fractions.size()) < stopAt_;
    }
    void LeftOut(int count) override { leftOut = count; }
    std::vector<double> fractions;
    int leftOut = 0;

private:
    int stopAt_;
};

// A stopped Replace All keeps what it replaced, as one undo step.
TEST(RichTextBufferTest, AStoppedReplaceAllKeepsItsReplacementsAsOneUndoStep) {
    RichTextBuffer buffer;
    buffer.loadPlainText("a a a a a");
    StoppingMonitor monitor(3);
    EXPECT_EQ(buffer.ReplaceAll(u"a", u"bc", SearchOptions{}, &monitor), 3);
    EXPECT_EQ(buffer.wholeText().str(), "bc bc bc a a");
    EXPECT_EQ(monitor.fractions, (std::vector<double>{0.2, 0.4, 0.6}));
    EXPECT_EQ(buffer.caret(), 8);
    EXPECT_TRUE(buffer.undo());
    EXPECT_EQ(buffer.wholeText().str(), "a a a a a");
    EXPECT_FALSE(buffer.canUndo());

    StoppingMonitor never(100);
    EXPECT_EQ(buffer.ReplaceAll(u"a", u"bc", SearchOptions{}, &never), 5);
    EXPECT_EQ(buffer.wholeText().str(), "bc bc bc bc bc");
    EXPECT_EQ(never.fractions.size(), 4u) << "no report after the last replacement";
    EXPECT_TRUE(buffer.undo());
    EXPECT_EQ(buffer.wholeText().str(), "a a a a a");

    // The monitor hears of the reading and the search of a long text too: a stop there replaces
    // nothing.
    buffer.loadPlainText(LongText(10000));
    StoppingMonitor first(1);
    EXPECT_EQ(buffer.ReplaceAll(u"long", u"short", SearchOptions{}, &first), 0);
    EXPECT_EQ(first.fractions, (std::vector<double>{0}));
    EXPECT_EQ(buffer.wholeText().str(), LongText(10000));
    EXPECT_FALSE(buffer.canUndo());
}

// A text 10 positions below the length limit: Replace All makes the replacements that fit, front
// to back, each whole, and tells its monitor how many matches it left as they were; undo and redo
// take the step back and give it again whole.
TEST(RichTextBufferTest, ReplaceAllAtTheTextLimitTellsHowManyMatchesItLeftOut) {
    RichTextBuffer buffer;
    const std::string head = "one one one one one one one one ";
    std::string text = head;
    while (text.size() + 80 < RichTextBuffer::kTextLimit - 10) {
        text += std::string(79, 'x') + "\n";
    }
    text += std::string(RichTextBuffer::kTextLimit - 10 - text.size(), 'x');
    ASSERT_EQ(buffer.loadPlainText(text), LoadResult::Ok);
    StoppingMonitor monitor(1 << 30);
    EXPECT_EQ(buffer.ReplaceAll(u"one", u"three", SearchOptions{}, &monitor), 5);
    EXPECT_EQ(monitor.leftOut, 3);
    EXPECT_EQ(buffer.length(), RichTextBuffer::kTextLimit);
    EXPECT_EQ(buffer.text(0, 42), "three three three three three one one one ");
    EXPECT_TRUE(buffer.undo());
    EXPECT_EQ(buffer.length(), RichTextBuffer::kTextLimit - 10);
    EXPECT_EQ(buffer.text(0, 32), head.c_str());
    EXPECT_TRUE(buffer.redo());
    EXPECT_EQ(buffer.text(0, 42), "three three three three three one one one ");
    EXPECT_EQ(buffer.length(), RichTextBuffer::kTextLimit);
}

// A monitor that is due after every replacement, as a busy wait dialog is; it counts the reports
// of replacements.
class AlwaysDueMonitor : public ReplaceMonitor {
public:
    bool IsDue() override { return true; }
    bool Report(double fraction) override {
        reports += fraction > 0 ? 1 : 0;
        return true;
    }
    int reports = 0;
};

// Over a shown text laid out to its end, the monitor hears of the run at every replacement, the
// layout waits for the run's end, and the layout that follows catches up with every change: each
// block is laid out from its text as it stands.
TEST(RichTextBufferTest, AMonitoredReplaceAllLeavesEveryBlockLaidOutFromItsNewText) {
    RichTextBuffer buffer;
    buffer.document()->documentLayout(); // as the view that shows it makes it
    buffer.document()->setTextWidth(400);
    std::string text;
    for (int line = 0; line < 6000; ++line) {
        text += line % 3 == 0 ? "under the License, line " + std::to_string(line) + "\n"
                              : "a line of words with no match in it\n";
    }
    buffer.loadPlainText(text);
    buffer.document()->size(); // laid out to the end
    ASSERT_GT(buffer.document()->lastBlock().layout()->lineCount(), 0);

    AlwaysDueMonitor monitor;
    EXPECT_EQ(buffer.ReplaceAll(u"License", u"LICENCE TEXT", SearchOptions{}, &monitor), 2000);
    EXPECT_EQ(monitor.reports, 1999);
    EXPECT_TRUE(buffer.isLayingOut());
    LayOut(buffer);
    for (QTextBlock block = buffer.document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout& layout = *block.layout();
        ASSERT_GT(layout.lineCount(), 0) << block.blockNumber();
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        ASSERT_EQ(last.textStart() + last.textLength(), block.length() - 1) << block.blockNumber();
    }
    EXPECT_TRUE(buffer.undo());
    EXPECT_EQ(buffer.wholeText().str().find("LICENCE"), std::string::npos);
}

// A monitor due at every given question (never at 0) that notes whether the shown text was laid
// out at each report of a replacement.
class EveryNthMonitor : public ReplaceMonitor {
public:
    EveryNthMonitor(const QTextDocument& document, int every)
        : document_(document), every_(every) {}
    bool IsDue() override { return every_ > 0 && ++asked_ % every_ == 0; }
    bool Report(double fraction) override {
        if (fraction > 0) {
            firstBlockLaidOut.push_back(document_.firstBlock().layout()->lineCount() > 0);
        }
        return true;
    }
    std::vector<bool> firstBlockLaidOut;

private:
    const QTextDocument& document_;
    int every_;
    int asked_ = 0;
};

// A Replace All under a monitor over a shown text lays nothing out from its first report, or from
// the place its changes span a long stretch, to its end (the text is then laid out in slices),
// and keeps the changes between two reports as a part of their own: its undo and redo go part by
// part, each part no more than the run did between two reports, and give back the texts before
// and after the run exactly.
TEST(RichTextBufferTest, AMonitoredReplaceAllDefersTheLayoutAndIsUndoneAPartForEachReport) {
    struct Case {
        const char* name;
        int every; // questions between two reports; 0: none
    };
    for (const Case& run : {Case{"reporting", 10}, Case{"never reporting", 0}}) {
        SCOPED_TRACE(run.name);
        RichTextBuffer buffer;
        buffer.document()->documentLayout();
        buffer.document()->setTextWidth(400);
        buffer.loadPlainText(LongText(6000));
        LayOut(buffer);
        const std::u16string before = buffer.wholeTextUtf16();
        EveryNthMonitor monitor(*buffer.document(), run.every);
        ASSERT_EQ(buffer.ReplaceAll(u"long", u"longer", SearchOptions{}, &monitor), 6000);
        const size_t reports = monitor.firstBlockLaidOut.size();
        ASSERT_EQ(reports > 500, run.every > 0) << reports;
        if (reports > 0) {
            EXPECT_TRUE(monitor.firstBlockLaidOut.front()) << "laid out until the first report";
            EXPECT_EQ(std::count(monitor.firstBlockLaidOut.begin() + 1,
                                 monitor.firstBlockLaidOut.end(), true),
                      0);
        }
        EXPECT_EQ(buffer.document()->lastBlock().layout()->lineCount(), 0);
        EXPECT_TRUE(buffer.isLayingOut());
        LayOut(buffer);
        const std::u16string after = buffer.wholeTextUtf16();
        for (const bool redo : {false, true}) {
            SCOPED_TRACE(redo ? "redo" : "undo");
            EXPECT_TRUE(redo ? buffer.redoIsLarge() : buffer.undoIsLarge());
            UndoReports parts;
            EXPECT_TRUE(redo ? buffer.redo(&parts) : buffer.undo(&parts));
            EXPECT_EQ(parts.reports.size(), reports + 1);
            EXPECT_TRUE(buffer.wholeTextUtf16() == (redo ? after : before));
            LayOut(buffer);
        }
    }
}

// Reading the format at a place the text is not laid out up to yet (the caret after an undo in
// parts, read by the window's idle updates), or the characters up to there (Replace All and find
// read the whole text), reads them from the document and lays nothing out: a cursor placed there
// would have the layout reach it at once.
TEST(RichTextBufferTest, ReadingWhereTheTextIsNotLaidOutLaysNothingOut) {
    RichTextBuffer buffer;
    buffer.document()->documentLayout();
    buffer.document()->setTextWidth(400);
    buffer.loadPlainText(LongText(20000) + "\nlast"); // an empty paragraph before "last"
    const QTextBlock far = buffer.document()->findBlockByNumber(19000);
    const int bold = far.position() + 5; // "19000" bold
    CharFormat boldFormat = buffer.insertionFormatAt(0);
    boldFormat.bold = true;
    buffer.beginDeferredLayout();
    buffer.setFormatOf(bold, bold + 5, boldFormat, CFM_BOLD);
    buffer.endDeferredLayout();
    const int last = buffer.length() - 4;
    // The caret is placed with the layout deferred: the buffer's own cursor would lay the text out
    // up to it too.
    struct Read {
        const char* name;
        int caret;
        std::function<bool()> bold;
        bool expected;
    };
    const Read reads[] = {
        {"the caret inside", bold + 2, [&] { return buffer.getFormat().bold; }, true},
        {"the caret behind", bold + 5, [&] { return buffer.getFormat().bold; }, true},
        {"the caret after", bold + 6, [&] { return buffer.getFormat().bold; }, false},
        {"one character", 0, [&] { return buffer.formatOf(bold + 4, bold + 5).bold; }, true},
        {"a character after", 0, [&] { return buffer.formatOf(bold + 5, bold + 6).bold; }, false},
        {"a paragraph's start", 0, [&] { return buffer.insertionFormatAt(last).bold; }, false},
        {"an empty paragraph", 0, [&] { return buffer.insertionFormatAt(last - 1).bold; }, false},
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(read.name);
        buffer.beginDeferredLayout();
        buffer.setSelection(read.caret, read.caret);
        EXPECT_EQ(read.bold(), read.expected);
        buffer.endDeferredLayout();
        EXPECT_EQ(read.bold(), read.expected);
        EXPECT_EQ(far.layout()->lineCount(), 0);
        EXPECT_FALSE(buffer.isLaidOutTo(last));
    }
    EXPECT_EQ(buffer.characters(last - 2, -1), u"\r\rlast");
    EXPECT_EQ(buffer.find(u"last", false, true, 0, -1), (TextRange{last, last + 4}));
    EXPECT_EQ(far.layout()->lineCount(), 0);
    EXPECT_FALSE(buffer.isLaidOutTo(last));
}

// A load over a shown document leaves most of the layout to the event loop, as Qt's own
// setPlainText does: a text of megabytes laid out whole first would hold the window for minutes.
TEST(RichTextBufferTest, ALoadIsLaidOutStepByStep) {
    RichTextBuffer buffer;
    buffer.document()->documentLayout(); // as the view that shows it makes it
    std::string text;
    std::string rtf = "{\\rtf1\\ansi ";
    for (int line = 0; line < 20000; ++line) {
        text += "Line " + std::to_string(line) + " of a long text.\n";
        rtf += "Line " + std::to_string(line) + " of a long text.\\par\n";
    }
    rtf += "}";
    CountingMonitor monitor;
    const std::pair<const char*, std::function<void()>> loads[] = {
        {"plain text", [&] { buffer.loadPlainText(text); }},
        {"plain text in slices",
         [&] { buffer.loadPlainText(text, TextEncoding::Cp936, &monitor); }},
        {"rtf", [&] { buffer.loadRtf(rtf); }},
    };
    for (const auto& [name, load] : loads) {
        buffer.loadPlainText("an earlier text");
        load();
        SCOPED_TRACE(name);
        EXPECT_GT(buffer.document()->firstBlock().layout()->lineCount(), 0);
        EXPECT_EQ(buffer.document()->lastBlock().layout()->lineCount(), 0);
    }
    EXPECT_GT(monitor.reports.size(), 1u);
}

// A load in slices ends as the load in one piece: the same text, line ends, raw bytes and
// formats, the caret at 0, no undo history, one change at the end. The
// texts span several slices, with a surrogate pair and a CR LF across the slices' edges.
TEST(RichTextBufferTest, ALoadInSlicesEqualsALoadInOnePiece) {
    const auto repeat = [](const std::string& piece, size_t bytes) {
        std::string text;
        while (text.size() < bytes) {
            text += piece;
        }
        return text;
    };
    // The first slice ends between the units of a surrogate pair.
    std::string utf16(2 * 65534, '\0');
    for (size_t i = 0; i < utf16.size(); i += 2) {
        utf16[i] = 'x';
    }
    for (const char16_t unit : std::u16string(u"a\U0001D11E b\r\nc\rd\ne")) {
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
    }
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
    };
    const Case cases[] = {
        {"code page 936, every line end, stray bytes",
         repeat("line \xd6\xd0\xce\xc4\r\nnext\nthird\rraw \x80\xff\xb0 end\r\n", 300000),
         TextEncoding::Cp936},
        {"lone CRs only", repeat("one\rtwo\r", 200000), TextEncoding::Cp936},
        {"a CR LF across a slice's edge", std::string(65535, 'x') + "\r\n" + repeat("y\n", 70000),
         TextEncoding::Cp936},
        {"one paragraph of several slices", std::string(200001, 'w'), TextEncoding::Utf8},
        {"utf-8 with a bad byte", repeat("\xe4\xb8\xad\xe6\x96\x87 \xfe\n", 200000),
         TextEncoding::Utf8},
        {"utf-16, a surrogate pair on a slice's edge",
         utf16 + repeat(utf16.substr(2 * 65534), 300000), TextEncoding::Utf16},
        {"small", "small\r\ntext", TextEncoding::Cp936},
        {"empty", "", TextEncoding::Cp936},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RichTextBuffer whole;
        ASSERT_EQ(whole.loadPlainText(test.bytes, test.encoding), LoadResult::Ok);

        RichTextBuffer sliced;
        sliced.loadPlainText("an earlier text");
        sliced.setSelection(3, 5);
        sliced.replaceSelection(u"changed", true);
        int changes = 0;
        int loaded = 0;
        QObject::connect(&sliced, &RichTextBuffer::changed, [&] { ++changes; });
        QObject::connect(&sliced, &RichTextBuffer::loaded, [&] { ++loaded; });
        CountingMonitor monitor;
        ASSERT_EQ(sliced.loadPlainText(test.bytes, test.encoding, &monitor), LoadResult::Ok);

        EXPECT_EQ(sliced.savePlainText(test.encoding), test.bytes);
        EXPECT_EQ(sliced.wholeText(), whole.wholeText());
        EXPECT_EQ(sliced.saveRtf(), whole.saveRtf());
        EXPECT_EQ(sliced.document()->blockCount(), whole.document()->blockCount());
        EXPECT_EQ(sliced.caret(), 0);
        EXPECT_EQ(sliced.selection(), (TextRange{0, 0}));
        EXPECT_FALSE(sliced.canUndo());
        EXPECT_FALSE(sliced.canRedo());
        EXPECT_EQ(sliced.document()->isModified(), whole.document()->isModified());
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(loaded, 1);
        EXPECT_TRUE(std::is_sorted(monitor.reports.begin(), monitor.reports.end()));
        if (test.bytes.size() > 100000) {
            EXPECT_GT(monitor.reports.size(), 1u);
        }
    }
}

// A stop, while the text is decoded or while it is inserted, leaves the buffer empty, with
// nothing to undo, whatever it held before.
TEST(RichTextBufferTest, AStoppedLoadLeavesTheBufferEmpty) {
    const std::string text = [] {
        std::string lines;
        for (int line = 0; line < 40000; ++line) {
            lines += "Line " + std::to_string(line) + " of a long text.\r\n";
        }
        return lines;
    }();
    for (const size_t stopAt : {size_t{0}, size_t{3}}) {
        SCOPED_TRACE(stopAt);
        RichTextBuffer buffer;
        buffer.loadPlainText("an earlier text");
        buffer.setSelection(3, 5);
        buffer.replaceSelection(u"changed", true);
        CountingMonitor monitor;
        monitor.stopAt = stopAt;
        EXPECT_EQ(buffer.loadPlainText(text, TextEncoding::Cp936, &monitor), LoadResult::Stopped);
        EXPECT_EQ(monitor.reports.size(), stopAt + 1);
        EXPECT_EQ(buffer.length(), 0);
        EXPECT_EQ(buffer.wholeText(), CString());
        EXPECT_EQ(buffer.document()->blockCount(), 1);
        EXPECT_EQ(buffer.caret(), 0);
        EXPECT_FALSE(buffer.canUndo());
    }
}

} // namespace
} // namespace platform

namespace platform {
namespace {

// The readings keep the words whole: a letter with marks that code page 936 lacks reads without
// them, whether precomposed or combining, and the byte offsets follow the readings.
TEST(RichTextBufferTest, LettersWithMarksTheCodePageLacksReadWithoutThem) {
    RichTextBuffer buffer;
    buffer.replaceSelection(u"na\u00EFve r\u00E9sum\u00E9 nai\u0308ve x", true);
    EXPECT_EQ(buffer.wholeText(), Bytes("naive r\xA8\xA6sum\xA8\xA6 naive x"));
    EXPECT_EQ(buffer.text(0, 5), Bytes("naive"));
    EXPECT_EQ(buffer.byteOffset(20), 21); // "x", behind the combining mark
    EXPECT_EQ(buffer.wholeText().Mid(buffer.byteOffset(20), 1), Bytes("x"));
    // Saved, the text is written as it is.
    EXPECT_EQ(buffer.savePlainText(TextEncoding::Utf8),
              "na\xC3\xAFve r\xC3\xA9sum\xC3\xA9 nai\xCC\x88ve x");
}

// A Unicode save writes the runs in the rewrite's face as it gives them; a code page 936 save and
// a save without a rewrite write them as they are.
TEST(RichTextBufferTest, ASaveRewritesTheRunsOfTheRewritesFace) {
    RichTextBuffer buffer;
    buffer.replaceSelection(u"British['brMtMF]\r\nthe", true);
    CharFormat phonetic;
    phonetic.face = u"ReZuredoro";
    buffer.setFormatOf(8, 15, phonetic, CFM_FACE);
    const FaceTextRewrite rewrite{
        u"ReZuredoro", [](std::u16string_view text) { return u"<" + std::u16string(text) + u">"; }};
    EXPECT_EQ(buffer.savePlainText(TextEncoding::Utf8, &rewrite), "British[<'brMtMF>]\r\nthe");
    EXPECT_EQ(buffer.savePlainText(TextEncoding::Utf8), "British['brMtMF]\r\nthe");
    EXPECT_EQ(buffer.savePlainText(TextEncoding::Cp936, &rewrite), "British['brMtMF]\r\nthe");
}

// A buffer that goes frees its document on the GUI thread when it is small; a large one's
// document is freed beside the GUI thread, whatever its layout is doing: at rest, under way from
// the event loop, or deferred.
TEST(RichTextBufferTest, ALargeDocumentIsFreedBesideTheGuiThread) {
    enum class Layout { None, UnderWay, Deferred };
    const struct {
        const char* name;
        int lines;
        Layout layout;
        bool beside;
    } cases[] = {
        {"small", 100, Layout::UnderWay, false},
        {"large", 20000, Layout::None, true},
        {"large, laid out from the event loop", 20000, Layout::UnderWay, true},
        {"large, the layout deferred", 20000, Layout::Deferred, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto buffer = std::make_unique<RichTextBuffer>();
        if (c.layout != Layout::None) {
            buffer->document()->documentLayout();
            buffer->document()->setTextWidth(400);
        }
        buffer->loadPlainText(LongText(c.lines));
        ASSERT_EQ(buffer->document()->characterCount() >= kFreedBesideFrom, c.beside);
        if (c.layout != Layout::None) {
            while (buffer->document()->firstBlock().layout()->lineCount() == 0) {
                QCoreApplication::processEvents();
            }
            ASSERT_TRUE(buffer->isLayingOut() || !c.beside);
        }
        if (c.layout == Layout::Deferred) {
            buffer->beginDeferredLayout();
        }
        FreeProbe::Seen seen;
        new FreeProbe(buffer->document(), seen);
        buffer.reset();
        FinishFreeingDocuments();
        EXPECT_TRUE(seen.freed);
        EXPECT_EQ(seen.onGuiThread, !c.beside);
    }
}

} // namespace
} // namespace platform
