#pragma once

#include "platform/base/archive/Object.h"
#include "platform/base/text/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// Receives the warnings of the XML reader (malformed tags, a missing root, a document beyond the
// reader's bounds, a file that exists but cannot be read), in Chinese for the user; the caller
// decides whether they reach the user, a log, or nobody.
using XmlWarningSink = std::function<void(const CString& message)>;

// One name/value pair of an element.
class CAttribute : public CObject {
public:
    static const CRuntimeClass runtimeClass;

    CAttribute() = default;
    CAttribute(const CString& name, const CString& value) : m_strName(name), m_strValue(value) {}

    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    // Name, then value, as archive strings.
    void Serialize(CArchive& archive) override;

    CString m_strName;
    CString m_strValue;
};

// One element of the XML element tree through which the configuration files are read and
// written: a name, attributes kept sorted by name, a text, and owned child elements in document
// order. A document is its root element.
//
// It is not a general XML processor. It writes one fixed layout (no declaration, one element per
// line ending in a line feed, attributes in ascending byte order of their names, the number
// formats below) and reads that layout back, tolerating declarations, comments, apostrophe-quoted
// values and line breaks between tags. Text is code page 936 and is scanned character by
// character, so the trail byte of a two-byte character is never taken for a delimiter.
//
// Entities: the writer escapes '&' (first), '<', '>', the apostrophe and the double quote; the
// reader replaces the five entities in one pass in attribute values and texts, leaving any other
// '&' as it stands. Texts of files written without "&amp;" therefore read the same as before.
class CXML : public CObject {
public:
    static const CRuntimeClass runtimeClass;

    CXML() = default;
    explicit CXML(const CString& name) : m_strName(name) {}
    CXML(const CXML&) = delete;
    CXML& operator=(const CXML&) = delete;
    ~CXML() override = default;

    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    // Name, text, the attributes and then the children, each list as a count followed by its
    // objects with their class information. Loading replaces the element's content; the element
    // keeps every object it loads, so that the archive's back-references stay valid while it
    // loads. A back-reference or null where an attribute or child belongs, and a second attribute
    // of one name, are damage.
    void Serialize(CArchive& archive) override;

    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }

    // --- Children ---
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // The child at index 0..GetChildCount()-1, or null.
    CXML* GetChild(int index) const;
    // A walk over the children: GetFirstChild sets the element's one child cursor, GetNextChild
    // moves it on; both return null past the end.
    CXML* GetFirstChild();
    CXML* GetNextChild();
    // Appends the child, naming it "Unknown" when its name is empty; returns it.
    CXML* AddChild(std::unique_ptr<CXML> child);
    // Inserts the child before the first child whose "NAME" attribute compares greater ignoring
    // case, else appends it as AddChild does. Children without "NAME" keep the order of adding.
    CXML* AddChildSorted(std::unique_ptr<CXML> child);
    // Takes the child out of the list and hands it back; null when it is not a child. A walk over
    // the children stays on the child that followed the removed one.
    std::unique_ptr<CXML> RemoveChild(CXML* child);
    CXML* GetParent() const { return m_pParent; }
    // Deletes the attributes and the children and empties the text; the name stays.
    void Clear();
    // False for an element that ParseDocument read from a document ending before its end tag (a
    // file cut short): its attributes are read, but children it had may be missing. Every element
    // built or loaded otherwise is complete.
    bool IsComplete() const { return m_bComplete; }

    // --- Attributes (names compared exactly) ---
    void SetAttribute(const CString& name, const CString& value);
    // The value, or "" when the attribute is absent.
    CString GetAttribute(const CString& name) const;
    // The attributes in the order of their names: index 0..GetAttributeCount()-1.
    int GetAttributeCount() const { return static_cast<int>(m_attributes.size()); }
    const CAttribute& GetAttributeAt(int index) const {
        return *m_attributes[static_cast<std::size_t>(index)];
    }
    CString GetAttributeString(const CString& name) const { return GetAttribute(name); }

    // "true" for non-zero, else "false"; reads true only for "true" in any case.
    void SetAttributeBool(const CString& name, bool value);
    bool GetAttributeBool(const CString& name) const;
    // Decimal; reads the leading integer of the first 32 characters (0 when there is none).
    void SetAttributeInt(const CString& name, int value);
    int GetAttributeInt(const CString& name) const;
    // Reads 0 for a value of 32 characters or more, else its leading integer.
    int GetAttributeLong(const CString& name) const;
    // printf's %f of the value widened to double (1.0 is "1.000000"); reads the leading number.
    void SetAttributeFloat(const CString& name, float value);
    float GetAttributeFloat(const CString& name) const;
    // FormatDouble with width 12; reads with ParseDoubleText.
    void SetAttributeDouble(const CString& name, double value);
    double GetAttributeDouble(const CString& name) const;

    // --- Reading and writing ---
    // Fills this element, named rootName, from the document's bytes: everything before the start
    // tag of rootName (matched exactly) is skipped, and the root is read with its content. Returns
    // true when the root was found and read; false when it is missing or the document is beyond
    // the reader's bounds (nesting depth, tag length), in which case the caller must not use the
    // element; each of these is reported to warn. Malformed tags do not stop reading: they are
    // reported to warn and read as the element rules say (a stray end tag opens an element that
    // takes in the rest of the file).
    bool ParseDocument(std::string_view document, const CString& rootName,
                       const XmlWarningSink& warn = {});
    // ParseDocument over the whole file at path; false also when the file cannot be read, which
    // is a warning unless the file does not exist.
    bool ParseFile(const CString& path, const CString& rootName, const XmlWarningSink& warn = {});
    // Appends the element and everything below it to out. A depth of 1 or more indents each line
    // by two blanks per level; the configuration files are written with -1 (no indentation).
    // Attribute values are trimmed of white space first, in the attributes themselves too.
    // Elements and attributes whose names the reader would not read back as they stand (empty,
    // holding white space or another control character, '<', '>', a quote, '/' or '=', or
    // beginning with '!' or '?') are left out, an element with everything below it, so that
    // what is written always reads back as the tree it shows.
    void Write(CString& out, int depth);

    // 1 when token is a start tag of name (matched exactly; any tag when name is empty).
    static bool MatchStartTag(const CString& token, const CString& name);

    // Bounds of the reader: deeper nesting or longer tags make the document unreadable.
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxTokenBytes = 1 << 20;

