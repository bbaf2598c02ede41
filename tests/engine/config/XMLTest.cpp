/*
 * Tests CXML, the element tree behind the configuration files, and the free helpers it uses for
 * escaping and for number text. Writing puts each element or text run on its own line, with
 * attributes in byte order and indentation only when a depth is given. ParseDocument and ParseFile
 * fill the root only when its name matches exactly, and they report each problem as one message
 * through a callback. Further tests cover typed attributes, the depth and tag-size limits, cut
 * documents, child order and removal, and storing a tree in a CArchive, including damaged
 * archives.
 */
#include "engine/config/XML.h"

#include "platform/base/archive/Archive.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/support/TemporaryFolder.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// AddChild and AddChildSorted take ownership, so this lets a child be built and handed over in one
// expression.
std::unique_ptr<CXML> Element(const char* name) {
    return std::make_unique<CXML>(name);
}

// The default depth of -1 gives unindented output. A depth of 0 indents each level by two more
// spaces, as the nested test shows.
CString Written(CXML& element, int depth = -1) {
    CString out;
    element.Write(out, depth);
    return out;
}

struct Parsed {
    bool found = false;
    std::vector<CString> warnings;
};

// Collects every warning so that a test can check both whether the root was found and the exact
// messages.
Parsed Parse(CXML& root, std::string_view document, const char* rootName) {
    Parsed parsed;
    parsed.found = root.ParseDocument(document, rootName, [&parsed](const CString& message) {
        parsed.warnings.push_back(message);
    });
    return parsed;
}

TEST(XMLWrite, EmptyElementIsOneSelfClosingLine) {
    CXML element("Remark");
    EXPECT_EQ(Written(element), "<Remark/>\n");
}

// Setting an existing name again replaces its value. Output is sorted by byte value, so upper-case
// names such as IgnoreUpperCase come before the lower-case bCharSet.
TEST(XMLWrite, AttributesComeOutInByteOrderWhateverTheOrderOfSetting) {
    CXML element("Option");
    element.SetAttribute("bCharSet", "1");
    element.SetAttribute("IgnoreUpperCase", "2");
    element.SetAttribute("CheckHistory", "3");
    element.SetAttribute("AutoSwitch", "4");
    element.SetAttribute("CheckHistory", "5"); // replaces, keeps one per name
    EXPECT_EQ(
        Written(element),
        "<Option AutoSwitch=\"4\" CheckHistory=\"5\" IgnoreUpperCase=\"2\" bCharSet=\"1\"/>\n");
}

// Spaces, tabs and line breaks at either end are removed when the value is set, not only when it
// is written.
TEST(XMLWrite, ValuesAreTrimmedInTheFileAndInMemory) {
    CXML element("A");
    element.SetAttribute("v", " \t padded \r\n");
    EXPECT_EQ(Written(element), "<A v=\"padded\"/>\n");
    EXPECT_EQ(element.GetAttribute("v"), "padded");
}

// Bools are written as 'true' and 'false'. Without a depth every line starts at column 0.
TEST(XMLWrite, NestedElementsOneLineEachWithoutOrWithIndentation) {
    CXML root("RemarkList");
    CXML* remark = root.AddChild(Element("Remark"));
    remark->SetAttributeBool("IncludeGroup", false);
    remark->SetAttributeBool("IncludeExplain", true);
    remark->AddChild(Element("Inner"));
    EXPECT_EQ(Written(root), "<RemarkList>\n"
                             "<Remark IncludeExplain=\"true\" IncludeGroup=\"false\">\n"
                             "<Inner/>\n"
                             "</Remark>\n"
                             "</RemarkList>\n");
    EXPECT_EQ(Written(root, 0), "<RemarkList>\n"
                                "  <Remark IncludeExplain=\"true\" IncludeGroup=\"false\">\n"
                                "    <Inner/>\n"
                                "  </Remark>\n"
                                "</RemarkList>\n");
}

