/*
 * Tests the HTML Document model built from parsed text or raw bytes. The tests check element order
 * and upper-case tag names from all(), frame listing and attaching frame documents, title
 * trimming, serialisation of attributes, scripts and comments, code page 936 output with character
 * references, how content after the body and empty pages are handled, and how the byte decoder
 * picks its character set. Later tests check that pre text keeps its leading line break through a
 * second parse, how selections and carets are set and refused, and that a node's index path leads
 * back to it.
 */
#include "platform/base/text/String.h"
#include "platform/html/Charset.h"
#include "tests/platform/html/HtmlTestUtil.h"

#include <gtest/gtest.h>

using namespace platform::html;
using html_test::Parse;
using html_test::U8;

namespace {

// Collects the tag name of every element that all() yields, in the order it yields them.
std::vector<std::string> TagNames(const Document& document) {
    std::vector<std::string> names;
    for (Element* element : document.all()) {
        names.push_back(element->tagName());
    }
    return names;
}

TEST(DocumentTest, AllElementsInDocumentOrderWithUpperCaseTagNames) {
    auto document = Parse("<html><head><title>T</title></head>"
                          "<body><p>a<B>b</B></p><Img src=x.gif></body></html>");
    EXPECT_EQ(TagNames(*document),
              (std::vector<std::string>{"HTML", "HEAD", "TITLE", "BODY", "P", "B", "IMG"}));
}

TEST(DocumentTest, FramesetPageHasNoBodyButListsItsFrames) {
    auto document = Parse("<html><head><title>F</title></head><frameset cols=\"50%,50%\">"
                          "<frame src=\"left.htm\"><frame src=\"right.htm\"></frameset></html>");
    // A frameset page has no body, so there is no body range and the body text is empty.
    EXPECT_EQ(document->body(), nullptr);
    EXPECT_FALSE(document->createBodyRange().has_value());
    EXPECT_EQ(document->bodyText(), u"");
    std::vector<Frame> frames = document->frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].element->attribute("src"), u"left.htm");
    // A frame stays unreadable with no document until one is attached.
    EXPECT_FALSE(frames[0].readable);
    EXPECT_EQ(frames[0].document, nullptr);
}

TEST(DocumentTest, AttachedFrameDocumentIsReportedWithItsFlag) {
    auto document = Parse("<body>a<iframe src=\"in.htm\"></iframe>b<iframe></iframe></body>");
    std::vector<Frame> frames = document->frames();
    ASSERT_EQ(frames.size(), 2u);
    auto inner = Parse("<body>inner</body>");
    // The third argument sets the readable flag; only a frame element is accepted, so passing the
    // body returns false.
    EXPECT_TRUE(document->setFrameDocument(frames[0].element, inner, true));
    EXPECT_FALSE(document->setFrameDocument(document->body(), inner, true));
    frames = document->frames();
    EXPECT_EQ(frames[0].document, inner);
    EXPECT_TRUE(frames[0].readable);
    // The second iframe has no src but is still listed, with no document.
    EXPECT_EQ(frames[1].document, nullptr);
}

TEST(DocumentTest, TitleIsCollapsedAndTrimmedAndAvailableInCodePage936) {
    auto document = Parse("<html><head><title>\n  英文   Reader \n</title></head><body></body>");
    // Runs of whitespace inside the title become one space and the ends are trimmed.
    EXPECT_EQ(U8(document->title()), "英文 Reader");
    EXPECT_EQ(document->titleCp936(), CString("\xD3\xA2\xCE\xC4 Reader"));
    // A page without a title element gives an empty title.
    EXPECT_EQ(Parse("<p>no title</p>")->title(), u"");
}

