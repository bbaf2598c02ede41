/*
 * Tests for the result page template and result links. CResultTemplate cuts template text at
 * marker comments into a head, a tail and four sections. ResultPageBuilder uses these to write a
 * page in order: PageStart, one RenderEntry per hit, then FinishPage, which takes the page by
 * reference. The file also tests FormatThousands, link classification, online dictionary
 * addresses, add-on page paths and the template of the sample installation.
 */
#include "lookup/results/core/ResultTemplate.h"

#include "engine/manager/DictManager.h"
#include "lookup/results/core/ResultLinks.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/support/TestFolder.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {

CString Cp(std::string_view utf8) {
    return CString(platform::Utf8ToCp936(utf8));
}

// Builds the expected speak link: a non-breaking space, an anchor whose title is in code page 936,
// and an href of "play:" plus the already encoded word, wrapping the play image.
std::string SpeakLink(std::string_view encoded) {
    return "&nbsp;<a title=\"" + platform::Utf8ToCp936("播放") +
           "\" href=\"play:" + std::string(encoded) +
           "\"><img border=\"0\" src=\"Imgs/PlayPhone_Up.bmp\" width=\"16\" height=\"16\"></a>";
}

// Nesting Row gives a row whose cell holds further rows, which is how each rendered entry appears
// inside the page table.
std::string Row(const std::string& text) {
    return "<tr><td>" + text + "</td></tr>";
}

// Every marker of the format, each section showing its indexes.
constexpr const char* kFullTemplate =
    "H<!--%itemCount%--><!--%/head%-->"
    "<!--%sect-dict%-->D<!--%dict%-->#<!--%dictIndex%--><!--%/sect-dict%-->"
    "<!--%sect-itemhead%-->I<!--%itemIndex%-->:<!--%content%--><!--%/sect-itemhead%-->"
    "<!--%sect-itemcontent%-->B<!--%itemIndex%-->:<!--%content%--><!--%/sect-itemcontent%-->"
    "<!--%sect-content%-->C<!--%content%--><!--%/sect-content%-->"
    "<!--%end%-->T<!--%itemCount%-->/<!--%dictCount%-->";

// Every case renders the same two entries. The one labelled "G:A" has a headword that differs from
// the typed word only in case. The one with no label has a different headword and a phonetic.
struct PageCase {
    const char* name;
    const char* templateText;
    std::string expected; // the page of two hits: "G:A" run/run and "" runs/run with a phonetic
};

// A Chinese headword's phonetic is pinyin: its span is no "phone", whose style names the phonetic
// font, but "pinyin".
TEST(ResultTemplate, PinyinIsNoPhoneticOfThePhoneticFont) {
    CResultTemplate resultTemplate;
    resultTemplate.Cut("<!--%/head%--><!--%end%-->");
    // RenderEntry takes, in order, the label, headword, phonetic, typed word and explanation.
    ResultPageBuilder builder(resultTemplate);
    const std::string page =
        builder
            .RenderEntry("", Cp936Text("中国"), Cp936Text("Zhōngguó"), Cp936Text("中国"), "China")
            .str();
    EXPECT_NE(page.find("<span class = \"pinyin\">[" + Cp936Text("Zhōngguó").str() + "]</span>"),
              std::string::npos)
        << page;
    // The speak link's image is PlayPhone_Up.bmp, with a capital P, so this case-sensitive search
    // does not hit it.
    EXPECT_EQ(page.find("phone"), std::string::npos);
}

