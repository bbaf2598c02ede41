/*
 * Builds detached trees from a live page's nodes, and applies the page's later changes to the
 * document that mirrors them. Insertions, removals and text replacements go through DocumentEditor
 * while an Unobserved instance holds the document's change observer detached. Attribute changes
 * edit the element's attribute list directly.
 */
#include "platform/html/PageMirror.h"

#include "platform/html/DocumentEditor.h"
#include "platform/html/HtmlDocument.h"
#include "platform/html/NodeAccess.h"
#include "platform/html/Tree.h"

#include <algorithm>

namespace platform::html {
namespace {

// Keeps the observer from hearing of a change that came from the page.
class Unobserved {
public:
    // Saves the current observer and detaches it; the destructor puts the saved one back on every
    // return path. Copying is deleted so that restoring happens only once.
    explicit Unobserved(Document& document)
        : document_(document), observer_(document.changeObserver()) {
        document_.setChangeObserver(nullptr);
    }
    ~Unobserved() { document_.setChangeObserver(observer_); }
    Unobserved(const Unobserved&) = delete;
    Unobserved& operator=(const Unobserved&) = delete;

private:
    Document& document_;
    ChangeObserver* observer_;
};

} // namespace

std::unique_ptr<Node> NewDocumentNode() {
    return NodeAccess::NewDocumentNode();
}

std::unique_ptr<Node> NewPageElement(std::string localName,
                                     std::vector<Element::Attribute> attributes) {
    auto element = std::make_unique<Element>(std::move(localName));
    NodeAccess::Attributes(*element) = std::move(attributes);
    return element;
}

// Preorder walk with an explicit stack instead of recursion. Children are pushed last to first so
// that the first child is popped next, which gives document order; they are read after visit
// returns.
void WalkPageTree(Node& node, const std::function<void(Node&)>& visit) {
    std::vector<Node*> pending{&node};
    while (!pending.empty()) {
        Node* current = pending.back();
        pending.pop_back();
        visit(*current);
        for (int i = current->childCount() - 1; i >= 0; --i) {
            pending.push_back(current->child(i));
        }
    }
}

Node* AppendPageChild(Node& parent, std::unique_ptr<Node> child) {
    return NodeAccess::Append(parent, std::move(child));
}

bool InsertPageNode(Document& document, Node& parent, Node* before, std::unique_ptr<Node> node) {
    // Besides the before rule, refuses a null node, a parent outside this document's tree, a
    // document node, and a text or comment parent.
    if (node == nullptr || RootOf(&parent) != &document.root() ||
        (before != nullptr && before->parent() != &parent) || node->type() == NodeType::Document ||
        parent.type() == NodeType::Text || parent.type() == NodeType::Comment) {
        return false;
    }
    Unobserved quiet(document);
    DocumentEditor(document).insertPageChild(
        parent, before != nullptr ? before->index() : parent.childCount(), std::move(node));
    return true;
}

bool RemovePageNode(Document& document, Node& node) {
    // A node without a parent, the root included, cannot be removed.
    if (node.parent() == nullptr || RootOf(&node) != &document.root()) {
        return false;
    }
    Unobserved quiet(document);
    DocumentEditor(document).removeChild(node);
    return true;
}

void SetPageText(Document& document, Text& text, std::u16string_view data) {
    const std::u16string& old = text.data();
    // Only the changed middle is replaced, and the suffix is capped by what the prefix left so the
    // two never overlap. For old "abcd" and new "abXcd" the prefix is 2 and the suffix is 2, so
    // "X" is inserted at offset 2 with nothing removed.
    size_t common = std::min(old.size(), data.size());
    size_t prefix = 0;
    while (prefix < common && old[prefix] == data[prefix]) {
        ++prefix;
    }
    size_t suffix = 0;
    while (suffix < common - prefix &&
           old[old.size() - 1 - suffix] == data[data.size() - 1 - suffix]) {
        ++suffix;
    }
    if (prefix == old.size() && prefix == data.size()) {
        return;
    }
    Unobserved quiet(document);
    DocumentEditor(document).replaceData(text, static_cast<int>(prefix),
                                         static_cast<int>(old.size() - prefix - suffix),
                                         data.substr(prefix, data.size() - prefix - suffix));
}

void SetPageAttribute(Document&, Element& element, std::string_view name,
                      std::optional<std::u16string> value) {
    std::string key(name);
    std::vector<Element::Attribute>& attributes = NodeAccess::Attributes(element);
    // Names match exactly; an existing attribute keeps its position.
    auto found = std::find_if(attributes.begin(), attributes.end(),
                              [&](const Element::Attribute& a) { return a.name == key; });
    if (!value) {
        if (found != attributes.end()) {
            attributes.erase(found);
        }
    } else if (found != attributes.end()) {
        found->value = std::move(*value);
        found->hasValue = true;
    } else {
        attributes.push_back({key, std::move(*value), true});
    }
}

} // namespace platform::html
