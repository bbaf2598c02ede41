/*
 * Checks that the fragment parser reads HTML text the same way the document parser reads that text
 * placed inside a page's body. Pasted parses a fragment and serialises its top-level nodes one
 * after another; InPage wraps the fragment in html and body tags, parses it as a UTF-8 document
 * and serialises the body's children. A fixed list of fragments covers entities, odd attribute
 * syntax, unclosed and stray tags, comments and whitespace, and a seeded random test builds many
 * more from pieces including broken syntax. The two strings must match exactly for every fragment.
 */
#include "platform/html/HtmlParser.h"
#include "platform/html/Serializer.h"
#include "tests/platform/html/HtmlTestUtil.h"

#include <random>

#include <gtest/gtest.h>

using namespace platform::html;
using html_test::U16;
using html_test::U8;

namespace {

// A fragment as pasting reads it, and the same text as libxml2 reads it inside a page's body.
std::string Pasted(const std::u16string& fragment) {
    std::u16string html;
    // The fragment parser returns the top-level nodes in order; joining their serialised forms
    // gives the whole fragment.
    for (const std::unique_ptr<Node>& node : ParseHtmlFragment(fragment)) {
        html += SerializeNode(*node);
    }
    return U8(html);
}

std::string InPage(const std::u16string& fragment) {
    // The document is re-encoded to UTF-8 and parsed as such, so both paths see the same
    // characters.
    ParsedDocument page =
        ParseHtmlDocument(U8(u"<html><body>" + fragment + u"</body></html>"), "UTF-8");
    // Takes the root's last child as the html element and the html element's last child as the
    // body, so anything parsed ahead of them, such as the head, is passed over.
    Node* html = page.root->child(page.root->childCount() - 1);
    return U8(SerializeChildren(*html->child(html->childCount() - 1)));
}

TEST(FragmentTest, FragmentsReadAsInsideAPage) {
    const char* fragments[] = {
        "",
        "<u>a</u>pple",
        "<u>\xE4\xB8\xAD</u>\xE6\x96\x87",
        "<font color=#70ADA9><Sub>[</Sub></font><font face=ReZuredoro "
        "color=#70ADA9><Sub>heleu</Sub></font><font color=#70ADA9><Sub>]</Sub></font><font "
        "color=#70ADA9><Sub>[int.\xE5\x96\x82]</Sub></font>",
        "<font color=#0000FF  style=\"font-size:12pt\"><i><Sub>[a &amp; b &lt;c&gt; "
        "&quot;d&quot;]</i></Sub></font>",
        "<font color=#0000FF  size=2>[x&nbsp;y &#128512; &#20013;]</font>",
        "<u><a href=\"x.htm\">word</a></u>",
        "<font color=#000000>[a<br>b<p>c]</font>",
        "<u>a</u> ",
        " <b>x</b>",
        "<b>x</b> <i>y</i>",
        "<font color='red'>x</font>",
        "<font color=\"\">x</font>",
        "<font color=red color=blue>x</font>",
        "<font color = red>x</font>",
        "<font color=red/>x",
        "<u>open",
        "close</u>",
        "<!-- c -->x",
        "AT&T &#0; &#x41; &#128; &copy;",
        "a\tb\r\nc",
        "<font color=#1 face=\"A B\">x</font >",
        "<U>upper</U>",
        "<font style=\"a>b\" title=\"\xE4\xB8\xAD\xC2\xA0x\">y</font>",
        "<span title=\"a'b\">x</span>&gt;&gt;",
    };
    // Each fragment is converted to UTF-16 once and given to both parsers.
    for (const char* fragment : fragments) {
        std::u16string html = U16(fragment);
        EXPECT_EQ(Pasted(html), InPage(html)) << fragment;
    }
}

// Random fragments from the pieces that annotating and pages use, read both ways.
TEST(FragmentTest, RandomFragmentsReadAsInsideAPage) {
    const std::vector<std::u16string> pieces = {u"<u>",
                                                u"</u>",
                                                u"<font color=#70ADA9>",
                                                u"<font color=#1  style=\"font-size:9pt\">",
                                                u"<font face=ReZuredoro color=#A>",
                                                u"</font>",
                                                u"<i>",
                                                u"</i>",
                                                u"<Sub>",
                                                u"</Sub>",
                                                u"<b>",
                                                u"</b>",
                                                u"<sup>",
                                                u"</sup>",
                                                u"<em>",
                                                u"</em>",
                                                u"<strong>",
                                                u"</strong>",
                                                u"<span>",
                                                u"</span>",
                                                u"<a href=\"x\">",
                                                u"</a>",
                                                u"<p>",
                                                u"</p>",
                                                u"<br>",
                                                u"a",
                                                u"word",
                                                u" ",
                                                u"  ",
                                                u"[",
                                                u"]",
                                                u"&amp;",
                                                u"&lt;",
                                                u"&gt;",
                                                u"&quot;",
                                                u"&nbsp;",
                                                u"&#20013;",
                                                u"&#128512;",
                                                u"&bogus;",
                                                u"&",
                                                u"\u4E2D",
                                                u"\u00A0",
                                                u"'",
                                                u"\"",
                                                u">",
                                                u"\t",
                                                u"\n",
                                                u"<",
                                                u"</",
                                                u"<!--x-->"};
    // A fixed seed makes the 3000 fragments the same on every run, so a failure can be reproduced.
    std::mt19937 random(21);
    std::uniform_int_distribution<size_t> piece(0, pieces.size() - 1);
    // Each fragment joins 1 to 12 pieces, chosen with repetition.
    std::uniform_int_distribution<int> length(1, 12);
    for (int i = 0; i < 3000; ++i) {
        std::u16string html;
        for (int n = length(random); n > 0; --n) {
            html += pieces[piece(random)];
        }
        // ASSERT stops at the first mismatch, so only one failing fragment is printed, in UTF-8.
        ASSERT_EQ(Pasted(html), InPage(html)) << U8(html);
    }
}

} // namespace