// Text read from a document is written before the children, escaped again, and ends its own line.
TEST(XMLWrite, TextIsEscapedAndEndsItsLine) {
    CXML root;
    ASSERT_TRUE(Parse(root, "<T>a &lt; b<C/></T>", "T").found);
    EXPECT_EQ(Written(root), "<T>a &lt; b\n<C/>\n</T>\n");
}

// A child built without a name is written as Unknown.
TEST(XMLWrite, ChildWithoutNameIsNamedUnknown) {
    CXML root("R");
    root.AddChild(std::make_unique<CXML>());
    EXPECT_EQ(Written(root), "<R>\n<Unknown/>\n</R>\n");
}

// Every case must hold in both directions. Two-byte text passes through unchanged.
TEST(XMLEscape, EscapingAndUnescaping) {
    struct Case {
        const char* plain;
        const char* escaped;
    };
    const Case cases[] = {
        {"a<b>c", "a&lt;b&gt;c"},
        {"it's \"q\"", "it&apos;s &quot;q&quot;"},
        {"R&D", "R&amp;D"},
        {"&lt;", "&amp;lt;"}, // '&' first, so an entity-looking text survives a round trip
        {"\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeXmlText(c.plain), c.escaped) << c.plain;
        EXPECT_EQ(UnescapeXmlText(c.escaped), c.plain) << c.escaped;
    }
    // A bare '&' and unknown entities stay as they stand (files written without "&amp;").
    EXPECT_EQ(UnescapeXmlText("a & b &nbsp; &amp"), "a & b &nbsp; &amp");
    EXPECT_EQ(UnescapeXmlText("x?a=1&b=2"), "x?a=1&b=2");
}

// FormatDouble fills exactly 12 characters. After the integer part it uses as many decimals as
// fit, so 240 takes 3 digits and the point and leaves 8 decimals: '240.00000000'. Values too large
// or too small switch to an exponent with a shorter mantissa, and non-finite values give NaN, -Inf
// and +Inf.
TEST(XMLNumbers, FormatDoubleWidth12) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {11119984, "11119984.000"}, {240, "240.00000000"},        {4278190079.0, "4278190079.0"},
        {0, "0.0000000000"},        {0.5, "0.5000000000"},        {-5, "-5.000000000"},
        {1.5e10, "1.5000000E10"},   {1e-5, "1.0000000E-5"},       {-1.5e10, "-1.500000E10"},
        {134, "134.00000000"},      {1140850689, "1140850689.0"}, {1e100, "1.000000E100"},
        {std::nan(""), "NaN"},      {-INFINITY, "-Inf"},          {INFINITY, "+Inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDouble(c.value, 12), c.text) << c.value;
    }
    // FormatNumberInWidth gives an empty result for 5 in width 3, and ERR for a huge negative
    // value in width 4.
    EXPECT_EQ(FormatNumberInWidth(5, 3), "");
    EXPECT_EQ(FormatNumberInWidth(-1.5e100, 4), "ERR");
}

// Leading characters that cannot start a number are skipped ('$12.5' gives 12.5). Empty or
// digit-free text gives 0. An exponent is read with or without 'E', so '1.5-5' is 1.5e-5.
TEST(XMLNumbers, ParseDoubleText) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"", 0},           {"11119984.000", 11119984}, {"4294967295.0", 4294967295.0},
        {"1.5-5", 1.5e-5}, {"1.5E-5", 1.5e-5},         {"-5.000000000", -5},
        {"$12.5", 12.5},   {"no digits", 0},           {"1.5000000E10", 1.5e10},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ParseDoubleText(c.text), c.value) << c.text;
    }
}

