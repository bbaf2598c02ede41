#pragma once

#include "platform/html/HtmlDocument.h"
#include "platform/html/LiveRange.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Library-internal: the changes of a document's tree. The primitives keep every live range in
// step by the rules of the DOM Range standard; the operations on ranges add this model's rule for
// content inserted at a range's boundary and write the change log.
namespace platform::html {

class DocumentEditor {
public:
    explicit DocumentEditor(Document& document) : document_(document) {}

    // Replaces the content of range by nodes; the range then spans them. A range edge just
    // outside a block's tag is taken inside the block first, and content removed between blocks
    // is replaced inside the block that follows. Other ranges that start at the insertion point
    // move behind the new content; ranges that end there stay before it. logHtml is the
    // replacement as the change log records it.
    void replaceRange(LiveRange& range, std::vector<std::unique_ptr<Node>> nodes,
                      const std::u16string& logHtml);
    // Removes underlining (u elements) from the text of the range, splitting a u element that
    // crosses one of its ends.
    void removeUnderlines(LiveRange& range);
    // Replaces the element by its children, logged as its content replacing it.
    void unwrapElement(Element& element);

    // The DOM primitives, for changes the live page made (PageMirror.h).
    void replaceData(Text& node, int offset, int count, std::u16string_view data);
    void insertChild(Node& parent, int index, std::unique_ptr<Node> child);
    std::unique_ptr<Node> removeChild(Node& child);
    // insertChild for a node the live page inserted: a text range keeps it outside, as it keeps a
    // paste: a range that starts at the point moves its start (and its end, when collapsed there)
    // behind the node; a range that ends there stays before it. The selection, which mirrors the
    // page's own, follows the DOM rules alone.
    void insertPageChild(Node& parent, int index, std::unique_ptr<Node> child);

private:
    Text* splitText(Text& node, int offset);
    // Moves the children from index on into a copy of the element inserted after it.
    void splitElement(Element& element, int index);
    // Splits the element and its descendants along the point so that what follows the point
    // moves into copies; nothing is split where the point is at an element's start or end.
    void splitAt(Element& element, Boundary point);
    // Replaces the element by its children.
    void unwrap(Element& element);

    // Deletes what lies between the points (DOM "delete the contents") and returns the point
    // where the content was.
    Boundary deleteContents(Boundary start, Boundary end);

    // Appends the change to the log when the document keeps one.
    void logChange(Boundary start, Boundary end, const std::u16string& html);
    // Forgets frames and a control selection inside a removed subtree.
    void forget(const Node& removed);

    Document& document_;
};

} // namespace platform::html