TEST(ResultTemplate, PagesOfTwoHitsFollowTheTemplatesSections) {
    const std::string table = "<table border=\"0\" width=\"100%\">";
    const std::string word = "<span class = \"word\">run</span>";
    const std::string refword = "<span class = \"refword\">run</span>";
    const std::string phone = "<span class = \"phone\">[r-n]</span><br>";
    // A template without markers loses all its text and uses the default sections. Text after the
    // head with no end marker is dropped. Sections given without a head marker are ignored, though
    // the tail is kept. In the full template each section keeps its start marker, indexes count
    // from 0, and the entry with an empty label adds no label row.
    const PageCase cases[] = {
        {"no markers", "<p>just text</p>",
         table + Row("G:A") + Row(Row(word + SpeakLink("run")) + Row("v.run")) +
             Row(Row(refword + SpeakLink("run")) + Row(phone + "n.runs")) + "</table>"},
        {"no end", "H<!--%/head%-->tail?",
         "H" + table + Row("G:A") + Row(Row(word + SpeakLink("run")) + Row("v.run")) +
             Row(Row(refword + SpeakLink("run")) + Row(phone + "n.runs")) + "</table>"},
        {"no head: default sections", "<!--%sect-dict%-->D<!--%/sect-dict%--><!--%end%-->T",
         table + Row("G:A") + Row(Row(word + SpeakLink("run")) + Row("v.run")) +
             Row(Row(refword + SpeakLink("run")) + Row(phone + "n.runs")) + "</table>T"},
        {"four sections, counts in head and tail", kFullTemplate,
         "H2" + table + Row("<!--%sect-dict%-->DG:A#0") +
             Row("<!--%sect-content%-->C" +
                 Row("<!--%sect-itemhead%-->I0:" + word + SpeakLink("run")) +
                 Row("<!--%sect-itemcontent%-->B0:v.run")) +
             Row("<!--%sect-content%-->C" +
                 Row("<!--%sect-itemhead%-->I1:" + refword + SpeakLink("run")) +
                 Row("<!--%sect-itemcontent%-->B1:" + phone + "n.runs")) +
             "</table>T2/2"},
    };
    // Each case gets a fresh template and builder.
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        CResultTemplate resultTemplate;
        resultTemplate.Cut(c.templateText);
        ResultPageBuilder builder(resultTemplate);
        // The head is written here before either entry, yet the full case expects "H2".
        // FinishPage, which receives the page by reference, supplies that count.
        CString page = builder.PageStart();
        // The typed "RUN" matches the headword "run" apart from case, so it renders a word span.
        // The next entry's "runs" does not, so it renders a refword span.
        page += builder.RenderEntry("G:A", "run", "", "RUN", "v.run");
        page += builder.RenderEntry("", "run", "r-n", "runs", "n.runs");
        builder.FinishPage(page);
        EXPECT_EQ(page.str(), c.expected);
    }
}

TEST(ResultTemplate, LoadReadsTheFileAndKeepsTheTemplateWhenItCannot) {
    TestFolder folder;
    std::ofstream(folder.Path() / "t.htm") << "head<!--%/head%--><!--%end%-->tail";
    CResultTemplate resultTemplate;
    // Loading a missing file returns false. After a good load, a later failed load keeps the head
    // and tail already read.
    EXPECT_FALSE(resultTemplate.Load(CString(folder.Prefix() + "missing.htm")));
    EXPECT_TRUE(resultTemplate.Load(CString(folder.Prefix() + "t.htm")));
    EXPECT_FALSE(resultTemplate.Load(CString(folder.Prefix() + "missing.htm")));
    EXPECT_EQ(resultTemplate.Head(), "head");
    EXPECT_EQ(resultTemplate.Tail(), "tail");
    // With no entries, the initial page is just the head followed by the tail.
    EXPECT_EQ(InitialResultPage(resultTemplate), "headtail");
}

TEST(ResultTemplate, DictionaryTextIsEscapedAndTheSpeakLinkEncoded) {
    CResultTemplate resultTemplate;
    ResultPageBuilder builder(resultTemplate);
    // The label, headword and phonetic are HTML-escaped. The speak link percent-encodes the
    // headword, giving %3C, %3E and %26.
    std::string rows = builder.RenderEntry("x&y", "<b>&", "a<b", "<b>&", "<i>engine's</i>").str();
    EXPECT_NE(rows.find(Row("x&amp;y")), std::string::npos);
    EXPECT_NE(rows.find("<span class = \"word\">&lt;b&gt;&amp;</span>"), std::string::npos);
    EXPECT_NE(rows.find("[a&lt;b]"), std::string::npos);
    EXPECT_NE(rows.find("href=\"play:%3Cb%3E%26\""), std::string::npos);
    // The engine's explanation is its HTML, already escaped.
    EXPECT_NE(rows.find("<i>engine's</i>"), std::string::npos);

    // The speak link encodes a blank as %20. A Chinese headword is encoded from its UTF-8 bytes,
    // not its code-page bytes.
    const std::pair<const char*, const char*> links[] = {
        {"ice cream", "play:ice%20cream"},
        {"你好", "play:%E4%BD%A0%E5%A5%BD"},
    };
    for (const auto& [headword, link] : links) {
        std::string entry = builder.RenderEntry("", Cp(headword), "", Cp(headword), "").str();
        EXPECT_NE(entry.find(std::string("href=\"") + link + "\""), std::string::npos) << link;
    }
}

TEST(FormatThousands, GroupsTheIntegerPartInThrees) {
    // Commas go every three digits leftward from the decimal point. The sign and the fraction stay
    // as they are, and short or empty input is unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"1234567.89", "1,234,567.89"},
        {"-123456", "-123,456"},
        {"123", "123"},
        {"1234", "1,234"},
        {"", ""},
    };
    for (const auto& [number, expected] : cases) {
        EXPECT_EQ(FormatThousands(number), expected) << number;
    }
}