// ParseIntText reads a signed number after leading spaces and ignores what follows. A 32-character
// text makes ParseLongText give 0, even though it starts with '1'.
TEST(XMLNumbers, ParseIntAndLongText) {
    EXPECT_EQ(ParseIntText("  -42abc"), -42);
    EXPECT_EQ(ParseIntText("abc"), 0);
    EXPECT_EQ(ParseLongText(CString('7', 31)), 2147483647);       // clamped like atol
    EXPECT_EQ(ParseLongText(CString("1") + CString(' ', 31)), 0); // 32 characters
    EXPECT_EQ(ParseLongText("-12"), -12);
}

// The fraction is cut off. Values past 32 bits keep only their low bits, -1 gives all ones, and
// values too large to convert, such as 1e300, give 0, as NaN does.
TEST(XMLNumbers, Low32BitsOfDouble) {
    struct Case {
        double value;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {11119984.0, 0x00A9AD70},                               // RGB(112, 173, 169)
        {4294967295.0, 0xFFFFFFFF}, {4278190079.9, 0xFEFFFFFF}, // truncated
        {4294967296.0 + 5, 5},                                  // beyond 32 bits: the low ones
        {-1.0, 0xFFFFFFFF},         {1e300, 0},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Low32BitsOf(c.value), c.bits) << c.value;
    }
}

// Each typed setter picks its text: bools as 'true' or 'false', ints in decimal, floats with six
// decimals, and doubles through the 12-character format. GetAttributeBool accepts 'true' in any
// case but not '1'. An absent name reads as empty, false or 0.
TEST(XMLAttributes, TypedRoundTrips) {
    CXML element("E");
    element.SetAttributeBool("b", true);
    element.SetAttributeInt("i", -7);
    element.SetAttributeFloat("f", 1.0F);
    element.SetAttributeDouble("d", 11119984);
    EXPECT_EQ(Written(element), "<E b=\"true\" d=\"11119984.000\" f=\"1.000000\" i=\"-7\"/>\n");
    EXPECT_TRUE(element.GetAttributeBool("b"));
    EXPECT_EQ(element.GetAttributeInt("i"), -7);
    EXPECT_FLOAT_EQ(element.GetAttributeFloat("f"), 1.0F);
    EXPECT_DOUBLE_EQ(element.GetAttributeDouble("d"), 11119984);

    element.SetAttribute("b", "TRUE");
    EXPECT_TRUE(element.GetAttributeBool("b"));
    element.SetAttribute("b", "1");
    EXPECT_FALSE(element.GetAttributeBool("b"));
    EXPECT_FALSE(element.GetAttributeBool("absent"));
    EXPECT_EQ(element.GetAttribute("absent"), "");
    EXPECT_EQ(element.GetAttributeInt("absent"), 0);
    EXPECT_EQ(element.GetAttribute("B"), ""); // names match exactly
}

// A declaration, comments, CR LF line ends, single-quoted values and spaces around '=' are all
// accepted, and an element before the root is skipped. An element closed with an end tag but
// holding nothing is written back self-closing.
TEST(XMLRead, DeclarationCommentsAndLineBreaksAreTolerated) {
    CXML root;
    const auto parsed = Parse(root,
                              "<?xml version=\"1.0\" encoding=\"gbk\"?>\r\n"
                              "<!-- settings -->\r\n"
                              "<Other/>\r\n"
                              "<R a='1' b = \"x y\">\r\n"
                              "  <!-- inside -->\r\n"
                              "  <C n=\"1\"/>\r\n"
                              "  <C n=\"2\"></C>\r\n"
                              "</R>\r\n",
                              "R");
    ASSERT_TRUE(parsed.found);
    EXPECT_TRUE(parsed.warnings.empty());
    EXPECT_EQ(root.GetName(), "R");
    EXPECT_EQ(root.GetAttribute("a"), "1");
    EXPECT_EQ(root.GetAttribute("b"), "x y");
    ASSERT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(root.GetChild(0)->GetName(), "C");
    EXPECT_EQ(root.GetChild(1)->GetAttribute("n"), "2");
    EXPECT_EQ(Written(root), "<R a=\"1\" b=\"x y\">\n<C n=\"1\"/>\n<C n=\"2\"/>\n</R>\n");
}

