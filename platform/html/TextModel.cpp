#include "platform/html/TextModel.h"

#include "platform/html/NodeAccess.h"
#include "platform/html/Tree.h"

#include <algorithm>

namespace platform::html {
namespace {

constexpr char32_t kNoBreakSpace = 0x00A0;
constexpr char32_t kIdeographicSpace = 0x3000;

bool IsCollapsibleSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool IsInline(const Node& node) {
    const Element* element = node.asElement();
    return element != nullptr && !element->isBlock();
}

// Leaves the inline elements that open at the point, moving towards the start of the document.
Boundary ClimbOutOfStart(Boundary point) {
    while (point.offset == 0 && point.node->parent() != nullptr &&
           (point.node->asText() != nullptr || IsInline(*point.node))) {
        point = PointBefore(*point.node);
    }
    return point;
}

} // namespace

CharClass ClassOf(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
        c == U'\'') {
        return CharClass::Word;
    }
    if (c == U' ' || c == U'\t' || c == kNoBreakSpace || c == kIdeographicSpace) {
        return CharClass::Blank;
    }
    return CharClass::Other;
}

// Walks a body once, numbering its points and producing the characters of its text. Line breaks
// of blocks and collapsed spaces wait until the next character shows that they are needed.
class TextModelBuilder {
public:
    TextModelBuilder(TextModel& model, std::uint64_t version) : model_(model), version_(version) {}

    void build(const Element& body) {
        WalkSubtree(
            body,
            [&](const Node& node) {
                enter(node, &node == &body);
                return node.asElement() != nullptr;
            },
            [&](const Node& node) { leave(node, &node == &body); });
    }

private:
    struct Pending {
        bool active = false;
        Boundary before;
        Boundary after;
        int event = 0;
    };

    void enter(const Node& node, bool isBody) {
        int before = event_++;
        if (const Text* text = node.asText()) {
            int base = event_;
            event_ += text->length() + 1;
            NodeAccess::SetEvents(node, version_, before, base);
            if (textless_ == 0) {
                addText(*text, base);
            }
            return;
        }
        NodeAccess::SetEvents(node, version_, before, 0);
        const Element* element = node.asElement();
        if (element == nullptr || isBody) {
            return;
        }
        if (element->isTextless()) {
            ++textless_;
        }
        if (textless_ > 0) {
            return;
        }
        if (element->isPreformatted()) {
            ++preformatted_;
        }
        if (element->localName() == "br") {
            addLineBreak(PointBefore(node), PointAfter(node), before);
        } else if (element->isBlock()) {
            requestBreak(PointBefore(node), before);
            markBlockBoundary({const_cast<Node*>(&node), 0});
        }
    }

    void leave(const Node& node, bool isBody) {
        const Element* element = node.asElement();
        if (element == nullptr) {
            return;
        }
        int inner = event_++;
        NodeAccess::SetInnerEvent(node, inner);
        if (isBody) {
            return;
        }
        if (textless_ > 0) {
            if (element->isTextless()) {
                --textless_;
            }
            return;
        }
        if (element->isPreformatted()) {
            --preformatted_;
        }
        if (element->isBlock()) {
            requestBreak({const_cast<Node*>(&node), node.childCount()}, inner);
            markBlockBoundary(PointAfter(node));
        }
    }

    void addText(const Text& text, int base) {
        const std::u16string& data = text.data();
        Node* node = const_cast<Text*>(&text);
        for (int offset = 0; offset < text.length();) {
            char16_t c = data[static_cast<size_t>(offset)];
            int width = 1;
            if (IsHighSurrogate(c) && offset + 1 < text.length() &&
                IsLowSurrogate(data[static_cast<size_t>(offset + 1)])) {
                width = 2;
            }
            Boundary before{node, offset};
            if (preformatted_ > 0 && (c == u'\r' || c == u'\n')) {
                if (c == u'\r' && offset + 1 < text.length() &&
                    data[static_cast<size_t>(offset + 1)] == u'\n') {
                    width = 2;
                }
                addLineBreak(before, {node, offset + width}, base + offset);
            } else if (preformatted_ == 0 && IsCollapsibleSpace(c)) {
                if (!pendingBreak_.active && !pendingSpace_.active && !model_.chars_.empty() &&
                    model_.chars_.back().charClass != CharClass::Break) {
                    pendingSpace_ = {true, before, {node, offset + 1}, base + offset};
                }
            } else {
                flushPending();
                std::u16string_view unit(data.data() + offset, static_cast<size_t>(width));
                char32_t codePoint = width == 2
                                         ? 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                                               (data[static_cast<size_t>(offset + 1)] - 0xDC00)
                                         : c;
                push(before, {node, offset + width}, base + offset, unit, ClassOf(codePoint));
            }
            offset += width;
        }
    }

    // A block boundary: the text needs a line break here unless it is empty or has just had one.
    void requestBreak(Boundary at, int event) {
        pendingSpace_.active = false;
        if (pendingBreak_.active) {
            return;
        }
        if (model_.chars_.empty() || model_.chars_.back().charClass == CharClass::Break) {
            return;
        }
        pendingBreak_ = {true, at, at, event};
    }

