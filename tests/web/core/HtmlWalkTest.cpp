/*
 * Tests the remark walk of HtmlRemarkEngine over parsed pages: which words get a bracketed remark
 * and which are passed over or underlined, and how a run over a selection, a stop, a missing
 * document or a second run behaves. It also covers how progress, flushes and pumps are reported to
 * the monitor. Walk parses a page, optionally selects "apple pie", installs the page in the host
 * and runs a browse-view engine over it with the fixture's monitor.
 */
#include "engine/words/WordEntry.h"
#include "tests/web/WebTestFixture.h"

#include <algorithm>

using namespace web;
using web_test::TestHost;
using web_test::TestMonitor;

namespace {

std::string Text(const platform::html::Document& document) {
    return platform::Utf16ToUtf8(document.bodyText());
}

std::string Html(const platform::html::Document& document) {
    return platform::Utf16ToUtf8(document.body()->innerHTML());
}

class HtmlWalkTest : public web_test::WebInstallation {
protected:
    // Builds a new engine on each call, so each run sees the current options and style.
    std::shared_ptr<platform::html::Document> Walk(const std::string& page,
                                                   bool selectionOnly = false) {
        auto document = platform::html::Document::parse(platform::Utf8ToUtf16(page));
        if (selectionOnly) {
            platform::html::TextRange selection = *document->createBodyRange();
            EXPECT_TRUE(selection.findText(u"apple pie"));
            selection.select();
        }
        host.SetDocument(document);
        HtmlRemarkEngine engine(host, Services(), BrowseViewVariant());
        engine.RemarkSource(selectionOnly, monitor);
        return document;
    }

