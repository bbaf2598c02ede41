/*
 * Writes a run of sibling nodes as HTML. Each node that passes Fits is appended; a refused node
 * leaves both the HTML and the ids as they were. Fits walks the subtree, records page ids in
 * document order, and checks text, element names, attribute names and whether two texts stand side
 * by side. Append serialises an accepted node and puts kTextBreak between two top-level texts.
 */
#include "platform/webhost/FragmentHtml.h"

#include "platform/html/Serializer.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace platform::webhost {
namespace {

using html::Element;
using html::Node;
using html::NodeType;

// Between two texts, which the parser would join; the page removes it after parsing.
constexpr std::u16string_view kTextBreak = u"<!---->";

// Inline elements that the parser opens and closes as written when their tags are well nested.
bool IsPlainInline(const std::string& name) {
    static constexpr std::array<std::string_view, 13> kNames = {
        "b", "big", "em", "font", "i", "s", "small", "span", "strike", "strong", "sub", "sup", "u"};
    // Names are compared exactly, so only the lower-case forms given by localName match.
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

bool IsPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

bool HasPlainAttributes(const Element& element) {
    const auto& attributes = element.attributes();
    for (size_t i = 0; i < attributes.size(); ++i) {
        if (!IsPlainName(attributes[i].name)) {
            return false;
        }
        for (size_t j = 0; j < i; ++j) {
            if (attributes[j].name == attributes[i].name) {
                return false;
            }
        }
    }
    return true;
}

bool IsPlainText(const std::u16string& data) {
    // The set is built with length 2, so the NUL counts as a character to refuse and does not end
    // the set.
    return !data.empty() && data.find_first_of(std::u16string_view(u"\r\0", 2)) == data.npos;
}

} // namespace

bool FragmentHtml::Append(const Node& node) {
    const size_t idCount = ids_.size();
    if (!Fits(node)) {
        // Drops the ids a refused Fits pushed: if 3 ids were held and the refused subtree pushed
        // 2, resize(3) removes exactly those.
        ids_.resize(idCount);
        return false;
    }
    const bool text = node.type() == NodeType::Text;
    if (text && endsWithText_) {
        html_ += kTextBreak;
    }
    html_ += html::SerializeNode(node);
    endsWithText_ = text;
    return true;
}

void FragmentHtml::Clear() {
    html_.clear();
    ids_.clear();
    endsWithText_ = false;
}

bool FragmentHtml::Fits(const Node& node) {
    if (&node == skip_) {
        return false;
    }
    // The id is pushed before the checks, so the ids follow document order; on a refusal Append
    // truncates whatever was pushed.
    ids_.push_back(node.pageId());
    if (const html::Text* text = node.asText()) {
        return IsPlainText(text->data());
    }
    const Element* element = node.asElement();
    if (element == nullptr || !IsPlainInline(element->localName()) ||
        !HasPlainAttributes(*element)) {
        return false;
    }
    bool afterText = false;
    for (int i = 0; i < node.childCount(); ++i) {
        const Node& child = *node.child(i);
        const bool text = child.type() == NodeType::Text;
        // A text right after another text inside an element is refused, because no break is
        // written inside elements and the parser would join the two.
        if ((text && afterText) || !Fits(child)) {
            return false;
        }
        afterText = text;
    }
    return true;
}

} // namespace platform::webhost
