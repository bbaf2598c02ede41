#include "platform/html/TextModel.h"

#include "platform/base/text/String.h"
#include "tests/platform/html/HtmlTestUtil.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace platform::html;
using html_test::Parse;
using html_test::U8;

namespace {

struct TextCase {
    const char* html;
    const char* text; // UTF-8, "\r\n" for line breaks
};

TEST(TextModelTest, BodyText) {
    const TextCase cases[] = {
        {"<p>one</p><p>two</p>", "one\r\ntwo"},
        {"<div><p>a</p></div><div><div>b</div></div>", "a\r\nb"},
        {"a<br>b", "a\r\nb"},
        {"a<br><br>b", "a\r\n\r\nb"},
        {"<p>a<br></p><p>b</p>", "a\r\nb"},
        {"a<hr>b", "a\r\nb"},
        {"  many   spaces\n\there  ", "many spaces here"},
        {"<p>a </p> <p> b</p>", "a\r\nb"},
        {"a <b> b</b>", "a b"},
        {"a&nbsp;&nbsp;b", "a\u00A0\u00A0b"},
        {"中文\u3000字", "中文\u3000字"},
        {"x<script>var a = 1;</script>y<style>p {}</style>z", "xyz"},
        {"<head><title>T</title><style>b{}</style></head><body>x</body>", "x"},
        {"a<!-- c -->b<img src=x.gif>c", "abc"},
        {"a<textarea>t</textarea>b<iframe>f</iframe>c<select><option>o</select>d", "abcd"},
        {"<pre>\n  a\n  b</pre>", "  a\r\n  b"},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a\r\nb\r\nc"},
        {"<ul><li>one<li>two</ul>after", "one\r\ntwo\r\nafter"},
        {"", ""},
    };
    for (const TextCase& c : cases) {
        auto document = Parse(c.html);
        EXPECT_EQ(U8(document->bodyText()), c.text) << c.html;
    }
}

TEST(TextModelTest, CodePage936TextReadsNoBreakSpaceAsSpace) {
    auto document = Parse("<p>a&nbsp;b\u3000c 中</p><p>😀</p>");
    EXPECT_EQ(document->bodyTextCp936(), CString("a b\xA1\xA1"
                                                 "c \xD6\xD0\r\n?"));
}

// The letters with marks that code page 936 lacks read without them; those it holds stay.
TEST(TextModelTest, CodePage936TextReadsLettersTheCodePageLacksWithoutTheirMarks) {
    auto document = Parse("<p>na&iuml;ve caf\u00E9 nai\u0308ve \u0250</p>");
    EXPECT_EQ(document->bodyTextCp936(), CString("naive caf\xA8\xA6 naive ?"));
}

// The tokens that a page walk reads: the first pass moves the end one word, every later pass the
// start and then the end, until the end cannot move.
std::vector<std::string> WalkTokens(const char* html) {
    auto document = Parse(html);
    TextRange range = html_test::StartOfBody(*document);
    std::vector<std::string> tokens;
    if (range.moveEnd(Unit::Word, 1) < 1) {
        return tokens;
    }
    do {
        tokens.push_back(U8(range.text()));
        range.moveStart(Unit::Word, 1);
    } while (range.moveEnd(Unit::Word, 1) >= 1);
    return tokens;
}

struct WordCase {
    const char* html;
    std::vector<std::string> tokens;
};

TEST(TextModelTest, WordWalk) {
    const WordCase cases[] = {
        {"Hello, world.", {"Hello", ", ", "world", "."}},
        {"a well-known fact", {"a ", "well", "-", "known ", "fact"}},
        {"don't stop", {"don't ", "stop"}},
        {"the 3rd of 10,000", {"the ", "3rd ", "of ", "10", ",", "000"}},
        {"apple苹果 pie", {"apple", "苹", "果 ", "pie"}},
        // A letter with a diacritic is a letter of its word, however the page writes it.
        {"naïve r&eacute;sum&#233; naïve", {"naïve ", "résumé ", "naïve"}},
        // A typographic apostrophe between letters is an apostrophe; elsewhere a quote.
        {"don&rsquo;t rock\u2019n\u2019roll", {"don\u2019t ", "rock\u2019n\u2019roll"}},
        {"&lsquo;word&rsquo; users\u2019 \u2019t",
         {"\u2018", "word", "\u2019 ", "users", "\u2019 ", "\u2019", "t"}},
        {"a&nbsp;b\u3000c", {"a\u00A0", "b\u3000", "c"}},
        {"one<br>two", {"one", "\r\n", "two"}},
        {"<p>one </p><p>two</p>", {"one", "\r\n", "two"}},
        {"wait... ok", {"wait", ".", ".", ". ", "ok"}},
        {"<pre>a\n  b</pre>", {"a", "\r\n", "  ", "b"}},
        {"see <a href=x.htm>the</a> <b>link</b>", {"see ", "the ", "link"}},
        {"", {}},
    };
    for (const WordCase& c : cases) {
        EXPECT_EQ(WalkTokens(c.html), c.tokens) << c.html;
    }
}

TEST(TextModelTest, MovesCountUnitsAndStopAtTheEnds) {
    auto document = Parse("<p>one two three</p>");
    TextRange range = html_test::StartOfBody(*document);
    EXPECT_EQ(range.moveStart(Unit::Character, -1), 0);
    EXPECT_EQ(range.moveStart(Unit::Word, -1), 0);
    EXPECT_EQ(range.moveEnd(Unit::Word, 5), 3);
    EXPECT_EQ(range.moveEnd(Unit::Word, 1), 0);
    EXPECT_EQ(range.moveEnd(Unit::Character, 1), 0);
    EXPECT_EQ(range.moveStart(Unit::Character, 100), 13); // the whole text, clamped
    EXPECT_EQ(range.text(), u"");
    EXPECT_EQ(range.moveStart(Unit::Word, -2), -2);
    EXPECT_EQ(U8(range.text()), "two three");
    EXPECT_EQ(range.moveEnd(Unit::Character, -3), -3);
    EXPECT_EQ(U8(range.text()), "two th");

    EXPECT_EQ(range.moveStart(Unit::Character, std::numeric_limits<int>::min()), -4);
    EXPECT_EQ(range.moveEnd(Unit::Character, std::numeric_limits<int>::max()), 3);

    auto empty = Parse("");
    TextRange nothing = *empty->createBodyRange();
    EXPECT_EQ(nothing.moveEnd(Unit::Word, 1), 0);
    EXPECT_EQ(nothing.moveStart(Unit::Character, -1), 0);
}

TEST(TextModelTest, MovingOneEndPastTheOtherDragsItAlong) {
    auto document = Parse("<p>one two three</p>");
    TextRange range = html_test::StartOfBody(*document);
    range.moveEnd(Unit::Word, 1); // "one "
    EXPECT_EQ(range.moveStart(Unit::Word, 2), 2);
    EXPECT_EQ(range.text(), u"");
    EXPECT_EQ(range.moveEnd(Unit::Word, 1), 1);
    EXPECT_EQ(U8(range.text()), "three");
    EXPECT_EQ(range.moveEnd(Unit::Word, -3), -3);
    EXPECT_EQ(range.text(), u"");
    EXPECT_EQ(range.moveEnd(Unit::Character, 3), 3);
    EXPECT_EQ(U8(range.text()), "one");
}

} // namespace