// '<' and '>' inside quotes do not end the tag. Known entities are replaced, and the unknown '&B'
// is kept as it stands.
TEST(XMLRead, QuotedRunsHoldAngleBracketsAndEntitiesAreReplaced) {
    CXML root;
    ASSERT_TRUE(
        Parse(root, "<R a='x>y' b=\"p<q>r\" c=\"say &quot;hi&quot; &amp; go\" d=\"A&B\"/>", "R")
            .found);
    EXPECT_EQ(root.GetAttribute("a"), "x>y");
    EXPECT_EQ(root.GetAttribute("b"), "p<q>r");
    EXPECT_EQ(root.GetAttribute("c"), "say \"hi\" & go");
    EXPECT_EQ(root.GetAttribute("d"), "A&B");
}

// Quotes, brackets, ampersands, literal '&amp;' text and two-byte characters with '|' or '\' trail
// bytes all come back equal after a write and a parse.
TEST(XMLRead, ValuesSurviveAWriteAndRead) {
    const CString values[] = {"a\"b'c<d>e&f", "&amp; stays &amp;", "\xD6\xD0\x81\x7C\x81\x5C"};
    for (const CString& value : values) {
        CXML written("R");
        written.SetAttribute("v", value);
        CXML read;
        ASSERT_TRUE(Parse(read, Written(written).view(), "R").found);
        EXPECT_EQ(read.GetAttribute("v"), value);
    }
}

// The comment ends at its first '>', so ' b -->' becomes the root's text. It is trimmed to 'b -->'
// and escaped when written.
TEST(XMLRead, CommentHoldingAngleBracketEndsThereAndTheRestIsCharacterData) {
    CXML root;
    ASSERT_TRUE(Parse(root, "<R><!-- a > b --><C/></R>", "R").found);
    ASSERT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(root.GetChild(0)->GetName(), "C");
    EXPECT_EQ(Written(root), "<R>b --&gt;\n<C/>\n</R>\n");
}

// Only a root spelt exactly QUORIN is found, even when a line break follows its name. In every
// case the root takes the requested name, and when the root is not found it also loses the
// attribute it held before.
TEST(XMLRead, RootIsMatchedExactly) {
    struct Case {
        const char* document;
        bool found;
    };
    const Case cases[] = {
        {"<quorin Version=\"1\"/>", false},
        {"<QUORINX/>", false},
        {"", false},
        {"<?xml?>", false},
        {"<QUORIN", false},
        {"<QUORIN/>", true},
        {"<QUORIN\n Version=\"1\"/>", true},
    };
    for (const Case& c : cases) {
        CXML root;
        root.SetAttribute("stale", "1");
        EXPECT_EQ(Parse(root, c.document, "QUORIN").found, c.found) << c.document;
        EXPECT_EQ(root.GetName(), "QUORIN");
        if (!c.found) {
            EXPECT_EQ(Written(root), "<QUORIN/>\n") << c.document;
        }
    }
}

// The unmatched end tag is reported and then read as an open element named '/B'. Everything after
// it nests inside it, including </R>, which is read the same way. The parse still counts as found.
TEST(XMLRead, StrayEndTagWarnsAndSwallowsTheRestOfTheFile) {
    CXML root;
    const auto parsed = Parse(root, "<R><A/></B><C/></R><D/>", "R");
    ASSERT_TRUE(parsed.found);
    ASSERT_EQ(parsed.warnings.size(), 2U);
    EXPECT_EQ(parsed.warnings[0], Cp936Text("结束标记 </B> 没有对应的开始标记"));
    EXPECT_EQ(parsed.warnings[1], Cp936Text("结束标记 </R> 没有对应的开始标记"));
    ASSERT_EQ(root.GetChildCount(), 2);
    CXML* stray = root.GetChild(1);
    EXPECT_EQ(stray->GetName(), "/B");
    ASSERT_EQ(stray->GetChildCount(), 2); // <C/>, then </R> opening an element of its own
    EXPECT_EQ(stray->GetChild(0)->GetName(), "C");
    EXPECT_EQ(stray->GetChild(1)->GetName(), "/R");
    EXPECT_EQ(stray->GetChild(1)->GetChild(0)->GetName(), "D");
}

