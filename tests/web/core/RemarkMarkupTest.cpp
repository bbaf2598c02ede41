/*
 * Checks the remark markup text helpers and the HTML that HtmlRemarkEngine pastes into a page. The
 * word tests, escaping and font-size mapping run on plain strings. MarkupTest parses a small page
 * with its change log kept, has the engine remark a found word, and reads the pasted HTML from the
 * last change. Settings start as copies of the fixture's style and are adjusted per test; one test
 * changes style itself.
 */
#include "engine/words/WordEntry.h"
#include "tests/web/WebTestFixture.h"
#include "web/core/RemarkMarkupText.h"

using namespace web;
using web_test::Cp;
using web_test::TestHost;

namespace {

// The byte pair the cases below treat as a blank.
const char kFullWidth[] = "\xA1\xA1";

// IsLettersAndSpaces accepts only letters and blanks, so empty text, an apostrophe or a digit
// makes it false. IsPunctuationStart is true for empty text and for text that begins with . , ; ?
// or a line break, but not ! or -. IsCleanWordText rejects leading and inner blanks and a hyphen
// after letters. Passing false stops kFullWidth counting as a blank, which flips the cases where
// it starts or ends the text.
TEST(RemarkMarkupTextTest, WordTests) {
    struct Case {
        std::string text;
        bool lettersAndSpaces;
        bool punctuationStart;
        bool clean;           // "　" read as a blank
        bool cleanPlugInForm; // "　" not read as a blank
    };
    const Case cases[] = {
        {"", false, true, true, true},
        {"word ", true, false, true, true},
        {"a b", true, false, false, false},
        {std::string("a") + kFullWidth + "b", true, false, false, false},
        {std::string(kFullWidth) + "word", true, false, false, true},
        {std::string("word") + kFullWidth, true, false, true, false},
        {" word", true, false, false, false},
        {"don't", false, false, true, true},
        {"3rd", false, false, true, true},
        {"well-", false, false, false, false},
        {"-", false, false, true, true},
        {".", false, true, true, true},
        {", ", false, true, true, true},
        {";", false, true, true, true},
        {"?", false, true, true, true},
        {"\r\n", false, true, true, true},
        {"!", false, false, true, true},
        {"\xD6\xD0", false, false, true, true},
    };
    for (const Case& c : cases) {
        CString text(c.text);
        EXPECT_EQ(IsLettersAndSpaces(text), c.lettersAndSpaces) << c.text;
        EXPECT_EQ(IsPunctuationStart(text), c.punctuationStart) << c.text;
        EXPECT_EQ(IsCleanWordText(text), c.clean) << c.text;
        EXPECT_EQ(IsCleanWordText(text, false), c.cleanPlugInForm) << c.text;
    }
}

TEST(RemarkMarkupTextTest, TrimTrailingBlanksCountsFullWidthSpacesOnce) {
    struct Case {
        std::string text;
        std::string trimmed;
        int count;
    };
    const std::string w = kFullWidth;
    const Case cases[] = {
        {"", "", 0},
        {"word", "word", 0},
        {"word ", "word", 1},
        {"word\r\n", "word", 2},
        {"word \t\v\f", "word", 4},
        {"word" + w + w, "word", 1},
        {"a" + w + "b" + w + " ", "ab", 2},
        {"word" + w + " " + w, "word", 1},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a call which never sets count is caught. ASCII blanks count one
        // each, so "word \t\v\f" trims to word with a count of 4.
        int count = -1;
        EXPECT_EQ(TrimTrailingBlanks(CString(c.text), count), CString(c.trimmed)) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
}

// &, <, > and " become entities, \r\n becomes <br> and \f becomes <p>, while a lone \n or \r
// stays; an existing &lt; is escaped again.
TEST(RemarkMarkupTextTest, HtmlEscapeAndSizes) {
    EXPECT_EQ(HtmlEscape("a&b<c>\"d\r\ne\ff\ng\r&lt;"),
              CString("a&amp;b&lt;c&gt;&quot;d<br>e<p>f\ng\r&amp;lt;"));
    // Points up to 9, negatives included, map to 1; 10–11 to 2, 12–13 to 3, 14–15 to 4, 16–20 to
    // 5, 21–30 to 6, and 31 or more to 7.
    const std::pair<int, int> sizes[] = {{-5, 1}, {0, 1},  {9, 1},  {10, 2}, {11, 2},
                                         {12, 3}, {13, 3}, {14, 4}, {15, 4}, {16, 5},
                                         {20, 5}, {21, 6}, {30, 6}, {31, 7}, {200, 7}};
    for (auto [points, size] : sizes) {
        EXPECT_EQ(PointSizeToHtmlSize(points), size) << points;
    }
    // True gives a CSS point size; false gives the size attribute through the same mapping, so 10
    // becomes 2.
    EXPECT_EQ(FormatFontSizeAttribute(10, true), CString("style=\"font-size:10pt\""));
    EXPECT_EQ(FormatFontSizeAttribute(10, false), CString("size=2"));
}

// The markup as handed to pasteHTML, read from the document's change log.
class MarkupTest : public web_test::WebInstallation {
protected:
    // Pastes the worked example's annotation behind "hello" and returns the pasted HTML.
    std::string Annotate(HtmlRemarkVariant variant, const CRemarkSetting& setting,
                         const std::string& page = "<p>hello world</p>") {
        auto document = platform::html::Document::parse(platform::Utf8ToUtf16(page));
        // Each paste adds an entry to the change log, and the last entry's html is what the engine
        // pasted.
        document->keepChangeLog();
        TestHost host(document);
        HtmlRemarkEngine engine(host, Services(), variant);
        platform::html::TextRange range = *document->createBodyRange();
        range.findText(u"hello");
        range.select();
        engine.RemarkCurrentWord("hello", "", Cp("int.喂"), "G", "heleu", setting);
        // No change means nothing was pasted, and the empty string lets tests check for that.
        if (document->changes().empty()) {
            return {};
        }
        return platform::Utf16ToUtf8(document->changes().back().html);
    }

    // Copies the fixture's style, so tests change the copy rather than style itself, and turns the
    // phonetic on.
    CRemarkSetting Example() const {
        CRemarkSetting example = *style;
        example.m_bIncludePhone = 1;
        return example;
    }
};

// In browse view, size 0 with optimise on writes 12pt; in edit view the same settings write no
// size. Other sizes follow FormatFontSizeAttribute, and the attribute is placed in every font tag
// after two spaces.
TEST_F(MarkupTest, WorkedExampleByteForByteWithItsSizes) {
    EXPECT_EQ(Annotate(BrowseViewVariant(), Example()),
              "<font color=#70ADA9><Sub>[</Sub></font><font face=ReZuredoro color=#70ADA9><Sub>"
              "heleu</Sub></font><font color=#70ADA9><Sub>]</Sub></font><font color=#70ADA9>"
              "<Sub>[int.喂]</Sub></font>");
    struct Case {
        bool browse;
        int size;
        bool optimise;
        const char* attribute; // empty: no size
    };
    const Case cases[] = {
        {true, 10, false, "style=\"font-size:10pt\""},
        {true, 0, true, "style=\"font-size:12pt\""},
        {false, 0, true, ""},
        {false, 10, false, "size=2"},
        {false, 9, false, "size=1"},
        {false, 16, false, "size=5"},
        {false, 31, false, "size=7"},
    };
    for (const Case& c : cases) {
        CRemarkSetting setting = Example();
        setting.m_nFontSize = c.size;
        setting.m_bOptimizeHtml = c.optimise;
        // An empty attribute means no size text at all, not even the two spaces.
        std::string size = *c.attribute != '\0' ? std::string("  ") + c.attribute : "";
        std::string open = "<font color=#70ADA9" + size + "><Sub>";
        EXPECT_EQ(Annotate(c.browse ? BrowseViewVariant() : EditViewVariant(), setting),
                  open + "[</Sub></font><font face=ReZuredoro color=#70ADA9" + size +
                      "><Sub>heleu</Sub></font>" + open + "]</Sub></font>" + open +
                      "[int.喂]</Sub></font>")
            << c.size << " " << c.browse;
    }
}

// m_bItalic adds <i> inside the font, before <Sub>. m_bRemarkWordColor also wraps the word itself
// in the remark's font.
TEST_F(MarkupTest, EmphasisWordColourAndEmptyRemarks) {
    CRemarkSetting setting = *style;
    setting.m_bItalic = 1;
    EXPECT_EQ(Annotate(BrowseViewVariant(), setting),
              "<font color=#70ADA9><i><Sub>[int.喂]</i></Sub></font>");

    setting = *style;
    setting.m_bRemarkWordColor = 1;
    EXPECT_EQ(Annotate(BrowseViewVariant(), setting),
              "<font color=#70ADA9><Sub>hello</Sub></font><font color=#70ADA9><Sub>[int.喂]</Sub>"
              "</font>");

    // Nothing to say: nothing pasted, not even the phonetic, yet the word counts as annotated.
    setting = Example();
    // With the explanation off, nothing is pasted, even though the phonetic is on.
    setting.m_bIncludeExplain = 0;
    EXPECT_EQ(Annotate(BrowseViewVariant(), setting), "");
    auto document = platform::html::Document::parse(u"<p>hello</p>");
    document->keepChangeLog();
    TestHost host(document);
    HtmlRemarkEngine engine(host, Services(), BrowseViewVariant());
    CWordEntry entry;
    entry.m_strWord = "hello";
    entry.m_strPhonetic = "heleu";
    std::vector<CWordEntry*> entries{&entry};
    platform::html::TextRange range = *document->createBodyRange();
    int spacing = 4;
    // The entry is still marked annotated and spacing drops from 4 to 0, yet the change log stays
    // empty.
    engine.BuildListRemarkMarkup(range, entries, "G", setting, spacing, {}, false);
    EXPECT_EQ(entry.m_bAnnotated, 1);
    EXPECT_EQ(spacing, 0);
    EXPECT_TRUE(document->changes().empty());
}

// m_bRemark at 0 and m_nMaxExplainLen at 2 do not affect this path, and the full remark is pasted.
TEST_F(MarkupTest, ListMarkupIgnoresTheGroupsSwitchAndLengthLimit) {
    CRemarkSetting setting = *style;
    setting.m_bRemark = 0;
    setting.m_nMaxExplainLen = 2;
    EXPECT_EQ(Annotate(BrowseViewVariant(), setting),
              "<font color=#70ADA9><Sub>[int.喂]</Sub></font>");
}

// As the body text shows, the remark for less contains < and &, and the pasted HTML escapes both.
TEST_F(MarkupTest, PageMarkupEscapesTheRemarkAndHonoursTheLengthLimit) {
    auto document = platform::html::Document::parse(u"<p>less</p>");
    document->keepChangeLog();
    TestHost host(document);
    HtmlRemarkEngine engine(host, Services(), BrowseViewVariant());
    platform::html::TextRange range = *document->createBodyRange();
    range.findText(u"less");
    int spacing = 4;
    EXPECT_TRUE(engine.BuildRemarkMarkup(range, "less", spacing, false));
    EXPECT_EQ(platform::Utf16ToUtf8(document->changes().back().html),
              "<font color=#70ADA9><Sub>[a&lt;b &amp; c]</Sub></font>");
    EXPECT_EQ(platform::Utf16ToUtf8(document->bodyText()), "less[a<b & c]");

    // Changes the fixture's style itself, which the engine reads. A limit of 3 keeps a<b, which is
    // escaped to a&lt;b, and appends ....
    style->m_nMaxExplainLen = 3;
    range = *document->createBodyRange();
    range.findText(u"less");
    spacing = 4;
    EXPECT_TRUE(engine.BuildRemarkMarkup(range, "less", spacing, false));
    EXPECT_EQ(platform::Utf16ToUtf8(document->changes().back().html),
              "<font color=#70ADA9><Sub>[a&lt;b...]</Sub></font>");
}

// For these words BuildRemarkMarkup returns false and only adds one to spacing: 4 becomes 5 for
// quiet, 2 becomes 3 for apple, and 3 becomes 4 for pie.
TEST_F(MarkupTest, WordsOfANonAnnotatingGroupOrTooCloseAreOnlyCounted) {
    auto document = platform::html::Document::parse(u"<p>quiet apple <b>pie</b></p>");
    TestHost host(document);
    HtmlRemarkEngine engine(host, Services(), BrowseViewVariant());
    int spacing = 4;
    platform::html::TextRange range = *document->createBodyRange();
    range.findText(u"quiet");
    EXPECT_FALSE(engine.BuildRemarkMarkup(range, "quiet", spacing, false));
    EXPECT_EQ(spacing, 5);
    spacing = 2;
    range.findText(u"apple");
    EXPECT_FALSE(engine.BuildRemarkMarkup(range, "apple", spacing, false));
    EXPECT_EQ(spacing, 3);
    range = *document->createBodyRange();
    // Collapses the range to its start, then moves past two words and extends it over one, so it
    // covers pie.
    range.setEndPoint(platform::html::EndPoint::EndToStart, range);
    range.moveStart(platform::html::Unit::Word, 2);
    range.moveEnd(platform::html::Unit::Word, 1);
    EXPECT_FALSE(engine.BuildRemarkMarkup(range, "pie", spacing, false));
    EXPECT_EQ(spacing, 4);
    // Nothing was pasted; the only change to the body is the underline on the first letter of
    // apple.
    EXPECT_EQ(platform::Utf16ToUtf8(document->body()->innerHTML()),
              "<p>quiet <u>a</u>pple <b>pie</b></p>");
}

} // namespace
