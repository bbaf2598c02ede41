#pragma once

namespace platform::html {

class Node;
class Text;

// Told of each change of a document's tree as it happens, so that the change can be carried to a
// live page in the same order: each call sees the tree right after (or, for a removal, right
// before) that one change. Changes applied from the page itself (PageMirror.h) are not told.
class ChangeObserver {
public:
    virtual ~ChangeObserver() = default;
    // node (with its subtree) was inserted under its parent, before its next sibling.
    virtual void nodeInserted(Node& node) = 0;
    // node is about to be removed with its subtree.
    virtual void nodeRemoving(Node& node) = 0;
    // node, already in the tree, moved under its (new) parent, before its next sibling.
    virtual void nodeMoved(Node& node) = 0;
    // The data of the text node changed.
    virtual void textChanged(Text& text) = 0;
    // The selection was set or cleared.
    virtual void selectionChanged() = 0;
};

} // namespace platform::html