// One document for each limit: a missing root, nesting one level past kMaxDepth, and a value of
// kMaxTokenBytes. The first warning of each is compared with the expected text after conversion
// through Cp936Text.
TEST(XMLRead, TheReadersReasonsAreChinese) {
    std::string deep = "<R>";
    for (int i = 0; i <= CXML::kMaxDepth; ++i) {
        deep += "<E>";
    }
    const std::string longTag =
        "<R><E v=\"" + std::string(static_cast<std::size_t>(CXML::kMaxTokenBytes), 'x') + "\"/>";
    const struct {
        std::string document;
        const char* warning;
    } cases[] = {
        {"<Other/>", "缺少元素 <R>"},
        {deep, "元素嵌套过深"},
        {longTag, "标记过长"},
    };
    for (const auto& c : cases) {
        CXML root;
        const Parsed parsed = Parse(root, c.document, "R");
        ASSERT_FALSE(parsed.warnings.empty()) << c.warning;
        EXPECT_EQ(parsed.warnings.front(), Cp936Text(c.warning));
    }
    // A file that is there but does not read gives the system's reason.
    const TemporaryFolder folder;
    CXML root;
    std::vector<CString> warnings;
    EXPECT_FALSE(
        root.ParseFile(CString(folder.path().c_str()), "R",
                       [&warnings](const CString& message) { warnings.push_back(message); }));
    EXPECT_EQ(warnings, std::vector<CString>{Cp936Text("这是文件夹，不是文件 (Is a directory)")});
}

// An unquoted value reads as empty and stops the attributes of that tag, so y is lost. A space
// between '=' and the quote is accepted.
TEST(XMLRead, ValueWithoutQuotesIsEmptyAndEndsTheAttributes) {
    CXML root;
    ASSERT_TRUE(Parse(root, "<R><A x=1 y=\"2\"/><B z= \"3\"/></R>", "R").found);
    ASSERT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(Written(root), "<R>\n<A x=\"\"/>\n<B z=\"3\"/>\n</R>\n");
}

TEST(XMLRead, TwoByteCharactersInNamesAndValues) {
    // Trail bytes 0x7C and 0x5C, and a Chinese element name.
    const std::string document = "<R \xC3\xFB=\"\x81\x7C\x81\x5C\"><\xB4\xCA v=\"\xD6\xD0\"/></R>";
    CXML root;
    ASSERT_TRUE(Parse(root, document, "R").found);
    // The '|' and '\' trail bytes stay inside their characters instead of ending the value, and
    // the names and values are written back unchanged.
    EXPECT_EQ(root.GetAttribute("\xC3\xFB"), "\x81\x7C\x81\x5C");
    ASSERT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(root.GetChild(0)->GetName(), "\xB4\xCA");
    EXPECT_EQ(Written(root),
              "<R \xC3\xFB=\"\x81\x7C\x81\x5C\">\n<\xB4\xCA v=\"\xD6\xD0\"/>\n</R>\n");
}

