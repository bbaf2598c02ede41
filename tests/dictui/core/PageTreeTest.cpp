#include "dictui/core/PageTree.h"

#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using dictui::PageTree;

// The tree in display order, one node a line: indentation by depth, the text (UTF-8) and the
// page in brackets.
void Dump(const PageTree& tree, int node, int depth, std::string& out) {
    for (int child : tree.GetChildren(node)) {
        out += std::string(2 * depth, ' ') + platform::Cp936ToUtf8(tree.GetText(child).view()) +
               " [" + std::to_string(tree.GetPage(child)) + "]\n";
        Dump(tree, child, depth + 1, out);
    }
}

std::string Dump(const PageTree& tree) {
    std::string out;
    Dump(tree, PageTree::kRoot, 0, out);
    return out;
}

PageTree TreeOf(std::initializer_list<const char*> captions) {
    std::vector<CString> texts;
    for (const char* caption : captions) {
        texts.push_back(Cp936Text(caption));
    }
    PageTree tree;
    tree.Fill(texts);
    return tree;
}

TEST(PageTree, SplitsAtTheFirstSeparatorAndUnescapesTheComponent) {
    struct Case {
        const char* path;
        const char* component;
        const char* rest;
    };
    for (const Case& c : {
             Case{"a::b::c", "a", "b::c"}, Case{"abc", "abc", ""},
             Case{"a\\::b", "a\\::b", ""},         // an escaped separator stays in a last component
             Case{"a\\::b::c", "a::b", "c"},       // and is unescaped in a component cut off
             Case{"a\\\\::b", "a\\", "b"},         // an even run of backslashes escapes nothing
             Case{"a\\\\\\::b::c", "a\\::b", "c"}, // "\::" first, then "\\"
             Case{"::a::b", "::a", "b"},           // a separator at position 0 is none
             Case{"::", "::", ""}, Case{"a::", "a", ""},
             Case{"\x81\x5C::b", "\x81\x5C", "b"}, // a trail byte 0x5C is no backslash
         }) {
        CString path(c.path);
        EXPECT_EQ(dictui::SplitPagePath(path), CString(c.component)) << c.path;
        EXPECT_EQ(path, CString(c.rest)) << c.path;
    }
}

TEST(PageTree, CaptionsShareTheirLeadingNodes) {
    const PageTree tree = TreeOf({"文件管理::词典文件", "文件管理::组文件", "插件管理", "选项"});
    EXPECT_EQ(Dump(tree), "文件管理 [-1]\n"
                          "  词典文件 [0]\n"
                          "  组文件 [1]\n"
                          "插件管理 [2]\n"
                          "选项 [3]\n");
}

TEST(PageTree, ANodeMadeAsParentGetsThePageOfALaterCaption) {
    const PageTree tree = TreeOf({"a::b", "a", "A"});
    EXPECT_EQ(Dump(tree), "a [1]\n"
                          "  b [0]\n"
                          "A [2]\n");
}

TEST(PageTree, EscapedAndLeadingSeparators) {
    const PageTree tree = TreeOf({"name\\::second", "name\\::second::third", "::a::b"});
    EXPECT_EQ(Dump(tree), "name\\::second [0]\n"
                          "name::second [-1]\n"
                          "  third [1]\n"
                          "::a [-1]\n"
                          "  b [2]\n");
}

TEST(PageTree, FindsTheFirstNodeOfAPageInPreOrder) {
    const PageTree tree = TreeOf({"x::y", "z", "x::w"});
    // Nodes: 0 x, 1 y, 2 z, 3 w.
    EXPECT_EQ(tree.FindPageNode(0, 3), 1);
    EXPECT_EQ(tree.FindPageNode(2, 3), 3);
    EXPECT_EQ(tree.FindPageNode(1, 3), 2);
    EXPECT_EQ(tree.FindPageNode(3, 3), -1);
    EXPECT_EQ(tree.FindPageNode(-1, 3), -1);
    EXPECT_EQ(tree.FindPageNode(1, 3, 3), -1); // from w on: w only
}

TEST(PageTree, NextAndPreviousWalkTheExpandedTreeAndWrap) {
    // a, a/b, a/b/c, a/d, e
    const PageTree tree = TreeOf({"a::b::c", "a::d", "e"});
    const std::vector<int> order = {0, 1, 2, 3, 4};
    ASSERT_EQ(Dump(tree), "a [-1]\n  b [-1]\n    c [0]\n  d [1]\ne [2]\n");
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(tree.NextNode(order[i]), order[(i + 1) % order.size()]) << i;
        EXPECT_EQ(tree.PreviousNode(order[(i + 1) % order.size()]), order[i]) << i;
    }
    EXPECT_EQ(tree.NextNode(-1), 0);
    EXPECT_EQ(tree.PreviousNode(-1), 4);
    EXPECT_EQ(PageTree().NextNode(-1), -1);
}

} // namespace
