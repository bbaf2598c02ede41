/*
 * Builds documents from HTML text, page bytes or a live page's tree; every path ends in fromTree,
 * which installs the tree, trims its spare capacity, and registers the selection as the first live
 * range. Queries such as title, all and frames walk the tree depth first with an explicit stack,
 * so deep trees do not recurse. The selection setters check that points lie in this document's
 * body, keep start at or before end, and tell the observer after the state is set. The text model
 * is built lazily by model() and trimmed by willChange; unwrapElement hands the change to
 * DocumentEditor.
 */
#include "platform/html/HtmlDocument.h"

#include "platform/base/text/CodePage.h"
#include "platform/base/text/String.h"
#include "platform/html/ChangeObserver.h"
#include "platform/html/Charset.h"
#include "platform/html/DocumentEditor.h"
#include "platform/html/HtmlParser.h"
#include "platform/html/LiveRange.h"
#include "platform/html/NodeAccess.h"
#include "platform/html/Serializer.h"
#include "platform/html/TextModel.h"
#include "platform/html/TextRange.h"
#include "platform/html/Tree.h"

#include <algorithm>

namespace platform::html {
namespace {

// Pops from the back and pushes children in reverse, so nodes come out in document order and the
// first match is the earliest one. The root itself never matches. The const_cast lets callers such
// as title get a mutable element from a const walk.
Element* FindElement(const Node& root, std::string_view localName) {
    std::vector<const Node*> pending{&root};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        if (const Element* element = node->asElement();
            element != nullptr && element != &root && element->localName() == localName) {
            return const_cast<Element*>(element);
        }
        for (int i = node->childCount() - 1; i >= 0; --i) {
            pending.push_back(node->child(i));
        }
    }
    return nullptr;
}

// Uses the same reversed-push walk, so text nodes are appended in document order, including node
// itself when it is text.
void AppendDescendantText(const Node& node, std::u16string& out) {
    std::vector<const Node*> pending{&node};
    while (!pending.empty()) {
        const Node* current = pending.back();
        pending.pop_back();
        if (const Text* text = current->asText()) {
            out += text->data();
        }
        for (int i = current->childCount() - 1; i >= 0; --i) {
            pending.push_back(current->child(i));
        }
    }
}

// Drops leading white space because space is only set once output exists, and drops trailing white
// space because a pending space is written only before the next other character. For example, "  a
// \n b  " becomes "a b".
std::u16string CollapseWhiteSpace(std::u16string_view text) {
    std::u16string collapsed;
    bool space = false;
    for (char16_t c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
            space = !collapsed.empty();
            continue;
        }
        if (space) {
            collapsed += u' ';
            space = false;
        }
        collapsed += c;
    }
    return collapsed;
}

// Drops the spare room of the tree's arrays and strings, left by building it node by node.
void ShrinkTree(Node& root) {
    WalkSubtree(
        root,
        [](const Node& node) {
            // The visitor receives const nodes, but shrinking changes them, hence the cast.
            NodeAccess::ShrinkToFit(const_cast<Node&>(node));
            return true;
        },
        [](const Node&) {});
}

} // namespace

// The selection range exists from construction, so selection_ is never null; fromTree registers
// it.
Document::Document() : selection_(std::make_unique<LiveRange>()) {}

Document::~Document() = default;

std::shared_ptr<Document> Document::fromTree(std::unique_ptr<Node> root, std::u16string doctype,
                                             std::u16string url) {
    // make_shared cannot reach the private constructor, so the shared_ptr wraps a plain new.
    std::shared_ptr<Document> document(new Document());
    document->root_ = std::move(root);
    ShrinkTree(*document->root_);
    document->doctype_ = std::move(doctype);
    document->url_ = std::move(url);
    // A fresh document has a caret at offset 0 of the document node with type None; registering it
    // lets the editing primitives keep it in step like any other live range.
    document->selection_->start = document->selection_->end = {document->root_.get(), 0};
    document->registerRange(document->selection_.get());
    return document;
}

std::shared_ptr<Document> Document::fromPageTree(std::unique_ptr<Node> root, std::u16string doctype,
                                                 std::u16string url) {
    // Returns null rather than building a document whose root is no document node.
    if (root == nullptr || root->type() != NodeType::Document) {
        return nullptr;
    }
    return fromTree(std::move(root), std::move(doctype), std::move(url));
}

std::shared_ptr<Document> Document::parse(std::u16string_view html, std::u16string url) {
    // The UTF-16 text is re-encoded as UTF-8 and parsed with that encoding; parseCp936 does the
    // same from code page 936.
    ParsedDocument parsed = ParseHtmlDocument(Utf16ToUtf8(html), "UTF-8");
    return fromTree(std::move(parsed.root), std::move(parsed.doctype), std::move(url));
}

