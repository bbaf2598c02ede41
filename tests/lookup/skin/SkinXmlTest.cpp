/*
 * Exercises the skin XML reader. ParseXmlBytes turns a byte buffer into a tree of CSkinXmlElement
 * or returns null. Describe flattens a tree into one string, so each case compares against a short
 * expected text, and Parse maps a null root to "rejected" so failures fit the same tables. The
 * cases cover text and entities, the declaration, comments, attributes, the nesting bound, byte
 * order marks and zero bytes, the file size limit, and detaching a child.
 */
#include "lookup/skin/SkinXml.h"

#include "platform/base/files/WholeFile.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TextHelpers.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The tree as one line: name, 'value', then the children in brackets.
std::string Describe(const CSkinXmlElement& element) {
    // Recurses depth first: an element "a" with value "one two" and one empty child "b" prints as
    // a'one two'[b''].
    std::string text = element.m_strName.str() + "'" + element.m_strValue.str() + "'";
    if (!element.Children().empty()) {
        text += "[";
        for (const auto& child : element.Children()) {
            text += Describe(*child);
        }
        text += "]";
    }
    return text;
}

std::string Parse(const std::string& text, bool declarationRequired = false) {
    const auto root = ParseXmlBytes(text.data(), text.size(), declarationRequired);
    return root ? Describe(*root) : "rejected";
}

TEST(SkinXmlTest, ReadsAndRejectsAsTheRulesSay) {
    struct Case {
        const char* xml;
        const char* tree;
    };
    // Text on either side of a child joins with one space ("one" and "two" give "one two").
    // Decimal references pass even without ';', while a hex one rejects. Unknown names such as
    // &AMP; and a lone '&' stay literal. Anything after the root element is ignored, and a missing
    // final '>' at the end of input is still read.
    const Case cases[] = {
        {"<skin/>", "skin''"},
        {"<skin / >", "skin''"},
        {"<a>one<b/>two</a>", "a'one two'[b'']"},
        {"<a> one <b/> </a>", "a'one '[b'']"},
        {"<a><![CDATA[x &amp; y]]></a>", "a'x & y'"},
        {"<a>&#65;</a>", "a'A'"},
        {"<a>&#321;</a>", "a'A'"},
        {"<a>&#65</a>", "a'A'"},
        {"<a>&#x41;</a>", "rejected"},
        {"<a>&amp;&lt;&gt;&quot;&apos;&nbsp;&AMP;&</a>", "a'&<>\"' &AMP;'"},
        {"<a>x</A>", "rejected"},
        {"<a>x</a >", "rejected"},
        {"<a>x</a", "a'x'"},
        {"<a/><b/>garbage", "a''"},
        {"<a/>text < after", "a''"},
        {"<?xml version=\"1.0\"?><a/>", "a''"},
        {"<?xml version=\"1.0\"<a/>", "rejected"},
        {"<!-- c --><!DOCTYPE x><!-- d --><a/>", "a''"},
        {"<!-- c <a/>", "rejected"},
        {"<!DOCTYPE x <a/", "rejected"},
        {"<a><!-- in --><b/></a>", "a''[b'']"},
        {"<a><!-- open <b/></a>", "rejected"},
        {"<a><![CDATA[open</a>", "rejected"},
        {"<a><?pi?></a>", "rejected"},
        {"<a x=1/>", "rejected"},
        {"<a x=\"1/>", "rejected"},
        {"<a x='1'y=\"2\"/>", "a''"},
        {"<a>text", "rejected"},
        {"", "rejected"},
        {"plain text", "rejected"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.xml), c.tree) << c.xml;
    }
}

TEST(SkinXmlTest, AttributesMatchIgnoringCaseAndTheLastOfAKeyStays) {
    const std::string text = "<a B=\"1\" b=\"2\" x=\" p  q \" y='&#x41;'/>";
    // A reference that rejects inside an attribute value rejects the whole document, just as it
    // does in element text.
    EXPECT_EQ(Parse(text), "rejected"); // the bad reference in y rejects the document
    const std::string good = "<a B=\"1\" b=\"2\" x=\" p  q \"/>";
    // Attribute names match regardless of case, and a later "b" replaces "B", taking over the
    // stored name. Spaces in the value are squeezed: " p  q " reads as "p q ".
    const auto root = ParseXmlBytes(good.data(), good.size(), false);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->AttributeCount(), 2u);
    ASSERT_TRUE(root->FindAttribute("B"));
    EXPECT_EQ(root->FindAttribute("B")->m_strName, "b");
    EXPECT_EQ(root->AttributeText("b"), "2");
    EXPECT_EQ(root->AttributeText("X"), "p q ");
    EXPECT_EQ(root->AttributeText("missing", "default"), "default");
    EXPECT_EQ(root->AttributeText("missing"), "");
    EXPECT_TRUE(root->HasName("A"));
}

