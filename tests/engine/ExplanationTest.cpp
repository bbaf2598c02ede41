/*
 * Tests CDictManager's handling of explanation bodies. ExplanationToHtml renders a coded body in a
 * chosen mode. EncodeExplanation and ParseExplanation convert between a result entry and the
 * stored form with its phonetic header. CodesToTags and TagsToCodes map control codes to tag names
 * and back. ReadFieldText reads a field up to a terminator. Chinese text is written through Gbk so
 * the expectations stay readable.
 */
#include "engine/DictManager.h"
#include "engine/DictWordEntry.h"
#include "tests/engine/Gbk.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Written after each linked word of a word-list field; the field then ends with "<br>".
const std::string kGap = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";

TEST(ExplanationTest, RendersBodiesByMode) {
    struct Case {
        const char* what;
        std::string body;
        ExplanationRenderMode mode;
        CString expected;
    };
    // Each case names what it shows. In HTML mode, bodies opened by 0x01 to 0x04 and closed by
    // 0x05 to 0x08 become div blocks, and a 0x0F/0x10 pair with a type byte brackets a field. Type
    // 0x85 to 0x87 becomes links, 0x89 a bracketed phonetic, and any other type only its text.
    const std::vector<Case> cases = {
        {"verbatim keeps the codes", "\x01n.\x05", kRenderVerbatim, "\x01n.\x05"},
        {"plain text drops one-byte codes", "\x01n.\x05\x02t\x06", kRenderPlainText, "n.t"},
        {"plain text drops a two-byte code with its type",
         "\x0F\x85"
         "a;b\x10\x85",
         kRenderPlainTextMain, "a;b"},
        {"tags", "\x01n.\x05\x11\x90x", kRenderTags, Gbk("<词性>n.</词性><序号>x")},
        {"a line break right after a block produces nothing", "\x02t\x06\x0Ax", kRenderHtml,
         "<div class=qn-explain>t</div>x"},
        {"a line break after text is a break",
         "a\x0A"
         "b",
         kRenderHtml, "a<br>b"},
        {"the four block classes",
         "\x01"
         "a\x05\x02"
         "b\x06\x03"
         "c\x07\x04"
         "d\x08",
         2,
         "<div class=qn-wt>a</div><div class=qn-explain>b</div><div class=qn-en>c</div>"
         "<div class=qn-ch>d</div>"},
        {"numbered list",
         "\x11\x81\x11\x90"
         "a\x11\x90"
         "b\x12\x81",
         kRenderHtml, "(1) a(2) b"},
        {"numbering restarts",
         "\x11\x90"
         "a\x11\x80\x11\x90"
         "b",
         kRenderHtml, "(0) a(1) b"},
        {"synonyms become links",
         "\x0F\x86"
         "big;large\x10\x86",
         kRenderHtml,
         Gbk("同义词:") + ("<a href=\"qn-lookup:big\">big</a>" + kGap +
                           "<a href=\"qn-lookup:large\">large</a>" + kGap + "<br>")},
        {"antonyms, empty pieces skipped", "\x0F\x87;small;;\x10\x87", kRenderHtml,
         Gbk("反义词:") + ("<a href=\"qn-lookup:small\">small</a>" + kGap + "<br>")},
        {"a word list without its closing code takes the rest",
         "\x0F\x85"
         "a",
         kRenderHtml, "<a href=\"qn-lookup:a\">a</a>" + kGap + "<br>"},
        {"phonetic field", "\x0F\x89h\xC9i\x10\x89\x0Ax", kRenderHtml,
         "<div class=\"qn-phonetic\">[h\xC9i]</div>x"},
        {"unknown field type: its text is shown",
         "\x0F\x20"
         "abc",
         kRenderHtml, "abc"},
        {"closing and header codes show nothing",
         "\x10\x85\x12\x81\x13\x89\x14\x01"
         "a",
         kRenderHtml, "a"},
        {"other control bytes stay",
         "a\x09"
         "b",
         kRenderHtml,
         "a\x09"
         "b"},
        // Dictionary text never becomes markup.
        {"text is escaped", "<b onclick='x'>&\"", kRenderHtml,
         "&lt;b onclick=&#39;x&#39;&gt;&amp;&quot;"},
        {"phonetic text is escaped", "\x0F\x89<i>\x10\x89", kRenderHtml,
         "<div class=\"qn-phonetic\">[&lt;i&gt;]</div>"},
        {"linked words are percent-encoded UTF-8 and escaped", "\x0F\x85\"><x\x10\x85", kRenderHtml,
         "<a href=\"qn-lookup:%22%3E%3Cx\">&quot;&gt;&lt;x</a>" + kGap + "<br>"},
        {"Chinese words in links", "\x0F\x85" + Gbk("中").str() + "\x10\x85", kRenderHtml,
         "<a href=\"qn-lookup:%E4%B8%AD\">" + Gbk("中").str() + "</a>" + kGap + "<br>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same kind of body gives different output per mode: verbatim keeps codes, plain modes
        // drop them, tags mode names them, and HTML builds markup.
        EXPECT_EQ(CDictManager::ExplanationToHtml(CString(c.body), c.mode), c.expected);
    }
}

// Encoding puts the phonetic in a header, 0x13 0x89 then the text, closed by 0x14 ahead of the
// body. The body's tags are turned into codes. With no phonetic there is no header, as the last
// check shows.
TEST(ExplanationTest, EncodesAndParsesTheStoredForm) {
    CDictResultEntry edited;
    edited.m_strPhonetic = "ai";
    edited.m_strExplanation = Gbk("<词性>n.</词性>");
    const CString stored = CDictManager::EncodeExplanation(edited);
    EXPECT_EQ(stored, CString("\x13\x89"
                              "ai\x14\x01n.\x05"));
    EXPECT_EQ(edited.m_strExplanation, CString("\x01n.\x05")); // converted in place

    CDictWordEntry entry;
    entry.m_strWord = "eye";
    entry.m_strExplanation = stored;
    CDictResultEntry parsed;
    // Parsing copies the word, takes the phonetic from the header, and renders the body in the
    // given mode; kRenderTags gives back the original tags.
    CDictManager::ParseExplanation(entry, parsed, kRenderTags);
    EXPECT_EQ(parsed.m_strWord, "eye");
    EXPECT_EQ(parsed.m_strPhonetic, "ai");
    EXPECT_EQ(parsed.m_strExplanation, Gbk("<词性>n.</词性>"));

    CDictResultEntry withoutPhonetic;
    withoutPhonetic.m_strExplanation = Gbk("<解释>t</解释>");
    EXPECT_EQ(CDictManager::EncodeExplanation(withoutPhonetic), CString("\x02t\x06"));
}

TEST(ExplanationTest, ParsingKeepsWhatTheStoredFormLacks) {
    struct Case {
        const char* what;
        std::string stored;
        CString explanation;
        CString phonetic;
    };
    // The result starts with explanation "old" and phonetic "p".
    const std::vector<Case> cases = {
        {"empty explanation: only the word is copied", "", "old", "p"},
        {"no header", "plain", "plain", "p"},
        {"a header without a phonetic field",
         "\x13\x01x\x14"
         "body",
         "body", "p"},
        {"a header that never closes has no body",
         "\x13\x89"
         "ai",
         "", "p"},
        {"an empty phonetic field empties the phonetic",
         "\x13\x89\x14"
         "b",
         "b", ""},
        {"a header of several fields",
         "\x13\x01q\x13\x89"
         "ai\x14"
         "b",
         "b", "ai"},
    };
    // Only a 0x89 header field sets the phonetic, even to empty, and other header fields are
    // skipped. A header with no closing 0x14 leaves an empty body. An empty stored body leaves
    // both fields as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDictWordEntry entry;
        entry.m_strWord = "w";
        entry.m_strExplanation = CString(c.stored);
        CDictResultEntry result;
        result.m_strExplanation = "old";
        result.m_strPhonetic = "p";
        CDictManager::ParseExplanation(entry, result, kRenderVerbatim);
        EXPECT_EQ(result.m_strWord, "w");
        EXPECT_EQ(result.m_strExplanation, c.explanation);
        EXPECT_EQ(result.m_strPhonetic, c.phonetic);
    }
}

