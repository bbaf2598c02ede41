#pragma once

#include "platform/html/Node.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The model of a live page: trees built from the page's nodes (each keeping the page's id), and
// the changes that the page made applied to the document that mirrors it.
namespace platform::html {

class Document;

// A document node, the root of a tree for Document::fromPageTree.
std::unique_ptr<Node> NewDocumentNode();
// An element with the page's name and attributes (names as the page gives them).
std::unique_ptr<Node> NewPageElement(std::string localName,
                                     std::vector<Element::Attribute> attributes);
// Appends child to parent, in a tree that no document holds yet.
Node* AppendPageChild(Node& parent, std::unique_ptr<Node> child);
// Calls visit for node and every node below it, in document order.
void WalkPageTree(Node& node, const std::function<void(Node&)>& visit);

// Changes the page made, applied to its mirror: every live range follows by the DOM Range rules,
// except that a text range keeps a node inserted at its start or end outside it, as it keeps a
// paste (so a walk stays at its word while the page inserts nodes in front of it); nothing enters
// the change log and the change observer is not told. before, when given, must be a child of
// parent (false, and nothing changes, otherwise).
bool InsertPageNode(Document& document, Node& parent, Node* before, std::unique_ptr<Node> node);
bool RemovePageNode(Document& document, Node& node);
// Replaces the text's data; live points in the part that stayed (same start, same end) keep
// their place.
void SetPageText(Document& document, Text& text, std::u16string_view data);
// Sets (value given) or removes an attribute, named as the page names it.
void SetPageAttribute(Document& document, Element& element, std::string_view name,
                      std::optional<std::u16string> value);

} // namespace platform::html