private:
    struct Reader;

    int FindAttribute(const CString& name) const;
    // Inserts an attribute whose name is not taken at its place in the order of names.
    void InsertAttribute(std::unique_ptr<CAttribute> attribute);
    // Fills this element from its start tag and the content that follows it.
    void Parse(const CString& tag, Reader& reader, int depth);
    // The next tag of the document; character data on the way is added to this element's text.
    CString ReadNextToken(Reader& reader);

    std::vector<std::unique_ptr<CXML>> m_children;
    CString m_strName;
    CXML* m_pParent = nullptr; // the element whose child list holds this one
    CString m_strText;         // character data; the configuration files have none
    bool m_bComplete = true;   // see IsComplete
    std::vector<std::unique_ptr<CAttribute>> m_attributes; // sorted by name, one per name
    std::size_t m_childCursor = 0;                         // next child of GetNextChild
};

// '&', '<', '>', apostrophe and double quote as entities ('&' first).
CString EscapeXmlText(const CString& text);
// The five entities back to their characters in one pass; any other '&' stays.
CString UnescapeXmlText(const CString& text);

// A number in at most width characters (see FormatNumberInWidth); "NaN", "-Inf" and "+Inf" for
// the values that are no numbers.
CString FormatDouble(double value, int width);
// The fixed layout of numbers in the configuration files. Fixed notation with as many decimals as
// fill the width where the number's magnitude allows (width 12: 11119984 gives "11119984.000",
// 240 "240.00000000", 0 "0.0000000000", -5 "-5.000000000"), otherwise exponent notation shortened
// to the width (1.5E10 gives "1.5000000E10", 1E-5 "1.0000000E-5"); "ERR" when the number does not
// fit. A width below 4 gives the empty text.
CString FormatNumberInWidth(double value, int width);
// The leading number of the text's first 32 characters, after two repairs: the last sign, when it
// stands at index 2 or later and follows neither a blank nor an exponent mark, gets an exponent
// mark ("1.5-5" reads as 1.5E-5), and a leading '$' is dropped. 0 for an empty text or one that
// does not begin with a number.
double ParseDoubleText(const CString& text);
// The leading decimal integer of the first 32 characters; 0 when there is none.
int ParseIntText(const CString& text);
// 0 for a text of 32 characters or more, else its leading decimal integer.
int ParseLongText(const CString& text);
// A colour or bit mask kept in a double attribute: the value truncated to a 64-bit integer and cut
// to its low 32 bits (4294967295.0 gives all bits set). 0 for a value that is no number or lies
// beyond the 64-bit range.
std::uint32_t Low32BitsOf(double value);