TEST(ExplanationTest, CodesAndTagsConvertBothWays) {
    // Every code of the table, 0x11 0x80 (which has no tag), Chinese text whose trail bytes look
    // like ASCII, and text in angle brackets that is no tag.
    const CString body("\x01"
                       "a\x05\x02"
                       "b\x06\x03"
                       "c\x07\x04"
                       "d\x08\x11\x81\x11\x90"
                       "e"
                       "\x11\x80\x12\x81\x0F\x85"
                       "f;g\x10\x85\x0F\x86"
                       "h\x10\x86\x0F\x87"
                       "i"
                       "\x10\x87\x0F\x89"
                       "j\x10\x89\x0A" +
                       Gbk("中文").str() + "\x81\x7C<x>");
    // Works on a copy, so the untouched body can check the round trip. 0x11 0x80, the Chinese
    // bytes and "<x>" pass through unchanged, and 0x0A becomes "\n".
    CString text = body;
    CDictManager::CodesToTags(text);
    EXPECT_EQ(text,
              Gbk("<词性>a</词性><解释>b</解释><英文>c</英文><中文>d</中文><序号类型1><序号>e") +
                  CString("\x11\x80") +
                  Gbk("</序号类型1><单词列表>f;g</单词列表><同义词>h</同义词><反义词>i</反义词>"
                      "<音标>j</音标>\n中文") +
                  CString("\x81\x7C<x>"));
    // Turning the tags back must restore the body byte for byte, so "<x>" and a trail byte of 0x7C
    // must not be taken for a tag or a code.
    CDictManager::TagsToCodes(text);
    EXPECT_EQ(text, body);
}

// From a start index, the call returns the text before the terminator or the given end and sets
// position just past it. From 1 it gives "b" and 3, from 3 it gives "cd" and 5. A start past the
// end gives "" with position set to the end.
TEST(ExplanationTest, ReadsFieldTextUpToTheTerminator) {
    int position = -1;
    EXPECT_EQ(CDictManager::ReadFieldText("ab|cd", 1, position, 5, '|'), "b");
    EXPECT_EQ(position, 3);
    EXPECT_EQ(CDictManager::ReadFieldText("ab|cd", 3, position, 5, '|'), "cd");
    EXPECT_EQ(position, 5);
    EXPECT_EQ(CDictManager::ReadFieldText("ab|cd", 9, position, 5, '|'), "");
    EXPECT_EQ(position, 5);
}

} // namespace
