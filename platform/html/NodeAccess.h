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
        return std::unique_ptr<Node>(new Node(NodeType::Document));
    }

    static std::u16string& Data(Text& text) { return text.data_; }
    static std::vector<Element::Attribute>& Attributes(Element& element) {
        return element.attributes_;
    }

    // Appends without touching any live range; for trees under construction.
    static Node* Append(Node& parent, std::unique_ptr<Node> child) {
        return parent.insertChild(parent.childCount(), std::move(child));
    }

    // Inserts at index (0..childCount) without touching any live range.
    static Node* InsertRaw(Node& parent, int index, std::unique_ptr<Node> child) {
        return parent.insertChild(index, std::move(child));
    }

    // Detaches the child at index without touching any live range.
    static std::unique_ptr<Node> RemoveRaw(Node& parent, int index) {
        return parent.takeChild(index);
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