    TestHost host;
    TestMonitor monitor;
};

TEST_F(HtmlWalkTest, EdgeCasesOfTheWalk) {
    struct Case {
        const char* page;
        bool checkHyphen;
        const char* text; // the body text afterwards
    };
    // With CheckHyphen, "well-known" is looked up whole; without it, only "well" is. "apple a b c
    // pie" leaves pie bare, while one more word between them lets pie take its remark, so a word
    // too close after a remark gets none.
    const Case cases[] = {
        {"", true, ""},
        {"see world", true, "see world[n.world]"},
        {"a well-known fact.", true, "a well-known[adj.famous] fact."},
        {"a well-known fact.", false, "a well[adv.well]-known fact."},
        {"apple, pie.", true, "apple[n.apple], pie[n.pie]."},
        {"see <a href=x.htm>world</a>", true, "see world[n.world]"},
        {"apple. apple", true, "apple[n.apple]. apple[n.apple]"},
        {"don't 3rd apple", true, "don't 3rd apple[n.apple]"},
        {"apple苹果", true, "apple[n.apple]苹果"},
        {"<p>one</p><p>apple</p>", true, "one\r\napple[n.apple]"},
        {"apple a b c d pie", true, "apple[n.apple] a b c d pie[n.pie]"},
        {"apple a b c pie", true, "apple[n.apple] a b c pie"},
        {"less is more", true, "less[a<b & c] is more"},
        {"I take off, pie", true, "I take off[v.apple pie], pie[n.pie]"},
        {"in front of apple", true, "in front of[prep.before] apple"},
        // A phrase no dictionary explains is read word by word.
        {"apple pie a b c d apple pie", true, "apple[n.apple] pie a b c d apple[n.apple] pie"},
        // A letter with a diacritic is a letter of its word, in any spelling; the word is looked
        // up without the accents code page 936 lacks ("résumé", a word of its own, has no entry).
        {"na&iuml;ve a b c d r\u00E9sum\u00E9 a b c d nai\u0308ve", true,
         "na\u00EFve[adj.naive] a b c d r\u00E9sum\u00E9 a b c d nai\u0308ve[adj.naive]"},
        // A word with a typographic apostrophe is one word, passed over as "don't" is; a closing
        // quote is no part of its word.
        {"apple&rsquo;s pie, &lsquo;apple&rsquo; pie", true,
         "apple\u2019s pie[n.pie], \u2018apple[n.apple]\u2019 pie"},
    };
    for (const Case& c : cases) {
        // The option is not reset between cases, so each case sets it again.
        manager.EditOptions().CheckHyphen = c.checkHyphen;
        // Clears the counters so that finished counts only this case's run.
        monitor = {};
        auto document = Walk(c.page);
        EXPECT_EQ(Text(*document), c.text) << c.page;
        EXPECT_EQ(monitor.finished, 1) << c.page;
    }
}

TEST_F(HtmlWalkTest, ThePlugInsWordTestTakesNoFullWidthSpaceForABlank) {
    // The browse variant treats the full-width space as a blank and remarks apple; the plug-in
    // variant, below, leaves the text untouched.
    auto document = Walk("apple\u3000pie");
    EXPECT_EQ(Text(*document), "apple[n.apple]\u3000pie");
    document = platform::html::Document::parse(u"apple\u3000pie");
    host.SetDocument(document);
    HtmlRemarkEngine engine(host, Services(), PlugInVariant());
    engine.RemarkSource(false, monitor);
    EXPECT_EQ(Text(*document), "apple\u3000pie");
}

TEST_F(HtmlWalkTest, WordsTooCloseAreUnderlinedUnlessTheyStartWithATag) {
    // The first pie follows the remarked apple too closely, so only its first letter is
    // underlined. The bold pie is left alone because it starts with a tag.
    auto document = Walk("<p>apple pie and <b>pie</b></p>");
    EXPECT_EQ(Html(*document), "<p>apple<font color=\"#70ADA9\"><sub>[n.apple]</sub></font> "
                               "<u>p</u>ie and <b>pie</b></p>");
}

TEST_F(HtmlWalkTest, PhraseIsUnderlinedRemarkedOnceAndItsRemarkIsNotWalked) {
    auto document = Walk("<p>take off pie</p>");
    EXPECT_EQ(Html(*document), "<p><u>take off</u><font color=\"#70ADA9\"><sub>[v.apple pie]</sub>"
                               "</font> <u>p</u>ie</p>");
}

TEST_F(HtmlWalkTest, RemarkFirstComparesThePagesSpelling) {
    // With remark-first set, only "Apple" gets a remark. The later "apple" gets only an underlined
    // first letter, and "APPLES" is left untouched.
    style->m_bRemarkFirst = 1;
    auto document = Walk("<p>Apple. apple. APPLES</p>");
    EXPECT_EQ(Html(*document), "<p>Apple<font color=\"#70ADA9\"><sub>[n.apple]</sub></font>. "
                               "<u>a</u>pple. APPLES</p>");
}

TEST_F(HtmlWalkTest, ARunOverAnAnnotatedPageLeavesItsRemarksAlone) {
    auto document = Walk("<p>apple</p>");
    EXPECT_EQ(Text(*document), "apple[n.apple]");
    HtmlRemarkEngine engine(host, Services(), BrowseViewVariant());
    engine.RemarkSource(false, monitor);
    EXPECT_EQ(Text(*document), "apple[n.apple]");
}

TEST_F(HtmlWalkTest, SelectionRunEndsAtTheFirstWordBeyondTheSelection) {
    // Only "apple pie" is selected. pie stays bare, and the run ends at "hello", beyond the
    // selection, without remarking it.
    auto document = Walk("<p>apple pie hello</p>", true);
    EXPECT_EQ(Text(*document), "apple[n.apple] pie hello");
}

TEST_F(HtmlWalkTest, FramesetPageAndMissingDocumentAnnotateNothing) {
    // A frameset page is given no remarks, yet the run still reports finished once.
    auto document = Walk("<frameset><frame src=a.htm></frameset>");
    EXPECT_EQ(monitor.finished, 1);
    HtmlRemarkEngine engine(host, Services(), BrowseViewVariant());
    EXPECT_TRUE(engine.IsFramesetPage());
    // With no document, the engine reports no frameset, and a run still counts as finished.
    host.SetDocument(nullptr);
    EXPECT_FALSE(engine.IsFramesetPage());
    engine.RemarkSource(false, monitor);
    EXPECT_EQ(monitor.finished, 2);
}

TEST_F(HtmlWalkTest, StopEndsTheWalkKeepingWhatWasPasted) {
    // The monitor stops the walk after its second pump. The remark pasted before then stays, and
    // finished is not reported.
    monitor.stopAfterPumps = 2;
    auto document = Walk("<p>apple, pie, world</p>");
    EXPECT_EQ(Text(*document), "apple[n.apple], pie, world");
    EXPECT_EQ(monitor.finished, 0);
}

TEST_F(HtmlWalkTest, ProgressRunsFromZeroToOne) {
    // Progress must rise, start above zero and end at exactly 1.0. Each pump matches one progress
    // report, and the host sees one flush more than there are pumps.
    Walk("<p>apple pie</p><p>hello <b>world</b>, see</p>");
    ASSERT_FALSE(monitor.progress.empty());
    EXPECT_TRUE(std::is_sorted(monitor.progress.begin(), monitor.progress.end()));
    EXPECT_GT(monitor.progress.front(), 0.0);
    EXPECT_DOUBLE_EQ(monitor.progress.back(), 1.0);
    EXPECT_EQ(monitor.pumps, static_cast<int>(monitor.progress.size()));
    EXPECT_EQ(host.flushes, monitor.pumps + 1);
}

// The walk hands over to the page (a flush, then a pump) only when its wait dialog says a pump is
// due, and reports its progress after every word all the same.
TEST_F(HtmlWalkTest, TheWalkFlushesAndPumpsOnlyWhenAPumpIsDue) {
    class PacedMonitor : public TestMonitor {
    public:
        explicit PacedMonitor(int every) : every_(every) {}
        // asked counts each word; a pump is due on every every-th word, and never when every is 0.
        bool IsPumpDue() override {
            ++asked;
            return every_ > 0 && asked % every_ == 0;
        }
        int asked = 0;

    private:
        int every_;
    };
    const struct {
        int every; // a pump is due at every so many words; never with 0
        int pumps;
    } cases[] = {{1, 6}, {3, 2}, {0, 0}};
    for (const auto& c : cases) {
        auto document =
            platform::html::Document::parse(u"<p>apple pie</p><p>hello <b>world</b>, see fact</p>");
        TestHost page(document);
        PacedMonitor paced(c.every);
        HtmlRemarkEngine engine(page, Services(), BrowseViewVariant());
        engine.RemarkSource(false, paced);
        EXPECT_EQ(Text(*document), "apple[n.apple] pie\r\nhello[int.hello] world, see fact[n.fact]")
            << c.every;
        EXPECT_EQ(paced.asked, 6) << c.every;
        EXPECT_EQ(paced.progress.size(), 6u) << c.every;
        EXPECT_EQ(paced.pumps, c.pumps) << c.every;
        EXPECT_EQ(page.flushes, c.pumps + 1) << c.every;
        EXPECT_EQ(paced.finished, 1) << c.every;
    }
}

TEST_F(HtmlWalkTest, BatchRemarkWordsAnnotatesOnlyItsEntriesAndMarksThem) {
    auto document = platform::html::Document::parse(u"<p>Apple pie. apple, world</p>");
    host.SetDocument(document);
    CWordEntry apple;
    apple.m_strWord = "apple";
    apple.m_strExplanation = "my apple";
    CWordEntry absent;
    absent.m_strWord = "pear";
    // pear does not occur on the page, so its entry stays unmarked.
    std::vector<CWordEntry*> entries{&apple, &absent};
    CRemarkSetting setting = *style;
    // Including the group puts the group name in angle brackets before the explanation, as
    // "[<Mine>my apple]".
    setting.m_bIncludeGroup = 1;
    HtmlRemarkEngine engine(host, Services(), EditViewVariant());
    engine.BatchRemarkWords(entries, "Mine", setting, monitor);
    EXPECT_EQ(Text(*document), "Apple[<Mine>my apple] pie. apple[<Mine>my apple], world");
    EXPECT_EQ(apple.m_bAnnotated, 1);
    EXPECT_EQ(absent.m_bAnnotated, 0);
    EXPECT_EQ(monitor.finished, 1);
}

} // namespace
