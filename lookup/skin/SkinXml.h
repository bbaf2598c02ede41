#pragma once

#include "platform/base/text/String.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {
class RandomAccessFile;
}

// The skin file's own small XML reader: lenient and quick rather than complete. It knows no
// namespaces, no internal DOCTYPE subset and no processing instructions inside the document; text
// is code page 936 bytes, and its searches never split a two-byte character. Every rejection gives
// no tree at all; the reader reports nothing itself.

class CSkinXmlElement;

// Base of the tree's objects.
class CSkinXmlNode {
public:
    enum Kind { kNode = 0, kElement = 1, kAttribute = 2 };

    explicit CSkinXmlNode(int kind = kNode) : m_nKind(kind) {}
    virtual ~CSkinXmlNode() = default;
    CSkinXmlNode(const CSkinXmlNode&) = delete;
    CSkinXmlNode& operator=(const CSkinXmlNode&) = delete;

    int m_nKind;
    CSkinXmlElement* m_pParent = nullptr; // the element holding this node; null for the root
    CString m_strName;                    // as written in the file
    CString m_strValue;                   // decoded value or text content
};

// The cursor of a parse over the document text.
struct SkinXmlCursor {
    std::string_view text;
    size_t position = 0;
};

class CSkinXmlAttribute : public CSkinXmlNode {
public:
    CSkinXmlAttribute() : CSkinXmlNode(kAttribute) {}
    bool ReadAttribute(SkinXmlCursor& cursor);
};

class CSkinXmlElement : public CSkinXmlNode {
public:
    // Nesting deeper than this rejects the document rather than exhausting the stack.
    static constexpr int kMaxDepth = 256;

    CSkinXmlElement() : CSkinXmlNode(kElement) {}
    ~CSkinXmlElement() override;

    // Reads one element at the cursor (depth 1 for the root) and moves past its closing tag.
    bool ReadElement(SkinXmlCursor& cursor, int depth = 1);

    // True when the element's name equals text ignoring ASCII case.
    bool HasName(const char* text) const;
    // The attribute of that name, compared ignoring case, or null.
    const CSkinXmlAttribute* FindAttribute(const CString& name) const;
    // The attribute's value, or defaultText when the element has no such attribute.
    CString AttributeText(const CString& name, const CString& defaultText = CString()) const;

    // Takes the element out of its parent's children; the caller owns what comes back (null
    // when the element has no parent).
    std::unique_ptr<CSkinXmlElement> DetachFromParent();
    void ClearChildren() { m_children.clear(); }
    void ClearAttributes() { m_attributes.clear(); }

    const std::vector<std::unique_ptr<CSkinXmlElement>>& Children() const { return m_children; }
    size_t AttributeCount() const { return m_attributes.size(); }

private:
    bool ReadContent(SkinXmlCursor& cursor, int depth);
    void AppendText(const CString& piece);

    std::vector<std::unique_ptr<CSkinXmlElement>> m_children;
    // Keyed by the lower-cased name; the attribute keeps its name as written.
    std::unordered_map<CString, std::unique_ptr<CSkinXmlAttribute>> m_attributes;
};

// Largest file the reader takes: 4 MiB.
constexpr std::size_t kMaxSkinXmlFileBytes = 4u * 1024u * 1024u;

// The root element of the file, or null. A folder, an unreadable file or one over
// kMaxSkinXmlFileBytes gives null.
std::unique_ptr<CSkinXmlElement> LoadXmlFile(const CString& path, bool declarationRequired);
std::unique_ptr<CSkinXmlElement> ReadXmlHandle(platform::RandomAccessFile& file,
                                               bool declarationRequired);
// The document text from the file's bytes: UTF-16 with either byte-order mark becomes code page
// 936 ('?' for what it cannot hold), a UTF-8 mark is skipped, and the text ends at its first zero
// byte.
std::unique_ptr<CSkinXmlElement> ParseXmlBytes(const char* bytes, std::size_t length,
                                               bool declarationRequired);
std::unique_ptr<CSkinXmlElement> ParseXmlText(std::string_view text, bool declarationRequired);
