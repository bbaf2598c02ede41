/*
 * Parses skin XML from a file, from raw bytes or from code page 936 text into a tree of
 * CSkinXmlElement objects, each owning its children and attributes. LoadXmlFile opens the file,
 * ReadXmlHandle reads it whole, and ParseXmlBytes turns a buffer marked as UTF-16 or UTF-8 into
 * text. ParseXmlText then passes a declaration, comments and a DOCTYPE before ReadElement takes
 * the root. ReadElement and ReadContent recurse over one shared SkinXmlCursor, and DecodeText
 * turns entities and white-space runs into plain bytes. Any failure returns null and discards the
 * partial tree.
 */
#include "lookup/skin/SkinXml.h"

#include "platform/base/files/RandomAccessFile.h"
#include "platform/base/text/CodePage.h"

#include <cctype>
#include <string>

namespace {

constexpr size_t kNotFound = std::string_view::npos;

bool IsMarkupSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// White space of text content: also vertical tab and form feed.
bool IsTextSpace(char c) {
    return IsMarkupSpace(c) || c == '\v' || c == '\f';
}

bool IsLead(std::string_view text, size_t at) {
    // A lead byte in the last position counts as a single byte, so stepping by two never passes
    // the end.
    return IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size();
}

// The first position at or after from where literal begins on a character boundary, or kNotFound.
size_t FindFrom(std::string_view text, size_t from, std::string_view literal) {
    // Stepping by whole characters keeps a literal from matching at the trail byte of a two-byte
    // character.
    for (size_t at = from; at < text.size(); at += IsLead(text, at) ? 2 : 1) {
        if (text.substr(at, literal.size()) == literal) {
            return at;
        }
    }
    return kNotFound;
}

// Skips markup white space and matches literal case-sensitively. A text that ends part-way
// through the literal after at least one matching byte counts as matched. The cursor moves only
// on success.
bool SkipAndMatch(SkinXmlCursor& cursor, std::string_view literal) {
    size_t at = cursor.position;
    while (at < cursor.text.size() && IsMarkupSpace(cursor.text[at])) {
        ++at;
    }
    if (at >= cursor.text.size()) {
        return false;
    }
    size_t matched = 0;
    // With the text ending in "ab" and the literal "abc", two bytes match and the call succeeds,
    // leaving the cursor at the end.
    while (matched < literal.size() && at + matched < cursor.text.size()) {
        if (cursor.text[at + matched] != literal[matched]) {
            return false;
        }
        ++matched;
    }
    cursor.position = at + matched;
    return true;
}

bool IsNameByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above never belong to a name, so a two-byte character ends it.
    return (byte < 0x80 && std::isalnum(byte)) || c == '-' || c == ':' || c == '_';
}

bool ReadName(SkinXmlCursor& cursor, CString& name) {
    size_t at = cursor.position;
    while (at < cursor.text.size() && IsMarkupSpace(cursor.text[at])) {
        ++at;
    }
    const size_t first = at;
    while (at < cursor.text.size() && IsNameByte(cursor.text[at])) {
        ++at;
    }
    if (at == first) {
        return false;
    }
    name = CString(cursor.text.substr(first, at - first));
    cursor.position = at;
    return true;
}

