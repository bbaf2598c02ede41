#include "lookup/results/core/ResultTemplate.h"

#include "engine/manager/DictManager.h"
#include "engine/support/TextFileIO.h"
#include "engine/support/WebText.h"
#include "platform/base/files/FailureReason.h"
#include "platform/base/text/Utf8Text.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace {

constexpr const char* kHeadEnd = "<!--%/head%-->";
constexpr const char* kTailStart = "<!--%end%-->";
constexpr const char* kDictMarker = "<!--%dict%-->";
constexpr const char* kContentMarker = "<!--%content%-->";
constexpr const char* kItemIndexMarker = "<!--%itemIndex%-->";
constexpr const char* kDictIndexMarker = "<!--%dictIndex%-->";
constexpr const char* kDictCountMarker = "<!--%dictCount%-->";
constexpr const char* kItemCountMarker = "<!--%itemCount%-->";
constexpr const char* kTableStart = "<table border=\"0\" width=\"100%\">";
constexpr const char* kTableEnd = "</table>";
constexpr const char* kRowStart = "<tr><td>";
constexpr const char* kRowEnd = "</td></tr>";

// 播放: the speak link behind every headword.
constexpr const char* kSpeakLink =
    "&nbsp;<a title=\"\xB2\xA5\xB7\xC5\" href=\"play:%s\"><img border=\"0\" "
    "src=\"Imgs/PlayPhone_Up.bmp\" width=\"16\" height=\"16\"></a>";

// The text of a section: from its opening marker (included) to its closing marker, both after
// the head's end; empty when either is missing.
CString SectionOf(const CString& text, int headEnd, const char* name) {
    CString open = CString("<!--%sect-") + name + "%-->";
    CString close = CString("<!--%/sect-") + name + "%-->";
    int start = text.Find(open, headEnd);
    if (start < 0) {
        return {};
    }
    int end = text.Find(close, start);
    return end < 0 ? CString() : text.Mid(start, end - start);
}

// A marker and what it is replaced by.
struct Fill {
    std::string_view marker;
    std::string_view value;
};

// Appends the section with each marker replaced by its value. The markers (and the speak link's
// "%s") begin with '<' or '%', which are never the trail byte of a two-byte character, so a byte
// search finds only whole characters, as CString::Replace does.
void AppendFilled(std::string& out, std::string_view section, std::initializer_list<Fill> fills) {
    size_t from = 0;
    for (;;) {
        size_t next = std::string_view::npos;
        const Fill* found = nullptr;
        for (const Fill& fill : fills) {
            size_t at = section.find(fill.marker, from);
            if (at < next) {
                next = at;
                found = &fill;
            }
        }
        if (found == nullptr) {
            break;
        }
        out.append(section, from, next - from);
        out += found->value;
        from = next + found->marker.size();
    }
    out.append(section, from);
}

// Replaces every occurrence of a marker in a whole page. A page holds a '<' every few bytes, so
// the search skips by the marker's length rather than stopping at each '<'.
void ReplaceMarker(CString& text, std::string_view marker, std::string_view value) {
    std::string_view bytes = text.view();
    const std::boyer_moore_horspool_searcher searcher(marker.begin(), marker.end());
    auto at = std::search(bytes.begin(), bytes.end(), searcher);
    if (at == bytes.end()) {
        return;
    }
    std::string result;
    result.reserve(bytes.size());
    auto from = bytes.begin();
    for (; at != bytes.end(); at = std::search(from, bytes.end(), searcher)) {
        result.append(from, at);
        result += value;
        from = at + static_cast<std::ptrdiff_t>(marker.size());
    }
    result.append(from, bytes.end());
    text = CString(std::move(result));
}

CString Escaped(const CString& text) {
    std::string out;
    AppendEscaped(out, text.view());
    return CString(out);
}

CString Decimal(int value) {
    return CString(std::to_string(value));
}

} // namespace

CResultTemplate::CResultTemplate() : m_strSpeakLinkFormat(kSpeakLink) {
    Cut({});
}

namespace {

// Reads the template file into text; the fault when it cannot be the template, else empty.
CString ReadTemplate(const CString& fileName, CString& text) {
    CTextFileIO file;
    const platform::IoStatus read = file.ReadFile(fileName);
    if (!read.IsOk()) {
        return platform::FailureReasonText(read);
    }
    if (file.m_strText.Find(kHeadEnd) < 0 && file.m_strText.Find(kTailStart) < 0) {
        return Cp936Text("不是查词结果模板：既没有 ") + kHeadEnd + Cp936Text(" 也没有 ") +
               kTailStart;
    }
    text = file.m_strText;
    return {};
}

} // namespace

bool CResultTemplate::Load(const CString& fileName) {
    CString text;
    if (!ReadTemplate(fileName, text).IsEmpty()) {
        return false;
    }
    Cut(text);
    return true;
}

