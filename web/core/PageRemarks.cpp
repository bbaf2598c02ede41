/*
 * Walks an HTML tree, without a text model, to find the remarks an annotation wrote and the
 * underlines it put on words, and to judge the text around a point. A remark is either one font
 * holding "[…]" or three consecutive sibling fonts: "[", a font with a face, and "]". Each font
 * must pass the shape rules of RemarkFontText. FindPageRemarks and FindAnnotationUnderlines
 * collect matches in document order by recursion. TokenAroundPoint and IsAddressText cut a token
 * at separators and decide whether it is a web address, mail address or host name.
 */
#include "web/core/PageRemarks.h"

#include "platform/base/text/LatinLetters.h"
#include "platform/html/Tree.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

using platform::html::Boundary;
using platform::html::Element;
using platform::html::Node;
using platform::html::Text;

namespace web {
namespace {

bool IsHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The colour the annotation writes: "#" and six hexadecimal digits.
bool IsRemarkColour(const std::u16string& value) {
    // Only the length and digits are checked: "#1A2b3C" passes, while "#fff" fails on size.
    return value.size() == 7 && value[0] == u'#' &&
           std::all_of(value.begin() + 1, value.end(), IsHexDigit);
}

// The text of a font element as the annotation writes it: a colour, besides it only a face and
// a size, holding "i" and "sub" elements one inside the other around one text. None otherwise.
std::optional<std::u16string_view> RemarkFontText(const Node& node) {
    const Element* font = node.asElement();
    if (font == nullptr || font->localName() != "font") {
        return std::nullopt;
    }
    std::optional<std::u16string> colour = font->attribute("color");
    if (!colour || !IsRemarkColour(*colour)) {
        return std::nullopt;
    }
    // Besides color, only face, size and style may appear; any other attribute, such as "class",
    // rejects the font.
    for (const Element::Attribute& attribute : font->attributes()) {
        if (attribute.name != "color" && attribute.name != "face" && attribute.name != "size" &&
            attribute.name != "style") {
            return std::nullopt;
        }
    }
    const Node* inner = font;
    // Descends through single-child wrappers, each of which must be an attribute-free "i" or "sub"
    // element. For example, font > i > sub > "word" yields "word".
    while (inner->childCount() == 1 && inner->child(0)->asElement() != nullptr) {
        const Element* wrapper = inner->child(0)->asElement();
        if ((wrapper->localName() != "i" && wrapper->localName() != "sub") ||
            !wrapper->attributes().empty()) {
            return std::nullopt;
        }
        inner = wrapper;
    }
    // The innermost node must hold exactly one child, and that child must be text; an empty node
    // or one holding two children is rejected.
    if (inner->childCount() != 1 || inner->child(0)->asText() == nullptr) {
        return std::nullopt;
    }
    return std::u16string_view(inner->child(0)->asText()->data());
}

// Assumes an element; the callers only reach this after RemarkFontText has succeeded, and that
// guarantees one.
bool HasFace(const Node& node) {
    return node.asElement()->attribute("face").has_value();
}

// The remark font holding "[…]" whole.
bool IsWholeRemark(const Node& node) {
    std::optional<std::u16string_view> text = RemarkFontText(node);
    // A face marks the phonetic part, so a whole remark has none. "[]" is long enough to count,
    // while a lone "[" is not.
    return text && !HasFace(node) && text->size() >= 2 && text->front() == u'[' &&
           text->back() == u']';
}

bool IsBracketFont(const Node* node, char16_t bracket) {
    if (node == nullptr) {
        return false;
    }
    std::optional<std::u16string_view> text = RemarkFontText(*node);
    // The font must hold exactly one unit, and that unit must be the bracket itself.
    return text && !HasFace(*node) && text->size() == 1 && text->front() == bracket;
}

bool IsPhoneticFont(const Node* node) {
    return node != nullptr && RemarkFontText(*node) && HasFace(*node);
}

const Node* NextSibling(const Node& node) {
    return node.parent() != nullptr ? node.parent()->child(node.index() + 1) : nullptr;
}

// The remark that begins with node, if one does.
std::optional<PageRemark> RemarkAt(const Node& node) {
    // The whole form is tried first, so a "[…]" font yields a remark whose first and last are the
    // same element.
    if (IsWholeRemark(node)) {
        return PageRemark{node.asElement(), node.asElement()};
    }
    if (!IsBracketFont(&node, u'[')) {
        return std::nullopt;
    }
    // The three fonts must be adjacent siblings; any node between them, even text, breaks the
    // match.
    const Node* phonetic = NextSibling(node);
    const Node* close = phonetic != nullptr ? NextSibling(*phonetic) : nullptr;
    if (IsPhoneticFont(phonetic) && IsBracketFont(close, u']')) {
        return PageRemark{node.asElement(), close->asElement()};
    }
    return std::nullopt;
}

// Any of the fonts a remark is made of.
bool IsRemarkPart(const Node& node) {
    return IsWholeRemark(node) || IsBracketFont(&node, u'[') || IsBracketFont(&node, u']') ||
           IsPhoneticFont(&node);
}

void CollectRemarks(const Node& parent, std::vector<PageRemark>& remarks) {
    for (int i = 0; i < parent.childCount(); ++i) {
        const Node& child = *parent.child(i);
        if (std::optional<PageRemark> remark = RemarkAt(child)) {
            remarks.push_back(*remark);
            // Jumps to the remark's last font, so the loop's increment steps past the phonetic and
            // closing fonts. A remark's fonts are never searched inside.
            i = remark->last->index();
        } else if (child.asElement() != nullptr) {
            // Other elements are searched recursively, while text nodes are skipped.
            CollectRemarks(child, remarks);
        }
    }
}

// The node that follows the node's end in document order; null at the end of the tree.
const Node* FollowingNode(const Node& node) {
    const Node* current = &node;
    // Climbs until an ancestor has a following sibling. For the last leaf of the whole tree, the
    // climb reaches the root and the result is null.
    while (current != nullptr && NextSibling(*current) == nullptr) {
        current = current->parent();
    }
    return current != nullptr ? NextSibling(*current) : nullptr;
}

// The node right after the point: null inside a text.
const Node* NodeAfterPoint(Boundary point) {
    if (point.node == nullptr) {
        return nullptr;
    }
    if (const Text* text = point.node->asText()) {
        // A point before the end of a text has no node after it; a point at its end gets the next
        // node in document order.
        return point.offset < text->length() ? nullptr : FollowingNode(*text);
    }
    // For an element, the offset counts children, so the child at that index follows the point; an
    // offset equal to the child count falls through to the node after the element.
    if (point.offset < point.node->childCount()) {
        return point.node->child(point.offset);
    }
    return FollowingNode(*point.node);
}

// One character: one unit and the combining marks that belong to it ("e\u0301").
bool IsOneCharacter(std::u16string_view text) {
    return !text.empty() && std::all_of(text.begin() + 1, text.end(), [](char16_t unit) {
        return platform::IsCombiningMark(unit);
    });
}

// The text right after the node in its line: the next sibling's, or the first text at the start
// of the inline elements that follow; null when an element without text or a block comes first.
const Text* TextRightAfter(const Node& node) {
    const Node* next = NextSibling(node);
    // Follows the first child of each inline element. A block element stops the descent and, not
    // being text, yields null.
    while (next != nullptr && next->asElement() != nullptr && !next->asElement()->isBlock()) {
        next = next->child(0);
    }
    return next != nullptr ? next->asText() : nullptr;
}

// Whether the text begins with the rest of a word as the walk cut it: a letter (accented ones
// and combining marks too), or a hyphen and a letter, the rest of a hyphenated word whose first
// part is one letter ("x-ray", "A-I").
bool BeginsTheRestOfAWord(const Text& rest) {
    std::u16string_view data = rest.data();
    // When the text is the lone hyphen, the letter is looked for in the next text. For example, an
    // underlined "x", then a text "-", then "ray" still counts as one word.
    if (!data.empty() && data.front() == u'-') {
        data.remove_prefix(1);
        if (data.empty()) {
            const Text* after = TextRightAfter(rest);
            data = after != nullptr ? std::u16string_view(after->data()) : std::u16string_view();
        }
    }
    return !data.empty() && platform::IsWordLetter(data.front());
}

bool IsFirstLetterUnderline(const Element& underline) {
    // The underline must hold exactly one text, and that text must be one character.
    if (underline.childCount() != 1 || underline.child(0)->asText() == nullptr ||
        !IsOneCharacter(underline.child(0)->asText()->data())) {
        return false;
    }
    const Text* rest = TextRightAfter(underline);
    return rest != nullptr && BeginsTheRestOfAWord(*rest);
}

void CollectUnderlines(const Node& parent, std::vector<const Element*>& underlines) {
    for (int i = 0; i < parent.childCount(); ++i) {
        const Node& child = *parent.child(i);
        const Element* element = child.asElement();
        // Remark fonts are neither taken as underlines nor searched inside.
        if (element == nullptr || IsRemarkPart(child)) {
            continue;
        }
        // A bare "u" counts when it holds a word's first letter or when a remark begins right
        // after it. Any other element, including a failing "u", is searched within.
        if (element->localName() == "u" && element->attributes().empty() &&
            (IsFirstLetterUnderline(*element) ||
             RemarkAfter(platform::html::PointAfter(*element)) != nullptr)) {
            underlines.push_back(element);
        } else {
            CollectUnderlines(child, underlines);
        }
    }
}

bool IsTokenSeparator(char16_t c) {
    // Besides ASCII whitespace, the separators include the non-breaking space (0xA0), the
    // ideographic space (0x3000), brackets and the double quote.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0 || c == 0x3000 ||
           c == u'<' || c == u'>' || c == u'(' || c == u')' || c == u'[' || c == u']' ||
           c == u'{' || c == u'}' || c == u'"';
}

bool IsLabelCharacter(char16_t c) {
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'-';
}

constexpr std::array<std::u16string_view, 22> kCommonTopLevelDomains = {
    u"com", u"org", u"net", u"edu", u"gov", u"mil", u"int", u"info", u"io", u"dev", u"app",
    u"cn",  u"uk",  u"de",  u"jp",  u"fr",  u"ru",  u"us",  u"eu",   u"ca", u"au",  u"tw"};

bool IsDottedHostName(std::u16string_view token) {
    std::vector<std::u16string_view> labels;
    size_t start = 0;
    // The loop runs to start == size, so a trailing dot or an empty token produces an empty label,
    // and that label rejects the token; "a.b." fails.
    while (start <= token.size()) {
        size_t dot = token.find(u'.', start);
        size_t end = dot == std::u16string_view::npos ? token.size() : dot;
        std::u16string_view label = token.substr(start, end - start);
        if (label.empty() || !std::all_of(label.begin(), label.end(), IsLabelCharacter)) {
            return false;
        }
        labels.push_back(label);
        start = end + 1;
    }
    // Needs at least two labels and a last label of two or more ASCII letters; "example.c0m"
    // fails.
    if (labels.size() < 2 || labels.back().size() < 2 ||
        !std::all_of(labels.back().begin(), labels.back().end(), IsAsciiLetter)) {
        return false;
    }
    // With three labels any ending passes ("docs.example.xyz"); with two, the ending must be
    // listed, so "example.com" passes and "file.txt" fails.
    return labels.size() >= 3 ||
           std::find(kCommonTopLevelDomains.begin(), kCommonTopLevelDomains.end(), labels.back()) !=
               kCommonTopLevelDomains.end();
}

} // namespace

std::vector<PageRemark> FindPageRemarks(const Node& root) {
    std::vector<PageRemark> remarks;
    CollectRemarks(root, remarks);
    return remarks;
}

std::vector<const Element*> FindAnnotationUnderlines(const Node& root) {
    std::vector<const Element*> underlines;
    CollectUnderlines(root, underlines);
    return underlines;
}

bool IsInUnannotatedElement(const Node& node) {
    // Starts at the node itself and climbs to the root. Any preformatted or code-like ancestor, or
    // any remark font, counts.
    for (const Node* current = &node; current != nullptr; current = current->parent()) {
        const Element* element = current->asElement();
        if (element == nullptr) {
            continue;
        }
        const std::string& name = element->localName();
        if (name == "pre" || name == "code" || name == "kbd" || name == "samp" || name == "tt" ||
            IsRemarkPart(*element)) {
            return true;
        }
    }
    return false;
}

const Node* NodeAtPoint(Boundary point) {
    if (point.node == nullptr) {
        return nullptr;
    }
    const Node* node = point.node;
    // A point inside a text, before its end, is that text itself.
    if (const Text* text = node->asText(); text != nullptr && point.offset < text->length()) {
        return text;
    }
    node = NodeAfterPoint(point);
    // Otherwise the result is the first leaf of the node after the point, or null when no node
    // follows.
    while (node != nullptr && node->childCount() > 0) {
        node = node->child(0);
    }
    return node;
}

const Element* RemarkAfter(Boundary point) {
    // Checks the node after the point and then its chain of first children while they are
    // elements, so a remark at the start of a wrapping span is still found. The walk stops at the
    // first text.
    for (const Node* node = NodeAfterPoint(point); node != nullptr && node->asElement() != nullptr;
         node = node->child(0)) {
        if (RemarkAt(*node)) {
            return node->asElement();
        }
    }
    return nullptr;
}

std::u16string_view TokenAroundPoint(Boundary point) {
    const Node* node = point.node;
    int offset = point.offset;
    // When the point is not inside a text, or sits at a text's end, the token is read from the
    // start of the leaf at the point.
    if (node == nullptr || node->asText() == nullptr || offset >= node->asText()->length()) {
        node = NodeAtPoint(point);
        offset = 0;
    }
    if (node == nullptr || node->asText() == nullptr) {
        return {};
    }
    std::u16string_view data = node->asText()->data();
    // The offset is clamped into 0..size, so a negative or oversized offset cannot index past the
    // data.
    size_t start = std::min(static_cast<size_t>(std::max(offset, 0)), data.size());
    size_t end = start;
    while (start > 0 && !IsTokenSeparator(data[start - 1])) {
        --start;
    }
    while (end < data.size() && !IsTokenSeparator(data[end])) {
        ++end;
    }
    return data.substr(start, end - start);
}

bool IsAddressText(std::u16string_view token) {
    // Trailing sentence punctuation is dropped first, so "example.com." is judged as
    // "example.com".
    while (!token.empty() &&
           std::u16string_view(u".,;:!?'").find(token.back()) != std::u16string_view::npos) {
        token.remove_suffix(1);
    }
    std::u16string lower(token);
    // Only ASCII letters are lowered, which is enough because the later tests look only for ASCII
    // patterns.
    for (char16_t& c : lower) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    const size_t at = lower.find(u'@');
    return lower.find(u"://") != std::u16string::npos || lower.starts_with(u"www.") ||
           (at != std::u16string::npos && at > 0 && lower.find(u'.', at) != std::u16string::npos) ||
           IsDottedHostName(lower);
}

} // namespace web
