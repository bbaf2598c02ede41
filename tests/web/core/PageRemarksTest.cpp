/*
 * Tests that the walk's remarks can be taken back without trace: a page annotated and then
 * cleared, all at once or remark by remark, serializes or saves as it did before, and a page with
 * no remarks stays unchanged. It also checks which text the walk passes over, such as code
 * elements and addresses, and how IsAddressText classifies single tokens. The fixture opens a page
 * into document and engine; Annotate and DeleteAll each run the engine with a new monitor.
 */
#include "web/core/PageRemarks.h"

#include "engine/words/WordEntry.h"
#include "tests/web/WebTestFixture.h"
#include "web/core/PageSave.h"

using namespace web;
using platform::html::Document;
using web_test::TestMonitor;

namespace {

std::string Serialized(const Document& document) {
    return platform::Utf16ToUtf8(document.serialize());
}

std::string Text(const Document& document) {
    return platform::Utf16ToUtf8(document.bodyText());
}

// A page with brackets, underlines and code of its own.
const char kOwnBrackets[] =
    "<html><head><title>t</title></head><body>"
    "<p>Put it under [dependencies]: a[0] and [1, 2, 3] apple pie.</p>"
    "<p>Fact[citation needed] hello world #[warn(unused_must_use)] take off</p>"
    "<p>An <u>underlined</u> word and <font color=red>[red]</font>, apple, world.</p>"
    "<pre>apple [pie]</pre></body></html>";

class PageRemarksTest : public web_test::OpenedPage {
protected:
    void Annotate() {
        TestMonitor monitor;
        engine->RemarkSource(false, monitor);
    }

    void DeleteAll() {
        RemarkNavigationChoice navigation;
        TestMonitor monitor;
        EXPECT_FALSE(engine->DeleteRemarks({true, true, true}, navigation, monitor));
        EXPECT_EQ(monitor.finished, 1);
    }

