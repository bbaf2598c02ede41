#include "engine/config/XML.h"

#include "platform/base/archive/Archive.h"
#include "platform/base/files/FailureReason.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/Locale.h"
#include "platform/base/text/MultibyteString.h"
#include "platform/base/text/Utf8Text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The white space of the element tree: tab, line feed, vertical tab, form feed, carriage return
// and blank.
bool IsXmlSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// Texts longer than this many characters are read only up to it by the number readers.
constexpr std::size_t kNumberTextBytes = 32;

// Index of the first white space character of text at or after start (character by character),
// or -1.
int FindSpace(const CString& text, int start) {
    for (int i = start; i < text.GetLength(); ++i) {
        const auto byte = static_cast<unsigned char>(text.GetAt(i));
        if (IsLeadByte(byte)) {
            ++i;
        } else if (IsXmlSpace(static_cast<char>(byte))) {
            return i;
        }
    }
    return -1;
}

// The element name of a tag: after '<' up to the first white space or, without white space, up
// to the closing ">" or "/>". Sets closed to whether the tag ends with '>'.
CString TagName(const CString& tag, bool& closed) {
    const int length = tag.GetLength();
    closed = length > 0 && tag.GetAt(length - 1) == '>';
    const int space = FindSpace(tag, 1);
    if (space >= 0) {
        return tag.Mid(1, space - 1);
    }
    int end = closed ? length - 1 : length;
    if (end > 1 && tag.GetAt(end - 1) == '/') {
        --end;
    }
    return tag.Mid(1, std::max(0, end - 1));
}

// Whether the reader reads name back as it stands when it is written as an element's or an
// attribute's name: not empty; no white space or other control character, none of < > " ' / =
// (which end or quote a tag, or separate a name from its value or its slash), and not beginning
// with '!' or '?' (which mark tags the reader passes over). Trail bytes of two-byte characters
// lie above all of these, so a byte-wise test is exact.
bool IsWritableName(const CString& name) {
    const std::string_view bytes = name.view();
    if (bytes.empty() || bytes.front() == '!' || bytes.front() == '?') {
        return false;
    }
    return std::none_of(bytes.begin(), bytes.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F ||
               std::string_view("<>\"'/= ").find(ch) != std::string_view::npos;
    });
}

// Adds a run of character data to an element's text: white space at its ends is dropped, and the
// entities are replaced.
void AddCharacterData(CString& text, std::string& data) {
    CString run(data);
    data.clear();
    run.Trim();
    if (!run.IsEmpty()) {
        text += UnescapeXmlText(run);
    }
}

} // namespace

// Where reading stands in the document, shared by every element of one ParseDocument.
struct CXML::Reader {
    std::string_view bytes;
    std::size_t position = 0;
    bool atEnd = false;     // the document has no more bytes, or reading gave up
    bool overLimit = false; // the document is beyond the reader's bounds
    bool cutWarned = false; // an element without its end tag was reported, or needs no report
    const XmlWarningSink* warn = nullptr;

    void Warn(const CString& message) const {
        if (warn != nullptr && *warn) {
            (*warn)(message);
        }
    }
    void GiveUp(const CString& message) {
        Warn(message);
        overLimit = true;
        atEnd = true;
    }
};

CXML* CXML::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount()) {
        return nullptr;
    }
    return m_children[static_cast<std::size_t>(index)].get();
}

CXML* CXML::GetFirstChild() {
    m_childCursor = 0;
    return GetNextChild();
}

CXML* CXML::GetNextChild() {
    if (m_childCursor >= m_children.size()) {
        return nullptr;
    }
    return m_children[m_childCursor++].get();
}

CXML* CXML::AddChild(std::unique_ptr<CXML> child) {
    if (!child) {
        return nullptr;
    }
    if (child->m_strName.IsEmpty()) {
        child->m_strName = "Unknown";
    }
    child->m_pParent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

CXML* CXML::AddChildSorted(std::unique_ptr<CXML> child) {
    if (!child) {
        return nullptr;
    }
    const CString key = child->GetAttribute("NAME");
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->GetAttribute("NAME").CompareNoCase(key) > 0) {
            child->m_pParent = this;
            if (m_childCursor > i) {
                ++m_childCursor;
            }
            const auto inserted = m_children.insert(
                m_children.begin() + static_cast<std::ptrdiff_t>(i), std::move(child));
            return inserted->get();
        }
    }
    return AddChild(std::move(child));
}

