/*
 * Tests TextRange over parsed documents: moving and comparing its ends, reading text and balanced
 * HTML, pasting and deleting, code page 936 conversion, find and Replace All. It also checks how
 * other live ranges and the selection follow each edit. Several helpers replay the sequences of
 * moves that callers use, such as walking word by word, scanning for bracketed remarks, and
 * widening a caret to a word; the tests check what those sequences produce. Most cases parse a
 * fresh document so that one case's edits cannot leak into the next. Change logs are checked by
 * replaying them with setSelection and pasteHTML on a second parse of the same page.
 */
#include "platform/base/text/String.h"
#include "tests/platform/html/HtmlTestUtil.h"

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace platform::html;
using html_test::BodyHtml;
using html_test::Parse;
using html_test::U16;
using html_test::U8;

namespace {

// A range over the first occurrence of the text (UTF-8) in the body.
TextRange Find(Document& document, const char* text) {
    // Collapsed at the start of the body, so the forward search returns the first occurrence. On a
    // miss the expectation fails and the range stays collapsed there.
    TextRange range = html_test::StartOfBody(document);
    EXPECT_TRUE(range.findText(U16(text))) << text;
    return range;
}

TEST(RangeTest, SetEndPoint) {
    struct Case {
        const char* target;
        EndPoint how;
        const char* source;
        const char* text;
    };
    // The first half of each EndPoint name is the target end that moves; the second half is the
    // source end it moves to. In the last two cases the moved end crosses the other end and the
    // range collapses there. For example, 'one' with StartToEnd of 'two' gets its start behind
    // 'two', past its own end.
    const Case cases[] = {
        {"two", EndPoint::StartToStart, "one", "one two"},
        {"one two", EndPoint::EndToEnd, "three", "one two three"},
        {"two three", EndPoint::EndToStart, "three", "two "},
        {"zero", EndPoint::StartToEnd, "zero one", ""},
        {"one", EndPoint::StartToEnd, "two", ""},        // the start passes the end: both move
        {"two three", EndPoint::EndToStart, "zero", ""}, // the end passes the start: both move
    };
    auto document = Parse("<p>zero one two three</p>");
    for (const Case& c : cases) {
        TextRange target = Find(*document, c.target);
        ASSERT_TRUE(target.setEndPoint(c.how, Find(*document, c.source)));
        EXPECT_EQ(U8(target.text()), c.text) << c.target << " / " << c.source;
    }
    TextRange mine = *document->createBodyRange();
    // Ranges of different documents are refused.
    EXPECT_FALSE(mine.setEndPoint(EndPoint::StartToStart, *Parse("<p>x</p>")->createBodyRange()));
}

TEST(RangeTest, InRange) {
    auto document = Parse("<p>one <b>two</b> three</p><p>four</p>");
    TextRange body = *document->createBodyRange();
    TextRange two = Find(*document, "two");
    TextRange oneTwo = Find(*document, "one two");
    TextRange twoThree = Find(*document, "two three");
    TextRange caretAtEnd = body;
    // A copy of the body range, collapsed at the body's end.
    caretAtEnd.setEndPoint(EndPoint::StartToEnd, body);
    EXPECT_TRUE(body.inRange(two));
    EXPECT_TRUE(body.inRange(body));
    // Containment includes the range itself and a caret at its end. A partial overlap, or a range
    // of another document, is not contained.
    EXPECT_TRUE(body.inRange(caretAtEnd));
    EXPECT_TRUE(oneTwo.inRange(two));
    EXPECT_FALSE(oneTwo.inRange(twoThree));
    EXPECT_FALSE(two.inRange(oneTwo));
    EXPECT_FALSE(two.inRange(*Parse("<p>two</p>")->createBodyRange()));
}

TEST(RangeTest, HtmlTextIsBalancedAndPastesBackUnderlined) {
    struct Case {
        const char* page;
        const char* text;
        const char* html;
    };
    // A range cutting through elements gets only its share of each element, closed or reopened so
    // the fragment is balanced. For example, 'one two' closes <b> after 'two'. A range inside one
    // text node gives bare text, and '<' is escaped again.
    const Case cases[] = {
        {"<p>one <b>two three</b> four</p>", "two", "two"},
        {"<p>one <b>two three</b> four</p>", "one two", "one <b>two</b>"},
        {"<p>one <b>two three</b> four</p>", "three four", "<b>three</b> four"},
        {"<p>one <b>two <i>three</i></b> four</p>", "thr", "thr"},
        {"<p>one <b>two <i>three</i></b> four</p>", "two th", "two <i>th</i>"},
        {"<p>one <b>two <i>three</i></b> four</p>", "e two th", "e <b>two <i>th</i></b>"},
        {"<p>1 &lt; 2&nbsp;x</p>", "1 < 2", "1 &lt; 2"},
    };
    for (const Case& c : cases) {
        auto document = Parse(c.page);
        TextRange range = Find(*document, c.text);
        EXPECT_EQ(U8(range.htmlText()), c.html) << c.page << " / " << c.text;
        std::u16string before = document->bodyText();
        // Wrapping the range's own HTML in <u> must change no text, and the range then spans the
        // pasted content.
        range.pasteHTML(u"<u>" + range.htmlText() + u"</u>");
        EXPECT_EQ(document->bodyText(), before) << c.page << " / " << c.text;
        EXPECT_EQ(U8(range.text()), c.text);
    }
    auto document = Parse("<p>a b</p><p>c d</p>");
    // Across paragraphs the text holds CRLF, and the HTML keeps each piece in its own paragraph.
    EXPECT_EQ(U8(Find(*document, "b\r\nc").htmlText()), "<p>b</p><p>c</p>");
    // The whole body's range gives exactly the body's inner HTML.
    EXPECT_EQ(BodyHtml(*document), U8(document->createBodyRange()->htmlText()));
}

TEST(RangeTest, HtmlTextInCodePage936WritesCharacterReferences) {
    auto document = Parse("<p>中 <b>é😀</b></p>");
    // A character with no code page 936 form becomes a decimal character reference in HTML.
    EXPECT_EQ(Find(*document, "中 é😀").htmlTextCp936(),
              CString("\xD6\xD0 <b>\xA8\xA6&#128512;</b>"));
    // In plain text that character becomes '?'.
    EXPECT_EQ(Find(*document, "中 é😀").textCp936(), CString("\xD6\xD0 \xA8\xA6?"));
}

// The range of a word as a page walk leaves it for the markup: moved there word by word, then
// its end moved back over the trailing blanks.
TextRange WalkedWord(Document& document, int wordIndex) {
    TextRange range = html_test::StartOfBody(document);
    // The first word move takes the word together with its trailing blanks, e.g. 'see ' of 'see
    // word more'.
    range.moveEnd(Unit::Word, 1);
    // Each step moves the start over the current word and the end over the next one, so after
    // wordIndex steps the range holds that word, e.g. 'word ' for index 1.
    for (int i = 0; i < wordIndex; ++i) {
        range.moveStart(Unit::Word, 1);
        range.moveEnd(Unit::Word, 1);
    }
    std::u16string text = range.text();
    int blanks = 0;
    // Counts trailing spaces from the back; the bound stops at the front when the text is all
    // blanks.
    while (blanks < static_cast<int>(text.size()) && text[text.size() - 1 - blanks] == u' ') {
        ++blanks;
    }
    if (blanks > 0) {
        // Only the end moves back, so 'word ' becomes 'word'.
        range.moveEnd(Unit::Character, -blanks);
    }
    return range;
}

TEST(RangeTest, WordAtTheStartOfALinkOrBoldRunBeginsWithItsTag) {
    struct Case {
        const char* page;
        int wordIndex;
        const char* html;
    };
    // Unlike a range found inside a bold run by findText, a walked word that starts a link or bold
    // element brings the element's tag. A word in the middle of the element, like 'first', stays
    // bare.
    const Case cases[] = {
        {"see <a href=\"x.htm\">word</a> more", 1, "<a href=\"x.htm\">word</a>"},
        {"see <a href=\"x.htm\">word and</a> more", 1, "<a href=\"x.htm\">word</a>"},
        {"<b>bold</b> start", 0, "<b>bold</b>"},
        {"<p>x <b><i>two</i> deep</b></p>", 1, "<b><i>two</i></b>"},
        {"<p>x <b>not first</b></p>", 2, "first"},
        {"<p>plain words here</p>", 1, "words"},
    };
    for (const Case& c : cases) {
        auto document = Parse(c.page);
        EXPECT_EQ(U8(WalkedWord(*document, c.wordIndex).htmlText()), c.html) << c.page;
    }
}

// Finds the next bracketed remark from the range's start, as remark navigation does: "[", then
// character by character to the matching "]", skipping an unmatched "[".
bool FindNextRemark(TextRange& range, const TextRange* scope) {
    // A count of 1 and no flags searches forward from the range; on a match the range covers just
    // the '['.
    while (range.findText(u"[", 1, 0)) {
        int depth = 1;
        // Grows one character at a time. moveEnd returns 0 at the end of the body, which leaves
        // this '[' unmatched.
        while (range.moveEnd(Unit::Character, 1) != 0) {
            // The range holds at least the '[', so back() always has a character.
            char16_t last = range.text().back();
            // Depth counts open brackets. In 'a [x [y] z] b' the inner ']' brings it down to 1,
            // and only the outer ']' ends the remark.
            if (last == u']' && --depth == 0) {
                // A remark crossing the scope's edge ends the search with false; it does not go on
                // to later remarks.
                return scope == nullptr || scope->inRange(range);
            }
            if (last == u'[') {
                ++depth;
            }
        }
        // The '[' was unmatched, so the range collapses back onto it and steps one character past
        // it, and the next search starts after it. In 'a [b [c] d' the second search then finds
        // '[c]'.
        range.setEndPoint(EndPoint::EndToStart, range);
        // No character is left to step over: the end of the body.
        if (range.moveStart(Unit::Character, 1) == 0) {
            return false;
        }
    }
    return false;
}

// Annotates the walked word the way the markup pastes a remark behind it.
void PasteRemarkBehind(TextRange word, const std::u16string& remark) {
    word.setEndPoint(EndPoint::EndToEnd, word);
    // Collapses at the word's end so the paste is inserted behind the word instead of replacing
    // it. The range is a copy, so the caller's word is unchanged.
    word.setEndPoint(EndPoint::StartToEnd, word);
    word.pasteHTML(remark);
}

TEST(RangeTest, RemarkPastedByTheMarkupIsFoundWithItsBracketsOutermost) {
    // The third form splits a '[heleu]' remark into one element per bracket, in front of the
    // '[int.喂]' remark.
    const char* remarks[] = {
        "<font color=#70ADA9>[int.喂]</font>",
        "<font color=#70ADA9  style=\"font-size:10pt\"><i><Sub>[int.喂]</Sub></i></font>",
        "<font color=#70ADA9><Sub>[</Sub></font><font face=ReZuredoro "
        "color=#70ADA9><Sub>heleu</Sub>"
        "</font><font color=#70ADA9><Sub>]</Sub></font><font "
        "color=#70ADA9><Sub>[int.喂]</Sub></font>",
    };
    for (const char* remark : remarks) {
        auto document = Parse("<p>say <b>hello</b> to all</p>");
        std::u16string original = document->bodyText();
        PasteRemarkBehind(WalkedWord(*document, 1), U16(remark));
        TextRange found = html_test::StartOfBody(*document);
        std::string lastHtml;
        while (FindNextRemark(found, nullptr)) {
            // Only the last match is kept; its HTML must be the bare bracketed text, with no font,
            // i or Sub tags around it.
            lastHtml = U8(found.htmlText());
            // Collapses to the end so the next search starts after this remark.
            found.setEndPoint(EndPoint::StartToEnd, found);
        }
        EXPECT_EQ(lastHtml, "[int.喂]") << remark;

        TextRange remove = html_test::StartOfBody(*document);
        while (FindNextRemark(remove, nullptr)) {
            // An empty paste deletes the remark and leaves the range collapsed where it was, so
            // the scan goes on from there.
            remove.pasteHTML(u"");
        }
        // Removing every remark must restore the text exactly, so the pasted remarks added no text
        // outside their brackets.
        EXPECT_EQ(document->bodyText(), original) << remark;
    }
}

TEST(RangeTest, RemarkBracketsAreMatchedByDepth) {
    struct Case {
        const char* page;
        std::vector<std::string> remarks;
    };
    const Case cases[] = {
        {"a [x [y] z] b", {"[x [y] z]"}},
        {"a [b", {}},
        {"a [b [c] d", {"[c]"}},
        {"<p>[one]</p><p>two [<b>three</b>]</p>", {"[one]", "[three]"}},
        {"no remark", {}},
    };
    for (const Case& c : cases) {
        auto document = Parse(c.page);
        TextRange range = html_test::StartOfBody(*document);
        std::vector<std::string> found;
        while (FindNextRemark(range, nullptr)) {
            found.push_back(U8(range.text()));
            range.setEndPoint(EndPoint::StartToEnd, range);
        }
        EXPECT_EQ(found, c.remarks) << c.page;
    }
}

TEST(RangeTest, RemarkOnlyPartlyInTheScopeIsNotFound) {
    auto document = Parse("<p>a [x] b [y z] c</p>");
    // The scope ends inside '[y z]'.
    TextRange scope = Find(*document, "[x] b [y");
    TextRange range = scope;
    ASSERT_TRUE(FindNextRemark(range, &scope));
    EXPECT_EQ(U8(range.text()), "[x]");
    range.setEndPoint(EndPoint::StartToEnd, range);
    // '[y z]' matches but crosses the scope's end.
    EXPECT_FALSE(FindNextRemark(range, &scope));
}

TEST(RangeTest, DeletingEveryRemarkLeavesNone) {
    // The nested remark is deleted as one piece together with its outer brackets.
    auto document = Parse("<p>one [1] two <font>[2 [nested]]</font> three [3]</p>");
    TextRange range = html_test::StartOfBody(*document);
    while (FindNextRemark(range, nullptr)) {
        range.pasteHTML(u"");
    }
    EXPECT_EQ(U8(document->bodyText()), "one two three");
    TextRange again = html_test::StartOfBody(*document);
    EXPECT_FALSE(FindNextRemark(again, nullptr));
}

struct Neighbours {
    // Each range is named by where it lies relative to 'bbb'.
    std::optional<TextRange> before, endsAtStart, around, after, startsAtEnd, caretAtStart, inside;
};

// Live ranges in "<p>aaa bbb ccc</p>" around the range over "bbb" (positions 4 to 7).
Neighbours MakeNeighbours(Document& document) {
    Neighbours n;
    // Find takes the first occurrence. This gives 'aa' at 0 to 2, 'aaa ' at 0 to 4, 'a bbb c' at 2
    // to 9, 'cc' at 8 to 10, ' ccc' at 7 to 11, and 'bb' at 4 to 6.
    n.before = Find(document, "aa");
    n.endsAtStart = Find(document, "aaa ");
    n.around = Find(document, "a bbb c");
    n.after = Find(document, "cc");
    n.startsAtEnd = Find(document, " ccc");
    n.caretAtStart = Find(document, "bbb");
    // Collapsed at position 4, the start of 'bbb'.
    n.caretAtStart->setEndPoint(EndPoint::EndToStart, *n.caretAtStart);
    n.inside = Find(document, "bb");
    return n;
}

TEST(RangeTest, PasteAndTextWritesKeepOtherRangesInStep) {
    struct Case {
        const char* name;
        std::function<void(TextRange&)> write;
        const char* written; // the text the range spans afterwards
    };
    // A paste with markup and a plain text write must move the other ranges in the same way.
    const Case cases[] = {
        {"paste", [](TextRange& r) { r.pasteHTML(u"<i>XY</i>"); }, "XY"},
        {"text", [](TextRange& r) { r.setText(u"XY"); }, "XY"},
    };
    for (const Case& c : cases) {
        auto document = Parse("<p>aaa bbb ccc</p>");
        Neighbours n = MakeNeighbours(*document);
        TextRange target = Find(*document, "bbb");
        c.write(target);
        std::string w = c.written;
        EXPECT_EQ(U8(document->bodyText()), "aaa " + w + " ccc") << c.name;
        EXPECT_EQ(U8(target.text()), w) << c.name;
        EXPECT_EQ(U8(n.before->text()), "aa") << c.name;
        EXPECT_EQ(U8(n.endsAtStart->text()), "aaa ") << c.name;
        // A range around the written text grows to include the new content. Ranges that touch the
        // target only at one end keep their text.
        EXPECT_EQ(U8(n.around->text()), "a " + w + " c") << c.name;
        EXPECT_EQ(U8(n.after->text()), "cc") << c.name;
        EXPECT_EQ(U8(n.startsAtEnd->text()), " ccc") << c.name;
        // A collapsed range at the insertion point, and one whose text was removed, end up
        // behind the new content.
        for (TextRange* collapsed : {&*n.caretAtStart, &*n.inside}) {
            EXPECT_EQ(collapsed->text(), u"") << c.name;
            // A copy moved two characters on shows that the collapsed range now sits behind 'XY'.
            TextRange rest = *collapsed;
            rest.moveEnd(Unit::Character, 2);
            EXPECT_EQ(U8(rest.text()), " c") << c.name;
        }
    }
    auto document = Parse("<p>aaa bbb ccc</p>");
    TextRange target = Find(*document, "bbb");
    target.pasteHTML(u"<i>XY</i>");
    // The pasted markup stays in the range's HTML, not just its text.
    EXPECT_EQ(U8(target.htmlText()), "<i>XY</i>");
}

TEST(RangeTest, DeletingKeepsOtherRangesInStep) {
    auto document = Parse("<p>aaa bbb ccc</p>");
    Neighbours n = MakeNeighbours(*document);
    TextRange target = Find(*document, "bbb ");
    target.pasteHTML(u"");
    EXPECT_EQ(U8(document->bodyText()), "aaa ccc");
    EXPECT_EQ(target.text(), u"");
    EXPECT_EQ(U8(n.before->text()), "aa");
    // 'a bbb c' loses the removed 'bbb '.
    EXPECT_EQ(U8(n.around->text()), "a c");
    EXPECT_EQ(U8(n.after->text()), "cc");
    EXPECT_EQ(U8(n.startsAtEnd->text()), "ccc"); // its start was inside what was removed
    // 'bb' was removed whole and is left collapsed.
    EXPECT_EQ(n.inside->text(), u"");
}

TEST(RangeTest, PasteAtTheStartOfTheBodyGoesIntoTheFirstParagraph) {
    auto document = Parse("<p>look up here</p>");
    TextRange range = html_test::StartOfBody(*document);
    // Two word moves take 'look up ', and one character back then drops the space.
    range.moveEnd(Unit::Word, 2);
    range.moveEnd(Unit::Character, -1);
    ASSERT_EQ(U8(range.text()), "look up");
    range.pasteHTML(u"<u>" + range.htmlText() + u"</u>");
    // The start lies at body level, yet the <u> must land inside the paragraph rather than in
    // front of it.
    EXPECT_EQ(BodyHtml(*document), "<p><u>look up</u> here</p>");
    EXPECT_EQ(U8(document->bodyText()), "look up here");
}

TEST(RangeTest, CodePage936WritesAreConverted) {
    auto document = Parse("<p>a b</p>");
    TextRange range = Find(*document, "b");
    // The CString overloads read their bytes as code page 936.
    range.setText(CString("\xD6\xD0"));
    EXPECT_EQ(U8(document->bodyText()), "a 中");
    range.pasteHTML(CString("<b>\xCE\xC4</b>"));
    EXPECT_EQ(BodyHtml(*document), "<p>a <b>文</b></p>");
}

TEST(RangeTest, FindText) {
    struct Case {
        const char* needle;
        int count;
        int flags;
        const char* found; // the HTML of the match; empty when there is none
    };
    // Searches start from the range over "Cat" (the second word).
    const Case cases[] = {
        {"cat", 1, 0, "Cat"},
        {"cat", 1, kFindMatchCase, "cat"},
        {"cat", 1, kFindWholeWord, "Cat"},
        {"cats", 1, 0, "cats"},
        {"at", 1, kFindWholeWord, ""},
        {"the", 1, 0, ""},
        {"the", -1, 0, "the"},
        {"cat's", 1, kFindWholeWord | kFindMatchCase, "cat's"},
        {"cats and", 1, 0, "cats and"},
        {"dog, cat", 1, 0, "<b>dog</b>, cat"},
        {"中", 1, 0, "中"},
        {"s\r\nnext", 1, 0, "<p>s</p><p>next</p>"},
    };
    for (const Case& c : cases) {
        auto document = Parse("<p>the Cat sat <i>with</i> cats and a <b>dog</b>, cat's 中</p>"
                              "<p>s</p><p>next</p>");
        TextRange range = Find(*document, "Cat");
        std::u16string before = range.text();
        // The sign of count gives the direction. 1 searches forward starting at the range itself,
        // so 'cat' without flags matches 'Cat' again; -1 searches backward and finds 'the'. With
        // kFindMatchCase the first match lies inside 'cats', and whole-word search rejects 'at'.
        bool found = range.findText(U16(c.needle), c.count, c.flags);
        EXPECT_EQ(found, *c.found != '\0') << c.needle;
        if (found) {
            EXPECT_EQ(U8(range.htmlText()), c.found) << c.needle;
        } else {
            // A failed search leaves the range where it was.
            EXPECT_EQ(range.text(), before) << c.needle;
        }
    }
    auto document = Parse("<p>a&nbsp;b</p>");
    TextRange range = html_test::StartOfBody(*document);
    // The search treats a non-breaking space as a space.
    EXPECT_TRUE(range.findText(CString("a b")));
    // An empty needle never matches.
    EXPECT_FALSE(range.findText(u""));
}

// Replace All from the start of the body: matches within a text node, across nodes, with an empty
// replacement, as whole words; the text then reads as that of the page built anew.
TEST(RangeTest, ReplaceAll) {
    struct Case {
        const char* page;
        const char* needle;
        const char* replacement;
        int flags;
        int count;
        const char* html;
    };
    const Case cases[] = {
        {"<pre>a License b\nLicense</pre><p>license</p>", "License", "LICENCE", 0, 3,
         "<pre>a LICENCE b\nLICENCE</pre><p>LICENCE</p>"},
        {"<p>Lic<b>ense</b> and License</p>", "license", "x", 0, 2, "<p>x<b></b> and x</p>"},
        {"<p>xaxa<i>a</i></p>", "a", "", 0, 3, "<p>xx<i></i></p>"},
        {"<p>a aa a</p>", "a", "b", kFindWholeWord, 2, "<p>b aa b</p>"},
        {"<p>A a</p>", "a", "b", kFindMatchCase, 1, "<p>A b</p>"},
        {"<p>a&nbsp;b a b</p>", "a b", "c", 0, 1, "<p>a&nbsp;b c</p>"},
        {"<p>none</p>", "a", "b", 0, 0, "<p>none</p>"},
    };
    for (const Case& c : cases) {
        auto document = Parse(c.page);
        TextRange range = html_test::StartOfBody(*document);
        // The return value counts the replacements made.
        EXPECT_EQ(range.replaceAll(U16(c.needle), U16(c.replacement), c.flags, nullptr), c.count)
            << c.page;
        EXPECT_EQ(BodyHtml(*document), c.html) << c.page;
        // Serializing and parsing again must give the same text, so the edited tree agrees with
        // the HTML it writes.
        EXPECT_EQ(U8(document->bodyText()), U8(Document::parse(document->serialize())->bodyText()))
            << c.page;
    }
}

// Stopped at a report, Replace All keeps what it replaced up to there, and only that.
TEST(RangeTest, ReplaceAllStoppedKeepsTheReplacementsBefore) {
    class StopAtSecondReport : public platform::ReplaceMonitor {
    public:
        // Always due, so every check reaches Report.
        bool IsDue() override { return true; }
        bool Report(double fraction) override {
            EXPECT_GE(fraction, last);
            last = fraction;
            // Returns true on the first report and false on the second, which stops the run.
            return ++reports < 2;
        }
        int reports = 0;
        double last = 0;
    } monitor;
    auto document = Parse("<pre>a a a a</pre>");
    TextRange range = html_test::StartOfBody(*document);
    // Two replacements were made by the time of the stop and they stay; the last two 'a' are left
    // untouched.
    EXPECT_EQ(range.replaceAll(u"a", u"bb", 0, &monitor), 2);
    EXPECT_EQ(U8(document->bodyText()), "bb bb a a");
}

TEST(RangeTest, SelectionFollowsEdits) {
    auto document = Parse("<p>one two three</p>");
    // The selection is live: a longer paste in front of it must not shift it off 'three'.
    Find(*document, "three").select();
    Find(*document, "one").pasteHTML(u"<b>first</b>");
    std::optional<TextRange> selection = document->createSelectionRange();
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(U8(selection->text()), "three");
}

// The selection's offsets in the page text, in code page 936 bytes, as the word analyser asks.
std::pair<int, int> SelectionOffsets(Document& document) {
    TextRange selection = *document.createSelectionRange();
    // The byte length of the selected text comes first. The length from the body's start to the
    // selection's end then gives start = end - selected.
    int selected = selection.textCp936().GetLength();
    selection.setEndPoint(EndPoint::StartToStart, *document.createBodyRange());
    int end = selection.textCp936().GetLength();
    return {end - selected, end};
}

TEST(RangeTest, SelectionOffsetsCountCodePage936Bytes) {
    auto document = Parse("<p>中文abc<b>def</b>gh ij</p>");
    Node* text = document->body()->child(0)->child(0);
    ASSERT_TRUE(document->setSelection({text, 5}, {text, 5}));
    // The caret at offset 5 follows two CJK characters of two bytes each plus 'abc', so 2 + 2 + 3
    // = 7 bytes.
    EXPECT_EQ(SelectionOffsets(*document), std::make_pair(7, 7));
    Node* bold = document->body()->child(0)->child(1)->child(0);
    ASSERT_TRUE(document->setSelection({text, 5}, {bold, 2}));
    // 'de' adds two bytes, giving (7, 9).
    EXPECT_EQ(SelectionOffsets(*document), std::make_pair(7, 9));
}

// The word at the caret as the web views find it: the caret's range widened by character and
// word moves, then trimmed back to its last word character.
std::string WordAtCaret(Document& document) {
    auto isWordChar = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    };
    TextRange range = *document.createSelectionRange();
    // Looks at the character before the caret. A letter there means the caret ends or splits a
    // word, so the start moves back one word.
    if (range.moveStart(Unit::Character, -1) != 0) {
        std::u16string before = range.text();
        range.moveStart(Unit::Character, 1);
        if (isWordChar(before.front())) {
            range.moveStart(Unit::Word, -1);
        }
    }
    // Looks at the character after the caret in the same way. If it is a letter, the end moves
    // forward one word.
    if (range.moveEnd(Unit::Character, 1) != 0) {
        std::u16string after = range.text();
        range.moveEnd(Unit::Character, -1);
        if (isWordChar(after.back())) {
            int moved = range.moveEnd(Unit::Word, 1);
            // The word move can take in trailing characters. These are trimmed one at a time until
            // the text ends in a letter or a move fails, and never for more than after.size()
            // steps.
            for (size_t i = 0; i < after.size(); ++i) {
                std::u16string text = range.text();
                if (moved == 0 || text.empty() || isWordChar(text.back())) {
                    break;
                }
                moved = range.moveEnd(Unit::Character, -1);
            }
        }
    }
    return U8(range.text());
}

