/*
 * Implements the node tree without virtual functions. Deleting a node goes through the destroying
 * operator delete, which runs the right destructor by switching on type_. A ParentNode keeps its
 * children in a gap buffer: moveGap slides the run of empty slots to the place of the next change,
 * grow makes a larger array when the gap is used up, and shrinkToFit drops it. Child indexes are
 * cached in each node and renumbered lazily through indexedUpTo_. Element names are looked up in
 * one sorted, shared vocabulary built from the class tables; other names are allocated per
 * element.
 */
#include "platform/html/Node.h"

#include "platform/base/text/String.h"
#include "platform/html/Serializer.h"

#include <algorithm>
#include <array>

namespace platform::html {
namespace {

// The four-iterator std::equal also compares lengths, and only ASCII A–Z is folded, so any other
// bytes must match exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

// A linear search, which suits these short tables.
template <size_t N>
bool IsOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that have no content and no end tag.
constexpr auto kVoidElements = std::to_array<std::string_view>(
    {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img", "input",
     "isindex", "keygen", "link", "meta", "param", "source", "track", "wbr"});

// Elements whose text content the parser keeps as written, without character references.
constexpr auto kRawTextElements = std::to_array<std::string_view>({"script", "style"});

// Elements laid out as blocks: a line break separates their text from the text around them.
constexpr auto kBlockElements = std::to_array<std::string_view>(
    {"address", "article", "aside",  "blockquote", "body",  "caption",   "center",   "dd",
     "details", "dialog",  "dir",    "div",        "dl",    "dt",        "fieldset", "figcaption",
     "figure",  "footer",  "form",   "h1",         "h2",    "h3",        "h4",       "h5",
     "h6",      "header",  "hgroup", "hr",         "html",  "legend",    "li",       "listing",
     "main",    "menu",    "nav",    "ol",         "p",     "plaintext", "pre",      "section",
     "summary", "table",   "tbody",  "td",         "tfoot", "th",        "thead",    "tr",
     "ul",      "xmp"});

// Elements whose white space is kept as written.
constexpr auto kPreformattedElements =
    std::to_array<std::string_view>({"listing", "plaintext", "pre", "textarea", "xmp"});

// Elements whose content is not page text: the head, scripts and styles, form lists and text
// boxes, and what a frame, an embedded object or a script-less page would show instead.
constexpr auto kTextlessElements = std::to_array<std::string_view>(
    {"applet", "datalist", "frame", "frameset", "head", "iframe", "noframes", "noscript", "object",
     "script", "select", "style", "template", "textarea", "title"});

// Other elements of the vocabulary, which belong to none of the classes above.
constexpr auto kOtherElements = std::to_array<std::string_view>(
    {"a",      "abbr",   "acronym", "audio",   "b",    "bdi",  "bdo",   "big",  "button",
     "canvas", "cite",   "code",    "data",    "del",  "dfn",  "em",    "font", "i",
     "ins",    "kbd",    "label",   "map",     "mark", "math", "meter", "nobr", "optgroup",
     "option", "output", "picture", "q",       "rp",   "rt",   "ruby",  "s",    "samp",
     "small",  "span",   "strike",  "strong",  "sub",  "sup",  "svg",   "time", "tt",
     "u",      "var",    "video",   "colgroup"});

} // namespace

// Plain global allocation, paired with the destroying delete below, which frees through the global
// operator delete.
void* Node::operator new(std::size_t size) {
    return ::operator new(size);
}

// A destroying delete is called in place of the destructor, so it must run the destructor itself:
// the switch picks the real type, and a document node is a bare ParentNode. The memory is freed
// only after that.
void Node::operator delete(Node* node, std::destroying_delete_t) {
    switch (node->type_) {
    case NodeType::Document:
        static_cast<ParentNode*>(node)->~ParentNode();
        break;
    case NodeType::Element:
        static_cast<Element*>(node)->~Element();
        break;
    case NodeType::Text:
        static_cast<Text*>(node)->~Text();
        break;
    case NodeType::Comment:
        static_cast<Comment*>(node)->~Comment();
        break;
    }
    ::operator delete(static_cast<void*>(node));
}

// index counts children in order with the gap left out; slot() maps it past the gap.
Node* Node::child(int index) const {
    const ParentNode* parent = asParent();
    if (parent == nullptr || index < 0 || index >= parent->count_) {
        return nullptr;
    }
    return parent->slot(index);
}

// The cached index_ is trusted only while the slot at it still holds this node; the bounds check
// keeps slot() inside the children.
int Node::index() const {
    if (parent_ == nullptr) {
        return 0;
    }
    const auto& parent = static_cast<const ParentNode&>(*parent_);
    if (index_ < parent.count_ && parent.slot(index_) == this) {
        return index_;
    }
    // The node lies after the children that know their index: number them up to it.
    for (int i = parent.indexedUpTo_; i < parent.count_; ++i) {
        Node* sibling = parent.slot(i);
        sibling->index_ = i;
        parent.indexedUpTo_ = i + 1;
        if (sibling == this) {
            break;
        }
    }
    return index_;
}

// position is a child index, 0..count_. Example: gapStart_ 5, gapSize_ 3, position 2. Children
// 2..4 move back into slots 5..7, and the gap becomes slots 2..4. With no gap there is nothing to
// move, so only the start is recorded.
void ParentNode::moveGap(int position) {
    if (gapSize_ == 0) {
        gapStart_ = position;
        return;
    }
    std::unique_ptr<Node>* begin = slots_.get();
    if (position < gapStart_) {
        std::move_backward(begin + position, begin + gapStart_, begin + gapStart_ + gapSize_);
    } else if (position > gapStart_) {
        // Example: gapStart_ 5, gapSize_ 3, position 7. Slots 8..9 (children 5 and 6) move down to
        // 5..6, leaving the gap at 7..9.
        std::move(begin + gapStart_ + gapSize_, begin + position + gapSize_, begin + gapStart_);
    }
    gapStart_ = position;
}

// Called only when the gap is empty, so the array holds exactly count_ slots (or none). Example:
// 10 children grow by 5 into 15 slots with the gap at position, and no children grow by 4.
void ParentNode::grow(int position) {
    const int grown = std::max(count_ / 2, 4);
    auto slots = std::make_unique<std::unique_ptr<Node>[]>(static_cast<size_t>(count_ + grown));
    std::move(slots_.get(), slots_.get() + position, slots.get());
    std::move(slots_.get() + position, slots_.get() + count_, slots.get() + position + grown);
    slots_ = std::move(slots);
    gapStart_ = position;
    gapSize_ = grown;
}

// Sending the gap to the end leaves the children in the first count_ slots, which are then copied
// into an exact-size array. With no children, the array is dropped.
void ParentNode::shrinkToFit() {
    if (gapSize_ == 0) {
        return;
    }
    moveGap(count_);
    if (count_ == 0) {
        slots_.reset();
    } else {
        auto slots = std::make_unique<std::unique_ptr<Node>[]>(static_cast<size_t>(count_));
        std::move(slots_.get(), slots_.get() + count_, slots.get());
        slots_ = std::move(slots);
    }
    gapSize_ = 0;
}

// index must be 0..count_. Example: indexedUpTo_ 6 and an insert at 3 give 4, because the children
// after the new one have shifted and must relearn their index. With indexedUpTo_ 2 and an insert
// at 5, it stays 2.
Node* ParentNode::insertChild(int index, std::unique_ptr<Node> child) {
    child->parent_ = this;
    child->index_ = index;
    Node* inserted = child.get();
    indexedUpTo_ = indexedUpTo_ >= index ? index + 1 : indexedUpTo_;
    // A full array is regrown with its gap already at index; otherwise the gap is moved there.
    // Either way the child fills the gap's first slot.
    if (gapSize_ == 0) {
        grow(index);
    } else {
        moveGap(index);
    }
    slots_[static_cast<size_t>(gapStart_)] = std::move(child);
    ++gapStart_;
    --gapSize_;
    ++count_;
    return inserted;
}

// With the gap at index, the child to remove is the first slot after the gap, and widening the gap
// by one drops it. Later children shift down, so they no longer count as indexed.
std::unique_ptr<Node> ParentNode::takeChild(int index) {
    moveGap(index);
    std::unique_ptr<Node> removed = std::move(slots_[static_cast<size_t>(gapStart_ + gapSize_)]);
    ++gapSize_;
    --count_;
    indexedUpTo_ = std::min(indexedUpTo_, index);
    // Removing the last child frees the array and resets the gap, so the next insert grows a new
    // one.
    if (count_ == 0) {
        slots_.reset();
        gapStart_ = 0;
        gapSize_ = 0;
    }
    // A detached node reads as parentless, and index() reports 0 for it.
    removed->parent_ = nullptr;
    removed->index_ = 0;
    return removed;
}

// Walks up from other, so a node contains itself, and a null other gives false.
bool Node::contains(const Node* other) const {
    for (; other != nullptr; other = other->parent_) {
        if (other == this) {
            return true;
        }
    }
    return false;
}

// A checked downcast by type_, because without a virtual table dynamic_cast cannot be used.
Element* Node::asElement() {
    return type_ == NodeType::Element ? static_cast<Element*>(this) : nullptr;
}

const Element* Node::asElement() const {
    return type_ == NodeType::Element ? static_cast<const Element*>(this) : nullptr;
}

Text* Node::asText() {
    return type_ == NodeType::Text ? static_cast<Text*>(this) : nullptr;
}

const Text* Node::asText() const {
    return type_ == NodeType::Text ? static_cast<const Text*>(this) : nullptr;
}

// The lookup is exact and case-sensitive, so callers pass the lower-case local name. A name
// outside the vocabulary lies in no table, so kindsOf gives it 0.
const ElementName* Element::NameOf(std::string_view localName) {
    auto kindsOf = [](std::string_view name) {
        return (IsOneOf(name, kVoidElements) ? kVoid : 0) |
               (IsOneOf(name, kRawTextElements) ? kRawText : 0) |
               (IsOneOf(name, kBlockElements) ? kBlock : 0) |
               (IsOneOf(name, kPreformattedElements) ? kPreformatted : 0) |
               (IsOneOf(name, kTextlessElements) ? kTextless : 0);
    };
    // Sorted by name, built once and never changed after.
    static const std::vector<ElementName> vocabulary = [&] {
        // Sized for every table entry, counting twice the names that appear in more than one
        // table.
        std::array<std::string_view, kVoidElements.size() + kRawTextElements.size() +
                                         kBlockElements.size() + kPreformattedElements.size() +
                                         kTextlessElements.size() + kOtherElements.size()>
            names;
        auto end = std::copy(kVoidElements.begin(), kVoidElements.end(), names.begin());
        end = std::copy(kRawTextElements.begin(), kRawTextElements.end(), end);
        end = std::copy(kBlockElements.begin(), kBlockElements.end(), end);
        end = std::copy(kPreformattedElements.begin(), kPreformattedElements.end(), end);
        end = std::copy(kTextlessElements.begin(), kTextlessElements.end(), end);
        std::copy(kOtherElements.begin(), kOtherElements.end(), end);
        // Sorting brings duplicates together, and the loop keeps the first of each run. Example:
        // "hr" is in the void and block tables and becomes one entry with kVoid|kBlock.
        std::sort(names.begin(), names.end());
        std::vector<ElementName> built;
        for (auto name = names.begin(); name != names.end(); ++name) {
            if (name == names.begin() || *name != *(name - 1)) {
                built.push_back({std::string(*name), kindsOf(*name), true});
            }
        }
        return built;
    }();
    // A binary search that relies on the vector being sorted by text.
    auto found = std::lower_bound(
        vocabulary.begin(), vocabulary.end(), localName,
        [](const ElementName& entry, std::string_view name) { return entry.text < name; });
    if (found != vocabulary.end() && found->text == localName) {
        return &*found;
    }
    // A name outside the vocabulary gets its own heap object marked not shared; ~Element deletes
    // it.
    return new ElementName{std::string(localName), kindsOf(localName), false};
}

Element::Element(std::string_view localName)
    : ParentNode(NodeType::Element), name_(NameOf(localName)) {}

// Shared names live in the static vocabulary for the whole program and must not be freed.
Element::~Element() {
    if (!name_->shared) {
        delete name_;
    }
}

// Only ASCII letters are upper-cased; other bytes pass through unchanged.
std::string Element::tagName() const {
    std::string upper = localName();
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 32);
        }
    }
    return upper;
}

// The first match wins, and the case is ignored, so "SRC" finds the stored "src". The value is
// returned by copy.
std::optional<std::u16string> Element::attribute(std::string_view name) const {
    for (const Attribute& attribute : attributes_) {
        if (EqualsIgnoringAsciiCase(attribute.name, name)) {
            return attribute.value;
        }
    }
    return std::nullopt;
}

std::u16string Element::innerHTML() const {
    return SerializeChildren(*this);
}

CString Element::innerHTMLCp936() const {
    return HtmlToCp936(innerHTML());
}

} // namespace platform::html
