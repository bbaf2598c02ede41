/*
 * Tests how CDictManager handles dictionary explanation text. It renders a stored body under each
 * ExplanationRenderMode, encodes an edited result into the stored form and parses it back,
 * converts between one-byte codes and tags in both directions, and reads a field up to a
 * terminator. Most tests are tables of cases, each with a description, an input and an expected
 * output, and SCOPED_TRACE names the failing case. Link builds the anchor markup expected for each
 * word of a word list.
 */
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/support/TextHelpers.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A link of the word lists: "qn-lookup:" with the percent-encoded word, and six blanks behind.
CString Link(const std::string& href, const CString& text) {
    // The href must already be percent-encoded and the text already escaped, as in the escaping
    // case, because both are pasted in unchanged; the six non-breaking spaces follow every link,
    // including the last.
    return CString("<a href=\"qn-lookup:" + href + "\">") + text +
           "</a>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
}

// Each case gives a body, a mode and the exact bytes expected, so a change to spacing, escaping or
// class names in ExplanationToHtml shows up here; the block-classes case passes its mode as a bare
// integer.
TEST(ExplanationTest, RendersBodiesByMode) {
    struct Case {
        const char* what;
        CString body;
        ExplanationRenderMode mode;
        CString expected;
    };
    const std::vector<Case> cases = {
        {"verbatim keeps the codes", Bytes("{01}n.{05}"), kRenderVerbatim, Bytes("{01}n.{05}")},
        {"plain text drops one-byte codes, a blank between blocks", Bytes("{01}n.{05}{02}t{06}"),
         kRenderPlainText, "n. t"},
        {"a block is kept apart from the text before it",
         Bytes("standing water{01}adj.{05}{02}being{06}"), kRenderPlainTextMain,
         "standing water adj. being"},
        {"Chinese text around a part of speech",
         Cp936Text("想要") + Bytes("{01}prep.{05}{02}") + Cp936Text("像") + Bytes("{06}"),
         kRenderPlainTextMain, Cp936Text("想要 prep. 像")},
        {"no blank is doubled or put before a line break", Bytes("a {01}n.{05}{0A}{02}t{06}"),
         kRenderPlainText, Bytes("a n.{0A}t")},
        {"plain text drops a two-byte code with its type", Bytes("{0F}{85}a;b{10}{85}"),
         kRenderPlainTextMain, "a;b"},
        {"codes far into long runs of text, and control bytes that are no codes",
         Bytes("a long stretch of plain text{01}noun{05}{02}and more text, a tab{09}here and a "
               "line{0A}break{06}{0F}{85}x;y{10}{85} then{0B}after a control byte that is no "
               "code{03}z"),
         kRenderPlainText,
         Bytes("a long stretch of plain text noun and more text, a tab{09}here and a line{0A}"
               "breakx;y then{0B}after a control byte that is no code z")},
        {"tags", Bytes("{01}n.{05}{11}{90}x"), kRenderTags, Cp936Text("<词性>n.</词性><序号>x")},
        {"a line break right after a block produces nothing", Bytes("{02}t{06}{0A}x"), kRenderHtml,
         "<div class=qn-explain>t</div>x"},
        {"a line break after text is a break", Bytes("a{0A}b"), kRenderHtml, "a<br>b"},
        {"the four block classes", Bytes("{01}a{05}{02}b{06}{03}c{07}{04}d{08}"), 2,
         "<div class=qn-wt>a</div><div class=qn-explain>b</div><div class=qn-en>c</div>"
         "<div class=qn-ch>d</div>"},
        {"numbered list", Bytes("{11}{81}{11}{90}a{11}{90}b{12}{81}"), kRenderHtml, "(1) a(2) b"},
        {"numbering restarts", Bytes("{11}{90}a{11}{80}{11}{90}b"), kRenderHtml, "(0) a(1) b"},
        {"synonyms become links", Bytes("{0F}{86}big;large{10}{86}"), kRenderHtml,
         Cp936Text("同义词:") + Link("big", "big") + Link("large", "large") + "<br>"},
        {"antonyms, empty pieces skipped", Bytes("{0F}{87};small;;{10}{87}"), kRenderHtml,
         Cp936Text("反义词:") + Link("small", "small") + "<br>"},
        {"a word list without its closing code takes the rest", Bytes("{0F}{85}a"), kRenderHtml,
         Link("a", "a") + "<br>"},
        {"phonetic field", Bytes("{0F}{89}h{C9}i{10}{89}{0A}x"), kRenderHtml,
         Bytes("<div class=\"qn-phonetic\">[h{C9}i]</div>x")},
        {"unknown field type: its text is shown", Bytes("{0F}{20}abc"), kRenderHtml, "abc"},
        {"closing and header codes show nothing", Bytes("{10}{85}{12}{81}{13}{89}{14}{01}a"),
         kRenderHtml, "a"},
        {"other control bytes stay", Bytes("a{09}b"), kRenderHtml, Bytes("a{09}b")},
        // Dictionary text never becomes markup.
        {"text is escaped", "<b onclick='x'>&\"", kRenderHtml,
         "&lt;b onclick=&#39;x&#39;&gt;&amp;&quot;"},
        {"phonetic text is escaped", Bytes("{0F}{89}<i>{10}{89}"), kRenderHtml,
         "<div class=\"qn-phonetic\">[&lt;i&gt;]</div>"},
        {"linked words are percent-encoded UTF-8 and escaped", Bytes("{0F}{85}\"><x{10}{85}"),
         kRenderHtml, Link("%22%3E%3Cx", "&quot;&gt;&lt;x") + "<br>"},
        {"Chinese words in links", Bytes("{0F}{85}") + Cp936Text("中") + Bytes("{10}{85}"),
         kRenderHtml, Link("%E4%B8%AD", Cp936Text("中")) + "<br>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ExplanationToHtml is called for every mode, not only HTML, and its result must match
        // byte for byte.
        EXPECT_EQ(CDictManager::ExplanationToHtml(c.body, c.mode), c.expected);
    }
}

// Round trip: EncodeExplanation turns a tagged explanation and a phonetic into the stored form,
// and ParseExplanation with kRenderTags gets both back.
TEST(ExplanationTest, EncodesAndParsesTheStoredForm) {
    CDictResultEntry edited;
    edited.m_strPhonetic = "ai";
    edited.m_strExplanation = Cp936Text("<词性>n.</词性>");
    // The phonetic goes into a header placed before the coded body.
    const CString stored = CDictManager::EncodeExplanation(edited);
    EXPECT_EQ(stored, Bytes("{13}{89}ai{14}{01}n.{05}"));
    // EncodeExplanation rewrites its argument, so a caller that reuses the entry afterwards sees
    // codes instead of tags.
    EXPECT_EQ(edited.m_strExplanation, Bytes("{01}n.{05}")); // converted in place

    CDictWordEntry entry;
    entry.m_strWord = "eye";
    entry.m_strExplanation = stored;
    CDictResultEntry parsed;
    // ParseExplanation copies the word, takes the phonetic out of the header and renders only the
    // body in the given mode.
    CDictManager::ParseExplanation(entry, parsed, kRenderTags);
    EXPECT_EQ(parsed.m_strWord, "eye");
    EXPECT_EQ(parsed.m_strPhonetic, "ai");
    EXPECT_EQ(parsed.m_strExplanation, Cp936Text("<词性>n.</词性>"));

    CDictResultEntry withoutPhonetic;
    withoutPhonetic.m_strExplanation = Cp936Text("<解释>t</解释>");
    // With no phonetic there is no header at all, only the coded body.
    EXPECT_EQ(CDictManager::EncodeExplanation(withoutPhonetic), Bytes("{02}t{06}"));
}

// ParseExplanation overwrites a field of the result only when the stored form supplies it, so any
// earlier value survives.
TEST(ExplanationTest, ParsingKeepsWhatTheStoredFormLacks) {
    struct Case {
        const char* what;
        CString stored;
        CString explanation;
        CString phonetic;
    };
    // The result starts with explanation "old" and phonetic "p".
    const std::vector<Case> cases = {
        {"empty explanation: only the word is copied", "", "old", "p"},
        {"no header", "plain", "plain", "p"},
        {"a header without a phonetic field", Bytes("{13}{01}x{14}body"), "body", "p"},
        {"a header that never closes has no body", Bytes("{13}{89}ai"), "", "p"},
        {"an empty phonetic field empties the phonetic", Bytes("{13}{89}{14}b"), "b", ""},
        {"a header of several fields", Bytes("{13}{01}q{13}{89}ai{14}b"), "b", "ai"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDictWordEntry entry;
        entry.m_strWord = "w";
        entry.m_strExplanation = c.stored;
        CDictResultEntry result;
        // These preset values show which fields the parse leaves untouched.
        result.m_strExplanation = "old";
        result.m_strPhonetic = "p";
        // kRenderVerbatim lets the body be compared exactly as stored.
        CDictManager::ParseExplanation(entry, result, kRenderVerbatim);
        EXPECT_EQ(result.m_strWord, "w");
        EXPECT_EQ(result.m_strExplanation, c.explanation);
        EXPECT_EQ(result.m_strPhonetic, c.phonetic);
    }
}

// Converting codes to tags and back must restore the body byte for byte. A code with no tag stays
// a raw byte, and a trail byte of "|" or text like "<x>" must not be read as a tag.
TEST(ExplanationTest, CodesAndTagsConvertBothWays) {
    // Every code of the table, 0x11 0x80 (which has no tag), Chinese text, a character whose
    // trail byte is "|", and text in angle brackets that is no tag.
    const CString body = Bytes("{01}a{05}{02}b{06}{03}c{07}{04}d{08}{11}{81}{11}{90}e{11}{80}"
                               "{12}{81}{0F}{85}f;g{10}{85}{0F}{86}h{10}{86}{0F}{87}i{10}{87}"
                               "{0F}{89}j{10}{89}{0A}") +
                         Cp936Text("中文") + Bytes("{81}|<x>");
    CString text = body;
    // CodesToTags and TagsToCodes both work in place on their argument.
    CDictManager::CodesToTags(text);
    EXPECT_EQ(
        text,
        Cp936Text("<词性>a</词性><解释>b</解释><英文>c</英文><中文>d</中文><序号类型1><序号>e") +
            Bytes("{11}{80}") +
            Cp936Text("</序号类型1><单词列表>f;g</单词列表><同义词>h</同义词><反义词>i</反义词>"
                      "<音标>j</音标>\n中文") +
            Bytes("{81}|<x>"));
    CDictManager::TagsToCodes(text);
    EXPECT_EQ(text, body);
}

// ReadFieldText returns the text from the start index up to the terminator or the given length,
// and sets position just past the terminator. For "ab|cd" from 1 it returns "b" and sets position
// to 3, since '|' is at 2. From 3 it runs to the end and sets position to 5. A start of 9, past
// the length, returns "" and sets position to the length, 5.
TEST(ExplanationTest, ReadsFieldTextUpToTheTerminator) {
    // Starting at -1 shows that every call sets position itself.
    int position = -1;
    EXPECT_EQ(CDictManager::ReadFieldText("ab|cd", 1, position, 5, '|'), "b");
    EXPECT_EQ(position, 3);
    EXPECT_EQ(CDictManager::ReadFieldText("ab|cd", 3, position, 5, '|'), "cd");
    EXPECT_EQ(position, 5);
    EXPECT_EQ(CDictManager::ReadFieldText("ab|cd", 9, position, 5, '|'), "");
    EXPECT_EQ(position, 5);
}

} // namespace