TEST(RangeTest, WordAtTheCaret) {
    struct Case {
        int offset; // of the caret in the paragraph's first text node
        const char* word;
    };
    // At offset 12 neither neighbour is a letter, so the caret's range stays empty. At offset 11
    // only the character before, 'd', is a letter, which gives 'world'.
    const Case cases[] = {{2, "hello"},  {0, "hello"}, {5, "hello"}, {6, "world"},
                          {11, "world"}, {12, ""},     {13, "again"}};
    auto document = Parse("<p>hello world, again</p>");
    Node* text = document->body()->child(0)->child(0);
    for (const Case& c : cases) {
        ASSERT_TRUE(document->setSelection({text, c.offset}, {text, c.offset}));
        EXPECT_EQ(WordAtCaret(*document), c.word) << c.offset;
    }
}

TEST(RangeTest, RemoveUnderlinesInsideTheRangeOnly) {
    struct Case {
        const char* page;
        const char* scope; // empty for the whole body
        const char* html;
    };
    // Tags match in either case. An underline crossing the scope's edge is split, so only the part
    // inside loses its <u>: for 'c de', 'ab' and 'f ghi' stay underlined.
    const Case cases[] = {
        {"<p><u>a</u>pple and <U>whole words</U></p>", "", "<p>apple and whole words</p>"},
        {"<p><u>abc def</u> ghi</p>", "def", "<p><u>abc </u>def ghi</p>"},
        {"<p><u>abc <b>def</b> ghi</u></p>", "c de",
         "<p><u>ab</u>c <b>de</b><u><b>f</b> ghi</u></p>"},
        {"<p><u>abc</u> def</p>", "def", "<p><u>abc</u> def</p>"},
    };
    for (const Case& c : cases) {
        auto document = Parse(c.page);
        TextRange range =
            *c.scope == '\0' ? *document->createBodyRange() : Find(*document, c.scope);
        range.removeUnderlines();
        EXPECT_EQ(BodyHtml(*document), c.html) << c.page;
        if (*c.scope != '\0') {
            // The range still spans the same text after the tags around it change.
            EXPECT_EQ(U8(range.text()), c.scope) << c.page;
        }
    }
}

