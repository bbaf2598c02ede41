#include "engine/words/WordText.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/web/WebTestFixture.h"

using namespace web;
using platform::html::Document;
using platform::html::TextRange;
using web_test::TestHost;

namespace {

class WordAccessTest : public web_test::WebInstallation {
protected:
    void Open(const std::string& page) {
        document = Document::parse(platform::Utf8ToUtf16(page));
        host.SetDocument(document);
    }

    HtmlRemarkEngine Engine() { return HtmlRemarkEngine(host, Services(), BrowseViewVariant()); }

    std::string Selected() {
        std::optional<TextRange> selection = document->createSelectionRange();
        return selection ? platform::Utf16ToUtf8(selection->text()) : "(none)";
    }

    TestHost host;
    std::shared_ptr<Document> document;
};

TEST_F(WordAccessTest, AllTextOfAFramesetPageTakesTheReadableFrames) {
    Open("<frameset><frame src=a.htm><frame src=b.htm><frame src=c.htm></frameset>");
    std::vector<platform::html::Frame> frames = document->frames();
    ASSERT_EQ(frames.size(), 3u);
    document->setFrameDocument(frames[0].element, Document::parse(u"<p>left</p>"), true);
    document->setFrameDocument(frames[1].element, nullptr, false);
    document->setFrameDocument(frames[2].element, Document::parse(u"right <b>side</b>"), true);
    HtmlRemarkEngine engine = Engine();
    CString text = "old";
    EXPECT_TRUE(engine.GetAllText(text));
    EXPECT_EQ(text, CString("\r\nleft\r\nright side\r\n"));

    host.SetDocument(nullptr);
    EXPECT_FALSE(engine.GetAllText(text));
    EXPECT_EQ(text, CString(""));
}

// A page's text gives a line break at every block boundary and "<br>", so the analysis of a page
// (its word lists, counts and reading aloud) takes brackets in blocks or lines apart for no remark
// and keeps the words between them.
TEST_F(WordAccessTest, BracketsInBlocksOrLinesApartAreNoRemarkOfThePagesText) {
    struct Case {
        const char* page;
        const char* analysed;
    };
    const Case cases[] = {
        {"<p>array[i</p><p>] = 0; done</p>", "array\ni\r\n\n = 0; done\r\n"},
        {"array[i<br>] = 0; done", "array\ni\r\n\n = 0; done\r\n"},
        {"<pre>a[b\nc]d</pre>", "a\nb\r\nc\nd\r\n"},
        {"<table><tr><td>a[b</td><td>c]d</td></tr></table>", "a\nb\r\nc\nd\r\n"},
        {"<div>a[b<div>c</div>d]e</div>", "a\nb\r\nc\r\nd\ne\r\n"},
        // Inline elements do not end a line.
        {"<p>x[<b>y</b>] z</p>", "x z\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Open(c.page);
        CString text;
        ASSERT_TRUE(Engine().GetAllText(text));
        StripRemarks(text);
        EXPECT_EQ(text.str(), c.analysed);
    }
}

TEST_F(WordAccessTest, CurrentWord) {
    struct Case {
        const char* page;
        const char* select; // the selection's text, or empty with a caret
        int caret;          // the caret's position when there is no selection
        bool selectWord;
        const char* word;
    };
    manager.EditOptions().DictCheckHyphen = 1;
    manager.EditOptions().DictCheckSingleQuote = 1;
    const Case cases[] = {
        {"<p>hello world</p>", "", 8, false, "world"},
        {"<p>hello world</p>", "", 6, false, "world"},
        {"<p>hello world</p>", "", 5, false, "hello"},
        {"<p>a well-known fact</p>", "", 4, false, "well"},
        {"<p>a&nbsp;&nbsp;b</p>", "", 2, false, ""},
        {"<p>hello world</p>", "hello world", 0, false, "hello world"},
        {"<p>say (hello), please</p>", " (hello), ", 0, false, " (hello), "},
        {"<p>say (hello), please</p>", " (hello), ", 0, true, "hello"},
        {"<p>hello world</p>", "", 8, true, "world"},
        // The typographic apostrophe between letters is the word's, read as '\''; a closing
        // quote is not.
        {"<p>I don\u2019t know</p>", "", 5, false, "don't"},
        {"<p>I don\u2019t know</p>", "", 6, false, "don't"},
        {"<p>I don&rsquo;t know</p>", "", 3, false, "don't"},
        {"<p>the users\u2019 files</p>", "", 9, false, "users"},
        {"<p>the users\u2019 files</p>", "", 10, false, ""},
        // Letters with marks are the word's (looked up without the marks code page 936 lacks).
        {"<p>a na\u00EFve idea</p>", "", 4, false, "naive"},
        {"<p>a na\u00EFve idea</p>", "", 5, false, "naive"},
        {"<p>le caf&eacute; noir</p>", "", 4, true, "caf\u00E9"},
        {"<p>(caf\u00E9)</p>", "(caf\u00E9)", 0, true, "caf\u00E9"},
    };
    for (const Case& c : cases) {
        Open(c.page);
        TextRange range = *document->createBodyRange();
        if (*c.select != '\0') {
            ASSERT_TRUE(range.findText(platform::Utf8ToUtf16(c.select))) << c.page;
        } else {
            range.setEndPoint(platform::html::EndPoint::EndToStart, range);
            range.moveStart(platform::html::Unit::Character, c.caret);
        }
        range.select();
        HtmlRemarkEngine engine = Engine();
        EXPECT_EQ(engine.GetCurrentWord(c.selectWord), Cp936Text(c.word)) << c.page << c.caret;
        if (c.selectWord) {
            EXPECT_EQ(Selected(), c.word) << c.page;
        }
    }
    // The selected word keeps the apostrophe the page has.
    Open("<p>I don\u2019t know</p>");
    TextRange caret = *document->createBodyRange();
    caret.setEndPoint(platform::html::EndPoint::EndToStart, caret);
    caret.moveStart(platform::html::Unit::Character, 4);
    caret.select();
    EXPECT_EQ(Engine().GetCurrentWord(true), CString("don't"));
    EXPECT_EQ(Selected(), "don\u2019t");

    Open("<p>x</p>");
    EXPECT_EQ(Engine().GetCurrentWord(false), CString(""));
}

TEST_F(WordAccessTest, TheCurrentWordsLookUpAndRemark) {
    Open("<p>apples and pies</p>");
    HtmlRemarkEngine engine = Engine();
    CurrentWordRemark remark = engine.LookUpCurrentWord("Apple");
    EXPECT_TRUE(remark.found);
    EXPECT_EQ(remark.dialogWord, CString("Apple(apple)"));
    EXPECT_EQ(remark.explanation, CString("n.apple"));
    EXPECT_EQ(remark.phonetic, CString("ae-pl"));
    EXPECT_EQ(remark.groupName, CString("G"));
    EXPECT_EQ(engine.LookUpCurrentWord("apple").dialogWord, CString("apple"));
    EXPECT_FALSE(engine.LookUpCurrentWord("zzz").found);

    // The spacing starts at 4: the word is annotated, unless the last run annotated it and the
    // style says first occurrences only.
    TextRange range = *document->createBodyRange();
    range.findText(u"apples");
    range.select();
    CRemarkSetting setting = *style;
    setting.m_bRemarkFirst = 1;
    engine.m_remarkedWords.AddUnique("apples");
    engine.RemarkCurrentWord("apples", "apple", "fruit", "G", "", setting);
    EXPECT_EQ(platform::Utf16ToUtf8(document->body()->innerHTML()),
              "<p><u>a</u>pples and pies</p>");
    setting.m_bRemarkFirst = 0;
    range.findText(u"pies");
    range.select();
    engine.RemarkCurrentWord("pies", "pie", "n.pie", "G", "", setting);
    EXPECT_EQ(platform::Utf16ToUtf8(document->bodyText()), "apples and pies[(pie):n.pie]");
    EXPECT_GT(host.flushes, 0);
}

} // namespace
