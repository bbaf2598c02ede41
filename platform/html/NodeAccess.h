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

    static std::vector<std::unique_ptr<Node>>& Children(Node& node) { return node.children_; }
    static std::u16string& Data(Text& text) { return text.data_; }
    static std::vector<Element::Attribute>& Attributes(Element& element) {
        return element.attributes_;
    }

    // Appends without touching any live range; for trees under construction.
    static Node* Append(Node& parent, std::unique_ptr<Node> child) {
        child->parent_ = &parent;
        child->index_ = parent.childCount();
        parent.children_.push_back(std::move(child));
        return parent.children_.back().get();
    }

    // Inserts at index (0..childCount) without touching any live range.
    static Node* InsertRaw(Node& parent, int index, std::unique_ptr<Node> child) {
        child->parent_ = &parent;
        Node* inserted = child.get();
        parent.children_.insert(parent.children_.begin() + index, std::move(child));
        Renumber(parent, index);
        return inserted;
    }

    // Detaches the child at index without touching any live range.
    static std::unique_ptr<Node> RemoveRaw(Node& parent, int index) {
        std::unique_ptr<Node> removed = std::move(parent.children_[static_cast<size_t>(index)]);
        parent.children_.erase(parent.children_.begin() + index);
        removed->parent_ = nullptr;
        removed->index_ = 0;
        Renumber(parent, index);
        return removed;
    }

    static void Renumber(Node& parent, int from) {
        for (int i = from; i < parent.childCount(); ++i) {
            parent.children_[static_cast<size_t>(i)]->index_ = i;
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