namespace {

// After every edit, the model kept up to date by parts reads as a model built anew from the same
// page: the same text, and a range from the start of the body to the walk's position reads a
// prefix of it.
TEST(TextModelTest, ModelUpdatedAfterEditsReadsAsOneBuiltAnew) {
    auto document = Parse("<p>one two <b>three</b> four</p><div>five&nbsp; six<br>seven</div>"
                          "<pre>\n eight\n\nnine </pre><ul><li>ten<li><a href=x>eleven</a> "
                          "twelve</ul>thirteen   fourteen<p></p>fifteen");
    TextRange walking = html_test::StartOfBody(*document);
    TextRange paste = walking;
    int pass = 0;
    for (int moved = walking.moveEnd(Unit::Word, 1); moved > 0; ++pass) {
        paste.setEndPoint(EndPoint::StartToStart, walking);
        paste.setEndPoint(EndPoint::EndToEnd, walking);
        switch (pass % 4) {
        case 0: // a remark behind the word
            paste.setEndPoint(EndPoint::StartToEnd, paste);
            paste.pasteHTML(u"<font color=#FF0000>[r]</font>");
            break;
        case 1: // the first letter underlined
            paste.pasteHTML(u"<u>" + paste.htmlText() + u"</u>");
            break;
        case 2: // underlines removed again over everything so far
        {
            TextRange before = html_test::BodyRange(*document);
            before.setEndPoint(EndPoint::EndToEnd, walking);
            before.removeUnderlines();
            break;
        }
        default: // a line break before the word
            paste.setEndPoint(EndPoint::EndToStart, paste);
            paste.pasteHTML(u"<br>");
            break;
        }
        std::u16string text = document->bodyText();
        EXPECT_EQ(U8(text), U8(Document::parse(document->serialize())->bodyText())) << pass;
        TextRange prefix = html_test::BodyRange(*document);
        prefix.setEndPoint(EndPoint::EndToEnd, walking);
        EXPECT_TRUE(text.starts_with(prefix.text())) << pass;
        walking.moveStart(Unit::Word, 1);
        moved = walking.moveEnd(Unit::Word, 1);
    }
    EXPECT_GT(pass, 20);
}

// The HTML of every one-character range, from the start of the body.
std::vector<std::string> CharacterHtml(Document& document) {
    std::vector<std::string> html;
    for (int position = 0;; ++position) {
        TextRange range = html_test::StartOfBody(document);
        if (range.moveEnd(Unit::Character, position + 1) != position + 1) {
            return html;
        }
        range.moveStart(Unit::Character, position);
        html.push_back(U8(range.htmlText()));
    }
}

// Edits inside the runs of characters that a text node gives (a word retyped, a remark pasted in
// the middle of a node): every character then sits where it sits in a model built anew.
TEST(TextModelTest, CharactersAfterEditsInsideTextSitWhereANewModelPutsThem) {
    auto document = Parse("<p>x <b>y</b> z alpha beta gamma delta</p><pre>one\r\ntwo</pre>"
                          "<p>\xF0\x9F\x98\x80 smile&nbsp; and   more words here</p>");
    CharacterHtml(*document);
    TextRange range = html_test::StartOfBody(*document);
    for (int pass = 0; range.moveEnd(Unit::Word, 1) > 0; ++pass) {
        TextRange edit = range;
        const std::u16string word = edit.text();
        const bool retype = pass % 2 == 0 && word.find(u'\n') == std::u16string::npos;
        if (retype) {
            edit.setText(word);
        } else {
            edit.setEndPoint(EndPoint::StartToEnd, edit);
            edit.pasteHTML(u"<font color=#FF0000>[r]</font>");
        }
        auto fresh = Document::parse(document->serialize());
        EXPECT_EQ(CharacterHtml(*document), CharacterHtml(*fresh)) << pass;
        // On past the word, and past the remark's three characters.
        range.moveStart(Unit::Word, retype ? 1 : 4);
    }
}

// The model numbers the points it walks, and walks again from near every change: numbers that
// run high (a large page changed and read whole over and over) start again from 0, and every
// character keeps its position and text.
TEST(TextModelTest, PositionsStayRightWhenThePointNumbersRunHigh) {
    auto document = Parse("<p>one <b>two</b>  three</p><pre>four\nfive</pre>six<br>seven");
    std::vector<Boundary> points;
    std::u16string text;
    {
        TextModel fresh(document->body());
        for (int i = 0; fresh.has(i); ++i) {
            points.push_back(fresh.at(i).before);
        }
        text = fresh.text();
    }
    ASSERT_GT(points.size(), 20u);
    // Numbered from near the largest int, so that the first walk fits and the next would not.
    TextModel model(document->body(), std::numeric_limits<int>::max() - 3 * 40);
    ASSERT_EQ(model.text(), text);
    for (int round = 0; round < 4; ++round) {
        model.invalidateFrom(points[round % 2 == 0 ? 0 : points.size() / 2]);
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(model.positionOf(points[i]), static_cast<int>(i)) << round;
        }
        EXPECT_EQ(U8(model.text()), U8(text)) << round;
    }
}

} // namespace