std::shared_ptr<Document> Document::parseCp936(const CString& html, std::u16string url) {
    ParsedDocument parsed = ParseHtmlDocument(Cp936ToUtf8(html.view()), "UTF-8");
    return fromTree(std::move(parsed.root), std::move(parsed.doctype), std::move(url));
}

std::shared_ptr<Document>
Document::parseBytes(std::string_view bytes, std::string_view declaredCharset, std::u16string url) {
    // DecodePageBytes chooses the encoding; the parser then reads the bytes it returns with the
    // encoding it chose.
    PageBytes page = DecodePageBytes(bytes, declaredCharset);
    ParsedDocument parsed = ParseHtmlDocument(page.bytes, page.encoding);
    return fromTree(std::move(parsed.root), std::move(parsed.doctype), std::move(url));
}

Element* Document::documentElement() const {
    // Only the document node's direct children are examined, so an html element nested deeper is
    // not found.
    for (int i = 0; i < root_->childCount(); ++i) {
        Element* element = root_->child(i)->asElement();
        if (element != nullptr && element->localName() == "html") {
            return element;
        }
    }
    return nullptr;
}

Element* Document::body() const {
    Element* html = documentElement();
    if (html == nullptr) {
        return nullptr;
    }
    // Only the html element's direct children count; a frameset page has none named body, so this
    // yields null.
    for (int i = 0; i < html->childCount(); ++i) {
        Element* element = html->child(i)->asElement();
        if (element != nullptr && element->localName() == "body") {
            return element;
        }
    }
    return nullptr;
}

std::u16string Document::title() const {
    Element* title = FindElement(*root_, "title");
    if (title == nullptr) {
        // With no title element, the title is empty rather than an error.
        return {};
    }
    std::u16string text;
    AppendDescendantText(*title, text);
    return CollapseWhiteSpace(text);
}

CString Document::titleCp936() const {
    return PlainTextToCp936(title());
}

// The document node is not an element, so the list holds only elements, in the same preorder as
// FindElement.
std::vector<Element*> Document::all() const {
    std::vector<Element*> elements;
    std::vector<Node*> pending{root_.get()};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (Element* element = node->asElement()) {
            elements.push_back(element);
        }
        for (int i = node->childCount() - 1; i >= 0; --i) {
            pending.push_back(node->child(i));
        }
    }
    return elements;
}

std::u16string Document::serialize() const {
    // The doctype string is prefixed exactly as stored; the document node itself is not
    // serialized, only its children.
    return doctype_ + SerializeChildren(*root_);
}

std::u16string Document::bodyText() const {
    return model().text();
}

CString Document::bodyTextCp936() const {
    return PlainTextToCp936(model().text());
}

std::vector<Frame> Document::frames() const {
    std::vector<Frame> frames;
    // Elements are rescanned on each call; a frame without an attached entry is reported with no
    // document and readable false.
    for (Element* element : all()) {
        if (element->localName() != "frame" && element->localName() != "iframe") {
            continue;
        }
        auto attached = std::find_if(frameDocuments_.begin(), frameDocuments_.end(),
                                     [&](const Frame& frame) { return frame.element == element; });
        frames.push_back(attached != frameDocuments_.end() ? *attached : Frame{element, {}, false});
    }
    return frames;
}

bool Document::setFrameDocument(Element* frame, std::shared_ptr<Document> document, bool readable) {
    // RootOf rejects elements of another tree or detached ones. The old entry is erased before
    // pushing, so each element has at most one attached document.
    if (frame == nullptr || RootOf(frame) != root_.get() ||
        (frame->localName() != "frame" && frame->localName() != "iframe")) {
        return false;
    }
    std::erase_if(frameDocuments_, [&](const Frame& entry) { return entry.element == frame; });
    frameDocuments_.push_back({frame, std::move(document), readable});
    return true;
}

std::optional<TextRange> Document::createBodyRange() {
    Element* bodyElement = body();
    if (bodyElement == nullptr) {
        return std::nullopt;
    }
    // The range runs from offset 0 to childCount, covering all of body's children.
    // shared_from_this works because every factory returns the document in a shared_ptr.
    return TextRange(shared_from_this(), {bodyElement, 0},
                     {bodyElement, bodyElement->childCount()});
}

