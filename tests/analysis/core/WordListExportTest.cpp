/*
 * Checks the word-list exports built from the same pages of rows and the same column switches.
 * BuildExportText writes tab-separated lines per page. BuildExportHtml writes a code page 936 page
 * with one styled table per page, which these checks convert to UTF-8 before comparing. The cases
 * compare how each format handles columns, empty pages, markup, line breaks, phonetic codes and
 * letters outside the code page.
 */
#include "analysis/core/WordListExport.h"

#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/support/TextHelpers.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// BuildExportHtml returns code page 936 bytes; converting them lets the expectations be plain
// UTF-8 literals.
std::string Utf8(const CString& text) {
    return platform::Cp936ToUtf8(text.str());
}

// The word is given in UTF-8 and stored as UTF-16, while explanation, phonetic and count are code
// page 936 text. Every row carries a history total of 7 and a history file count of 3, which
// appear only when those columns are on.
ExportRow Row(const char* word, const char* explanation, const char* count,
              const char* phonetic = "") {
    return {platform::Utf8ToUtf16(word),
            Cp936Text(explanation),
            Cp936Text(phonetic),
            Cp936Text(count),
            "7",
            "3"};
}

const std::string kHead =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
    "<title>单词列表</title>";
// The tail escapes "&" as "&amp;" while kHome passes it raw, so the home address must be escaped
// by BuildExportHtml.
const std::string kTail =
    "<p>*本文件由<a href=\"https://home.example/q?a=1&amp;b=2\">Quorin词典5.4</a>生成</p>"
    "</body></html>";
const CString kHome = "https://home.example/q?a=1&b=2";

std::string Html(const std::vector<ExportPage>& pages, const ExportColumns& columns) {
    return Utf8(BuildExportHtml(pages, columns, Cp936Text("单词列表"), kHome));
}

// The tables between the head's end and the tail.
std::string Tables(const std::string& html) {
    // The 6 added is the length of "<body>", so the result starts just after that tag and stops
    // before the "<p>*" that opens the tail.
    const size_t body = html.find("<body>");
    const size_t tail = html.rfind("<p>*");
    return html.substr(body + 6, tail - body - 6);
}

// Default columns are word, explanation and count. The second row takes the "Alt" classes on every
// cell, and each word cell ends in a space.
TEST(WordListExportTest, HtmlDefaultsGiveThreeHeadersAndAlternateSecondRow) {
    const std::string html =
        Html({{Cp936Text("常用词"), {Row("apple", "苹果", "2"), Row("pear", "梨", "1")}}}, {});
    EXPECT_EQ(html.substr(0, kHead.size()), kHead);
    EXPECT_EQ(html.substr(html.size() - kTail.size()), kTail);
    EXPECT_EQ(Tables(html),
              "<span class =\"DictTitle\">常用词</span>\r\n"
              "<table width=\"100%\" cellspacing=\"0\">\r\n<tr>\r\n"
              "<th width=\"15%\">单词</th><th >解释</th><th width=\"8%\">次数</th></tr>\r\n"
              "<tr>\r\n<th class=\"DictWord\">apple </th><td>苹果</td><td>2</td></tr>\r\n"
              "<tr>\r\n<th class=\"DictWordAlt\">pear </th><td class=\"alt\">梨</td>"
              "<td class=\"alt\">1</td></tr>\r\n"
              "</table>\r\n<p>\r\n");
}

// The pages' historic head, with the title filled in.
const std::string kHistoricHead =
    "<html><head><title>单词列表</title><link href=\"styles.css\" rel=\"stylesheet\" "
    "type=\"text/css\" "
    "/></head><style type=\"text/css\">body {font: normal 11px auto ,Arial, 宋体, "
    "sans-serif;color: "
    "#4f6b72;background: #E6EAE9;}a {color: #c75f3e;}#mytable {width: 700px;padding: "
    "0;margin: 0;}caption {padding: 0 0 5px 0;width: 700px;font: italic 11px , Verdana, "
    "Arial, Helvetica, sans-serif;text-align: right;}th {color: #4F6B72;border-right: "
    "1px solid #C1DAD7;border-bottom: 1px solid #C1DAD7;border-top: 1px solid "
    "#C1DAD7;letter-spacing: "
    "2px;text-align: center;background: #CAE8EA url('images/bg_header.jpg') no-repeat;; "
    "font-style:normal; font-variant:normal; font-weight:bold; font-size:13px; font-family:serif; "
    "padding-left:12px; padding-right:6px; padding-top:6px; padding-bottom:6px}th.nobg "
    "{border-top: 0;border-left: 0;border-right: 1px solid #C1DAD7;background: none;}td "
    "{border-right: 1px solid #C1DAD7;border-bottom: 1px solid #C1DAD7;background: "
    "#fff;font-size:11px;padding: "
    "6px 6px 6px 12px;color: #4f6b72;}td.alt {background: #F5FAFA;color: #797268;}td.PhoneAlt "
    "{background: #F5FAFA;color: #6262FF; font-family:ReZuredoro;font-size:14px;}td.Phone "
    "{font-family:ReZuredoro; color:#6262FF;font-size:14px;}th.DictWord {border-left: "
    "1px solid #C1DAD7;border-top: 0;background: #fff url(images/bullet1.gif) no-repeat;font: "
    "bold 11px, Verdana, Arial, Helvetica, sans-serif;}th.DictWordAlt {border-left: 1px "
    "solid #C1DAD7;border-top: 0;background: #f5fafa url(images/bullet2.gif) no-repeat;font: "
    "bold 11px, Verdana, Arial, Helvetica, sans-serif;color: #797268;}html>body td{ "
    "font-size:11px;}span.DictTitle "
    "{ font-family: 宋体; font-size: 16px; margin-bottom: 0; font-weight:bold }</style><body>";

