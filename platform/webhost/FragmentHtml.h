#pragma once

#include "platform/html/Node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::webhost {

// Writes model nodes as one piece of HTML that the page parses in a template element, so that a
// run of new nodes reaches the page as one operation instead of one DOM call per node. Only nodes
// that the HTML parser reads back exactly are written: text that is not empty and holds no
// carriage return or NUL, inside inline elements whose nesting the parser never changes, with
// plain attribute names, each once, and no text beside another inside an element. Two texts side
// by side at the top, which the parser would join, have an empty comment between them (nothing
// else writes comments), which the page removes after parsing. The page gives the nodes it parsed
// their ids in document order (ids()).
class FragmentHtml {
public:
    // A node that holds skip is not written.
    explicit FragmentHtml(const html::Node* skip = nullptr) : skip_(skip) {}

    // Appends the node with its subtree; false, with nothing appended, when the parser would read
    // it back differently.
    bool Append(const html::Node& node);
    bool empty() const { return ids_.empty(); }
    const std::u16string& html() const { return html_; }
    // The page ids of the written nodes, in document order.
    const std::vector<std::int64_t>& ids() const { return ids_; }
    void Clear();

private:
    // Whether the parser reads the node's HTML back into it; collects the ids meanwhile.
    bool Fits(const html::Node& node);

    const html::Node* skip_;
    std::u16string html_;
    std::vector<std::int64_t> ids_;
    bool endsWithText_ = false;
};

} // namespace platform::webhost