// Nesting two levels past kMaxDepth, or a value of kMaxTokenBytes in an otherwise whole document,
// makes the parse report the root as not found.
TEST(XMLRead, DocumentsBeyondTheBoundsAreRefused) {
    std::string deep;
    for (int i = 0; i <= CXML::kMaxDepth + 1; ++i) {
        deep += "<E>";
    }
    CXML root;
    const auto parsed = Parse(root, "<R>" + deep, "R");
    EXPECT_FALSE(parsed.found);
    EXPECT_FALSE(parsed.warnings.empty());

    const std::string longTag = "<R><E v=\"" +
                                std::string(static_cast<std::size_t>(CXML::kMaxTokenBytes), 'x') +
                                "\"/></R>";
    CXML other;
    EXPECT_FALSE(Parse(other, longTag, "R").found);
}

// A document cut inside a tag keeps the children read in full, drops the unfinished tag, and gives
// one warning.
TEST(XMLRead, TruncatedDocumentKeepsWhatWasReadDropsTheUnfinishedTagAndWarnsOnce) {
    CXML root;
    const auto parsed = Parse(root, "<R><A v=\"1\"/><B", "R");
    ASSERT_TRUE(parsed.found);
    EXPECT_EQ(Written(root), "<R>\n<A v=\"1\"/>\n</R>\n");
    EXPECT_EQ(parsed.warnings, std::vector<CString>{Cp936Text("文件不完整，在 </R> 之前就结束了")});
    // Cut inside a nested element: the innermost is named.
    const auto nested = Parse(root, "<R><G n=\"1\"><D/>", "R");
    EXPECT_EQ(nested.warnings, std::vector<CString>{Cp936Text("文件不完整，在 </G> 之前就结束了")});
}

// A reader that must not use an entry half-read tells the elements a cut document ends inside.
TEST(XMLRead, ElementsTheDocumentEndsInsideAreIncomplete) {
    // Elements whose end was read are complete, and self-closing ones count as well. In the cut
    // document the root and G stay incomplete, and G still holds the attribute and child read
    // before the cut.
    CXML whole;
    ASSERT_TRUE(Parse(whole, "<R><G n=\"1\"><D/></G></R>", "R").found);
    EXPECT_TRUE(whole.IsComplete());
    EXPECT_TRUE(whole.GetChild(0)->IsComplete());

    CXML cut;
    ASSERT_TRUE(Parse(cut, "<R><A v=\"1\"/><G n=\"1\"><D/>", "R").found);
    EXPECT_FALSE(cut.IsComplete());
    ASSERT_EQ(cut.GetChildCount(), 2);
    EXPECT_TRUE(cut.GetChild(0)->IsComplete());
    const CXML& group = *cut.GetChild(1);
    EXPECT_FALSE(group.IsComplete());
    EXPECT_EQ(group.GetAttribute("n"), "1");
    ASSERT_EQ(group.GetChildCount(), 1);
    EXPECT_TRUE(group.GetChild(0)->IsComplete());
}

TEST(XMLTree, AddChildSortedOrdersByNameAttributeAndKeepsOrderWithout) {
    CXML root("R");
    for (const char* name : {"b", "A", "c"}) {
        auto child = Element("E");
        child->SetAttribute("NAME", name);
        root.AddChildSorted(std::move(child));
    }
    // These children have no NAME and keep the order in which they were added.
    for (const char* name : {"Group1", "Group2"}) {
        auto child = Element(name);
        root.AddChildSorted(std::move(child));
    }
    std::vector<CString> order;
    // The walk's position is held by the parent, so each walk starts with GetFirstChild and
    // GetNextChild continues from there.
    for (CXML* child = root.GetFirstChild(); child != nullptr; child = root.GetNextChild()) {
        order.push_back(child->GetAttribute("NAME") + child->GetName());
    }
    // Children without "NAME" compare as empty and go before every named one that is greater.
    const std::vector<CString> expected = {"Group1", "Group2", "AE", "bE", "cE"};
    EXPECT_EQ(order, expected);
}