    // The toolbox's way: from remark to remark, each deleted.
    void DeleteOneByOne() {
        RemarkNavigationChoice navigation;
        TestMonitor monitor;
        // With these flags, DeleteRemarks returns whether a remark is shown for deletion one at a
        // time. The loop deletes the current remark until none is shown, capped at 100 steps.
        bool shown = engine->DeleteRemarks({true, true, false}, navigation, monitor);
        for (int guard = 0; shown && guard < 100; ++guard) {
            shown = engine->DeleteCurrentRemark(navigation);
        }
        EXPECT_FALSE(shown);
    }
};

TEST_F(PageRemarksTest, AnAnnotatedPageClearedIsTheOriginal) {
    struct Case {
        const char* name;
        bool phonetic;
        bool italic;
        int size;
        bool oneByOne;
    };
    const Case cases[] = {
        {"plain", false, false, 0, false},
        {"phonetic, italic, sized", true, true, 10, false},
        {"one by one", true, false, 0, true},
    };
    for (const Case& c : cases) {
        // The style fields persist across cases, so each case sets all three.
        style->m_bIncludePhone = c.phonetic;
        style->m_bItalic = c.italic;
        style->m_nFontSize = c.size;
        Open(kOwnBrackets);
        const std::string original = Serialized(*document);
        Annotate();
        const std::string annotated = Serialized(*document);
        // Remarks, a phrase's underline and a first letter's.
        EXPECT_NE(annotated.find("[n.apple]"), std::string::npos) << c.name;
        EXPECT_NE(annotated.find("<u>take off</u>"), std::string::npos) << c.name;
        EXPECT_NE(annotated.find("<u>p</u>ie"), std::string::npos) << c.name;
        if (c.oneByOne) {
            DeleteOneByOne();
        } else {
            DeleteAll();
        }
        // A match with the serialization from before the annotation shows that every remark and
        // underline went and nothing of the page's own did.
        EXPECT_EQ(Serialized(*document), original) << c.name;
    }
}

TEST_F(PageRemarksTest, APageOfAccentedWordsClearedSavesAsTheOriginal) {
    // Every word after "apple" stands too close to its remark: the walk underlines its first
    // letter, whatever letters follow it, and deleting all takes every underline back.
    struct Case {
        const char* name;
        std::string page;
        int underlines; // first letters underlined by the walk
    };
    const Case cases[] = {
        {"precomposed", "<p>apple caf\u00E9 s\u00E9ance na\u00EFve</p>", 3},
        {"named entities", "<p>apple caf&eacute; s&eacute;ance na&iuml;ve</p>", 3},
        {"numeric entities", "<p>apple caf&#233; s&#xE9;ance na&#239;ve</p>", 3},
        {"accented first letter", "<p>apple &Eacute;clair &eacute;clair \u00C9CLAIR</p>", 3},
        {"combining marks", "<p>apple e\u0301clair se\u0301ance nai\u0308ve</p>", 3},
        {"typographic apostrophes",
         "<p>apple &lsquo;s&eacute;ance&rsquo; caf&eacute;&rsquo;s &eacute;clair&rsquo;</p>", 2},
        {"edges of elements",
         "<p>apple <b>s&eacute;ance</b> <i>s</i>&eacute;ance s<i>&eacute;ance</i> "
         "s&eacute;<i>ance</i></p><p><em>apple s&eacute;ance</em> caf&eacute;</p>",
         4},
    };
    for (const Case& c : cases) {
        Open(c.page);
        CString original;
        // The saved form is compared, so entities, accents and combining marks must come back
        // exactly as the save writes them.
        ASSERT_TRUE(GetHtmlForSave(document.get(), original));
        Annotate();
        CString annotated;
        ASSERT_TRUE(GetHtmlForSave(document.get(), annotated));
        int underlines = 0;
        // Counts each "<u>" by searching again from one past the last hit.
        for (int at = annotated.Find("<u>"); at >= 0; at = annotated.Find("<u>", at + 1)) {
            ++underlines;
        }
        EXPECT_EQ(underlines, c.underlines) << c.name << ": " << web_test::U8(annotated);
        DeleteAll();
        CString cleared;
        ASSERT_TRUE(GetHtmlForSave(document.get(), cleared));
        EXPECT_EQ(web_test::U8(cleared), web_test::U8(original)) << c.name;
    }
}

// Pages whose words the walk underlines where the author's markup or a hyphen is: cleared, each
// saves as it saved before the annotation, the author's underlines element for element.
TEST_F(PageRemarksTest, HyphensAuthorsUnderlinesAndLongBlocksClearedSaveAsTheOriginal) {
    // 200 lines of the same five words make one long block, in which the walk remarks and
    // underlines words over and over.
    std::string lines;
    for (int i = 0; i < 200; ++i) {
        lines += "apple pie world hello fact<br>";
    }
    struct Case {
        const char* name;
        std::string page;
        const char* annotatedPart; // what the annotation wrote there
    };
    const Case cases[] = {
        {"one-letter word before a hyphen", "<p>apple x-ray pie</p>", "<u>x</u>-ray"},
        {"hyphen before an element", "<p>apple x-<i>ray</i></p>", "<u>x</u>-<i>ray"},
        {"author's underline over the words", "<p><u>apple pie world hello fact</u></p>",
         "<u>p</u>ie"},
        {"author's underline around a list item",
         "<div><u><li><a>apple pie world hello fact</a></li></u></div>", "<u>p</u>ie"},
        {"a long block of lines", "<div>" + lines + "</div>", "<u>p</u>ie"},
    };
    for (const Case& c : cases) {
        Open(c.page);
        CString original;
        ASSERT_TRUE(GetHtmlForSave(document.get(), original));
        const std::string text = Text(*document);
        Annotate();
        CString annotated;
        ASSERT_TRUE(GetHtmlForSave(document.get(), annotated));
        EXPECT_NE(web_test::U8(annotated).find(c.annotatedPart), std::string::npos)
            << c.name << ": " << web_test::U8(annotated);
        DeleteAll();
        CString cleared;
        ASSERT_TRUE(GetHtmlForSave(document.get(), cleared));
        EXPECT_EQ(web_test::U8(cleared), web_test::U8(original)) << c.name;
        // The body text must match too, so no remark text is left behind.
        EXPECT_EQ(Text(*document), text) << c.name;
    }
}

TEST_F(PageRemarksTest, APageWithoutRemarksIsUnchangedByDeletingAll) {
    const char* const pages[] = {
        kOwnBrackets,
        "<p>[[a][b]] ] [c <font color=#70ADA9>note</font> <u>x</u> <b>[y]</b></p>",
    };
    for (const char* page : pages) {
        Open(page);
        // With the change log kept, deleting all on a page without remarks must record no change
        // at all, not just end with equal markup.
        document->keepChangeLog();
        const std::string original = Serialized(*document);
        DeleteAll();
        EXPECT_EQ(Serialized(*document), original) << page;
        EXPECT_TRUE(document->changes().empty()) << page;
        DeleteOneByOne();
        EXPECT_EQ(Serialized(*document), original) << page;
    }
}

TEST_F(PageRemarksTest, TheWalkPassesOverCodeAddressesAndRemarks) {
    struct Case {
        const char* page;
        const char* text; // the body text afterwards
    };
    // Words inside code, kbd, samp, tt and pre are passed over, as are addresses in text and in
    // links; only the plain words after them get remarks.
    const Case cases[] = {
        {"<p><code>apple</code> <kbd>pie</kbd> <samp>world</samp> <tt>hello</tt> fact</p>",
         "apple pie world hello fact[n.fact]"},
        {"<pre>valgrind --tool=apple</pre><p>pie</p>", "valgrind --tool=apple\r\npie[n.pie]"},
        {"<p>see www.apple.com, apple@pie.org and https://apple.org/pie hello</p>",
         "see www.apple.com, apple@pie.org and https://apple.org/pie hello[int.hello]"},
        {"<p>visit <a href=x>apple.pie.edu</a> or world.org, hello</p>",
         "visit apple.pie.edu or world.org, hello[int.hello]"},
        {"<p>apple <code>x</code>pie</p>", "apple[n.apple] xpie"},
    };
    for (const Case& c : cases) {
        Open(c.page);
        Annotate();
        EXPECT_EQ(Text(*document), c.text) << c.page;
    }
}

TEST_F(PageRemarksTest, OneLetterWordsAreCountedButNotAnnotated) {
    Open("<p>C and C++, apple</p>");
    CWordEntry c;
    c.m_strWord = "c";
    c.m_strExplanation = "letter";
    CWordEntry apple;
    apple.m_strWord = "apple";
    apple.m_strExplanation = "fruit";
    std::vector<CWordEntry*> entries{&c, &apple};
    TestMonitor monitor;
    // "C" is a one-letter word: it is counted but not annotated, so its entry stays unmarked,
    // while apple gets "[fruit]".
    engine->BatchRemarkWords(entries, "G", *style, monitor);
    EXPECT_EQ(Text(*document), "C and C++, apple[fruit]");
    EXPECT_EQ(c.m_bAnnotated, 0);
}

TEST_F(PageRemarksTest, ASecondRunLeavesTheFirstRunsRemarksAlone) {
    style->m_bIncludePhone = 1;
    style->m_bRemarkFirst = 1;
    Open("<p>hello world. apple pie, take off. Then hello again</p>");
    Annotate();
    const std::string first = Serialized(*document);
    // The phrase remark shows that the first run annotated phrases; the second run must leave the
    // markup byte for byte the same.
    EXPECT_NE(first.find("[v.apple pie]"), std::string::npos);
    Annotate();
    EXPECT_EQ(Serialized(*document), first);
}

TEST(PageRemarksAddressTest, AddressesAndOtherTokens) {
    struct Case {
        std::u16string_view token;
        bool address;
    };
    const Case cases[] = {
        {u"https://fsf.org/", true},
        {u"ftp://x", true},
        {u"WWW.Example.com.", true},
        {u"user@example.org,", true},
        {u"rust-book.cs.brown.edu", true},
        {u"example.com", true},
        {u"Cargo.toml", false},
        {u"Node.js", false},
        {u"e.g.", false},
        {u"3.14", false},
        {u"end.", false},
        {u"a@b", false},
        {u"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAddressText(c.token), c.address) << platform::Utf16ToUtf8(c.token);
    }
}

} // namespace