TEST(SkinXmlTest, ADeclarationIsRequiredOnlyWhenAsked) {
    // With declarationRequired a bare root fails, and whitespace between the declaration and the
    // root is allowed.
    EXPECT_EQ(Parse("<a/>", true), "rejected");
    EXPECT_EQ(Parse("<?xml version=\"1.0\"?>\n<a/>", true), "a''");
}

TEST(SkinXmlTest, NestingDeeperThanTheBoundRejectsTheDocument) {
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += "<e>";
        }
        for (int i = 0; i < depth; ++i) {
            text += "</e>";
        }
        return text;
    };
    // Exactly kMaxDepth levels parse and one more rejects; 10000 levels are likewise only
    // rejected.
    EXPECT_NE(Parse(nested(CSkinXmlElement::kMaxDepth)), "rejected");
    EXPECT_EQ(Parse(nested(CSkinXmlElement::kMaxDepth + 1)), "rejected");
    EXPECT_EQ(Parse(nested(10000)), "rejected");
}

TEST(SkinXmlTest, ByteOrderMarksAndZeroBytes) {
    const std::u16string wide = u"<a x=\"\u6C49\"/>";
    // Each UTF-16 unit is written low byte first after FF FE, or high byte first after FE FF, and
    // both must come back as the same text converted to Cp936.
    std::string little = "\xFF\xFE";
    std::string big = "\xFE\xFF";
    for (const char16_t c : wide) {
        little += static_cast<char>(c & 0xFF);
        little += static_cast<char>(c >> 8);
        big += static_cast<char>(c >> 8);
        big += static_cast<char>(c & 0xFF);
    }
    for (const std::string& text : {little, big}) {
        const auto root = ParseXmlBytes(text.data(), text.size(), false);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->AttributeText("x"), Cp936Text("汉"));
    }
    // A UTF-8 byte order mark is skipped. A zero byte after the root ends the input, but inside an
    // open element it rejects the document.
    EXPECT_EQ(Parse("\xEF\xBB\xBF<a>x</a>"), "a'x'");
    EXPECT_EQ(Parse(std::string("<a/>\0<garbage", 13)), "a''");
    EXPECT_EQ(Parse(std::string("<a>x\0</a>", 9)), "rejected");
}

TEST(SkinXmlTest, FilesUpToFourMebibytesAreRead) {
    TemporaryFolder folder;
    const auto fileOf = [](size_t size) {
        std::string text = "<a>";
        // The size counts exactly: 3 bytes of "<a>", size - 7 spaces and 4 bytes of "</a>" make
        // size bytes.
        text += std::string(size - 7, ' ');
        text += "</a>";
        return text;
    };
    const CString exact(folder / "exact.xml");
    const CString over(folder / "over.xml");
    ASSERT_TRUE(platform::WriteWholeFile(exact, fileOf(kMaxSkinXmlFileBytes)).IsOk());
    ASSERT_TRUE(platform::WriteWholeFile(over, fileOf(kMaxSkinXmlFileBytes + 1)).IsOk());
    EXPECT_TRUE(LoadXmlFile(exact, false));
    EXPECT_FALSE(LoadXmlFile(over, false));
    // A directory and a missing file both fail to load, just as the oversized file does.
    EXPECT_FALSE(LoadXmlFile(CString(folder.path()), false));
    EXPECT_FALSE(LoadXmlFile(CString(folder / "missing.xml"), false));
}

TEST(SkinXmlTest, ADetachedElementBelongsToWhoeverTookIt) {
    const std::string text = "<a><b/><c/></a>";
    auto root = ParseXmlBytes(text.data(), text.size(), false);
    ASSERT_TRUE(root);
    // DetachFromParent hands the child back as an owning pointer, clears m_pParent and removes it
    // from the parent's children. A second call finds no parent and returns null.
    std::unique_ptr<CSkinXmlElement> b = root->Children()[0]->DetachFromParent();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->m_strName, "b");
    EXPECT_EQ(b->m_pParent, nullptr);
    EXPECT_EQ(Describe(*root), "a''[c'']");
    EXPECT_FALSE(b->DetachFromParent());
}

} // namespace
