#include "platform/html/PageMirror.h"

#include "tests/platform/html/HtmlTestUtil.h"

#include <gtest/gtest.h>

using namespace platform::html;
using html_test::BodyRange;
using html_test::Parse;
using html_test::StartOfBody;
using html_test::U8;

namespace {

// A paragraph as the live page inserts it.
std::unique_ptr<Node> Paragraph(std::u16string text) {
    std::unique_ptr<Node> paragraph = NewPageElement("p", {});
    AppendPageChild(*paragraph, std::make_unique<Text>(std::move(text)));
    return paragraph;
}

void InsertAtTop(Document& document) {
    Element& body = *document.body();
    ASSERT_TRUE(InsertPageNode(document, body, body.child(0), Paragraph(u"tick")));
}

// A word walk as the annotation runs it, while the page inserts a paragraph at the top of the
// body after every step: each step reads the next word of the text that was there.
TEST(PageTreeTest, WalkKeepsItsWordsWhileThePageInsertsNodesInFrontOfIt) {
    auto document = Parse("<body><p>apple a b</p></body>");
    TextRange walking = StartOfBody(*document);
    std::vector<std::string> words;
    ASSERT_EQ(walking.moveEnd(Unit::Word, 1), 1);
    words.push_back(U8(walking.text()));
    InsertAtTop(*document);
    while (true) {
        words.push_back(U8(walking.text()));
        InsertAtTop(*document);
        walking.moveStart(Unit::Word, 1);
        if (walking.moveEnd(Unit::Word, 1) < 1) {
            break;
        }
    }
    EXPECT_EQ(words, (std::vector<std::string>{"apple ", "apple ", "a ", "b"}));
    EXPECT_EQ(U8(document->bodyText()), "tick\r\ntick\r\ntick\r\ntick\r\napple a b");
}

// Which ranges hold a node that the page inserts at one of their ends.
TEST(PageTreeTest, NodeInsertedAtARangeEndStaysOutsideIt) {
    struct Case {
        const char* name;
        int start; // the range's ends as child indexes of the body
        int end;
        int insertAt;
        const char* before; // the text in front of the range after the insertion
        const char* text;   // the range's text after the insertion
    };
    const Case cases[] = {
        {"collapsed at the point: moves behind", 1, 1, 1, "one\r\nnew\r\n", ""},
        {"starting at the point", 1, 2, 1, "one\r\nnew\r\n", "two"},
        {"ending at the point", 0, 1, 1, "", "one\r\n"},
        {"around the point: grows", 0, 2, 1, "", "one\r\nnew\r\ntwo"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto document = Parse("<body><p>one</p><p>two</p></body>");
        Element& body = *document->body();
        // A range with its ends between the body's children, taken from a selection there.
        ASSERT_TRUE(document->setSelection({&body, entry.start}, {&body, entry.end}));
        TextRange range = *document->createSelectionRange();
        ASSERT_TRUE(InsertPageNode(*document, body, body.child(entry.insertAt), Paragraph(u"new")));
        TextRange before = BodyRange(*document);
        before.setEndPoint(EndPoint::EndToStart, range);
        EXPECT_EQ(U8(before.text()), entry.before);
        EXPECT_EQ(U8(range.text()), entry.text);
    }
}

// The selection mirrors the page's, which follows the DOM rules: a caret at the point stays
// before the inserted node.
TEST(PageTreeTest, SelectionFollowsTheDomRules) {
    auto document = Parse("<body><p>one</p></body>");
    Element& body = *document->body();
    ASSERT_TRUE(document->setSelection({&body, 0}, {&body, 0}));
    ASSERT_TRUE(InsertPageNode(*document, body, body.child(0), Paragraph(u"new")));
    EXPECT_EQ(document->selectionStart(), (Boundary{&body, 0}));
    EXPECT_EQ(document->selectionEnd(), (Boundary{&body, 0}));
}

} // namespace

// Runs of insertions and removals at places that move forward, backward and jump, as an
// annotation, a removal and a page's script make them: after every change each child is where a
// plain list says it is, knows its index, and the page text reads the children in order.
TEST(PageTreeTest, ChildrenKeepTheirOrderAndIndexesThroughRunsOfChanges) {
    struct Step {
        bool insert;
        int at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    auto run = [](bool insert, int from, int count, int stride) {
        std::vector<Step> steps;
        for (int i = 0; i < count; ++i) {
            steps.push_back({insert, from + i * stride});
        }
        return steps;
    };
    auto join = [](std::vector<std::vector<Step>> parts) {
        std::vector<Step> steps;
        for (const std::vector<Step>& part : parts) {
            steps.insert(steps.end(), part.begin(), part.end());
        }
        return steps;
    };
    const Case cases[] = {
        {"inserting forward behind each new child", run(true, 1, 9, 2)},
        {"removing backward", run(false, 9, 9, -1)},
        {"removing at one place", run(false, 2, 6, 0)},
        {"inserting at the front, then at the end",
         join({run(true, 0, 5, 0), run(true, 15, 3, 1)})},
        {"jumping between the ends",
         join({run(true, 0, 1, 0), run(false, 9, 1, 0), run(true, 3, 1, 0), run(false, 0, 1, 0),
               run(true, 10, 1, 0), run(false, 5, 4, -1), run(true, 1, 4, 3)})},
        {"emptied and filled again", join({run(false, 0, 10, 0), run(true, 0, 6, 1)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string html = "<body><p>";
        std::vector<std::string> expected;
        for (int i = 0; i < 10; ++i) {
            expected.push_back("w" + std::to_string(i));
            html += "<b>" + expected.back() + "</b>";
        }
        auto document = Parse(html + "</p></body>");
        Node& paragraph = *document->body()->child(0);
        int added = 0;
        for (const Step& step : c.steps) {
            if (step.insert) {
                std::string name = "n" + std::to_string(added++);
                std::unique_ptr<Node> bold = NewPageElement("b", {});
                AppendPageChild(*bold,
                                std::make_unique<Text>(std::u16string(name.begin(), name.end())));
                ASSERT_TRUE(InsertPageNode(*document, paragraph, paragraph.child(step.at),
                                           std::move(bold)));
                expected.insert(expected.begin() + step.at, name);
            } else {
                ASSERT_TRUE(RemovePageNode(*document, *paragraph.child(step.at)));
                expected.erase(expected.begin() + step.at);
            }
            ASSERT_EQ(paragraph.childCount(), static_cast<int>(expected.size()));
            std::string text;
            for (int i = paragraph.childCount() - 1; i >= 0; --i) {
                ASSERT_EQ(paragraph.child(i)->index(), i);
            }
            for (int i = 0; i < paragraph.childCount(); ++i) {
                ASSERT_EQ(U8(paragraph.child(i)->child(0)->asText()->data()),
                          expected[static_cast<size_t>(i)]);
                text += expected[static_cast<size_t>(i)];
            }
            ASSERT_EQ(U8(document->bodyText()), text);
        }
    }
}
