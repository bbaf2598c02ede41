/*
 * Builds the two export formats from pages of ready row texts. The text form converts each field
 * to UTF-8 as it writes it: words from UTF-16, names and explanations from code page 936, and
 * phonetics through PhoneticCodesToIpa. The HTML form stays in code page 936, converting its
 * literals with Cp936Text and its words from UTF-16 with character references. Both forms walk the
 * columns in the same fixed order and skip the ones not chosen. Only the HTML form escapes,
 * through the kHtmlEscapes table.
 */
#include "analysis/core/WordListExport.h"

#include "engine/support/PhoneticIpa.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// The page head; "%Title" stands for the title. The meta element is the only addition to the
// head the exported pages have always had.
constexpr const char* kHtmlHead =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
    "<title>%Title</title><link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\" />"
    "</head><style type=\"text/css\">body {font: normal 11px auto ,Arial, 宋体, sans-serif;"
    "color: #4f6b72;background: #E6EAE9;}a {color: #c75f3e;}#mytable {width: 700px;padding: 0;"
    "margin: 0;}caption {padding: 0 0 5px 0;width: 700px;font: italic 11px , Verdana, Arial, "
    "Helvetica, sans-serif;text-align: right;}th {color: #4F6B72;border-right: 1px solid #C1DAD7;"
    "border-bottom: 1px solid #C1DAD7;border-top: 1px solid #C1DAD7;letter-spacing: 2px;"
    "text-align: center;background: #CAE8EA url('images/bg_header.jpg') no-repeat;; "
    "font-style:normal; font-variant:normal; font-weight:bold; font-size:13px; font-family:serif; "
    "padding-left:12px; padding-right:6px; padding-top:6px; padding-bottom:6px}th.nobg "
    "{border-top: 0;border-left: 0;border-right: 1px solid #C1DAD7;background: none;}td "
    "{border-right: 1px solid #C1DAD7;border-bottom: 1px solid #C1DAD7;background: #fff;"
    "font-size:11px;padding: 6px 6px 6px 12px;color: #4f6b72;}td.alt {background: #F5FAFA;"
    "color: #797268;}td.PhoneAlt {background: #F5FAFA;color: #6262FF; font-family:ReZuredoro;"
    "font-size:14px;}td.Phone {font-family:ReZuredoro; color:#6262FF;font-size:14px;}th.DictWord "
    "{border-left: 1px solid #C1DAD7;border-top: 0;background: #fff url(images/bullet1.gif) "
    "no-repeat;font: bold 11px, Verdana, Arial, Helvetica, sans-serif;}th.DictWordAlt "
    "{border-left: 1px solid #C1DAD7;border-top: 0;background: #f5fafa url(images/bullet2.gif) "
    "no-repeat;font: bold 11px, Verdana, Arial, Helvetica, sans-serif;color: #797268;}html>body "
    "td{ font-size:11px;}span.DictTitle { font-family: 宋体; font-size: 16px; margin-bottom: 0; "
    "font-weight:bold }</style><body>";

// The characters HTML text escapes, "&" first so that the others' entities stay as written.
struct HtmlEscape {
    char plain;
    const char* entity;
};
constexpr HtmlEscape kHtmlEscapes[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};

// Replaces each character across the whole text, one table entry after another: "a&<b" becomes
// "a&amp;&lt;b".
CString HtmlText(const CString& text) {
    CString escaped = text;
    for (const HtmlEscape& escape : kHtmlEscapes) {
        escaped.Replace(CString(std::string(1, escape.plain).c_str()), CString(escape.entity));
    }
    return escaped;
}

// The word in the page's code page, escaped as HtmlText escapes; escaped before the conversion,
// so that the references written for letters the code page lacks stay references.
CString HtmlWord(std::u16string_view word) {
    // Escapes character by character on the UTF-16 text, widening each ASCII entity byte to one
    // UTF-16 unit. Running HtmlText after the conversion would instead turn the '&' of "&#239;"
    // into "&amp;#239;".
    std::u16string escaped;
    for (const char16_t character : word) {
        const auto* escape =
            std::find_if(std::begin(kHtmlEscapes), std::end(kHtmlEscapes),
                         [character](const HtmlEscape& candidate) {
                             return character == static_cast<char16_t>(candidate.plain);
                         });
        if (escape == std::end(kHtmlEscapes)) {
            escaped += character;
        } else {
            for (const char* entity = escape->entity; *entity != '\0'; ++entity) {
                escaped += static_cast<char16_t>(*entity);
            }
        }
    }
    return CString(platform::Utf16ToCp936(escaped, platform::Unmappable::CharRef));
}

// Drops these characters without putting a space in their place, so an explanation stays in one
// tab-separated field: "n.\tapple\r\nfruit" becomes "n.applefruit".
CString OneLineExplanation(const CString& text) {
    CString line = text;
    line.Remove('\t');
    line.Remove('\r');
    line.Remove('\n');
    return line;
}