struct Entity {
    std::string_view name;
    char byte;
};
// Names are tried in this order, and the first one whose text starts at the '&' wins; "&nbsp;"
// gives an ordinary space.
constexpr Entity kEntities[] = {{"&amp;", '&'},  {"&lt;", '<'},    {"&gt;", '>'},
                                {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", ' '}};

// Decodes a stretch of text. Returns how many bytes were consumed: all of them, or fewer when a
// "&#" not followed by a digit stopped the decoding (the position just after the '#').
size_t DecodeText(std::string_view stretch, CString& out) {
    std::string decoded;
    size_t at = 0;
    while (at < stretch.size()) {
        const char c = stretch[at];
        if (IsLead(stretch, at)) {
            decoded.append(stretch.substr(at, 2));
            at += 2;
        } else if (IsTextSpace(c)) {
            // A run of white space becomes one space, which is dropped when nothing has been
            // decoded yet: "  a \n b " gives "a b ".
            while (at < stretch.size() && IsTextSpace(stretch[at])) {
                ++at;
            }
            if (!decoded.empty()) {
                decoded += ' ';
            }
        } else if (c != '&') {
            decoded += c;
            ++at;
        } else if (at + 1 == stretch.size()) {
            ++at; // a '&' that ends the stretch is dropped
        } else if (stretch[at + 1] == '#') {
            size_t digit = at + 2;
            if (digit >= stretch.size() ||
                !std::isdigit(static_cast<unsigned char>(stretch[digit]))) {
                // Whatever was decoded before the "&#" is still stored in out.
                out = CString(decoded);
                return at + 2;
            }
            unsigned lowByte = 0; // the number's low 8 bits
            for (;
                 digit < stretch.size() && std::isdigit(static_cast<unsigned char>(stretch[digit]));
                 ++digit) {
                // Only the low 8 bits survive, the same at each step as the whole number modulo
                // 256: "&#321;" gives 321 & 0xFF = 65.
                lowByte = (lowByte * 10 + static_cast<unsigned>(stretch[digit] - '0')) & 0xFFu;
            }
            decoded += static_cast<char>(lowByte);
            // Everything up to the next ';' is skipped, or the rest of the stretch when there is
            // none: "&#65x;y" gives "Ay".
            const size_t semicolon = stretch.find(';', digit);
            at = semicolon == kNotFound ? stretch.size() : semicolon + 1;
        } else {
            bool named = false;
            for (const Entity& entity : kEntities) {
                if (stretch.substr(at, entity.name.size()) == entity.name) {
                    decoded += entity.byte;
                    at += entity.name.size();
                    named = true;
                    break;
                }
            }
            if (!named) {
                // An unknown name keeps its '&', and decoding goes on with the next byte.
                decoded += '&';
                ++at;
            }
        }
    }
    out = CString(decoded);
    return stretch.size();
}

} // namespace

bool CSkinXmlAttribute::ReadAttribute(SkinXmlCursor& cursor) {
    if (!ReadName(cursor, m_strName) || !SkipAndMatch(cursor, "=")) {
        return false;
    }
    char quote = '"';
    if (!SkipAndMatch(cursor, "\"")) {
        quote = '\'';
        if (!SkipAndMatch(cursor, "'")) {
            return false;
        }
    }
    const size_t begin = cursor.position;
    // The value ends at the next byte equal to the opening quote, so the other kind of quote may
    // appear inside it.
    const size_t end = FindFrom(cursor.text, begin, std::string_view(&quote, 1));
    if (end == kNotFound) {
        return false;
    }
    // When decoding stops early, the cursor stands just after the '#', and the attribute succeeds
    // only if the closing quote follows there.
    cursor.position = begin + DecodeText(cursor.text.substr(begin, end - begin), m_strValue);
    return SkipAndMatch(cursor, std::string_view(&quote, 1));
}

CSkinXmlElement::~CSkinXmlElement() = default;

bool CSkinXmlElement::ReadElement(SkinXmlCursor& cursor, int depth) {
    // The depth is checked first, so a document nested past kMaxDepth fails before another level
    // is read.
    if (depth > kMaxDepth || !SkipAndMatch(cursor, "<") || !ReadName(cursor, m_strName)) {
        return false;
    }
    if (SkipAndMatch(cursor, ">")) {
        return ReadContent(cursor, depth);
    }
    for (;;) {
        // Each round tries a self-closing "/>" first, then one attribute, then the ">" that opens
        // the content.
        if (SkipAndMatch(cursor, "/")) {
            return SkipAndMatch(cursor, ">");
        }
        if (cursor.position >= cursor.text.size()) {
            return false;
        }
        auto attribute = std::make_unique<CSkinXmlAttribute>();
        if (!attribute->ReadAttribute(cursor)) {
            return false;
        }
        attribute->m_pParent = this;
        CString key = attribute->m_strName;
        key.MakeLower();
        // A later attribute whose name differs only in case replaces the earlier one: name="x"
        // then NAME="y" keeps "y".
        m_attributes[key] = std::move(attribute);
        if (SkipAndMatch(cursor, ">")) {
            return ReadContent(cursor, depth);
        }
    }
}

bool CSkinXmlElement::ReadContent(SkinXmlCursor& cursor, int depth) {
    // The closing tag must match the opening name byte for byte, with no space inside it.
    const std::string closing = "</" + m_strName.str() + ">";
    while (cursor.position < cursor.text.size()) {
        const size_t next = FindFrom(cursor.text, cursor.position, "<");
        // If no further '<' follows, the element is never closed, and the document is rejected.
        if (next == kNotFound) {
            return false;
        }
        // The section's bytes still pass through DecodeText, so entities and white-space runs
        // inside it are decoded as well.
        if (SkipAndMatch(cursor, "<![CDATA[")) {
            const size_t end = FindFrom(cursor.text, cursor.position, "]]>");
            if (end == kNotFound) {
                return false;
            }
            CString piece;
            DecodeText(cursor.text.substr(cursor.position, end - cursor.position), piece);
            AppendText(piece);
            cursor.position = end + 3;
            continue;
        }
        if (next > cursor.position) {
            const std::string_view stretch =
                cursor.text.substr(cursor.position, next - cursor.position);
            CString piece;
            const size_t consumed = DecodeText(stretch, piece);
            AppendText(piece);
            // A stop at "&#" without a digit rejects the document, even though the text so far was
            // already appended.
            if (consumed < stretch.size()) {
                return false;
            }
            cursor.position = next;
        }
        if (SkipAndMatch(cursor, closing)) {
            return true;
        }
        if (SkipAndMatch(cursor, "<!--")) {
            const size_t end = FindFrom(cursor.text, cursor.position, "-->");
            if (end == kNotFound) {
                return false;
            }
            cursor.position = end + 3;
            continue;
        }
        // Anything else after '<' is read as a child one level deeper; a child that fails makes
        // this element fail too.
        auto child = std::make_unique<CSkinXmlElement>();
        child->m_pParent = this;
        if (!child->ReadElement(cursor, depth + 1)) {
            return false;
        }
        m_children.push_back(std::move(child));
    }
    return false;
}

void CSkinXmlElement::AppendText(const CString& piece) {
    // Pieces are joined with one space unless the value already ends in one: "a" then "b" gives "a
    // b".
    if (!m_strValue.IsEmpty() && m_strValue[m_strValue.GetLength() - 1] != ' ') {
        m_strValue += ' ';
    }
    m_strValue += piece;
}

bool CSkinXmlElement::HasName(const char* text) const {
    return m_strName.CompareNoCase(text) == 0;
}

const CSkinXmlAttribute* CSkinXmlElement::FindAttribute(const CString& name) const {
    CString key = name;
    // The name is lowered the same way as the keys that ReadElement stores.
    key.MakeLower();
    const auto found = m_attributes.find(key);
    return found == m_attributes.end() ? nullptr : found->second.get();
}

CString CSkinXmlElement::AttributeText(const CString& name, const CString& defaultText) const {
    const CSkinXmlAttribute* attribute = FindAttribute(name);
    return attribute ? attribute->m_strValue : defaultText;
}

std::unique_ptr<CSkinXmlElement> CSkinXmlElement::DetachFromParent() {
    CSkinXmlElement* parent = m_pParent;
    // The link is cleared before the search, so the element is unparented even when it is not
    // found among the siblings.
    m_pParent = nullptr;
    if (!parent) {
        return nullptr;
    }
    auto& siblings = parent->m_children;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == this) {
            std::unique_ptr<CSkinXmlElement> self = std::move(*it);
            siblings.erase(it);
            return self;
        }
    }
    return nullptr;
}

