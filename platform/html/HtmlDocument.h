#pragma once

#include "platform/html/Node.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CString;

namespace platform::html {

class ChangeObserver;
class TextModel;
class TextRange;
struct LiveRange;

// A boundary point written as the child-index path of its node from the document node, and its
// offset; valid in the tree as it stood when it was taken.
struct BoundaryPath {
    std::vector<int> path;
    int offset = 0;

    friend bool operator==(const BoundaryPath&, const BoundaryPath&) = default;
};

// One change of the tree, in the terms a live page can replay in order: the content between start
// and end is replaced by the HTML.
struct Change {
    BoundaryPath start;
    BoundaryPath end;
    std::u16string html;
};

enum class SelectionType {
    None,    // nothing selected, not even a caret
    Text,    // a caret or a run of text
    Control, // an element such as a picture selected as a whole
};

// A frame or inline frame of a document, with the document shown in it when that could be read.
struct Frame {
    Element* element = nullptr;
    std::shared_ptr<Document> document; // null when the frame's page could not be read
    bool readable = false;
};

// An HTML document: the tree built from a page's text, its title and address, its frames with
// their documents, a selection, and every range created on it, which all follow every change.
// Documents are shared: a text range keeps its document alive. Single-threaded.
class Document : public std::enable_shared_from_this<Document> {
public:
    // Builds a document from HTML text.
    static std::shared_ptr<Document> parse(std::u16string_view html, std::u16string url = {});
    static std::shared_ptr<Document> parseCp936(const CString& html, std::u16string url = {});
    // Builds a document from a page's bytes, decoded by their byte-order mark, else by the
    // declared charset (a MIME header's), else by the page's meta charset, else as UTF-8 when
    // they are valid UTF-8, else as code page 936.
    static std::shared_ptr<Document> parseBytes(std::string_view bytes,
                                                std::string_view declaredCharset = {},
                                                std::u16string url = {});

    // Builds a document from a tree made of a live page's nodes (PageMirror.h): root must be a
    // document node made by NewDocumentNode. The doctype is the page's, written as HTML.
    static std::shared_ptr<Document> fromPageTree(std::unique_ptr<Node> root,
                                                  std::u16string doctype, std::u16string url);

    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The document node, whose children are the comments and the html element.
    Node& root() { return *root_; }
    const Node& root() const { return *root_; }
    // The first html element.
    Element* documentElement() const;
    // The body element; null for a frameset page.
    Element* body() const;

    // The text of the first title element, white space collapsed and trimmed.
    std::u16string title() const;
    CString titleCp936() const;
    const std::u16string& url() const { return url_; }
    void setUrl(std::u16string url) { url_ = std::move(url); }

    // Every element in document order.
    std::vector<Element*> all() const;
    // The whole document: its doctype as found, then its tree.
    std::u16string serialize() const;
    // The page text of the body: what a range over the whole body reads; empty without a body.
    std::u16string bodyText() const;
    CString bodyTextCp936() const;

    // The frame and iframe elements in document order with the documents shown in them.
    std::vector<Frame> frames() const;
    // Attaches the document a frame or iframe element of this document shows; false when the
    // element is no such element of this document.
    bool setFrameDocument(Element* frame, std::shared_ptr<Document> document, bool readable);

    // A range over the whole body; none for a frameset page.
    std::optional<TextRange> createBodyRange();
    // A range over the selection; none when nothing is selected or the selection is no text.
    std::optional<TextRange> createSelectionRange();
    // A range from just before the first node to just after the last, siblings in that order in
    // this document's body; none otherwise.
    std::optional<TextRange> createNodeRange(const Node& first, const Node& last);
    // Replaces an element inside this document's body by its children, whatever elements hold
    // it (the ranges follow; the change log records the element replaced by its content); false,
    // and nothing changes, for the body or an element outside it.
    bool unwrapElement(const Element& element);

    SelectionType selectionType() const { return selectionType_; }
    // Selects the text between two points of this document's body (a caret when they are equal).
    // False, and nothing changes, when a point is not in the body.
    bool setSelection(Boundary start, Boundary end);
    // Selects an element as a whole.
    bool setControlSelection(Element* element);
    void clearSelection();
    Boundary selectionStart() const;
    Boundary selectionEnd() const;

    // The path of a node from the document node, and the node at a path (null when none).
    std::vector<int> pathOf(const Node& node) const;
    Node* nodeAt(const std::vector<int>& path) const;

    // Starts the log of the changes made through ranges. None is kept otherwise: a live page
    // follows the changes through the change observer, and a log kept for a whole annotation run
    // made each change of a long page cost more than one of a short page.
    void keepChangeLog() { keepChangeLog_ = true; }
    // The changes made through ranges since the log was started or cleared.
    const std::vector<Change>& changes() const { return changes_; }
    void clearChanges() { changes_.clear(); }

    // Told of every change of the tree and the selection as it happens; null: nobody.
    void setChangeObserver(ChangeObserver* observer) { observer_ = observer; }
    ChangeObserver* changeObserver() const { return observer_; }
    // The doctype as the page wrote it; empty without one.
    const std::u16string& doctype() const { return doctype_; }

private:
    friend class TextRange;
    friend class DocumentEditor;

    Document();
    static std::shared_ptr<Document> fromTree(std::unique_ptr<Node> root, std::u16string doctype,
                                              std::u16string url);

    bool ownsPoint(Boundary point) const;
    bool inBody(const Node& node) const;
    // The text model of the current tree, built as far as questions need.
    TextModel& model() const;
    // The tree is about to change at the point: the text model drops what it built from there.
    void willChange(Boundary point);

    void registerRange(LiveRange* range);
    void unregisterRange(LiveRange* range);

    std::unique_ptr<Node> root_;
    std::u16string doctype_;
    std::u16string url_;
    std::vector<Frame> frameDocuments_; // frames whose documents were attached
    std::vector<LiveRange*> liveRanges_;
    std::unique_ptr<LiveRange> selection_;
    SelectionType selectionType_ = SelectionType::None;
    Element* controlSelection_ = nullptr;
    std::vector<Change> changes_;
    bool keepChangeLog_ = false;
    ChangeObserver* observer_ = nullptr;
    mutable std::unique_ptr<TextModel> model_;
};

} // namespace platform::html
