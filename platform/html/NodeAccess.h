#pragma once

#include "platform/html/Node.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Library-internal access to the node tree's private parts: building a tree, the raw operations
// under the Document's range-aware mutations, and the text model's numbering. Nothing outside
// platform/html includes this header.
namespace platform::html {

struct NodeAccess {
    static std::unique_ptr<Node> NewDocumentNode() {
        return std::make_unique<ParentNode>(NodeType::Document);
    }

    // The node that holds children; node must be an element or the document node.
    static ParentNode& AsParent(Node& node) { return const_cast<ParentNode&>(*node.asParent()); }

    static std::u16string& Data(Text& text) { return text.data_; }
    static std::vector<Element::Attribute>& Attributes(Element& element) {
        return element.attributes_;
    }

    // Appends without touching any live range; for trees under construction.
    static Node* Append(Node& parent, std::unique_ptr<Node> child) {
        return AsParent(parent).insertChild(parent.childCount(), std::move(child));
    }

    // Inserts at index (0..childCount) without touching any live range.
    static Node* InsertRaw(Node& parent, int index, std::unique_ptr<Node> child) {
        return AsParent(parent).insertChild(index, std::move(child));
    }

    // Detaches the child at index without touching any live range.
    static std::unique_ptr<Node> RemoveRaw(Node& parent, int index) {
        return AsParent(parent).takeChild(index);
    }

    // Gives back what building left spare: the gaps of children arrays and the slack of texts
    // and attribute lists.
    static void ShrinkToFit(Node& node) {
        if (node.asParent() != nullptr) {
            AsParent(node).shrinkToFit();
        }
        if (Text* text = node.asText()) {
            text->data_.shrink_to_fit();
        } else if (Element* element = node.asElement()) {
            element->attributes_.shrink_to_fit();
            for (Element::Attribute& attribute : element->attributes_) {
                attribute.value.shrink_to_fit();
            }
        }
    }

    static void SetEvents(const Node& node, int before, int inner) {
        node.eventBefore_ = before;
        node.eventInner_ = inner;
    }
    static void SetInnerEvent(const Node& node, int inner) { node.eventInner_ = inner; }
    static int EventBefore(const Node& node) { return node.eventBefore_; }
    static int EventInner(const Node& node) { return node.eventInner_; }
};

} // namespace platform::html
