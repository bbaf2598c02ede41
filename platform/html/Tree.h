#pragma once

#include "platform/html/Node.h"

// Library-internal walks of the tree, and order and containment of boundary points after the DOM
// Range standard.
namespace platform::html {

// Visits top and its subtree in document order without recursion, so that deep trees cannot
// exhaust the stack. enter(node) is called when the walk reaches a node and returns whether the
// walk goes into the node's children; leave(node) is called once the node's children are done (at
// once when the walk does not go into them or there are none).
template <typename Enter, typename Leave>
void WalkSubtree(const Node& top, Enter&& enter, Leave&& leave) {
    const Node* node = &top;
    while (true) {
        if (enter(*node) && node->childCount() > 0) {
            node = node->child(0);
            continue;
        }
        // Leave this node and every ancestor whose last child it ends, up to the top.
        while (true) {
            leave(*node);
            if (node == &top) {
                return;
            }
            if (const Node* next = node->parent()->child(node->index() + 1); next != nullptr) {
                node = next;
                break;
            }
            node = node->parent();
        }
    }
}

// The index in ancestor of the child that holds node (node itself or one of its ancestors); 0
// when ancestor does not hold node.
int IndexOnPath(const Node* ancestor, const Node* node);

// <0, 0 or >0 as point a lies before, at or after point b in document order. Both points must be
// in the same tree.
int ComparePoints(Boundary a, Boundary b);

// The deepest node that contains both nodes.
Node* CommonAncestor(Node* a, Node* b);

// The point just before the node, in its parent.
inline Boundary PointBefore(const Node& node) {
    return {node.parent(), node.index()};
}
// The point just after the node, in its parent.
inline Boundary PointAfter(const Node& node) {
    return {node.parent(), node.index() + 1};
}

// The largest offset a boundary in the node can take: its text length or its child count.
int MaxOffset(const Node& node);

// True when the whole node lies between start and end.
bool IsContained(const Node& node, Boundary start, Boundary end);

// A point just before a block's start tag moved into the block (repeatedly), and a point just
// after a block's end tag moved into it: the same text position, without the block's tags.
Boundary IntoFollowingBlock(Boundary point);
Boundary IntoPrecedingBlock(Boundary point);

// The root of the tree that holds the node.
const Node* RootOf(const Node* node);

} // namespace platform::html