void AppendTextPage(std::string& out, const ExportPage& page, const ExportColumns& columns) {
    out += "【" + platform::Cp936ToUtf8(page.name.view()) + "】\r\n";
    const struct {
        bool chosen;
        const char* title;
    } titles[] = {{columns.word, "单词"},
                  {columns.explanation, "解释"},
                  {columns.phonetic, "音标"},
                  {columns.count, "次数"},
                  {columns.historyTotal, "历史总次数"},
                  {columns.historyFiles, "历史文件次数"}};
    // The titles and the fields below share one order, so each title sits above its field. Every
    // title and field is followed by a tab, the last one too: with word and count chosen, a row
    // reads "apple\t3\t\r\n".
    for (const auto& title : titles) {
        if (title.chosen) {
            out += std::string(title.title) + "\t";
        }
    }
    out += "\r\n";
    for (const ExportRow& row : page.rows) {
        const struct {
            bool chosen;
            std::string value;
        } fields[] = {{columns.word, platform::Utf16ToUtf8(row.word)},
                      {columns.explanation,
                       platform::Cp936ToUtf8(OneLineExplanation(row.explanation).view())},
                      {columns.phonetic, PhoneticCodesToIpa(row.phonetic.view())},
                      {columns.count, row.count.str()},
                      {columns.historyTotal, row.historyTotal.str()},
                      {columns.historyFiles, row.historyFiles.str()}};
        for (const auto& field : fields) {
            if (field.chosen) {
                out += field.value + "\t";
            }
        }
        out += "\r\n";
    }
}

void AppendHtmlPage(CString& out, const ExportPage& page, const ExportColumns& columns) {
    out += "<span class =\"DictTitle\">" + HtmlText(page.name) + "</span>\r\n";
    out += "<table width=\"100%\" cellspacing=\"0\">\r\n<tr>\r\n";
    // The word header is written whatever columns.word says, matching the word cell that every row
    // gets.
    out += Cp936Text("<th width=\"15%\">单词</th>");
    const struct {
        bool chosen;
        const char* cell;
    } headers[] = {{columns.explanation, "<th >解释</th>"},
                   {columns.phonetic, "<th width=\"10%\">音标</th>"},
                   {columns.count, "<th width=\"8%\">次数</th>"},
                   {columns.historyTotal, "<th width=\"8%\">历史总次数</th>"},
                   {columns.historyFiles, "<th width=\"8%\">历史文件次数</th>"}};
    for (const auto& header : headers) {
        if (header.chosen) {
            out += Cp936Text(header.cell);
        }
    }
    out += "</tr>\r\n";
    // Rows are shaded by position: the first row is plain, the second takes alt, and so on. The
    // explanation and number cells share cellOpen, while the phonetic cell takes its own Phone
    // class.
    bool alternate = false;
    for (const ExportRow& row : page.rows) {
        const CString cellOpen = alternate ? "<td class=\"alt\">" : "<td>";
        out += "<tr>\r\n";
        // The word cell takes the DictWord class or its alternate and ends with a space before
        // </th>.
        out += (alternate ? "<th class=\"DictWordAlt\">" : "<th class=\"DictWord\">") +
               HtmlWord(row.word) + " </th>";
        if (columns.explanation) {
            out += cellOpen + HtmlText(row.explanation) + "</td>";
        }
        if (columns.phonetic) {
            out += (alternate ? "<td class=\"PhoneAlt\">" : "<td class=\"Phone\">") +
                   HtmlText(row.phonetic) + "</td>";
        }
        const struct {
            bool chosen;
            // References into row, used only while this row is written.
            const CString& value;
        } numbers[] = {{columns.count, row.count},
                       {columns.historyTotal, row.historyTotal},
                       {columns.historyFiles, row.historyFiles}};
        for (const auto& number : numbers) {
            if (number.chosen) {
                out += cellOpen + HtmlText(number.value) + "</td>";
            }
        }
        out += "</tr>\r\n";
        alternate = !alternate;
    }
    // Each table is followed by a paragraph break before the next page's title.
    out += "</table>\r\n<p>\r\n";
}

} // namespace

// Pages follow one another with no separator, unless blankLineAfterPage adds an empty line after
// each page, the last one too.
std::string BuildExportText(const std::vector<ExportPage>& pages, const ExportColumns& columns,
                            bool blankLineAfterPage) {
    std::string out;
    for (const ExportPage& page : pages) {
        AppendTextPage(out, page, columns);
        if (blankLineAfterPage) {
            out += "\r\n";
        }
    }
    return out;
}

CString BuildExportHtml(const std::vector<ExportPage>& pages, const ExportColumns& columns,
                        const CString& title, const CString& homePage) {
    // The head is converted to code page 936 first; then its placeholder is replaced by title as
    // passed.
    CString out = Cp936Text(kHtmlHead);
    out.Replace(CString("%Title"), title);
    for (const ExportPage& page : pages) {
        AppendHtmlPage(out, page, columns);
    }
    // homePage is escaped, so a '&' in its query is written as "&amp;", which a browser reads back
    // as '&'.
    out += Cp936Text("<p>*本文件由<a href=\"") + HtmlText(homePage) +
           Cp936Text("\">Quorin词典5.4</a>生成</p></body></html>");
    return out;
}
