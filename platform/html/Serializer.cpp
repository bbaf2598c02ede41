#include "platform/html/Serializer.h"

#include "platform/base/text/CodePage.h"
#include "platform/base/text/LatinLetters.h"
#include "platform/base/text/String.h"
#include "platform/html/Tree.h"

#include <algorithm>

namespace platform::html {
namespace {

constexpr char16_t kNoBreakSpace = 0x00A0;

void AppendAscii(std::u16string& out, std::string_view ascii) {
    out.append(ascii.begin(), ascii.end());
}

void AppendEscaped(std::u16string& out, std::u16string_view text, bool attribute) {
    for (char16_t c : text) {
        switch (c) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += attribute ? u"<" : u"&lt;";
            break;
        case u'>':
            out += attribute ? u">" : u"&gt;";
            break;
        case u'"':
            out += attribute ? u"&quot;" : u"\"";
            break;
        case kNoBreakSpace:
            out += u"&nbsp;";
            break;
        default:
            out += c;
        }
    }
}

bool IsRawTextParent(const Node& text) {
    const Element* parent = text.parent() != nullptr ? text.parent()->asElement() : nullptr;
    return parent != nullptr && parent->isRawText();
}

void AppendTextData(std::u16string& out, const Text& text, std::u16string_view data) {
    if (IsRawTextParent(text)) {
        out += data;
    } else {
        AppendEscaped(out, data, false);
    }
}

void AppendStartTag(std::u16string& out, const Element& element) {
    out += u'<';
    AppendAscii(out, element.localName());
    for (const Element::Attribute& attribute : element.attributes()) {
        out += u' ';
        AppendAscii(out, attribute.name);
        if (attribute.hasValue) {
            out += u"=\"";
            AppendEscaped(out, attribute.value, true);
            out += u'"';
        }
    }
    out += u'>';
}

void AppendEndTag(std::u16string& out, const Element& element) {
    if (!element.isVoid()) {
        out += u"</";
        AppendAscii(out, element.localName());
        out += u'>';
    }
}

bool DropsOpeningLineBreak(const Element& element) {
    return element.localName() == "pre" || element.localName() == "listing" ||
           element.localName() == "textarea";
}

// Writes what opens a node: a start tag, text or a comment.
void AppendOpening(std::u16string& out, const Node& node) {
    switch (node.type()) {
    case NodeType::Element:
        AppendStartTag(out, *node.asElement());
        // The parser drops the line break right after these start tags; one written back keeps a
        // leading line break of the content through another parse.
        if (DropsOpeningLineBreak(*node.asElement()) && node.childCount() > 0 &&
            node.child(0)->asText() != nullptr &&
            (node.child(0)->asText()->data().starts_with(u'\n') ||
             node.child(0)->asText()->data().starts_with(u'\r'))) {
            out += u'\n';
        }
        break;
    case NodeType::Text:
        AppendTextData(out, *node.asText(), node.asText()->data());
        break;
    case NodeType::Comment:
        out += u"<!--";
        out += static_cast<const Comment&>(node).data();
        out += u"-->";
        break;
    case NodeType::Document:
        break;
    }
}

void AppendClosing(std::u16string& out, const Node& node) {
    if (const Element* element = node.asElement()) {
        AppendEndTag(out, *element);
    }
}

// Writes the node and its subtree; a void element's children, should a change have given it any,
// are not written.
void AppendOuter(std::u16string& out, const Node& top) {
    WalkSubtree(
        top,
        [&](const Node& node) {
            AppendOpening(out, node);
            const Element* element = node.asElement();
            return element == nullptr || !element->isVoid();
        },
        [&](const Node& node) { AppendClosing(out, node); });
}

void AppendRangeContents(std::u16string& out, const Node& node, Boundary start, Boundary end);

// Writes the part of a partly covered node that lies in the range.
void AppendPartial(std::u16string& out, const Node& node, Boundary start, Boundary end) {
    if (const Text* text = node.asText()) {
        int from = text == start.node ? start.offset : 0;
        int to = text == end.node ? end.offset : text->length();
        if (to > from) {
            AppendTextData(out, *text,
                           std::u16string_view(text->data())
                               .substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
        }
        return;
    }
    std::u16string inner;
    AppendRangeContents(inner, node, start, end);
    if (inner.empty()) {
        return;
    }
    AppendOpening(out, node);
    out += inner;
    AppendClosing(out, node);
}

// The index of the child of node that holds the point's node, or the point's offset when it is in
// node itself; fallback when node does not hold the point.
int ChildIndexOf(const Node& node, Boundary point, int fallback) {
    if (point.node == &node) {
        return point.offset;
    }
    for (const Node* current = point.node; current != nullptr; current = current->parent()) {
        if (current->parent() == &node) {
            return current->index();
        }
    }
    return fallback;
}

void AppendRangeContents(std::u16string& out, const Node& node, Boundary start, Boundary end) {
    // Only the children between the ends can be in the range.
    int first = std::max(ChildIndexOf(node, start, 0), 0);
    int last = std::min(ChildIndexOf(node, end, node.childCount() - 1), node.childCount() - 1);
    for (int i = first; i <= last; ++i) {
        const Node& child = *node.child(i);
        if (IsContained(child, start, end)) {
            AppendOuter(out, child);
        } else if (child.contains(start.node) || child.contains(end.node)) {
            AppendPartial(out, child, start, end);
        }
    }
}

} // namespace

std::u16string SerializeNode(const Node& node) {
    std::u16string out;
    AppendOuter(out, node);
    return out;
}

std::u16string SerializeChildren(const Node& node) {
    std::u16string out;
    for (int i = 0; i < node.childCount(); ++i) {
        AppendOuter(out, *node.child(i));
    }
    return out;
}

std::u16string SerializeRange(Boundary start, Boundary end) {
    std::u16string out;
    if (ComparePoints(start, end) >= 0) {
        return out;
    }
    Node* common = CommonAncestor(start.node, end.node);
    if (common->asText() != nullptr) {
        AppendPartial(out, *common, start, end);
    } else {
        AppendRangeContents(out, *common, start, end);
    }
    return out;
}

std::u16string EscapeText(std::u16string_view text) {
    std::u16string out;
    AppendEscaped(out, text, false);
    return out;
}

CString HtmlToCp936(std::u16string_view html) {
    return CString(Utf16ToCp936(html, Unmappable::CharRef));
}

CString PlainTextToCp936(std::u16string_view text) {
    // Piece by piece, so that a large page's text is not copied whole on its way (the conversion
    // holds its input as code points, four bytes each); a piece never ends inside a surrogate
    // pair.
    constexpr size_t kPiece = size_t{1} << 16;
    std::string cp936;
    if (text.size() > kPiece) {
        cp936.reserve(text.size());
    }
    std::u16string piece;
    while (!text.empty()) {
        size_t size = std::min(kPiece, text.size());
        if (size < text.size() && text[size - 1] >= 0xD800 && text[size - 1] <= 0xDBFF) {
            --size;
        }
        piece.assign(text.substr(0, size));
        std::replace(piece.begin(), piece.end(), kNoBreakSpace, u' ');
        piece = WithoutMarksCp936Lacks(piece);
        if (cp936.capacity() == 0) {
            cp936 = Utf16ToCp936(piece);
        } else {
            cp936 += Utf16ToCp936(piece);
        }
        text.remove_prefix(size);
    }
    return CString(std::move(cp936));
}

} // namespace platform::html