std::optional<TextRange> Document::createSelectionRange() {
    // A control selection also has start and end points, but it yields no text range.
    if (selectionType_ != SelectionType::Text) {
        return std::nullopt;
    }
    return TextRange(shared_from_this(), selection_->start, selection_->end);
}

std::optional<TextRange> Document::createNodeRange(const Node& first, const Node& last) {
    // Equal first and last give a one-node range. Only first is tested against the body: last
    // shares its parent, so it lies in the body too.
    if (first.parent() == nullptr || first.parent() != last.parent() ||
        first.index() > last.index() || &first == body() || !inBody(first)) {
        return std::nullopt;
    }
    return TextRange(shared_from_this(), PointBefore(first), PointAfter(last));
}

bool Document::unwrapElement(const Element& element) {
    if (&element == body() || !inBody(element)) {
        return false;
    }
    // The tree is this document's: the element is reached again through its parent to change it.
    DocumentEditor(*this).unwrapElement(*element.parent()->child(element.index())->asElement());
    return true;
}

bool Document::setSelection(Boundary start, Boundary end) {
    // ownsPoint runs first, so inBody never sees a null node or a node of another tree.
    if (!ownsPoint(start) || !ownsPoint(end) || !inBody(*start.node) || !inBody(*end.node)) {
        return false;
    }
    // Offsets are clamped rather than rejected; an offset of -3 becomes 0, and one beyond the
    // node's length becomes MaxOffset.
    start.offset = std::clamp(start.offset, 0, MaxOffset(*start.node));
    end.offset = std::clamp(end.offset, 0, MaxOffset(*end.node));
    if (ComparePoints(start, end) > 0) {
        std::swap(start, end);
    }
    selection_->start = start;
    selection_->end = end;
    selectionType_ = SelectionType::Text;
    // A text selection replaces any control selection.
    controlSelection_ = nullptr;
    if (observer_ != nullptr) {
        observer_->selectionChanged();
    }
    return true;
}

bool Document::setControlSelection(Element* element) {
    // The body itself cannot be control-selected; the RootOf test keeps elements of other
    // documents out.
    if (element == nullptr || RootOf(element) != root_.get() || !inBody(*element) ||
        element == body()) {
        return false;
    }
    selection_->start = PointBefore(*element);
    selection_->end = PointAfter(*element);
    selectionType_ = SelectionType::Control;
    controlSelection_ = element;
    if (observer_ != nullptr) {
        observer_->selectionChanged();
    }
    return true;
}

void Document::clearSelection() {
    selectionType_ = SelectionType::None;
    controlSelection_ = nullptr;
    // The caret returns to where fromTree first put it.
    selection_->start = selection_->end = {root_.get(), 0};
    if (observer_ != nullptr) {
        observer_->selectionChanged();
    }
}

Boundary Document::selectionStart() const {
    return selection_->start;
}

Boundary Document::selectionEnd() const {
    return selection_->end;
}

std::vector<int> Document::pathOf(const Node& node) const {
    std::vector<int> path;
    // Climbs to the parentless node, collecting child indexes, then reverses them so the path
    // reads from the top down; the document node gives an empty path.
    for (const Node* current = &node; current->parent() != nullptr; current = current->parent()) {
        path.push_back(current->index());
    }
    std::reverse(path.begin(), path.end());
    return path;
}

Node* Document::nodeAt(const std::vector<int>& path) const {
    Node* node = root_.get();
    // An empty path yields the document node itself; the walk stops with null as soon as a child
    // lookup returns null.
    for (int index : path) {
        node = node->child(index);
        if (node == nullptr) {
            return nullptr;
        }
    }
    return node;
}

bool Document::ownsPoint(Boundary point) const {
    return point.node != nullptr && RootOf(point.node) == root_.get();
}

bool Document::inBody(const Node& node) const {
    Element* bodyElement = body();
    return bodyElement != nullptr && bodyElement->contains(&node);
}

TextModel& Document::model() const {
    // The model is built from body(), which may be null for a frameset page; model_ is mutable so
    // const queries can build it.
    if (model_ == nullptr) {
        model_ = std::make_unique<TextModel>(body());
    }
    return *model_;
}

void Document::willChange(Boundary point) {
    // Without a model there is nothing built to drop; the next model() call builds from the
    // current tree.
    if (model_ != nullptr) {
        model_->invalidateFrom(point);
    }
}

void Document::registerRange(LiveRange* range) {
    // The list holds pointers it does not own; unregisterRange erases every equal entry, so a
    // range registered twice is removed entirely.
    liveRanges_.push_back(range);
}

void Document::unregisterRange(LiveRange* range) {
    std::erase(liveRanges_, range);
}

} // namespace platform::html
