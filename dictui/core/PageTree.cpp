/*
 * Builds a tree of pages from captions whose components are separated by "::", and walks it in
 * preorder. Nodes live in one vector and are addressed by index; top-level nodes are listed apart,
 * with kRoot as their parent. Fill clears the tree and inserts each caption, sharing nodes with
 * earlier captions that begin with the same components. NextNode and PreviousNode step through the
 * preorder and wrap around at both ends, while FindPageNode searches from a start node through it,
 * its subtree and its later siblings.
 */
#include "dictui/core/PageTree.h"

#include <algorithm>
#include <string>

namespace dictui {

// Cuts the first component off path at the first unescaped "::" and returns it with "\::" and "\\"
// unescaped: "a\::b::c" returns "a::b" and leaves "c". A "::" at position 0 does not split.
CString SplitPagePath(CString& path) {
    const std::string& bytes = path.str();
    const int length = path.GetLength();
    int backslashes = 0; // consecutive single-byte backslashes just before position i
    for (int i = 0; i < length;) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // A two-byte character ends any run of backslashes, since its trail byte is never an
        // escape.
        if (IsLeadByte(byte) && i + 1 < length && bytes[i + 1] != '\0') {
            backslashes = 0;
            i += 2;
            continue;
        }
        if (byte == ':' && i > 0 && i + 1 < length && bytes[i + 1] == ':' && backslashes % 2 == 0) {
            CString component = path.Left(i);
            component.Replace("\\::", "::");
            component.Replace("\\\\", "\\");
            path = path.Mid(i + 2);
            return component;
        }
        backslashes = byte == '\\' ? backslashes + 1 : 0;
        ++i;
    }
    // With no separator the whole path is the component and path becomes empty, which ends the
    // loop in InsertPagePath.
    CString component = path;
    path.Empty();
    return component;
}

void PageTree::Fill(const std::vector<CString>& captions) {
    Clear();
    for (size_t i = 0; i < captions.size(); ++i) {
        // Identical captions return the same node, so SetPage is called on it again with the later
        // index.
        SetPage(InsertPagePath(captions[i]), static_cast<int>(i));
    }
}

// The do-while makes an empty path still give one component, an empty-text child of parent.
int PageTree::InsertPagePath(const CString& path, int parent) {
    CString rest = path;
    int node = parent;
    do {
        const CString component = SplitPagePath(rest);
        const std::vector<int>& children = GetChildren(node);
        // Components match by exact text; the first matching child is reused, otherwise a new node
        // is appended.
        const auto match = std::find_if(children.begin(), children.end(), [&](int child) {
            return m_nodes[child].text == component;
        });
        node = match != children.end() ? *match : AppendNode(node, component);
    } while (!rest.IsEmpty());
    return node;
}

void PageTree::Clear() {
    m_nodes.clear();
    m_topLevel.clear();
}

const std::vector<int>& PageTree::GetChildren(int node) const {
    return node == kRoot ? m_topLevel : m_nodes[node].children;
}

int PageTree::AppendNode(int parent, const CString& text) {
    const int node = GetNodeCount();
    // The new node's index is the vector size before the push; it starts with no page and no
    // children.
    m_nodes.push_back({text, kNoPage, parent, {}});
    (parent == kRoot ? m_topLevel : m_nodes[parent].children).push_back(node);
    return node;
}

int PageTree::NextSibling(int node) const {
    const std::vector<int>& siblings = GetChildren(m_nodes[node].parent);
    const auto it = std::find(siblings.begin(), siblings.end(), node);
    // -1 when node is the last of its siblings.
    return it + 1 < siblings.end() ? *(it + 1) : -1;
}

int PageTree::PreviousSibling(int node) const {
    const std::vector<int>& siblings = GetChildren(m_nodes[node].parent);
    const auto it = std::find(siblings.begin(), siblings.end(), node);
    return it != siblings.begin() ? *(it - 1) : -1;
}

int PageTree::LastDescendant(int node) const {
    while (!m_nodes[node].children.empty()) {
        node = m_nodes[node].children.back();
    }
    return node;
}

// Preorder over node, its subtree, then each later sibling and its subtree; -1 when no node holds
// the page.
int PageTree::FindInSubtrees(int page, int node) const {
    for (; node != -1; node = NextSibling(node)) {
        if (m_nodes[node].page == page) {
            return node;
        }
        if (!m_nodes[node].children.empty()) {
            const int found = FindInSubtrees(page, m_nodes[node].children.front());
            if (found != -1) {
                return found;
            }
        }
    }
    return -1;
}

int PageTree::FindPageNode(int page, int pageCount, int start) const {
    // A page outside 0 to pageCount - 1 gives -1 without a search.
    if (page < 0 || page >= pageCount) {
        return -1;
    }
    if (start == kRoot) {
        return m_topLevel.empty() ? -1 : FindInSubtrees(page, m_topLevel.front());
    }
    return FindInSubtrees(page, start);
}

int PageTree::NextNode(int node) const {
    if (m_topLevel.empty()) {
        return -1;
    }
    if (node == -1) {
        return m_topLevel.front();
    }
    if (!m_nodes[node].children.empty()) {
        return m_nodes[node].children.front();
    }
    // A leaf climbs its ancestors until one has a next sibling; past the last node of the preorder
    // it wraps to the first top-level node.
    for (int ancestor = node; ancestor != kRoot; ancestor = m_nodes[ancestor].parent) {
        const int sibling = NextSibling(ancestor);
        if (sibling != -1) {
            return sibling;
        }
    }
    return m_topLevel.front();
}

int PageTree::PreviousNode(int node) const {
    if (m_topLevel.empty()) {
        return -1;
    }
    // For -1, or a first top-level node, the step wraps to the deepest last node of the tree; a
    // first child returns its parent.
    if (node != -1) {
        const int sibling = PreviousSibling(node);
        if (sibling != -1) {
            return LastDescendant(sibling);
        }
        if (m_nodes[node].parent != kRoot) {
            return m_nodes[node].parent;
        }
    }
    return LastDescendant(m_topLevel.back());
}

} // namespace dictui
