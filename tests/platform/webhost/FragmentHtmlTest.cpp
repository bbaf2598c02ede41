/*
 * Tests FragmentHtml, which writes page-mirror nodes as HTML and collects their page ids in
 * document order. The tests show that a node is refused when the parser would read its HTML back
 * differently. The helpers build Text and Element nodes with ids through NewPageElement and
 * AppendPageChild. Each test appends nodes and compares html() and ids(), or checks that a refused
 * node leaves both as they were.
 */
#include "platform/webhost/FragmentHtml.h"

#include "platform/html/PageMirror.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using platform::html::AppendPageChild;
using platform::html::Element;
using platform::html::NewPageElement;
using platform::html::Node;
using platform::html::Text;
using platform::webhost::FragmentHtml;

namespace {

// Each node gets an explicit page id, so ids() can be compared with the document order the test
// expects.
std::unique_ptr<Node> NewText(std::u16string data, std::int64_t id) {
    auto text = std::make_unique<Text>(std::move(data));
    text->setPageId(id);
    return text;
}

std::unique_ptr<Node> NewElement(std::string name, std::vector<Element::Attribute> attributes,
                                 std::int64_t id, std::vector<std::unique_ptr<Node>> children) {
    std::unique_ptr<Node> element = NewPageElement(std::move(name), std::move(attributes));
    element->setPageId(id);
    for (std::unique_ptr<Node>& child : children) {
        AppendPageChild(*element, std::move(child));
    }
    return element;
}

// Gives a one-element vector when b is left null, so Nodes(a) and Nodes(a, b) cover the helpers'
// child lists.
std::vector<std::unique_ptr<Node>> Nodes(std::unique_ptr<Node> a, std::unique_ptr<Node> b = {}) {
    std::vector<std::unique_ptr<Node>> nodes;
    nodes.push_back(std::move(a));
    if (b != nullptr) {
        nodes.push_back(std::move(b));
    }
    return nodes;
}

// Appends font with its children (ids 7 to 10), then the separate texts 3 and 4, and expects the
// ids in that order.
TEST(FragmentHtmlTest, WritesWhatTheParserReadsBackWithTheIdsInDocumentOrder) {
    std::unique_ptr<Node> remark = NewElement(
        "font", {{"color", u"#ff0000"}, {"face", u"a \"b\" & c"}}, 7,
        Nodes(NewElement("i", {}, 8, Nodes(NewText(u"[<x> & y]", 9))), NewText(u" z", 10)));
    std::unique_ptr<Node> tail = NewText(u"tail", 3);
    std::unique_ptr<Node> next = NewText(u"next\u00a0one", 4);
    FragmentHtml fragment;
    ASSERT_TRUE(fragment.Append(*remark));
    ASSERT_TRUE(fragment.Append(*tail));
    ASSERT_TRUE(fragment.Append(*next));
    // Quotes and & are escaped in attributes, and <, > and & in text. The neighbouring texts
    // "tail" and "next one" are kept apart by an empty comment. The no-break space is written as
    // &nbsp;.
    EXPECT_EQ(fragment.html(),
              u"<font color=\"#ff0000\" face=\"a &quot;b&quot; &amp; c\"><i>[&lt;x&gt; "
              u"&amp; y]</i> z</font>tail<!---->next&nbsp;one");
    EXPECT_EQ(fragment.ids(), (std::vector<std::int64_t>{7, 8, 9, 10, 3, 4}));
}

// Each case follows an accepted "before" text. A refused append must leave html and ids exactly as
// they were, so nothing of a half-written node stays.
TEST(FragmentHtmlTest, RefusesWhatTheParserWouldReadBackDifferently) {
    struct Case {
        const char* name;
        std::unique_ptr<Node> node;
    };
    std::vector<Case> cases;
    cases.push_back({"a link", NewElement("a", {{"href", u"x"}}, 1, Nodes(NewText(u"l", 2)))});
    cases.push_back({"a block", NewElement("p", {}, 1, Nodes(NewText(u"p", 2)))});
    cases.push_back({"an empty text", NewText(u"", 1)});
    cases.push_back({"a carriage return", NewText(u"a\rb", 1)});
    cases.push_back({"a NUL", NewText(std::u16string(u"a\0b", 3), 1)});
    cases.push_back({"a prefixed attribute", NewElement("span", {{"xml:lang", u"en"}}, 1, {})});
    cases.push_back(
        {"an attribute twice", NewElement("span", {{"title", u"a"}, {"title", u"b"}}, 1, {})});
    // Two texts inside one element are refused here, while two neighbouring top-level texts were
    // accepted, with a comment between them, in the test above.
    cases.push_back({"texts side by side in an element",
                     NewElement("b", {}, 1, Nodes(NewText(u"a", 2), NewText(u"b", 3)))});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FragmentHtml fragment;
        ASSERT_TRUE(fragment.Append(*NewText(u"before", 9)));
        EXPECT_FALSE(fragment.Append(*c.node));
        EXPECT_EQ(fragment.html(), u"before");
        EXPECT_EQ(fragment.ids(), std::vector<std::int64_t>{9});
    }
}

TEST(FragmentHtmlTest, RefusesANodeThatHoldsTheSkippedOne) {
    std::unique_ptr<Node> outer = NewElement("u", {}, 1, Nodes(NewText(u"moved", 2)));
    // The fragment is built with outer's only child as the node it skips. Appending outer, which
    // holds that child, is refused, and the fragment stays empty.
    FragmentHtml fragment(outer->child(0));
    EXPECT_FALSE(fragment.Append(*outer));
    EXPECT_TRUE(fragment.empty());
}

} // namespace