TEST(ResultLinks, LinksAreClassifiedAndTheirWordsDecodedAsUtf8) {
    struct LinkCase {
        const char* address;
        ResultLink::Kind kind;
        std::optional<std::string> word; // UTF-8
    };
    // Schemes match whatever their case. A word is percent-decoded, read as UTF-8 and converted to
    // code page 936. A stray "%" stays as it is. If the bytes are not valid UTF-8, or a character
    // has no code-page form, the link keeps its kind but carries no word. http and https addresses
    // open externally, and any other address is loaded.
    const LinkCase cases[] = {
        {"play:a%20b", ResultLink::Speak, "a b"},
        {"PLAY:x", ResultLink::Speak, "x"},
        {"qn-lookup:%E4%BD%A0%E5%A5%BD", ResultLink::LookUp, "你好"},
        {"Qn-Lookup:100%", ResultLink::LookUp, "100%"},
        {"play:%FF", ResultLink::Speak, std::nullopt},                // no UTF-8
        {"qn-lookup:%F0%9F%98%80", ResultLink::LookUp, std::nullopt}, // not in code page 936
        {"https://example.org/a", ResultLink::OpenExternal, std::nullopt},
        {"HTTP://example.org/", ResultLink::OpenExternal, std::nullopt},
        {"about:blank", ResultLink::Load, std::nullopt},
        {"file:///t/result.htm", ResultLink::Load, std::nullopt},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.address);
        ResultLink link = ClassifyResultLink(c.address);
        EXPECT_EQ(link.kind, c.kind);
        ASSERT_EQ(link.word.has_value(), c.word.has_value());
        if (c.word) {
            EXPECT_EQ(*link.word, Cp(*c.word));
        }
    }
}

TEST(ResultLinks, OnlineDictionaryAddressesCarryTheWordEncodedAndAreWebAddressesOnly) {
    // Every "::WORD" is replaced by the percent-encoded word, and a template without it passes
    // through unchanged. Only http and https schemes, in any case, are accepted. A rejection
    // leaves a reason in why, while success leaves why empty.
    const std::pair<const char*, std::optional<const char*>> cases[] = {
        {"http://d.test/::WORD/x?q=::WORD", "http://d.test/ice%20cream/x?q=ice%20cream"},
        {"HTTPS://d.test/", "HTTPS://d.test/"},
        {"file:///etc/::WORD", std::nullopt},
        {"javascript:alert('::WORD')", std::nullopt},
        {"::WORD", std::nullopt},
    };
    for (const auto& [urlTemplate, expected] : cases) {
        SCOPED_TRACE(urlTemplate);
        CString why;
        std::optional<CString> address = OnlineDictionaryAddress(urlTemplate, "ice cream", why);
        ASSERT_EQ(address.has_value(), expected.has_value());
        if (expected) {
            EXPECT_EQ(*address, *expected);
            EXPECT_TRUE(why.IsEmpty());
        } else {
            EXPECT_FALSE(why.IsEmpty());
        }
    }
}

TEST(ResultLinks, AddOnPagesWithoutSchemeLieInTheInstallationFolder) {
    // A relative path is joined to the installation folder. An absolute path or an address with a
    // scheme is returned as it is.
    EXPECT_EQ(AddOnPageAddress("AddOn/page.htm", "/inst/"), "/inst/AddOn/page.htm");
    EXPECT_EQ(AddOnPageAddress("/abs/page.htm", "/inst/"), "/abs/page.htm");
    EXPECT_EQ(AddOnPageAddress("http://a.test/p", "/inst/"), "http://a.test/p");
}

TEST(ResultTemplate, TheSampleInstallationNamesATemplateWithItsSectionsAndPicture) {
    CDictManager manager;
    // The configuration names the template relative to the installation folder.
    manager.SetInstallFolder(QUORIN_SAMPLE_INSTALLATION, "tambel.cfg");
    manager.LoadConfig();
    ASSERT_EQ(manager.ResultTemplate(), "Template/result.htm");
    CResultTemplate resultTemplate;
    ASSERT_TRUE(resultTemplate.Load(CString(QUORIN_SAMPLE_INSTALLATION "/Template/result.htm")));
    EXPECT_NE(resultTemplate.Head().Find("<style>"), -1);
    EXPECT_NE(resultTemplate.DictSection().Find("class=\"dict\""), -1);
    // Each item and content section starts with its own start marker, which stays in the rendered
    // rows.
    EXPECT_EQ(resultTemplate.ItemHeadSection().Find("<!--%sect-itemhead%-->"), 0);
    EXPECT_EQ(resultTemplate.ItemContentSection().Find("<!--%sect-itemcontent%-->"), 0);
    EXPECT_EQ(resultTemplate.ContentSection().Find("<!--%sect-content%-->"), 0);
    // The speak link refers to Imgs/PlayPhone_Up.bmp relative to the page, so the image must sit
    // beside the template.
    EXPECT_TRUE(std::filesystem::is_regular_file(QUORIN_SAMPLE_INSTALLATION
                                                 "/Template/Imgs/PlayPhone_Up.bmp"));
}

} // namespace
