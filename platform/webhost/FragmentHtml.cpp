#include "platform/webhost/FragmentHtml.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace platform::webhost {
namespace {

using html::Element;
using html::Node;
using html::NodeType;

// Inline elements that the parser opens and closes as written when their tags are well nested.
// Between two texts, which the parser would join; the page removes it after parsing.
constexpr std::u16string_view kTextBreak = u"<!---->";

bool IsPlainInline(const std::string& name) {
    static constexpr std::array<std::string_view, 13> kNames = {
        "b", "big", "em", "font", "i", "s", "small", "span", "strike", "strong", "sub", "sup", "u"};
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
    return !data.empty() && data.find_first_of(std::u16string_view(u"\r\0", 2)) == data.npos;
}

void AppendEscaped(std::u16string& out, const std::u16string& text, bool inAttribute) {
    for (char16_t c : text) {
        switch (c) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += inAttribute ? u"<" : u"&lt;";
            break;
        case u'>':
            out += inAttribute ? u">" : u"&gt;";
            break;
        case u'"':
            out += inAttribute ? u"&quot;" : u"\"";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

bool FragmentHtml::Append(const Node& node) {
    const size_t htmlSize = html_.size();
    const size_t idCount = ids_.size();
    const bool text = node.type() == NodeType::Text;
    if (text && endsWithText_) {
        html_ += kTextBreak;
    }
    if (!Write(node)) {
        html_.resize(htmlSize);
        ids_.resize(idCount);
        return false;
    }
    endsWithText_ = text;
    return true;
}

void FragmentHtml::Clear() {
    html_.clear();
    ids_.clear();
    endsWithText_ = false;
}

bool FragmentHtml::Write(const Node& node) {
    if (const html::Text* text = node.asText()) {
        if (!IsPlainText(text->data())) {
            return false;
        }
        ids_.push_back(node.pageId());
        AppendEscaped(html_, text->data(), false);
        return true;
    }
    const Element* element = node.asElement();
    if (element == nullptr || !IsPlainInline(element->localName()) ||
        !HasPlainAttributes(*element)) {
        return false;
    }
    ids_.push_back(node.pageId());
    const std::u16string name(element->localName().begin(), element->localName().end());
    html_ += u'<';
    html_ += name;
    for (const Element::Attribute& attribute : element->attributes()) {
        html_ += u' ';
        html_.append(attribute.name.begin(), attribute.name.end());
        html_ += u"=\"";
        AppendEscaped(html_, attribute.value, true);
        html_ += u'"';
    }
    html_ += u'>';
    bool afterText = false;
    for (int i = 0; i < node.childCount(); ++i) {
        const Node& child = *node.child(i);
        if (&child == skip_) {
            continue;
        }
        const bool text = child.type() == NodeType::Text;
        if (text && afterText) {
            html_ += kTextBreak;
        }
        if (!Write(child)) {
            return false;
        }
        afterText = text;
    }
    html_ += u"</";
    html_ += name;
    html_ += u'>';
    return true;
}

} // namespace platform::webhost