TEST(DocumentTest, SerialiserQuotesAttributeValuesAsWritten) {
    auto document = Parse("<body><a HREF='../dir/a b.htm' title=\"x &amp; &quot;y&quot;\" "
                          "onclick=go()>link</a><img src=pic.gif?v=2><br>1 &lt; 2</body>");
    // Attribute names are lower-cased, every value is written in double quotes however it was
    // quoted, entity references in values stay escaped, and img and br get no end tag.
    EXPECT_EQ(html_test::BodyHtml(*document),
              "<a href=\"../dir/a b.htm\" title=\"x &amp; &quot;y&quot;\" onclick=\"go()\">"
              "link</a><img src=\"pic.gif?v=2\"><br>1 &lt; 2");
}

TEST(DocumentTest, SerialiseWritesDoctypeCommentsAndRawScript) {
    auto document = Parse("<!DOCTYPE html><!-- top --><html><head>"
                          "<script>if (a < b && c) {}</script></head><body>x&nbsp;y</body></html>");
    // The doctype and a comment before html are kept, script text is written raw without escaping
    // < or &, and a no-break space is written back as &nbsp;.
    EXPECT_EQ(U8(document->serialize()),
              "<!DOCTYPE html><!-- top --><html><head><script>if (a < b && c) {}</script></head>"
              "<body>x&nbsp;y</body></html>");
}

TEST(DocumentTest, InnerHtmlInCodePage936WritesCharacterReferences) {
    auto document = Parse("<body><p>中 é 😀</p></body>");
    Element* paragraph = document->body()->child(0)->asElement();
    EXPECT_EQ(U8(paragraph->innerHTML()), "中 é 😀");
    // A character outside code page 936 becomes a decimal character reference: U+1F600 is 128512.
    EXPECT_EQ(paragraph->innerHTMLCp936(), CString("\xD6\xD0 \xA8\xA6 &#128512;"));
}

TEST(DocumentTest, ContentAfterTheBodyMovesIntoIt) {
    auto document = Parse("<html><body><p>a</p></body>tail</html>more");
    // The text after the closing body tag ends up in the body as separate paragraphs, which
    // bodyText joins with CRLF.
    EXPECT_EQ(U8(document->bodyText()), "a\r\ntail\r\nmore");
    EXPECT_EQ(TagNames(*document), (std::vector<std::string>{"HTML", "BODY", "P", "P", "P"}));
}

TEST(DocumentTest, EmptyTextGivesAnEmptyBody) {
    for (const char* page : {"", "   ", "<!-- nothing -->"}) {
        // Empty, blank or comment-only text still yields a body element, with no text.
        auto document = Parse(page);
        ASSERT_NE(document->body(), nullptr) << page;
        EXPECT_EQ(document->bodyText(), u"") << page;
    }
}

struct CharsetCase {
    const char* name;
    // A std::string so the UTF-16 cases can hold NUL bytes.
    std::string bytes;
    std::string declared;
    const char* expectedText; // UTF-8
};

TEST(DocumentTest, BytesAreDecodedByBomThenDeclaredThenMetaElseCodePage936) {
    const CharsetCase cases[] = {
        {"utf-8 bom", "\xEF\xBB\xBF<p>\xC3\xA9</p>", "", "é"},
        {"utf-16le bom", std::string("\xFF\xFE<\0p\0>\0\xE9\0", 10), "", "é"},
        {"utf-16be bom", std::string("\xFE\xFF\0<\0p\0>\0\xE9", 10), "", "é"},
        {"meta charset", "<meta charset=\"utf-8\"><p>\xC3\xA9</p>", "", "é"},
        {"meta http-equiv",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"><p>\xD6\xD0</p>",
         "", "中"},
        {"no label", "<p>\xD6\xD0\xCE\xC4</p>", "", "中文"},
        {"unknown label", "<meta charset=x-nothing><p>\xD6\xD0</p>", "", "中"},
        {"windows-1252", "<meta charset=windows-1252><p>caf\xE9</p>", "", "café"},
        {"declared beats meta", "<meta charset=gbk><p>\xC3\xA9</p>", "UTF-8", "é"},
        {"bom beats declared", "\xEF\xBB\xBF<p>\xC3\xA9</p>", "gbk", "é"},
        {"meta in comment ignored", "<!-- <meta charset=utf-8> --><p>\xD6\xD0</p>", "", "中"},
        {"valid utf-8 without label", "<p>\xE6\x97\xA5\xE6\x9C\xAC w3m</p>", "", "日本 w3m"},
        {"valid utf-8 with unknown label", "<meta charset=x-nothing><p>\xC3\xA9</p>", "", "é"},
        {"utf-8 cut short is code page 936", "<p>\xD6\xD0w3m\xE6\x97</p>", "", "中w3m鏃"},
        {"utf-8 under a gbk label stays gbk", "<meta charset=gbk><p>\xC3\xA9</p>", "", "茅"},
    };
    for (const CharsetCase& c : cases) {
        auto document = Document::parseBytes(c.bytes, c.declared);
        EXPECT_EQ(U8(document->bodyText()), c.expectedText) << c.name;
    }
}

