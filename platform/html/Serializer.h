#pragma once

#include "platform/html/Node.h"

#include <string>
#include <string_view>

class CString;

// HTML serialisation of nodes, children and ranges. Tag and attribute names are written as the
// tree holds them (lower case), attribute values in double quotes exactly as written apart from
// the escaping of '&', '"' and no-break spaces; text escapes '&', '<', '>' and writes U+00A0 as
// "&nbsp;"; script and style text is written raw; void elements get no end tag.
namespace platform::html {

std::u16string SerializeNode(const Node& node);
std::u16string SerializeChildren(const Node& node);

// The balanced HTML of the content between two points of one tree (start not after end): whole
// nodes inside the range are written whole; an element that holds only one of the two points is
// written with its tags around the part inside the range, and left out when that part is empty.
std::u16string SerializeRange(Boundary start, Boundary end);

// Text escaped for HTML content.
std::u16string EscapeText(std::u16string_view text);

// HTML to code page 936, writing "&#N;" for characters the code page cannot hold.
CString HtmlToCp936(std::u16string_view html);
// Page text to code page 936: a no-break space reads as a space, a Latin letter with marks that
// the code page lacks as the letter without them ("naïve" reads "naive"), a combining mark not at
// all, and any other character the code page cannot hold as '?'.
CString PlainTextToCp936(std::u16string_view text);

} // namespace platform::html
