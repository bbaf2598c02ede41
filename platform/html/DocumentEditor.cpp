/*
 * Edits a document's tree while keeping its live ranges, the selection among them, at the same
 * content, and reports each change to the document's observer. The primitive edits call
 * willChange, move the range boundaries they affect, change the tree through NodeAccess and then
 * notify. The compound edits (splitting at a point, deleting and replacing a range, removing
 * underlines) are built on them. When the document keeps a change log, replaceRange and the
 * underline edits also record each changed span as paths plus the replacing HTML. forget clears
 * state held by nodes on their way out.
 */
#include "platform/html/DocumentEditor.h"

#include "platform/html/ChangeObserver.h"
#include "platform/html/NodeAccess.h"
#include "platform/html/Serializer.h"
#include "platform/html/TextModel.h"
#include "platform/html/Tree.h"

#include <algorithm>

namespace platform::html {
namespace {

// Boundaries are passed by reference, so the function moves them in place.
template <typename Function>
void ForEachBoundary(const std::vector<LiveRange*>& ranges, Function function) {
    for (LiveRange* range : ranges) {
        function(range->start);
        function(range->end);
    }
}

bool IsUnderline(const Node& node) {
    const Element* element = node.asElement();
    return element != nullptr && element->localName() == "u";
}

// The outermost u element that holds the node, below the body.
Element* OutermostUnderline(Node* node, const Element* body) {
    // found is overwritten while climbing, so the u nearest the body is returned; null when none
    // lies below it.
    Element* found = nullptr;
    for (; node != nullptr && node != body; node = node->parent()) {
        if (IsUnderline(*node)) {
            found = node->asElement();
        }
    }
    return found;
}

} // namespace

void DocumentEditor::replaceData(Text& node, int offset, int count, std::u16string_view data) {
    // E.g. length 5, offset 3 and count 10 give count 2.
    offset = std::clamp(offset, 0, node.length());
    count = std::clamp(count, 0, node.length() - offset);
    document_.willChange({&node, offset});
    NodeAccess::Data(node).replace(static_cast<size_t>(offset), static_cast<size_t>(count), data);
    int grown = static_cast<int>(data.size()) - count;
    ForEachBoundary(document_.liveRanges_, [&](Boundary& point) {
        if (point.node != &node) {
            return;
        }
        // Boundaries inside the replaced span collapse to its start, and those after it shift by
        // the growth. E.g. replacing 2 units at offset 3 with 5 units moves a boundary at 6 to 9
        // and one at 4 to 3.
        if (point.offset > offset && point.offset <= offset + count) {
            point.offset = offset;
        } else if (point.offset > offset + count) {
            point.offset += grown;
        }
    });
    if (ChangeObserver* observer = document_.observer_) {
        observer->textChanged(node);
    }
}

void DocumentEditor::insertChild(Node& parent, int index, std::unique_ptr<Node> child) {
    index = std::clamp(index, 0, parent.childCount());
    document_.willChange({&parent, index});
    // A boundary exactly at index stays there, ending up before the new child; later ones shift by
    // one.
    ForEachBoundary(document_.liveRanges_, [&](Boundary& point) {
        if (point.node == &parent && point.offset > index) {
            ++point.offset;
        }
    });
    Node* inserted = NodeAccess::InsertRaw(parent, index, std::move(child));
    if (ChangeObserver* observer = document_.observer_) {
        observer->nodeInserted(*inserted);
    }
}

// Other ranges, but not the selection, that start exactly at the slot are moved behind the new
// node, so a page-driven insertion lands before them. A collapsed range moves with both ends.
void DocumentEditor::insertPageChild(Node& parent, int index, std::unique_ptr<Node> child) {
    index = std::clamp(index, 0, parent.childCount());
    Boundary point{&parent, index};
    std::vector<LiveRange*> starting;
    for (LiveRange* range : document_.liveRanges_) {
        if (range != document_.selection_.get() && range->start == point) {
            starting.push_back(range);
        }
    }
    insertChild(parent, index, std::move(child));
    Boundary behind{&parent, index + 1};
    for (LiveRange* range : starting) {
        if (range->end == point) {
            range->end = behind;
        }
        range->start = behind;
    }
}

std::unique_ptr<Node> DocumentEditor::removeChild(Node& child) {
    Node& parent = *child.parent();
    int index = child.index();
    document_.willChange(PointBefore(child));
    // Boundaries inside the removed subtree go to the child's old slot, and later ones in the
    // parent shift down by one. forget and the observer run while the child is still attached.
    ForEachBoundary(document_.liveRanges_, [&](Boundary& point) {
        if (child.contains(point.node)) {
            point = {&parent, index};
        } else if (point.node == &parent && point.offset > index) {
            --point.offset;
        }
    });
    forget(child);
    if (ChangeObserver* observer = document_.observer_) {
        observer->nodeRemoving(child);
    }
    return NodeAccess::RemoveRaw(parent, index);
}

Text* DocumentEditor::splitText(Text& node, int offset) {
    Node& parent = *node.parent();
    int index = node.index();
    // The tail is inserted as a new sibling before the original is cut. Boundaries in the text
    // past offset move into the new node, and a parent boundary at index + 1, which insertChild
    // left alone, moves behind it. E.g. splitting "abcdef" at 2 puts a boundary at 5 at 3 in the
    // new text.
    insertChild(parent, index + 1,
                std::make_unique<Text>(node.data().substr(static_cast<size_t>(offset))));
    Text* created = parent.child(index + 1)->asText();
    ForEachBoundary(document_.liveRanges_, [&](Boundary& point) {
        if (point.node == &node && point.offset > offset) {
            point = {created, point.offset - offset};
        } else if (point.node == &parent && point.offset == index + 1) {
            ++point.offset;
        }
    });
    // Truncating last means no boundary in the node lies past offset any more.
    replaceData(node, offset, node.length() - offset, u"");
    return created;
}

// Children from index on move into a shallow copy of the element, with the same name and
// attributes, placed right after it. Boundaries in the element past index follow them with offsets
// reduced by index; a boundary at index stays at the element's end.
void DocumentEditor::splitElement(Element& element, int index) {
    document_.willChange({&element, index});
    Node& parent = *element.parent();
    int position = element.index();
    auto copy = std::make_unique<Element>(element.localName());
    NodeAccess::Attributes(*copy) = element.attributes();
    insertChild(parent, position + 1, std::move(copy));
    Node& created = *parent.child(position + 1);
    ForEachBoundary(document_.liveRanges_, [&](Boundary& point) {
        if (point.node == &parent && point.offset == position + 1) {
            ++point.offset;
        } else if (point.node == &element && point.offset > index) {
            point = {&created, point.offset - index};
        }
    });
    // Each child is reported as moved rather than removed and inserted.
    while (element.childCount() > index) {
        Node* moved = NodeAccess::Append(created, NodeAccess::RemoveRaw(element, index));
        if (ChangeObserver* observer = document_.observer_) {
            observer->nodeMoved(*moved);
        }
    }
}

// Splits every element from the point's node up to and including element, so each level ends
// between two halves. At a text's edges no text split is made; the point first becomes a child
// index in the text's parent.
void DocumentEditor::splitAt(Element& element, Boundary point) {
    Node* node = point.node;
    int offset = point.offset;
    if (Text* text = node->asText()) {
        if (offset > 0 && offset < text->length()) {
            splitText(*text, offset);
            offset = text->index() + 1;
        } else {
            offset = offset <= 0 ? text->index() : text->index() + 1;
        }
        node = text->parent();
    }
    while (true) {
        // A level is split only strictly inside it; at its first or last slot the point moves
        // before or after the node in its parent. After a split the point lies between the halves.
        bool inside = offset > 0 && offset < node->childCount();
        if (node == &element) {
            if (inside) {
                splitElement(element, offset);
            }
            return;
        }
        Node& current = *node;
        if (inside) {
            splitElement(*current.asElement(), offset);
        }
        offset = offset <= 0 ? current.index() : current.index() + 1;
        node = current.parent();
    }
}

void DocumentEditor::unwrap(Element& element) {
    document_.willChange(PointBefore(element));
    Node& parent = *element.parent();
    int position = element.index();
    int count = element.childCount();
    // Boundaries inside the element become parent offsets at the same place, and those after it
    // grow by count - 1. E.g. unwrapping at position 2 with 3 children moves a parent boundary at
    // 4 to 6.
    ForEachBoundary(document_.liveRanges_, [&](Boundary& point) {
        if (point.node == &element) {
            point = {&parent, position + point.offset};
        } else if (point.node == &parent && point.offset > position) {
            point.offset += count - 1;
        }
    });
    ChangeObserver* observer = document_.observer_;
    // Children go after the element, so it stays at position until it is removed last.
    for (int i = 0; i < count; ++i) {
        Node* moved =
            NodeAccess::InsertRaw(parent, position + 1 + i, NodeAccess::RemoveRaw(element, 0));
        if (observer != nullptr) {
            observer->nodeMoved(*moved);
        }
    }
    forget(element);
    if (observer != nullptr) {
        observer->nodeRemoving(element);
    }
    NodeAccess::RemoveRaw(parent, position);
}

Boundary DocumentEditor::deleteContents(Boundary start, Boundary end) {
    // An empty or reversed range deletes nothing and returns start.
    if (ComparePoints(start, end) >= 0) {
        return start;
    }
    if (start.node == end.node && start.node->asText() != nullptr) {
        replaceData(*start.node->asText(), start.offset, end.offset - start.offset, u"");
        return start;
    }
    // The nodes wholly inside the range whose parents are not.
    std::vector<Node*> contained;
    // Walks down from the common ancestor: wholly contained children are collected for removal,
    // and children holding either end are searched further. Nothing is removed during the walk, so
    // the indices read here stay valid.
    std::vector<Node*> partial{CommonAncestor(start.node, end.node)};
    while (!partial.empty()) {
        Node* node = partial.back();
        partial.pop_back();
        // Only the children from the one that holds the start to the one that holds the end can
        // lie in the range: a paragraph of many children is not read whole for each deletion.
        int first = 0;
        int last = node->childCount() - 1;
        if (node == start.node) {
            first = start.offset;
        } else if (node->contains(start.node)) {
            first = IndexOnPath(node, start.node);
        }
        if (node == end.node) {
            last = std::min(last, end.offset - 1); // a text's offset counts no children
        } else if (node->contains(end.node)) {
            last = IndexOnPath(node, end.node);
        }
        for (int i = last; i >= first; --i) {
            Node* child = node->child(i);
            if (IsContained(*child, start, end)) {
                contained.push_back(child);
            } else if (child->contains(start.node) || child->contains(end.node)) {
                partial.push_back(child);
            }
        }
    }
    // When the start does not hold the end, the result is the point after the start's ancestor
    // just below the one holding the end.
    Boundary point = start;
    if (!start.node->contains(end.node)) {
        Node* reference = start.node;
        while (!reference->parent()->contains(end.node)) {
            reference = reference->parent();
        }
        point = PointAfter(*reference);
    }
    // The start text loses its tail and the end text its head; the nodes between them are removed
    // whole.
    if (Text* text = start.node->asText()) {
        replaceData(*text, start.offset, text->length() - start.offset, u"");
    }
    for (Node* node : contained) {
        removeChild(*node);
    }
    if (Text* text = end.node->asText()) {
        replaceData(*text, 0, end.offset, u"");
    }
    return point;
}

void DocumentEditor::replaceRange(LiveRange& range, std::vector<std::unique_ptr<Node>> nodes,
                                  const std::u16string& logHtml) {
    // Content goes inside the blocks at the range's edges, not between them.
    Boundary start = IntoFollowingBlock(range.start);
    Boundary end = IntoPrecedingBlock(range.end);
    // The block-adjusted edges are used only when they still form a forward range.
    if (ComparePoints(start, end) <= 0) {
        range.start = start;
        range.end = end;
    }
    // Logged before deletion, so the paths describe the content as it stood.
    logChange(range.start, range.end, logHtml);
    Boundary point = IntoFollowingBlock(deleteContents(range.start, range.end));
    range.start = range.end = point;
    if (nodes.empty()) {
        return;
    }

    // Ranges whose start or end sits at the insertion point's text position.
    struct Touched {
        LiveRange* range;
        bool startHere;
        bool endHere;
    };
    std::vector<Touched> touched;
    TextModel& model = document_.model();
    // Ranges at the insertion point's text position are noted before the tree changes, so that
    // afterwards they can be placed on a definite side of the inserted nodes.
    int position = model.positionOf(point);
    for (LiveRange* other : document_.liveRanges_) {
        if (other == &range) {
            continue;
        }
        bool startHere = model.isAtPosition(other->start, position);
        bool endHere = model.isAtPosition(other->end, position);
        if (startHere || endHere) {
            touched.push_back({other, startHere, endHere});
        }
    }

    Node* parent = point.node;
    int index = point.offset;
    // A text point becomes a child index: before the text at offset 0, after it at its end,
    // otherwise after its first half once split.
    if (Text* text = point.node->asText()) {
        parent = text->parent();
        if (point.offset <= 0) {
            index = text->index();
        } else if (point.offset >= text->length()) {
            index = text->index() + 1;
        } else {
            splitText(*text, point.offset);
            index = text->index() + 1;
        }
    }
    index = std::clamp(index, 0, parent->childCount());
    int first = index;
    for (std::unique_ptr<Node>& node : nodes) {
        insertChild(*parent, index++, std::move(node));
    }
    Boundary before{parent, first};
    Boundary after{parent, index};
    range.start = before;
    range.end = after;

    // Ranges starting or collapsed here move behind the inserted nodes, and ranges only ending
    // here are pulled in front of them, so none of them spans the new content.
    for (const Touched& entry : touched) {
        LiveRange& other = *entry.range;
        if (entry.startHere && entry.endHere) {
            if (ComparePoints(other.start, before) <= 0) {
                other.start = after;
            }
            if (ComparePoints(other.end, before) <= 0) {
                other.end = after;
            }
        } else if (entry.startHere) {
            if (ComparePoints(other.start, before) <= 0) {
                other.start = after;
            }
        } else if (ComparePoints(other.end, after) >= 0) {
            other.end = before;
        }
    }
}

void DocumentEditor::removeUnderlines(LiveRange& range) {
    const Element* body = document_.body();
    {
        TextModel& model = document_.model();
        // Nothing is done without a body or for a range empty in text positions.
        if (body == nullptr || model.positionOf(range.start) >= model.positionOf(range.end)) {
            return;
        }
    }
    // An underline holding either edge is split there, so only its part inside the range is
    // unwrapped later.
    for (bool atStart : {true, false}) {
        Boundary point = atStart ? range.start : range.end;
        Element* underline = OutermostUnderline(point.node, body);
        if (underline == nullptr) {
            continue;
        }
        if (!document_.keepChangeLog_) {
            splitAt(*underline, point);
            continue;
        }
        // The span is the underline's single slot before the split, and the HTML is the two halves
        // that replace it; it is logged only when the split added a sibling.
        Change change{{document_.pathOf(*underline->parent()), underline->index()},
                      {document_.pathOf(*underline->parent()), underline->index() + 1},
                      {}};
        int siblings = underline->parent()->childCount();
        splitAt(*underline, point);
        if (underline->parent()->childCount() != siblings) {
            change.html = SerializeNode(*underline) +
                          SerializeNode(*underline->parent()->child(underline->index() + 1));
            document_.changes_.push_back(std::move(change));
        }
    }

    // Collects underlines wholly inside the range: enclosing ancestors outermost first, then the
    // subtree under the common ancestor in document order, parents before children.
    std::vector<Element*> inside;
    {
        TextModel& model = document_.model();
        int from = model.positionOf(range.start);
        int to = model.positionOf(range.end);
        auto within = [&](Node& node) {
            return IsUnderline(node) && model.positionOf(PointBefore(node)) >= from &&
                   model.positionOf(PointAfter(node)) <= to;
        };
        // Only the nodes around the range are read: the text model is then built no further than
        // the range, so unwrapping underlines one after another down a page stays linear.
        Node* top = CommonAncestor(range.start.node, range.end.node);
        std::vector<Element*> enclosing;
        for (Node* node = top->parent(); node != nullptr && node != body; node = node->parent()) {
            if (within(*node)) {
                enclosing.push_back(node->asElement());
            }
        }
        inside.assign(enclosing.rbegin(), enclosing.rend());
        std::vector<Node*> pending{top};
        while (!pending.empty()) {
            Node* node = pending.back();
            pending.pop_back();
            for (int i = node->childCount() - 1; i >= 0; --i) {
                pending.push_back(node->child(i));
            }
            if (within(*node)) {
                inside.push_back(node->asElement());
            }
        }
    }
    // Outer underlines are unwrapped first; unwrapping destroys only that element and moves its
    // children, so inner entries still point at live nodes.
    for (Element* underline : inside) {
        unwrapElement(*underline);
    }
}

void DocumentEditor::unwrapElement(Element& element) {
    if (document_.keepChangeLog_) {
        // The element's span is logged as replaced by its inner HTML.
        logChange(PointBefore(element), PointAfter(element), element.innerHTML());
    }
    unwrap(element);
}

void DocumentEditor::logChange(Boundary start, Boundary end, const std::u16string& html) {
    if (!document_.keepChangeLog_) {
        return;
    }
    document_.changes_.push_back({{document_.pathOf(*start.node), start.offset},
                                  {document_.pathOf(*end.node), end.offset},
                                  html});
}

// Runs before a node leaves the tree: frame documents whose element lies in the removed subtree
// are dropped, and a control selection inside it is cleared.
void DocumentEditor::forget(const Node& removed) {
    std::erase_if(document_.frameDocuments_,
                  [&](const Frame& frame) { return removed.contains(frame.element); });
    if (document_.controlSelection_ != nullptr && removed.contains(document_.controlSelection_)) {
        document_.clearSelection();
    }
}

} // namespace platform::html
