#pragma once

#include "platform/html/Node.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// HTML text to node trees, through libxml2's HTML parser. The tree is tidied to what a browser
// builds: one html element holding a head and a body (or a frameset), content that followed the
// body moved into it, and the line break that opens a pre element dropped.
namespace platform::html {

struct ParsedDocument {
    std::unique_ptr<Node> root; // the document node
    std::u16string doctype;     // "<!DOCTYPE ...>" as found, empty when the page has none
};

// Parses a whole page; encoding names the encoding of bytes ("UTF-8" for text converted already).
// Text beyond what the parser takes (2 GiB) gives an empty page.
ParsedDocument ParseHtmlDocument(std::string_view bytes, const std::string& encoding);

// Parses a fragment as the content of a body element.
std::vector<std::unique_ptr<Node>> ParseHtmlFragment(std::u16string_view html);

// Initialises libxml2 once per process, as it asks before threads use it.
void EnsureLibxmlInitialised();

// Elements nested deeper than this are attached to their ancestor at this depth, so that every
// walk of a tree stays within bounded recursion.
constexpr int kMaxTreeDepth = 512;

} // namespace platform::html
