#pragma once

#include "platform/base/text/String.h"

#include <vector>

// The tree of page captions that a tree property sheet shows in place of its tab row. A caption
// "文件管理::词典文件" places its page at the node "词典文件" below the node "文件管理"; pages
// whose captions share leading components share those nodes.
namespace dictui {

// Cuts the first component off path and returns it; path keeps the text after the separator.
// The separator is the first "::" after position 0 that does not follow an odd number of
// consecutive backslashes (a backslash that is the trail byte of a two-byte character does not
// count). In the component cut off, every "\::" becomes "::" and then every "\\" becomes "\".
// Without a separator the component is the whole path, unchanged, and path becomes empty.
CString SplitPagePath(CString& path);

// The nodes of the tree, each with its text and the index of its page in the sheet (kNoPage for
// a node that only holds others). Nodes are numbered from 0 in the order they were made; kRoot
// stands for the invisible root above the top-level nodes.
class PageTree {
public:
    static constexpr int kRoot = -1;
    static constexpr int kNoPage = -1;

    void Clear();
    // Builds the tree of the captions, in order: the node of caption i gets page i.
    void Fill(const std::vector<CString>& captions);
    // Places a path below parent, component by component: each component reuses the first child
    // whose text equals it byte for byte (case-sensitive) or appends a new node without page.
    // Returns the node of the last component.
    int InsertPagePath(const CString& path, int parent = kRoot);

    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }
    const CString& GetText(int node) const { return m_nodes[node].text; }
    int GetPage(int node) const { return m_nodes[node].page; }
    void SetPage(int node, int page) { m_nodes[node].page = page; }
    int GetParent(int node) const { return m_nodes[node].parent; }
    // The children of a node (of kRoot: the top-level nodes), in order.
    const std::vector<int>& GetChildren(int node) const;

    // The first node that shows page, visited in pre-order (a node, its children, then its next
    // siblings) from start (kRoot: from the first top-level node); -1 when page lies outside
    // 0..pageCount-1 or no node shows it.
    int FindPageNode(int page, int pageCount, int start = kRoot) const;
    // Neighbours in the display order of the fully expanded tree, wrapping at both ends; from no
    // node (-1) the first and the last node. -1 for an empty tree.
    int NextNode(int node) const;
    int PreviousNode(int node) const;

private:
    struct Node {
        CString text;
        int page = kNoPage;
        int parent = kRoot;
        std::vector<int> children;
    };

    int AppendNode(int parent, const CString& text);
    int NextSibling(int node) const;
    int PreviousSibling(int node) const;
    int LastDescendant(int node) const;
    int FindInSubtrees(int page, int node) const;

    std::vector<Node> m_nodes;
    std::vector<int> m_topLevel;
};

} // namespace dictui
