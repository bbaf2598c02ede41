/*
 * Orders and classifies boundary points (a node and an offset) within one tree. ComparePoints
 * settles two points by offset when they share a node, by the index of the child on the path when
 * one node contains the other, and otherwise by the children of CommonAncestor that lead to each
 * point. IsContained builds on ComparePoints with the points just before and after a node. The
 * Into*Block helpers move a point down into neighbouring block elements.
 */
#include "platform/html/Tree.h"

namespace platform::html {
namespace {

// The number of parent steps up to the root; 0 for a root.
int Depth(const Node* node) {
    int depth = 0;
    for (; node->parent() != nullptr; node = node->parent()) {
        ++depth;
    }
    return depth;
}

int Compare(int a, int b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

int IndexOnPath(const Node* ancestor, const Node* node) {
    for (; node != nullptr; node = node->parent()) {
        if (node->parent() == ancestor) {
            return node->index();
        }
    }
    return 0;
}

int ComparePoints(Boundary a, Boundary b) {
    if (a.node == b.node) {
        return Compare(a.offset, b.offset);
    }
    if (a.node->contains(b.node)) {
        // a's node holds b's node: a comes first when its offset is at most the index of the child
        // holding b. For a = (P, 2) and b inside P's child 2, 2 <= 2 gives -1, because the point
        // before child 2 precedes everything inside it; with a = (P, 3) the result is 1.
        return a.offset <= IndexOnPath(a.node, b.node) ? -1 : 1;
    }
    if (b.node->contains(a.node)) {
        // The same rule with the roles swapped, so the signs are reversed.
        return b.offset <= IndexOnPath(b.node, a.node) ? 1 : -1;
    }
    Node* common = CommonAncestor(a.node, b.node);
    // Neither node holds the other, so the two paths part at common and the order of the children
    // they pass through decides.
    return Compare(IndexOnPath(common, a.node), IndexOnPath(common, b.node));
}

// Lifts the deeper node to the same depth, then climbs both in lockstep until they meet. Both
// nodes must share a root for them to meet.
Node* CommonAncestor(Node* a, Node* b) {
    int depthA = Depth(a);
    int depthB = Depth(b);
    for (; depthA > depthB; --depthA) {
        a = a->parent();
    }
    for (; depthB > depthA; --depthB) {
        b = b->parent();
    }
    while (a != b) {
        a = a->parent();
        b = b->parent();
    }
    return a;
}

int MaxOffset(const Node& node) {
    if (const Text* text = node.asText()) {
        return text->length();
    }
    return node.childCount();
}

bool IsContained(const Node& node, Boundary start, Boundary end) {
    // A root has no point before or after it, so it is never contained.
    if (node.parent() == nullptr) {
        return false;
    }
    return ComparePoints(PointBefore(node), start) >= 0 &&
           ComparePoints(PointAfter(node), end) <= 0;
}

namespace {

bool IsEnterableBlock(const Node* node) {
    const Element* element = node != nullptr ? node->asElement() : nullptr;
    return element != nullptr && element->isBlock() && !element->isVoid() && !element->isTextless();
}

} // namespace

Boundary IntoFollowingBlock(Boundary point) {
    // Text nodes have no children, so the descent stops there. For example, (body, 2) where child
    // 2 is a <p> becomes (p, 0), and the loop repeats when the p's first child is also a block.
    while (point.node->asText() == nullptr && IsEnterableBlock(point.node->child(point.offset))) {
        point = {point.node->child(point.offset), 0};
    }
    return point;
}

Boundary IntoPrecedingBlock(Boundary point) {
    while (point.node->asText() == nullptr &&
           IsEnterableBlock(point.node->child(point.offset - 1))) {
        Node* block = point.node->child(point.offset - 1);
        point = {block, block->childCount()};
    }
    return point;
}

const Node* RootOf(const Node* node) {
    while (node->parent() != nullptr) {
        node = node->parent();
    }
    return node;
}

} // namespace platform::html