CString CResultTemplate::TemplateFault(const CString& fileName) {
    CString text;
    return ReadTemplate(fileName, text);
}

void CResultTemplate::Cut(const CString& text) {
    int headEnd = text.Find(kHeadEnd);
    m_strHead = headEnd < 0 ? CString() : text.Left(headEnd);
    auto section = [&](const char* name, const char* fallback) {
        CString found = headEnd < 0 ? CString() : SectionOf(text, headEnd, name);
        return found.IsEmpty() ? CString(fallback) : found;
    };
    m_strDictSection = section("dict", kDictMarker);
    m_strItemHeadSection = section("itemhead", kContentMarker);
    m_strItemContentSection = section("itemcontent", kContentMarker);
    m_strContentSection = section("content", kContentMarker);
    int tailStart = text.Find(kTailStart);
    m_strTail = tailStart < 0
                    ? CString()
                    : text.Mid(tailStart + static_cast<int>(std::string_view(kTailStart).size()));
}

void ResultPageBuilder::ResetCounters() {
    m_nDictCounter = 0;
    m_nItemCounter = 0;
}

CString ResultPageBuilder::RenderEntry(const CString& label, const CString& headword,
                                       const CString& phonetic, const CString& lookedUp,
                                       const CString& explanation) {
    // Every marker of a section is filled in one pass: the values put in (escaped text, the
    // engine's HTML, numbers) hold no marker, so this is what replacing one marker after the
    // other gives.
    const std::string item = std::to_string(m_nItemCounter++);
    const std::string dict = std::to_string(m_nDictCounter++);
    std::string rows;
    rows.reserve(explanation.str().size() + 1024);
    if (!label.IsEmpty()) {
        rows += kRowStart;
        AppendFilled(rows, m_template.DictSection().view(),
                     {{kDictMarker, Escaped(label).view()}, {kDictIndexMarker, dict}});
        rows += kRowEnd;
    }

    std::string span = "<span class = \"";
    span += lookedUp.CompareNoCase(headword) == 0 ? "word" : "refword";
    span += "\">";
    AppendEscaped(span, headword.view());
    span += "</span>";
    std::string encoded;
    AppendPercentEncoded(encoded, headword.view());

    std::string body;
    if (!phonetic.IsEmpty()) {
        // A Chinese headword's phonetic is pinyin, written as it reads: the phonetic font would
        // draw its codes ("Zhōngguó" as "œhōngguó").
        body = CDictManager::IsChineseText(headword) ? "<span class = \"pinyin\">["
                                                     : "<span class = \"phone\">[";
        AppendEscaped(body, phonetic.view());
        body += "]</span><br>";
    }
    body += explanation.view();

    std::string hit = kRowStart;
    AppendFilled(hit, m_template.ItemHeadSection().view(),
                 {{kContentMarker, span}, {kItemIndexMarker, item}, {kDictIndexMarker, dict}});
    AppendFilled(hit, m_template.SpeakLinkFormat().view(), {{"%s", encoded}});
    hit += kRowEnd;
    hit += kRowStart;
    AppendFilled(hit, m_template.ItemContentSection().view(),
                 {{kContentMarker, body}, {kItemIndexMarker, item}, {kDictIndexMarker, dict}});
    hit += kRowEnd;

    rows += kRowStart;
    AppendFilled(rows, m_template.ContentSection().view(),
                 {{kContentMarker, hit}, {kDictIndexMarker, dict}});
    rows += kRowEnd;
    return CString(std::move(rows));
}

void ResultPageBuilder::ReplaceCounts(CString& page) const {
    ReplaceMarker(page, kDictCountMarker, Decimal(m_nDictCounter).view());
    ReplaceMarker(page, kItemCountMarker, Decimal(m_nItemCounter).view());
}

CString ResultPageBuilder::PageStart() const {
    return m_template.Head() + kTableStart;
}

void ResultPageBuilder::FinishPage(CString& page) const {
    page += kTableEnd;
    page += m_template.Tail();
    ReplaceCounts(page);
}

CString ResultRow(const CString& text) {
    return kRowStart + text + kRowEnd;
}

CString InitialResultPage(const CResultTemplate& resultTemplate) {
    ResultPageBuilder builder(resultTemplate);
    CString page = resultTemplate.Head() + resultTemplate.Tail();
    builder.ReplaceCounts(page);
    return page;
}

CString FormatThousands(const CString& number) {
    std::string_view text = number.view();
    size_t point = text.find('.');
    std::string integer(text.substr(0, point));
    std::string rest(point == std::string_view::npos ? std::string_view() : text.substr(point));
    while (integer.size() > 3) {
        std::string group = integer.substr(integer.size() - 3);
        integer.resize(integer.size() - 3);
        char before = integer.back();
        rest = (before >= '0' && before <= '9' ? "," : "") + group + rest;
    }
    return CString(integer + rest);
}