std::unique_ptr<CXML> CXML::RemoveChild(CXML* child) {
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child) {
            std::unique_ptr<CXML> removed = std::move(m_children[i]);
            m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
            if (m_childCursor > i) {
                --m_childCursor;
            }
            removed->m_pParent = nullptr;
            return removed;
        }
    }
    return nullptr;
}

const CRuntimeClass CAttribute::runtimeClass("CAttribute", 0, CRuntimeClass::Create<CAttribute>,
                                             &CObject::runtimeClass);
const CRuntimeClass CXML::runtimeClass("CXML", 0, CRuntimeClass::Create<CXML>,
                                       &CObject::runtimeClass);

void CAttribute::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << m_strName << m_strValue;
    } else {
        archive >> m_strName >> m_strValue;
    }
}

void CXML::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << m_strName << m_strText;
        archive.WriteCount(static_cast<uint32_t>(m_attributes.size()));
        for (const std::unique_ptr<CAttribute>& attribute : m_attributes) {
            archive.WriteObject(attribute.get());
        }
        archive.WriteCount(static_cast<uint32_t>(m_children.size()));
        for (const std::unique_ptr<CXML>& child : m_children) {
            archive.WriteObject(child.get());
        }
        return;
    }
    Clear();
    archive >> m_strName >> m_strText;
    // The archive keeps a pointer to every object it created, for later back-references, until
    // the load ends: each attribute and child is kept by this element, never deleted while the
    // archive can still read. Only new objects are taken; a back-reference, which would give the
    // element one object twice, is damage, as is a second attribute of a name (the archive reads
    // nothing more after damage). Each object takes at least its two-byte tag.
    for (uint32_t count = archive.ReadCount(2); count > 0 && archive.IsOk(); --count) {
        CArchive::LoadedObject loaded = archive.ReadObject(&CAttribute::runtimeClass);
        if (loaded.created == nullptr) {
            archive.SetError(CArchive::Error::BadObject);
            break;
        }
        std::unique_ptr<CAttribute> attribute(static_cast<CAttribute*>(loaded.created.release()));
        if (FindAttribute(attribute->m_strName) >= 0) {
            archive.SetError(CArchive::Error::BadValue);
            break;
        }
        InsertAttribute(std::move(attribute));
    }
    for (uint32_t count = archive.ReadCount(2); count > 0 && archive.IsOk(); --count) {
        CArchive::LoadedObject loaded = archive.ReadObject(&CXML::runtimeClass);
        if (loaded.created == nullptr) {
            archive.SetError(CArchive::Error::BadObject);
            break;
        }
        AddChild(std::unique_ptr<CXML>(static_cast<CXML*>(loaded.created.release())));
    }
}

void CXML::Clear() {
    m_attributes.clear();
    while (!m_children.empty()) {
        m_children.pop_back();
    }
    m_childCursor = 0;
    m_strText.Empty();
    m_bComplete = true;
}

