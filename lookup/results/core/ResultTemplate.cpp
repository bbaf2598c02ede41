#include "lookup/results/core/ResultTemplate.h"

#include "engine/support/TextFileIO.h"
#include "engine/support/WebText.h"

#include <string>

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

CString Escaped(const CString& text) {
    std::string out;
    AppendEscaped(out, text.view());
    return CString(out);
}

CString Decimal(int value) {
    return CString(std::to_string(value));
}

CString Span(const char* cssClass, const CString& text) {
    return CString("<span class = \"") + cssClass + "\">" + text + "</span>";
}

} // namespace

CResultTemplate::CResultTemplate() : m_strSpeakLinkFormat(kSpeakLink) {
    Cut({});
}

bool CResultTemplate::Load(const CString& fileName) {
    CTextFileIO file;
    if (!file.ReadFile(fileName).IsOk()) {
        return false;
    }
    Cut(file.m_strText);
    return true;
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
    CString rows;
    if (!label.IsEmpty()) {
        CString dict = m_template.DictSection();
        dict.Replace(kDictMarker, Escaped(label));
        rows += ResultRow(dict);
    }

    CString item = Decimal(m_nItemCounter++);
    CString itemHead = m_template.ItemHeadSection();
    itemHead.Replace(
        kContentMarker,
        Span(lookedUp.CompareNoCase(headword) == 0 ? "word" : "refword", Escaped(headword)));
    itemHead.Replace(kItemIndexMarker, item);
    std::string encoded;
    AppendPercentEncoded(encoded, headword.view());
    CString speakLink = m_template.SpeakLinkFormat();
    speakLink.Replace("%s", CString(encoded));
    itemHead += speakLink;

    CString body;
    if (!phonetic.IsEmpty()) {
        body = Span("phone", "[" + Escaped(phonetic) + "]");
    }
    if (!body.IsEmpty()) {
        body += "<br>";
    }
    body += explanation;
    CString itemContent = m_template.ItemContentSection();
    itemContent.Replace(kContentMarker, body);
    itemContent.Replace(kItemIndexMarker, item);

    CString content = m_template.ContentSection();
    content.Replace(kContentMarker, ResultRow(itemHead) + ResultRow(itemContent));
    rows += ResultRow(content);
    rows.Replace(kDictIndexMarker, Decimal(m_nDictCounter++));
    return rows;
}

void ResultPageBuilder::ReplaceCounts(CString& page) const {
    page.Replace(kDictCountMarker, Decimal(m_nDictCounter));
    page.Replace(kItemCountMarker, Decimal(m_nItemCounter));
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
    return "<tr><td>" + text + "</td></tr>";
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