TEST(RangeTest, ChangeLogReplaysOnAFreshCopyOfThePage) {
    const char* page = "<p>one <u>two</u> three <b>four</b></p><p>five</p>";
    auto document = Parse(page);
    document->keepChangeLog();
    Find(*document, "three").pasteHTML(u"<font color=#FF0000>[3]</font>");
    Find(*document, "our\r\nfi").setText(u"-");
    Find(*document, "one").removeUnderlines();
    document->createBodyRange()->removeUnderlines();
    ASSERT_GE(document->changes().size(), 3u);

    auto replay = Parse(page);
    // Each change names its ends by a node path and an offset. Changes are replayed in log order
    // on the fresh parse, so each path is read in a tree that already has the earlier changes.
    for (const Change& change : document->changes()) {
        ASSERT_TRUE(replay->setSelection({replay->nodeAt(change.start.path), change.start.offset},
                                         {replay->nodeAt(change.end.path), change.end.offset}));
        replay->createSelectionRange()->pasteHTML(change.html);
    }
    EXPECT_EQ(BodyHtml(*replay), BodyHtml(*document));
}

// An element unwrapped alone: the elements around it stay whole, ranges follow, and the log
// replays the change.
TEST(RangeTest, UnwrappingAnElementLeavesTheElementsAroundIt) {
    const char* page = "<div><u><li><a>Compile <u>P</u>ython</a></li></u></div>";
    auto document = Parse(page);
    document->keepChangeLog();
    Element* anchor = document->body()->child(0)->child(0)->child(0)->child(0)->asElement();
    const Element& letter = *anchor->child(1)->asElement();
    TextRange word = Find(*document, "Python");
    auto other = Parse("<p><u>x</u></p>");
    // An element of another document and the body itself are refused.
    EXPECT_FALSE(other->unwrapElement(letter));
    EXPECT_FALSE(document->unwrapElement(*document->body()));
    // Only the inner <u> goes: its letter joins the anchor's text, and the outer <u> around the
    // list item stays.
    EXPECT_TRUE(document->unwrapElement(letter));
    EXPECT_EQ(BodyHtml(*document), "<div><u><li><a>Compile Python</a></li></u></div>");
    EXPECT_EQ(U8(word.text()), "Python");
    // Exactly one change is logged, and it replays like any other paste.
    ASSERT_EQ(document->changes().size(), 1u);

    auto replay = Parse(page);
    const Change& change = document->changes().front();
    ASSERT_TRUE(replay->setSelection({replay->nodeAt(change.start.path), change.start.offset},
                                     {replay->nodeAt(change.end.path), change.end.offset}));
    replay->createSelectionRange()->pasteHTML(change.html);
    EXPECT_EQ(BodyHtml(*replay), BodyHtml(*document));
}