std::unique_ptr<CSkinXmlElement> ParseXmlText(std::string_view text, bool declarationRequired) {
    SkinXmlCursor cursor{text, 0};
    // After any white space, the declaration must begin with exactly this text; everything up to
    // "?>" is then skipped unread.
    if (SkipAndMatch(cursor, "<?xml version=\"")) {
        const size_t end = FindFrom(text, cursor.position, "?>");
        if (end == kNotFound) {
            return nullptr;
        }
        cursor.position = end + 2;
    } else if (declarationRequired) {
        return nullptr;
    }
    const auto skipComments = [&cursor, text] {
        while (SkipAndMatch(cursor, "<!--")) {
            const size_t end = FindFrom(text, cursor.position, "-->");
            if (end == kNotFound) {
                return false;
            }
            cursor.position = end + 3;
        }
        return true;
    };
    if (!skipComments()) {
        return nullptr;
    }
    // The DOCTYPE ends at its first '>', and any number of comments may follow it.
    if (SkipAndMatch(cursor, "<!DOCTYPE")) {
        const size_t end = FindFrom(text, cursor.position, ">");
        if (end == kNotFound) {
            return nullptr;
        }
        cursor.position = end + 1;
        if (!skipComments()) {
            return nullptr;
        }
    }
    auto root = std::make_unique<CSkinXmlElement>();
    // Whatever follows the root's closing tag is never read.
    if (!root->ReadElement(cursor)) {
        return nullptr;
    }
    return root;
}