TEST(DocumentTest, LeadingLineBreakOfPreSurvivesSerialisingAndParsingAgain) {
    auto document = Parse("<body><pre>\n\nfirst\nsecond</pre><textarea>\n\nx</textarea></body>");
    // The parser drops the first line break after the pre tag, so of the two in the source one
    // remains.
    EXPECT_EQ(U8(document->bodyText()), "\r\nfirst\r\nsecond");
    auto again = Document::parse(document->serialize());
    EXPECT_EQ(U8(again->bodyText()), "\r\nfirst\r\nsecond");
    // Serialising has to write the line break back so that the second parse keeps it, and a
    // further serialise gives the same text.
    EXPECT_EQ(U8(again->serialize()), U8(document->serialize()));
}

TEST(DocumentTest, SelectionTypes) {
    auto document = Parse("<body><p>one <b>two</b></p><img src=a.gif></body>");
    Element* body = document->body();
    EXPECT_EQ(document->selectionType(), SelectionType::None);
    EXPECT_FALSE(document->createSelectionRange().has_value());

    Node* bold = body->child(0)->child(1);
    // Points are node and offset: offset 1 in "one " and offset 3 in "two", given end first,
    // select "ne two" once put in order.
    ASSERT_TRUE(document->setSelection({bold->child(0), 3}, {body->child(0)->child(0), 1}));
    std::optional<TextRange> selected = document->createSelectionRange();
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(U8(selected->text()), "ne two"); // points given backwards are put in order

    // Equal start and end points make a caret: a range exists, but its text is empty.
    ASSERT_TRUE(document->setSelection({bold->child(0), 1}, {bold->child(0), 1}));
    ASSERT_TRUE(document->createSelectionRange().has_value());
    EXPECT_EQ(document->createSelectionRange()->text(), u""); // a caret

    ASSERT_TRUE(document->setControlSelection(body->child(1)->asElement()));
    EXPECT_EQ(document->selectionType(), SelectionType::Control);
    // A control selection is reported as such and has no text range.
    EXPECT_FALSE(document->createSelectionRange().has_value());

    // A point outside the body is refused, and setSelection returns false.
    EXPECT_FALSE(document->setSelection({document->documentElement(), 0}, {body, 0}));
    document->clearSelection();
    EXPECT_EQ(document->selectionType(), SelectionType::None);
}

TEST(DocumentTest, PathsLeadBackToTheirNodes) {
    auto document = Parse("<html><body><p>a<b>b</b></p></body></html>");
    Node* bold = document->body()->child(0)->child(1);
    // The path is the list of child indexes from the document down to the node.
    std::vector<int> path = document->pathOf(*bold);
    EXPECT_EQ(document->nodeAt(path), bold);
    // A path leading to no node gives null.
    EXPECT_EQ(document->nodeAt({0, 9}), nullptr);
}

} // namespace