TEST(RangeTest, ANodeRangeSpansItsSiblingsAndDeletesThemWhole) {
    auto document = Parse("<p>a<font color=red><sub>[x]</sub></font><i>y</i> b</p>");
    Element* paragraph = document->body()->child(0)->asElement();
    const Node& font = *paragraph->child(1);
    const Node& italic = *paragraph->child(2);
    // Both nodes must be siblings in document order. Reversed order, a child as the last node, the
    // body, and nodes of another document are all refused.
    EXPECT_FALSE(document->createNodeRange(italic, font));
    EXPECT_FALSE(document->createNodeRange(font, *font.child(0)));
    EXPECT_FALSE(document->createNodeRange(*document->body(), *document->body()));
    auto other = Parse("<p>a</p>");
    EXPECT_FALSE(other->createNodeRange(font, font));

    std::optional<TextRange> range = document->createNodeRange(font, italic);
    ASSERT_TRUE(range);
    // The range spans both elements whole, from the start of the first to the end of the second.
    EXPECT_EQ(U8(range->text()), "[x]y");
    range->pasteHTML(u"");
    // Deleting the range removes the elements themselves and leaves no empty tags, unlike the
    // <b></b> that Replace All leaves.
    EXPECT_EQ(BodyHtml(*document), "<p>a b</p>");
}

} // namespace