// Removing the child behind the walk's position returns ownership with its parent cleared, and the
// walk goes on to C. Removing it again gives null. Clear drops the children but keeps the name.
TEST(XMLTree, RemoveChildHandsTheChildBackAndKeepsTheWalk) {
    CXML root("R");
    CXML* a = root.AddChild(Element("A"));
    CXML* b = root.AddChild(Element("B"));
    root.AddChild(Element("C"));
    EXPECT_EQ(root.GetFirstChild(), a);
    EXPECT_EQ(root.GetNextChild(), b);
    std::unique_ptr<CXML> removed = root.RemoveChild(a);
    ASSERT_EQ(removed.get(), a);
    EXPECT_EQ(removed->GetParent(), nullptr);
    EXPECT_EQ(root.GetNextChild()->GetName(), "C");
    EXPECT_EQ(root.GetNextChild(), nullptr);
    EXPECT_EQ(root.RemoveChild(a), nullptr);
    root.Clear();
    EXPECT_EQ(root.GetChildCount(), 0);
    EXPECT_EQ(root.GetName(), "R");
}

} // namespace

namespace {

// Lets bytes such as 0x00 and 0xFF be written inline as numbers.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

} // namespace

// The class name is stored the first time a class appears and a short reference after that.
// Loading rebuilds the tree and sets each child's parent to the loaded element.
TEST(XMLArchive, StoresNameTextAttributesAndChildrenWithTheirClasses) {
    CXML root("R");
    root.SetAttribute("A", "1");
    root.AddChild(Element("C"));
    CArchive store;
    store.WriteObject(&root);
    const std::string expected =
        Bytes({0xFF, 0xFF, 0x00, 0x00, 0x04, 0x00}) + "CXML" + // new class, schema 0, name
        Bytes({0x01, 'R', 0x00}) +                             // name, empty text
        Bytes({0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x00}) + "CAttribute" +
        Bytes({0x01, 'A', 0x01, '1'}) +                   // the attribute's name and value
        Bytes({0x01, 0x00, 0x01, 0x80}) +                 // one child, of the class stored first
        Bytes({0x01, 'C', 0x00, 0x00, 0x00, 0x00, 0x00}); // its name, text and empty lists
    EXPECT_EQ(store.GetStoredBytes(), expected);

    CArchive load(store.GetStoredBytes());
    CArchive::LoadedObject loaded = load.ReadObject(&CXML::runtimeClass);
    ASSERT_TRUE(load.IsOk());
    auto& copy = static_cast<CXML&>(*loaded.created);
    EXPECT_EQ(copy.GetName(), "R");
    EXPECT_EQ(copy.GetAttribute("A"), "1");
    ASSERT_EQ(copy.GetChildCount(), 1);
    EXPECT_EQ(copy.GetChild(0)->GetName(), "C");
    EXPECT_EQ(copy.GetChild(0)->GetParent(), &copy);
}

// The empty lists at the end are replaced by a count of one attribute followed by a CXML object,
// and the load must end with an error.
TEST(XMLArchive, AnElementWhereAnAttributeBelongsIsDamage) {
    CXML root("R");
    CArchive store;
    store.WriteObject(&root);
    // Claim one attribute and give an element instead.
    std::string bytes = store.GetStoredBytes();
    const std::string noLists = Bytes({0x00, 0x00, 0x00, 0x00});
    bytes.replace(bytes.size() - noLists.size(), noLists.size(),
                  Bytes({0x01, 0x00, 0x01, 0x80, 0x01, 'X', 0x00, 0x00, 0x00, 0x00, 0x00}) +
                      Bytes({0x00, 0x00}));
    CArchive load(bytes);
    load.ReadObject(&CXML::runtimeClass);
    EXPECT_FALSE(load.IsOk());
}