std::unique_ptr<CSkinXmlElement> ParseXmlBytes(const char* bytes, std::size_t length,
                                               bool declarationRequired) {
    const auto byte = [bytes](size_t at) { return static_cast<unsigned char>(bytes[at]); };
    if (length >= 2 &&
        ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
        const bool bigEndian = byte(0) == 0xFE;
        // Units come from the bytes after the two-byte mark, and an odd last byte is dropped:
        // length 7 gives 7 / 2 - 1 = 2 units, from bytes 2 to 5.
        std::u16string wide(length / 2 - 1, u'\0');
        for (size_t i = 0; i < wide.size(); ++i) {
            const unsigned first = byte(2 + 2 * i);
            const unsigned second = byte(3 + 2 * i);
            wide[i] = static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
        }
        // The text ends at the first zero unit, matching the zero-byte cut applied to byte text.
        wide.resize(wide.find(u'\0') == std::u16string::npos ? wide.size() : wide.find(u'\0'));
        return ParseXmlText(platform::Utf16ToCp936(wide), declarationRequired);
    }
    std::string_view text(bytes, length);
    if (length >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        text.remove_prefix(3);
    }
    return ParseXmlText(text.substr(0, text.find('\0')), declarationRequired);
}

std::unique_ptr<CSkinXmlElement> ReadXmlHandle(platform::RandomAccessFile& file,
                                               bool declarationRequired) {
    uint64_t length = 0;
    // The size is checked before the buffer is allocated, so an oversized file allocates nothing.
    if (!file.GetLength(length).IsOk() || length > kMaxSkinXmlFileBytes) {
        return nullptr;
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    if (!file.ReadAt(0, bytes.data(), bytes.size()).IsOk()) {
        return nullptr;
    }
    return ParseXmlBytes(bytes.data(), bytes.size(), declarationRequired);
}

std::unique_ptr<CSkinXmlElement> LoadXmlFile(const CString& path, bool declarationRequired) {
    platform::RandomAccessFile file;
    if (!file.Open(path, platform::RandomAccessFile::Mode::Read).IsOk()) {
        return nullptr;
    }
    return ReadXmlHandle(file, declarationRequired);
}
