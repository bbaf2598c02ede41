#pragma once

#include "platform/html/Node.h"

#include <string_view>
#include <vector>

// The annotation's own markup in a page's tree, and the places where the page walk annotates
// nothing. A remark is told by the markup the annotation writes, never by its brackets alone: the
// page's own bracketed text ("a[0]", "[citation needed]") is no remark.
namespace web {

// A remark as the annotation writes it: one font element holding "[…]", or the three of a
// phonetic ("[", the phonetic in its face, "]"). first and last are siblings.
struct PageRemark {
    const platform::html::Element* first = nullptr;
    const platform::html::Element* last = nullptr;
};

// The remarks under root, in document order. A remark inside a remark counts once, as the outer.
std::vector<PageRemark> FindPageRemarks(const platform::html::Node& root);

// The underlines the annotation made under root: the first letter of a word passed over (a "u"
// element holding one character, with its combining marks, and right after it the rest of the
// word, in the text that follows or at the start of an inline element that follows; the rest of a
// hyphenated word begins with its hyphen: "<u>x</u>-ray") and a
// phrase's underline (a "u" element that a remark follows directly).
std::vector<const platform::html::Element*>
FindAnnotationUnderlines(const platform::html::Node& root);

// True when the node is, or lies inside, an element whose text the annotation leaves alone:
// code ("pre", "code", "kbd", "samp", "tt") or a remark.
bool IsInUnannotatedElement(const platform::html::Node& node);

// The node whose text begins at the point: the first leaf at or after it in document order; null
// when none follows.
const platform::html::Node* NodeAtPoint(platform::html::Boundary point);

// The first element of the remark that follows the point directly (the end of a word already
// annotated); null when none does.
const platform::html::Element* RemarkAfter(platform::html::Boundary point);

// The run of characters around the text at the point (NodeAtPoint), within its text node, up to
// white space, brackets, quotes or angle brackets on either side; empty when no text follows.
std::u16string_view TokenAroundPoint(platform::html::Boundary point);

// True when the token, without the punctuation that ends it (". , ; : ! ? '"), is an address:
// it holds "://", begins with "www.", is an e-mail address (an "@" with a "." after it), or is a
// dotted host name (letters, digits and hyphens in three or more labels, or in two whose last is a
// common top-level domain).
bool IsAddressText(std::u16string_view token);

} // namespace web