// Crafted archives whose objects refer back to objects read before. The element keeps what it
// loaded, so the archive's pointers stay valid and every such reference is found as damage
// (under AddressSanitizer nothing reaches freed memory).
TEST(XMLArchive, BackReferencesInsideAnElementAreDamage) {
    const std::string root = Bytes({0xFF, 0xFF, 0x00, 0x00, 0x04, 0x00}) + "CXML" + // 1, 2
                             Bytes({0x01, 'R', 0x00});
    const std::string attributeA = Bytes({0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x00}) + "CAttribute" +
                                   Bytes({0x01, 'A', 0x01, '1'}); // class 3, object 4
    const std::string one = Bytes({0x01, 0x00});
    const std::string none = Bytes({0x00, 0x00});
    const std::string toRoot = Bytes({0x02, 0x00});
    const std::string toAttributeA = Bytes({0x04, 0x00});
    const std::string child = Bytes({0x01, 0x80, 0x01, 'C', 0x00}); // object 5
    // Each case must yield no object and the error given. References to an object read before give
    // BadObject, a child that refers to an attribute gives BadClass, and a second attribute with
    // an existing name gives BadValue.
    const struct {
        const char* what;
        std::string bytes;
        CArchive::Error error;
    } cases[] = {
        {"an attribute twice", root + Bytes({0x02, 0x00}) + attributeA + toAttributeA + none,
         CArchive::Error::BadObject},
        {"an attribute as a child", root + one + attributeA + one + toAttributeA,
         CArchive::Error::BadClass},
        {"the parent's attribute in a child",
         root + one + attributeA + one + child + one + toAttributeA + none,
         CArchive::Error::BadObject},
        {"the root as its own child", root + none + one + toRoot, CArchive::Error::BadObject},
        {"two attributes of one name",
         root + Bytes({0x02, 0x00}) + attributeA + Bytes({0x03, 0x80, 0x01, 'A', 0x01, '2'}) + none,
         CArchive::Error::BadValue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CArchive load(c.bytes);
        EXPECT_EQ(load.ReadObject(&CXML::runtimeClass).object, nullptr);
        EXPECT_EQ(load.GetError(), c.error);
    }
}

// Names that the reader would read as something else are never written, so that what is written
// reads back as the tree it shows. The six bytes below come out as a root named '"'.
TEST(XMLWrite, NamesTheReaderWouldNotReadBackAreLeftOut) {
    // The name read here is the quote character. The writer leaves out such names, so the whole
    // document writes as nothing.
    CXML damaged;
    ASSERT_TRUE(damaged.ParseDocument("<\"\n\">\n", ""));
    EXPECT_EQ(damaged.GetName(), "\"");
    EXPECT_EQ(Written(damaged), "");

    // For each name, the bad attribute and the bad child with all it holds are left out while the
    // good siblings stay, and the output parses back to the same bytes.
    for (const char* name : {"\"", "'", "a b", "a\nb", "a\tb", "a>b", "a<b", "a/", "/a", "a=b",
                             "!a", "?a", "", "a\x01"}) {
        SCOPED_TRACE(name);
        CXML root("R");
        root.SetAttribute("good", "1");
        root.SetAttribute(name, "2");
        root.AddChild(Element("Good"));
        CXML* bad = root.AddChild(Element("Bad"));
        bad->SetName(name);
        bad->AddChild(Element("Inner"));
        const CString written = Written(root);
        EXPECT_EQ(written, "<R good=\"1\">\n<Good/>\n</R>\n");
        CXML read;
        ASSERT_TRUE(read.ParseDocument(written.view(), "R"));
        EXPECT_EQ(Written(read), written);
    }
    // Two-byte characters and the other punctuation are written as they stand.
    CXML root("\xB4\xCA-_.:1");
    root.SetAttribute("\xB4\xCA&a!?", "x");
    const CString written = Written(root);
    EXPECT_EQ(written, "<\xB4\xCA-_.:1 \xB4\xCA&a!?=\"x\"/>\n");
    CXML read;
    ASSERT_TRUE(read.ParseDocument(written.view(), root.GetName()));
    EXPECT_EQ(read.GetAttribute("\xB4\xCA&a!?"), "x");
}