// The head is the historic head with one declaration of the code page after "<head>", early
// enough for browsers' prescan.
TEST(WordListExportTest, HeadIsTheHistoricHeadWithTheCharsetDeclared) {
    const std::string html = Html({}, {});
    const std::string meta =
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">";
    // The head is cut at the end of "<body>". 12 is the length of "<html><head>", so the
    // declaration must sit directly after it, and removing it must leave the historic head.
    std::string head = html.substr(0, html.find("<body>") + 6);
    ASSERT_EQ(head.find(meta), 12U);
    head.erase(12, meta.size());
    EXPECT_EQ(head, kHistoricHead);
    EXPECT_LT(html.find("<title>"), 1024U);
}

// The text export is UTF-8 with its phonetics in IPA; the HTML export keeps the codes for the
// phonetic font its style names.
TEST(WordListExportTest, PhoneticComesThirdInBothFormats) {
    ExportColumns columns;
    columns.phonetic = true;
    std::vector<ExportPage> pages = {
        {Cp936Text("页"), {Row("a", "一", "1", "ei"), Row("b", "二", "2", "bi:")}},
        {"P", {Row("British", "英国的", "1", "'brMtMF"), Row("the", "这", "2", "DE")}}};
    // The text format maps phonetic codes to IPA, so "'brMtMF" becomes "ˈbrɪtɪʃ". Each page opens
    // with its name in 【】 and a header, and each line ends with a tab before "\r\n". With false,
    // no blank line follows a page.
    EXPECT_EQ(BuildExportText(pages, columns, false),
              "【页】\r\n单词\t解释\t音标\t次数\t\r\na\t一\tei\t1\t\r\nb\t二\tbi:\t2\t\r\n"
              "【P】\r\n单词\t解释\t音标\t次数\t\r\nBritish\t英国的\tˈbrɪtɪʃ\t1\t\r\n"
              "the\t这\tðə\t2\t\r\n");
    // Only the first page goes to HTML, where "ei" and "bi:" stay as codes in "Phone" and
    // "PhoneAlt" cells.
    pages.pop_back();
    EXPECT_EQ(Tables(Html(pages, columns)),
              "<span class =\"DictTitle\">页</span>\r\n"
              "<table width=\"100%\" cellspacing=\"0\">\r\n<tr>\r\n"
              "<th width=\"15%\">单词</th><th >解释</th><th width=\"10%\">音标</th>"
              "<th width=\"8%\">次数</th></tr>\r\n"
              "<tr>\r\n<th class=\"DictWord\">a </th><td>一</td><td class=\"Phone\">ei</td>"
              "<td>1</td></tr>\r\n"
              "<tr>\r\n<th class=\"DictWordAlt\">b </th><td class=\"alt\">二</td>"
              "<td class=\"PhoneAlt\">bi:</td><td class=\"alt\">2</td></tr>\r\n"
              "</table>\r\n<p>\r\n");
}