    // The line break a block boundary asked for ends at the last block boundary before the next
    // character, so that the text after it starts inside the block it belongs to.
    void markBlockBoundary(Boundary at) {
        if (pendingBreak_.active) {
            pendingBreak_.after = at;
        }
    }

    void addLineBreak(Boundary before, Boundary after, int event) {
        pendingSpace_.active = false;
        flushPending();
        push(before, after, event, u"\r\n", CharClass::Break);
    }

    void flushPending() {
        if (pendingBreak_.active) {
            pendingBreak_.active = false;
            push(pendingBreak_.before, pendingBreak_.after, pendingBreak_.event, u"\r\n",
                 CharClass::Break);
        }
        if (pendingSpace_.active) {
            pendingSpace_.active = false;
            push(pendingSpace_.before, pendingSpace_.after, pendingSpace_.event, u" ",
                 CharClass::Blank);
        }
    }

    void push(Boundary before, Boundary after, int event, std::u16string_view text,
              CharClass charClass) {
        model_.chars_.push_back(
            {before, after, event, static_cast<int>(model_.text_.size()), charClass});
        model_.text_ += text;
    }

    TextModel& model_;
    std::uint64_t version_;
    int event_ = 0;
    int textless_ = 0;     // depth inside elements whose content is not page text
    int preformatted_ = 0; // depth inside elements that keep their white space
    Pending pendingBreak_;
    Pending pendingSpace_;
};

TextModel::TextModel(const Element* body, std::uint64_t version) : body_(body), version_(version) {
    rebuild(body, version);
}

void TextModel::rebuild(const Element* body, std::uint64_t version) {
    body_ = body;
    version_ = version;
    chars_.clear();
    text_.clear();
    if (body_ != nullptr) {
        TextModelBuilder(*this, version).build(*body_);
    }
}

std::u16string TextModel::textBetween(int from, int to) const {
    from = std::clamp(from, 0, length());
    to = std::clamp(to, from, length());
    auto offsetOf = [this](int index) {
        return index < length() ? chars_[static_cast<size_t>(index)].textOffset
                                : static_cast<int>(text_.size());
    };
    return text_.substr(static_cast<size_t>(offsetOf(from)),
                        static_cast<size_t>(offsetOf(to) - offsetOf(from)));
}

int TextModel::indexOfTextOffset(int textOffset) const {
    auto it =
        std::upper_bound(chars_.begin(), chars_.end(), textOffset,
                         [](int offset, const ModelChar& c) { return offset < c.textOffset; });
    return static_cast<int>(it - chars_.begin()) - 1;
}

int TextModel::positionOf(Boundary point) const {
    if (body_ == nullptr || point.node == nullptr) {
        return 0;
    }
    int event = 0;
    const Node& node = *point.node;
    if (!NodeAccess::Numbered(node, version_) || node.parent() == nullptr) {
        // Outside the body: before or after all of it.
        return ComparePoints(point, {const_cast<Element*>(body_), 0}) <= 0 ? 0 : length();
    }
    if (node.asText() != nullptr) {
        event = NodeAccess::EventInner(node) + std::clamp(point.offset, 0, MaxOffset(node));
    } else if (point.offset < node.childCount()) {
        event = NodeAccess::EventBefore(*node.child(std::max(point.offset, 0)));
    } else {
        event = NodeAccess::EventInner(node);
    }
    auto it = std::lower_bound(chars_.begin(), chars_.end(), event,
                               [](const ModelChar& c, int value) { return c.event < value; });
    return static_cast<int>(it - chars_.begin());
}

bool TextModel::isWordStart(int index) const {
    if (index <= 0) {
        return true;
    }
    CharClass current = chars_[static_cast<size_t>(index)].charClass;
    CharClass previous = chars_[static_cast<size_t>(index - 1)].charClass;
    switch (current) {
    case CharClass::Break:
    case CharClass::Other:
        return true;
    case CharClass::Blank:
        return previous == CharClass::Break;
    case CharClass::Word:
        return previous != CharClass::Word;
    }
    return true;
}

int TextModel::nextWordBoundary(int position) const {
    if (position >= length()) {
        return -1;
    }
    int next = std::max(position + 1, 1);
    while (next < length() && !isWordStart(next)) {
        ++next;
    }
    return next;
}

int TextModel::previousWordBoundary(int position) const {
    if (position <= 0) {
        return -1;
    }
    int previous = std::min(position, length()) - 1;
    while (previous > 0 && !isWordStart(previous)) {
        --previous;
    }
    return previous;
}

Boundary TextModel::hugStart(int position) const {
    if (position < length()) {
        return chars_[static_cast<size_t>(std::max(position, 0))].before;
    }
    return hugEnd(position);
}

Boundary TextModel::hugEnd(int position) const {
    if (chars_.empty()) {
        return {const_cast<Element*>(body_), 0};
    }
    if (position > 0) {
        return chars_[static_cast<size_t>(std::min(position, length()) - 1)].after;
    }
    return chars_.front().before;
}

Boundary TextModel::outsideStart(int position) const {
    if (position < length()) {
        return ClimbOutOfStart(hugStart(position));
    }
    return hugEnd(position);
}

} // namespace platform::html
