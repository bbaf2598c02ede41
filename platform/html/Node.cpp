#include "platform/html/Node.h"

#include "platform/base/String.h"
#include "platform/html/Serializer.h"

#include <algorithm>
#include <array>

namespace platform::html {
namespace {

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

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

} // namespace

Node::~Node() = default;

Node* Node::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return slot(index);
}

int Node::index() const {
    if (parent_ == nullptr) {
        return 0;
    }
    const Node& parent = *parent_;
    if (index_ < parent.childCount() && parent.slot(index_) == this) {
        return index_;
    }
    // The node lies after the children that know their index: number them up to it.
    for (int i = parent.indexedUpTo_; i < parent.childCount(); ++i) {
        Node* sibling = parent.slot(i);
        sibling->index_ = i;
        parent.indexedUpTo_ = i + 1;
        if (sibling == this) {
            break;
        }
    }
    return index_;
}

void Node::moveGap(int position) {
    if (gapSize_ == 0) {
        gapStart_ = position;
        return;
    }
    auto begin = slots_.begin();
    if (position < gapStart_) {
        std::move_backward(begin + position, begin + gapStart_, begin + gapStart_ + gapSize_);
    } else if (position > gapStart_) {
        std::move(begin + gapStart_ + gapSize_, begin + position + gapSize_, begin + gapStart_);
    }
    gapStart_ = position;
}

Node* Node::insertChild(int index, std::unique_ptr<Node> child) {
    child->parent_ = this;
    child->index_ = index;
    Node* inserted = child.get();
    indexedUpTo_ = indexedUpTo_ >= index ? index + 1 : indexedUpTo_;
    if (gapSize_ == 0 && index == childCount()) {
        slots_.push_back(std::move(child));
        return inserted;
    }
    if (gapSize_ == 0) {
        // A new gap at the index, half as large as the children (at least a few slots).
        const auto grown = static_cast<int>(std::max<size_t>(slots_.size() / 2, 4));
        const size_t size = slots_.size();
        slots_.resize(size + static_cast<size_t>(grown));
        std::move_backward(slots_.begin() + index,
                           slots_.begin() + static_cast<std::ptrdiff_t>(size), slots_.end());
        gapStart_ = index;
        gapSize_ = grown;
    } else {
        moveGap(index);
    }
    slots_[static_cast<size_t>(gapStart_)] = std::move(child);
    ++gapStart_;
    --gapSize_;
    return inserted;
}

std::unique_ptr<Node> Node::takeChild(int index) {
    moveGap(index);
    std::unique_ptr<Node> removed = std::move(slots_[static_cast<size_t>(gapStart_ + gapSize_)]);
    ++gapSize_;
    indexedUpTo_ = std::min(indexedUpTo_, index);
    if (childCount() == 0) {
        slots_.clear();
        gapStart_ = 0;
        gapSize_ = 0;
    }
    removed->parent_ = nullptr;
    removed->index_ = 0;
    return removed;
}

bool Node::contains(const Node* other) const {
    for (; other != nullptr; other = other->parent_) {
        if (other == this) {
            return true;
        }
    }
    return false;
}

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

Element::Element(std::string localName)
    : Node(NodeType::Element), localName_(std::move(localName)), kinds_(0) {
    kinds_ |= IsOneOf(localName_, kVoidElements) ? kVoid : 0;
    kinds_ |= IsOneOf(localName_, kRawTextElements) ? kRawText : 0;
    kinds_ |= IsOneOf(localName_, kBlockElements) ? kBlock : 0;
    kinds_ |= IsOneOf(localName_, kPreformattedElements) ? kPreformatted : 0;
    kinds_ |= IsOneOf(localName_, kTextlessElements) ? kTextless : 0;
}

std::string Element::tagName() const {
    std::string upper = localName_;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 32);
        }
    }
    return upper;
}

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