int CXML::FindAttribute(const CString& name) const {
    for (std::size_t i = 0; i < m_attributes.size(); ++i) {
        if (m_attributes[i]->m_strName == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CXML::InsertAttribute(std::unique_ptr<CAttribute> attribute) {
    const auto greater = std::find_if(m_attributes.begin(), m_attributes.end(),
                                      [&attribute](const std::unique_ptr<CAttribute>& other) {
                                          return _mbscmp(other->m_strName.GetString(),
                                                         attribute->m_strName.GetString()) > 0;
                                      });
    m_attributes.insert(greater, std::move(attribute));
}

void CXML::SetAttribute(const CString& name, const CString& value) {
    const int existing = FindAttribute(name);
    if (existing >= 0) {
        m_attributes[static_cast<std::size_t>(existing)]->m_strValue = value;
        return;
    }
    InsertAttribute(std::make_unique<CAttribute>(name, value));
}

CString CXML::GetAttribute(const CString& name) const {
    const int index = FindAttribute(name);
    return index < 0 ? CString() : m_attributes[static_cast<std::size_t>(index)]->m_strValue;
}

void CXML::SetAttributeBool(const CString& name, bool value) {
    SetAttribute(name, value ? "true" : "false");
}

bool CXML::GetAttributeBool(const CString& name) const {
    return GetAttribute(name).CompareNoCase("true") == 0;
}

void CXML::SetAttributeInt(const CString& name, int value) {
    CString text;
    text.Format("%d", value);
    SetAttribute(name, text);
}

int CXML::GetAttributeInt(const CString& name) const {
    return ParseIntText(GetAttribute(name));
}

int CXML::GetAttributeLong(const CString& name) const {
    return ParseLongText(GetAttribute(name));
}

void CXML::SetAttributeFloat(const CString& name, float value) {
    CString text;
    text.Format("%f", static_cast<double>(value));
    SetAttribute(name, text);
}

float CXML::GetAttributeFloat(const CString& name) const {
    return static_cast<float>(platform::LeadingDouble(GetAttribute(name).view()));
}

void CXML::SetAttributeDouble(const CString& name, double value) {
    // The width of every number in the configuration files.
    constexpr int kNumberWidth = 12;
    SetAttribute(name, FormatDouble(value, kNumberWidth));
}

double CXML::GetAttributeDouble(const CString& name) const {
    return ParseDoubleText(GetAttribute(name));
}

bool CXML::MatchStartTag(const CString& token, const CString& name) {
    if (token.IsEmpty() || token.GetAt(0) != '<') {
        return false;
    }
    if (name.IsEmpty()) {
        return true;
    }
    bool closed = false;
    const CString tagName = TagName(token, closed);
    if (!closed && FindSpace(token, 1) < 0) {
        return false;
    }
    return tagName == name;
}

CString CXML::ReadNextToken(Reader& reader) {
    std::string token;
    std::string data; // character data before the tag
    bool inTag = false;
    char quote = 0; // the quote character of the quoted run the reader is in, or 0
    const std::string_view bytes = reader.bytes;
    while (!reader.atEnd) {
        if (reader.position >= bytes.size()) {
            reader.atEnd = true;
            break;
        }
        const char ch = bytes[reader.position];
        const bool pair =
            IsLeadByte(static_cast<unsigned char>(ch)) && reader.position + 1 < bytes.size();
        if (!inTag) {
            if (ch == '<') {
                AddCharacterData(m_strText, data);
                inTag = true;
                token += ch;
                ++reader.position;
            } else {
                data.append(bytes.substr(reader.position, pair ? 2 : 1));
                reader.position += pair ? 2 : 1;
            }
            continue;
        }
        if (pair) {
            token.append(bytes.substr(reader.position, 2));
            reader.position += 2;
        } else {
            ++reader.position;
            if (quote == 0 && (ch == '"' || ch == '\'')) {
                quote = ch;
                token += '"';
            } else if (quote != 0 && ch == quote) {
                quote = 0;
                token += '"';
            } else if (quote == 0 && ch == '>') {
                token += ch;
                return CString(std::move(token));
            } else {
                token += ch;
            }
        }
        if (token.size() > static_cast<std::size_t>(kMaxTokenBytes)) {
            reader.GiveUp(Cp936Text("标记过长"));
        }
    }
    AddCharacterData(m_strText, data);
    return CString(std::move(token));
}

void CXML::Parse(const CString& startTag, Reader& reader, int depth) {
    Clear();
    const CString tag = startTag.IsEmpty() ? CString(" ") : startTag;
    if (tag.GetAt(0) != '<') {
        return;
    }
    bool closed = false;
    m_strName = TagName(tag, closed);
    if (m_strName.GetAt(0) == '/') {
        reader.Warn(Cp936Text("结束标记 <") + m_strName + Cp936Text("> 没有对应的开始标记"));
        // It swallows the rest of the document: that it then ends inside it says nothing new.
        reader.cutWarned = true;
    }
    if (!closed) {
        reader.Warn(Cp936Text("标记不完整，缺少结尾的 >"));
    }

    // The last character (normally '>') and a '/' before it become blanks.
    std::string body = tag.str();
    body.back() = ' ';
    bool emptyElement = false;
    if (body.size() >= 2 && body[body.size() - 2] == '/') {
        emptyElement = true;
        body[body.size() - 2] = ' ';
    }

    CString rest = CString(body).Mid(1 + m_strName.GetLength());
    rest.Trim();
    while (rest.GetLength() > 1) {
        const int equals = rest.Find('=');
        if (equals <= 0) {
            break;
        }
        CString name = rest.Left(equals);
        name.Trim();
        int open = equals + 1;
        while (open < rest.GetLength() && IsXmlSpace(rest.GetAt(open))) {
            ++open;
        }
        const int close = rest.GetAt(open) == '"' ? rest.Find('"', open + 1) : -1;
        if (close < 0) {
            // A value without quotes, or without its closing quote, is empty and ends the tag's
            // attributes.
            SetAttribute(name, CString());
            break;
        }
        SetAttribute(name, UnescapeXmlText(rest.Mid(open + 1, close - open - 1)));
        rest = rest.Mid(close + 1);
        rest.TrimLeft();
    }

    m_bComplete = closed;
    if (emptyElement) {
        return;
    }
    if (depth >= kMaxDepth) {
        reader.GiveUp(Cp936Text("元素嵌套过深"));
        return;
    }
    const CString endTag = "</" + m_strName + ">";
    CString token = ReadNextToken(reader);
    while (token != endTag && !reader.atEnd) {
        const bool markup =
            token.GetLength() > 1 && (token.GetAt(1) == '!' || token.GetAt(1) == '?');
        if (!markup) {
            auto child = std::make_unique<CXML>();
            child->Parse(token, reader, depth + 1);
            if (!child->m_strName.IsEmpty()) {
                AddChild(std::move(child));
            }
        }
        token = ReadNextToken(reader);
    }
    m_bComplete = closed && token == endTag;
    // A document cut short ends inside its elements: said once, for the innermost.
    if (token != endTag && !reader.overLimit && !reader.cutWarned) {
        reader.cutWarned = true;
        reader.Warn(Cp936Text("文件不完整，在 ") + endTag + Cp936Text(" 之前就结束了"));
    }
}

bool CXML::ParseFile(const CString& path, const CString& rootName, const XmlWarningSink& warn) {
    std::string document;
    const platform::IoStatus read = platform::ReadWholeFile(path, document);
    if (!read.IsOk()) {
        // A missing file is no fault: its reader keeps its defaults.
        if (read.SystemCode() != ENOENT && warn) {
            warn(platform::FailureReasonText(read));
        }
        return false;
    }
    return ParseDocument(document, rootName, warn);
}

bool CXML::ParseDocument(std::string_view document, const CString& rootName,
                         const XmlWarningSink& warn) {
    Clear();
    m_strName = rootName;
    Reader reader;
    reader.bytes = document;
    reader.warn = &warn;

    CString token = ReadNextToken(reader);
    while (token.GetLength() > 1 && (token.GetAt(1) == '?' || token.GetAt(1) == '!')) {
        token = ReadNextToken(reader);
    }
    while (!reader.atEnd && !MatchStartTag(token, rootName)) {
        token = ReadNextToken(reader);
    }
    m_strText.Empty();
    if (reader.atEnd) {
        if (!reader.overLimit) {
            reader.Warn(Cp936Text("缺少元素 <") + rootName + ">");
        }
        return false;
    }
    Parse(token, reader, 0);
    return !reader.overLimit;
}

void CXML::Write(CString& out, int depth) {
    if (!IsWritableName(m_strName)) {
        return;
    }
    const CString indent(' ', depth > 0 ? depth * 2 : 0);
    CString line = indent + "<" + m_strName;
    for (const std::unique_ptr<CAttribute>& attribute : m_attributes) {
        if (!IsWritableName(attribute->m_strName)) {
            continue;
        }
        attribute->m_strValue.Trim();
        line += " " + attribute->m_strName + "=\"" + EscapeXmlText(attribute->m_strValue) + "\"";
    }
    if (m_children.empty() && m_strText.IsEmpty()) {
        out += line + "/>\n";
        return;
    }
    out += line + (m_strText.IsEmpty() ? ">\n" : ">");
    if (!m_strText.IsEmpty()) {
        out += EscapeXmlText(m_strText);
        if (m_strText.GetAt(m_strText.GetLength() - 1) != '\n') {
            out += "\n";
        }
    }
    for (const auto& child : m_children) {
        child->Write(out, depth < 0 ? -1 : depth + 1);
    }
    out += indent + "</" + m_strName + ">\n";
}

CString EscapeXmlText(const CString& text) {
    CString escaped = text;
    escaped.Replace("&", "&amp;");
    escaped.Replace("<", "&lt;");
    escaped.Replace(">", "&gt;");
    escaped.Replace("'", "&apos;");
    escaped.Replace("\"", "&quot;");
    return escaped;
}

CString UnescapeXmlText(const CString& text) {
    // The entities and their characters; none of these bytes can be the trail byte of a
    // two-byte character, so a byte-wise scan finds only real ones.
    static constexpr struct {
        std::string_view entity;
        char ch;
    } kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'},
    };
    const std::string_view in = text.view();
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        bool replaced = false;
        if (in[i] == '&') {
            for (const auto& [entity, ch] : kEntities) {
                if (in.substr(i, entity.size()) == entity) {
                    out += ch;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            out += in[i++];
        }
    }
    return CString(std::move(out));
}

CString FormatDouble(double value, int width) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Inf" : "+Inf";
    }
    return FormatNumberInWidth(value, width);
}

CString FormatNumberInWidth(double value, int width) {
    // The narrowest width in which every number, or "ERR", fits.
    constexpr int kMinimumWidth = 4;
    if (width < kMinimumWidth || !std::isfinite(value)) {
        return width < kMinimumWidth ? CString() : CString("ERR");
    }
    // The magnitude of the decimal exponent at three significant digits.
    CString probe;
    probe.Format("%9.2E", value);
    const int mark = probe.Find('E');
    const int exponent = mark < 0 ? 0 : std::abs(std::atoi(probe.GetString() + mark + 1));

    CString text;
    const bool fits = value >= 0 ? exponent + 3 <= width : exponent + 4 <= width;
    if (fits && (exponent <= 2 || std::fabs(value) >= 1)) {
        if (value >= 1) {
            text.Format("%*.*f", width, width - exponent - 2, value);
        } else if (value >= 0) {
            text.Format("%*.*f", width, width - 2, value);
        } else {
            text.Format("%*.*f", width - 1, width - exponent - 3, value);
        }
        return text;
    }

    if (value >= 0) {
        text.Format("%*.*E", width, width - 4, value);
    } else {
        text.Format("%*.*E", width - 1, std::max(0, width - 5), value);
    }
    std::string shortened = text.str();
    std::size_t e = shortened.find('E');
    // Leading zeros of the exponent's digits go (one digit stays), then a '+' after the mark.
    std::size_t digits = e + 1;
    if (digits < shortened.size() && (shortened[digits] == '+' || shortened[digits] == '-')) {
        ++digits;
    }
    while (digits + 1 < shortened.size() && shortened[digits] == '0') {
        shortened.erase(digits, 1);
    }
    if (e + 1 < shortened.size() && shortened[e + 1] == '+') {
        shortened.erase(e + 1, 1);
    }
    // Decimals before the mark go while the text is too long.
    constexpr std::size_t kFirstRemovableMark = 4;
    while (shortened.size() > static_cast<std::size_t>(width) && e >= kFirstRemovableMark) {
        shortened.erase(e - 1, 1);
        --e;
    }
    if (shortened.size() > static_cast<std::size_t>(width)) {
        return "ERR";
    }
    return CString(std::move(shortened));
}

double ParseDoubleText(const CString& text) {
    if (text.IsEmpty()) {
        return 0;
    }
    std::string number = text.str();
    const std::size_t minus = number.rfind('-');
    const std::size_t plus = number.rfind('+');
    std::size_t sign = std::string::npos;
    if (minus != std::string::npos && plus != std::string::npos) {
        sign = std::max(minus, plus);
    } else {
        sign = minus != std::string::npos ? minus : plus;
    }
    if (sign != std::string::npos && sign >= 2) {
        const char before = number[sign - 1];
        if (before != ' ' && before != 'E' && before != 'e') {
            number.insert(sign, 1, 'E');
        }
    }
    if (!number.empty() && number[0] == '$') {
        number.erase(0, 1);
    }
    return platform::LeadingDouble(std::string_view(number).substr(0, kNumberTextBytes));
}

int ParseIntText(const CString& text) {
    return platform::LeadingLong(text.view().substr(0, kNumberTextBytes));
}

int ParseLongText(const CString& text) {
    if (text.view().size() >= kNumberTextBytes) {
        return 0;
    }
    return platform::LeadingLong(text.view());
}

std::uint32_t Low32BitsOf(double value) {
    // Doubles in [-2^63, 2^63) convert to a 64-bit integer without overflow.
    constexpr double kInt64Limit = 9223372036854775808.0;
    if (!(value >= -kInt64Limit && value < kInt64Limit)) {
        return 0;
    }
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}
