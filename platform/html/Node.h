#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class CString;

namespace platform::html {

class Document;
class Element;
class Node;
class ParentNode;
class Text;
struct NodeAccess;

enum class NodeType { Document, Element, Text, Comment };

} // namespace platform::html

// std::unique_ptr<Node> deletes through Node's destroying operator delete, which destroys the node
// as the type it is; Node's destructor stays protected, so that nothing else destroys a node as a
// plain Node.
template <>
struct std::default_delete<platform::html::Node> {
    constexpr default_delete() noexcept = default;
    template <class Derived>
    requires std::is_convertible_v<Derived*, platform::html::Node*>
    default_delete(const default_delete<Derived>&)
    noexcept {}
    void operator()(platform::html::Node* node) const;
};

namespace platform::html {

// A node of a document tree. A node is owned by its parent (the document node by its Document);
// the tree changes only through the Document, which keeps every live range in step. A pointer to a
// node stays valid until a change removes the node.
//
// Nodes have no virtual table, so that a large page's many small nodes stay small: deleting a
// node destroys it as the type it is.
class Node {
public:
    static void* operator new(std::size_t size);
    static void operator delete(Node* node, std::destroying_delete_t);
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    NodeType type() const { return type_; }
    Node* parent() const { return parent_; }
    int childCount() const;
    // The child at index, or null outside 0..childCount()-1.
    Node* child(int index) const;
    // Position among the parent's children; 0 for a node without a parent.
    int index() const;
    // True when other is this node or one of its descendants.
    bool contains(const Node* other) const;

    // The id of the live page's node that this node mirrors; 0 for a node the page has not got.
    std::int64_t pageId() const { return pageId_; }
    void setPageId(std::int64_t id) { pageId_ = id; }

    Element* asElement();
    const Element* asElement() const;
    Text* asText();
    const Text* asText() const;

protected:
    explicit Node(NodeType type) : type_(type) {}
    ~Node() = default;

private:
    friend struct NodeAccess;
    friend class ParentNode;
    friend struct std::default_delete<Node>;

    // The node that holds children: an element or the document node.
    const ParentNode* asParent() const;

    Node* parent_ = nullptr;
    std::int64_t pageId_ = 0;
    // The node's position when it was last known; see index().
    mutable int index_ = 0;
    // Text-model bookkeeping: the numbers of the boundary points before the node and at the end
    // of its content, valid where the model has been built (see TextModel).
    mutable int eventBefore_ = 0;
    mutable int eventInner_ = 0;
    NodeType type_;
};

// A node that holds children: the document node and every element.
class ParentNode : public Node {
public:
    explicit ParentNode(NodeType type) : Node(type) {}

private:
    friend class Node;
    friend struct NodeAccess;

    // The children in order, with a run of empty slots (the gap) at gapStart_; the array holds
    // count_ + gapSize_ slots. The gap moves to where a child is inserted or removed, so that a
    // run of changes near one place (a walk that annotates or removes remark after remark)
    // shifts no other children.
    Node* slot(int index) const {
        return slots_[static_cast<size_t>(index < gapStart_ ? index : index + gapSize_)].get();
    }
    void moveGap(int position);
    // A new array with a gap at position, half as large as the children (at least a few slots).
    void grow(int position);
    Node* insertChild(int index, std::unique_ptr<Node> child);
    std::unique_ptr<Node> takeChild(int index);
    // Drops the gap, so that the array holds the children only.
    void shrinkToFit();

    std::unique_ptr<std::unique_ptr<Node>[]> slots_;
    int count_ = 0;
    int gapStart_ = 0;
    int gapSize_ = 0;
    // The children before this position know their index; those after it learn theirs when one of
    // them is asked, so that a change renumbers nothing at once.
    mutable int indexedUpTo_ = 0;
};

inline const ParentNode* Node::asParent() const {
    return type_ == NodeType::Element || type_ == NodeType::Document
               ? static_cast<const ParentNode*>(this)
               : nullptr;
}

inline int Node::childCount() const {
    const ParentNode* parent = asParent();
    return parent != nullptr ? parent->count_ : 0;
}

// An element name and the classes of the HTML vocabulary it belongs to (Element's k* bits). The
// vocabulary's names are shared by all elements; any other name is owned by its element.
struct ElementName {
    std::string text;
    unsigned kinds = 0;
    bool shared = false;
};

// An element: a lower-case local name and its attributes in the order they were written.
class Element : public ParentNode {
public:
    struct Attribute {
        std::string name; // lower case
        std::u16string value;
        bool hasValue = true; // false for an attribute written without "=value"
    };

    explicit Element(std::string_view localName);
    ~Element();

    const std::string& localName() const { return name_->text; }
    // The tag name in upper case ("HTML", "BODY", "IMG"), as the original platform reports it.
    std::string tagName() const;
    const std::vector<Attribute>& attributes() const { return attributes_; }
    // The value of the named attribute (name compared ignoring ASCII case), if present.
    std::optional<std::u16string> attribute(std::string_view name) const;

    // Classes of the HTML vocabulary that the text model and the serialiser need.
    bool isVoid() const { return (kinds() & kVoid) != 0; }                 // no content, no end tag
    bool isRawText() const { return (kinds() & kRawText) != 0; }           // text kept as written
    bool isBlock() const { return (kinds() & kBlock) != 0; }               // laid out as a block
    bool isPreformatted() const { return (kinds() & kPreformatted) != 0; } // white space kept
    // Content never shown as page text: the head, scripts and styles, form lists and text
    // boxes, and what a frame, an embedded object or a script-less page would show instead.
    bool isTextless() const { return (kinds() & kTextless) != 0; }

    // The serialised HTML of the element's children.
    std::u16string innerHTML() const;
    // The same in code page 936, with "&#N;" for characters the code page cannot hold.
    CString innerHTMLCp936() const;

private:
    friend struct NodeAccess;

    static constexpr unsigned kVoid = 1;
    static constexpr unsigned kRawText = 2;
    static constexpr unsigned kBlock = 4;
    static constexpr unsigned kPreformatted = 8;
    static constexpr unsigned kTextless = 16;

    // The shared name of the vocabulary, or a new one the element owns.
    static const ElementName* NameOf(std::string_view localName);
    unsigned kinds() const { return name_->kinds; }

    const ElementName* name_;
    std::vector<Attribute> attributes_;
};

// A run of character data, in UTF-16.
class Text : public Node {
public:
    explicit Text(std::u16string data) : Node(NodeType::Text), data_(std::move(data)) {}
    const std::u16string& data() const { return data_; }
    int length() const { return static_cast<int>(data_.size()); }

private:
    friend struct NodeAccess;
    std::u16string data_;
};

// A comment; kept for serialisation, contributes no text.
class Comment : public Node {
public:
    explicit Comment(std::u16string data) : Node(NodeType::Comment), data_(std::move(data)) {}
    const std::u16string& data() const { return data_; }

private:
    std::u16string data_;
};

// A boundary point: a node and an offset in it (a child index for an element or the document
// node, a UTF-16 offset for a text node), as in the DOM Range standard.
struct Boundary {
    Node* node = nullptr;
    int offset = 0;

    friend bool operator==(const Boundary& a, const Boundary& b) {
        return a.node == b.node && a.offset == b.offset;
    }
};

} // namespace platform::html

inline void
std::default_delete<platform::html::Node>::operator()(platform::html::Node* node) const {
    delete node;
}