TEST(WordListExportTest, AllColumnsAndPagesWithoutRows) {
    ExportColumns columns;
    columns.historyTotal = true;
    columns.historyFiles = true;
    columns.explanation = false;
    const std::vector<ExportPage> pages = {{"A", {}}, {Cp936Text("未识别"), {Row("x", "", "4")}}};
    // With true a blank line follows every page, and page "A" without rows still gets its name and
    // header. With explanation off, the history columns follow the count as 7 and 3.
    EXPECT_EQ(BuildExportText(pages, columns, true),
              "【A】\r\n单词\t次数\t历史总次数\t历史文件次数\t\r\n\r\n"
              "【未识别】\r\n单词\t次数\t历史总次数\t历史文件次数\t\r\nx\t4\t7\t3\t\r\n\r\n");
    // In HTML a page without rows still gets its title and a table holding only the header row;
    // each history column is 8% wide like the count.
    EXPECT_EQ(Tables(Html(pages, columns)),
              "<span class =\"DictTitle\">A</span>\r\n"
              "<table width=\"100%\" cellspacing=\"0\">\r\n<tr>\r\n"
              "<th width=\"15%\">单词</th><th width=\"8%\">次数</th>"
              "<th width=\"8%\">历史总次数</th><th width=\"8%\">历史文件次数</th></tr>\r\n"
              "</table>\r\n<p>\r\n"
              "<span class =\"DictTitle\">未识别</span>\r\n"
              "<table width=\"100%\" cellspacing=\"0\">\r\n<tr>\r\n"
              "<th width=\"15%\">单词</th><th width=\"8%\">次数</th>"
              "<th width=\"8%\">历史总次数</th><th width=\"8%\">历史文件次数</th></tr>\r\n"
              "<tr>\r\n<th class=\"DictWord\">x </th><td>4</td><td>7</td><td>3</td></tr>\r\n"
              "</table>\r\n<p>\r\n");
}

TEST(WordListExportTest, TextExplanationStaysOnOneLine) {
    const std::vector<ExportPage> pages = {{"P", {Row("w", "a\tb\r\nc\rd\ne", "1")}}};
    // Tabs and every kind of line break are dropped, not replaced, so "a\tb\r\nc\rd\ne" becomes
    // "abcde" and the row keeps its columns.
    EXPECT_EQ(BuildExportText(pages, {}, false),
              "【P】\r\n单词\t解释\t次数\t\r\nw\tabcde\t1\t\r\n");
}

// Markup in a value is shown as text in HTML and kept as it is in the text format.
TEST(WordListExportTest, MarkupIsEscapedInHtmlOnly) {
    ExportColumns columns;
    columns.phonetic = true;
    const std::vector<ExportPage> pages = {{"A&B", {Row("\"x\"", "<b>a&b</b>", "1", "<!e>")}}};
    // Page name, word, explanation and phonetic are all escaped, quotation marks included.
    EXPECT_EQ(Tables(Html(pages, columns)),
              "<span class =\"DictTitle\">A&amp;B</span>\r\n"
              "<table width=\"100%\" cellspacing=\"0\">\r\n<tr>\r\n"
              "<th width=\"15%\">单词</th><th >解释</th><th width=\"10%\">音标</th>"
              "<th width=\"8%\">次数</th></tr>\r\n"
              "<tr>\r\n<th class=\"DictWord\">&quot;x&quot; </th>"
              "<td>&lt;b&gt;a&amp;b&lt;/b&gt;</td><td class=\"Phone\">&lt;!e&gt;</td>"
              "<td>1</td></tr>\r\n"
              "</table>\r\n<p>\r\n");
    // The text keeps the markup but still maps the phonetic codes, so "<!e>" comes out as "ʉˌeɫ".
    EXPECT_EQ(BuildExportText(pages, columns, false),
              "【A&B】\r\n单词\t解释\t音标\t次数\t\r\n\"x\"\t<b>a&b</b>\tʉˌeɫ\t1\t\r\n");
}

// A word is written as the list shows it, with the marks it was first met with: the text in
// UTF-8, the page in its code page with a character reference for a letter the code page lacks.
TEST(WordListExportTest, WordsKeepTheMarksTheListShowsInBothFormats) {
    ExportColumns columns;
    columns.explanation = false;
    columns.count = false;
    const std::vector<ExportPage> pages = {
        {"P",
         {Row("na\u00EFve", "", ""), Row("caf\u00E9", "", ""), Row("r\u00E9sum\u00E9", "", "")}}};
    EXPECT_EQ(BuildExportText(pages, columns, false),
              "【P】\r\n单词\t\r\nna\u00EFve\t\r\ncaf\u00E9\t\r\nr\u00E9sum\u00E9\t\r\n");
    const CString html = BuildExportHtml(pages, columns, Cp936Text("单词列表"), kHome);
    // "ï", which code page 936 lacks, becomes its decimal reference "&#239;", while "é" stays as
    // code page bytes. Rows alternate between "DictWord" and "DictWordAlt".
    EXPECT_NE(html.Find("<th class=\"DictWord\">na&#239;ve </th>"), -1);
    EXPECT_NE(html.Find(Cp936Text("<th class=\"DictWordAlt\">caf\u00E9 </th>")), -1);
    EXPECT_NE(html.Find(Cp936Text("<th class=\"DictWord\">r\u00E9sum\u00E9 </th>")), -1);
}

} // namespace
