/*
 * Tests CTreePropSheet's tree mode on four empty pages whose captions use "::" to nest under a
 * shared parent. Run queues a handler with ScriptedUiServices; it acts inside the running sheet,
 * then cancels. The tests check the tree built from the captions, the no-page text shown for
 * parent nodes, Ctrl+Tab wrapping, a page blocking a change of node, rebuilding the tree when a
 * page is added while running, and the plain tabbed sheet with tree mode off.
 */
#include "dictui/TreePropSheet.h"

#include "platform/base/text/Utf8Text.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <string>

#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A page with nothing on it that may refuse to be left.
class TestPage : public CPropertyPage {
public:
    explicit TestPage(const char* caption) : CPropertyPage(Cp936Text(caption)) {}
    // A set refuseToLeave blocks leaving the page before the base check is asked.
    bool OnKillActive() override { return !refuseToLeave && CPropertyPage::OnKillActive(); }
    bool refuseToLeave = false;
};

std::string Text(const QTreeWidgetItem* item) {
    return item != nullptr ? item->text(0).toStdString() : "(none)";
}

// The tree in display order, one node a line, indented by depth.
void Dump(const QTreeWidgetItem* item, int depth, std::string& out) {
    // Two spaces for each level of depth.
    out += std::string(2 * static_cast<size_t>(depth), ' ') + Text(item) + "\n";
    for (int i = 0; i < item->childCount(); ++i) {
        Dump(item->child(i), depth + 1, out);
    }
}

std::string Dump(const QTreeWidget* tree) {
    std::string out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        Dump(tree->topLevelItem(i), 0, out);
    }
    return out;
}

class TreePropSheetTest : public ::testing::Test {
protected:
    TreePropSheetTest() {
        // Tree options can be set before the sheet runs;
        // AddingAPageWhileRunningRebuildsTheTreeAndReselects expects false once it is running.
        EXPECT_TRUE(sheet.SetTreeOptions(true, true, false));
        // The %s is filled with the caption of the selected parent node, as
        // CaptionsBecomeATreeAndAPagelessNodeShowsTheNoPageText checks.
        sheet.SetNoPageText(Cp936Text("请选择 '%s'的子节点!"));
        for (TestPage* page : {&dictionaries, &groups, &addOns, &options}) {
            sheet.AddPage(page);
        }
    }

    // Runs the sheet; action works in the running sheet, which is then cancelled.
    void Run(const std::function<void()>& action) {
        services.HandleDialog([&](QDialog& shown) {
            action();
            shown.reject();
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    }

    QTreeWidget* Tree() const { return sheet.GetTreeControl(); }

    ScriptedUiServices services;
    TestPage dictionaries{"文件管理::词典文件"};
    TestPage groups{"文件管理::组文件"};
    TestPage addOns{"插件管理"};
    TestPage options{"选项"};
    CTreePropSheet sheet{Cp936Text("设置")};
};

TEST_F(TreePropSheetTest, CaptionsBecomeATreeAndAPagelessNodeShowsTheNoPageText) {
    Run([&] {
        ASSERT_NE(Tree(), nullptr);
        EXPECT_EQ(Tree()->objectName(), QString("32494"));
        EXPECT_EQ(sheet.GetPageFrame()->GetFrameWindow()->objectName(), QString("65535"));
        EXPECT_EQ(Dump(Tree()), "文件管理\n  词典文件\n  组文件\n插件管理\n选项\n");
        EXPECT_EQ(Text(Tree()->currentItem()), "词典文件");
        EXPECT_TRUE(dictionaries.isVisible());

        // Selecting the pageless parent hides the page, shows the no-page text and the parent's
        // caption, and leaves the active index at 0.
        Tree()->setCurrentItem(Tree()->topLevelItem(0));
        EXPECT_FALSE(dictionaries.isVisible());
        EXPECT_EQ(sheet.GetPageFrame()->GetMessageText(),
                  QString::fromUtf8("请选择 '文件管理'的子节点!"));
        EXPECT_EQ(sheet.GetPageFrame()->GetCaptionText(), QString::fromUtf8("文件管理"));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);

        Tree()->setCurrentItem(Tree()->topLevelItem(0)->child(1));
        EXPECT_TRUE(groups.isVisible());
        EXPECT_EQ(sheet.GetPageFrame()->GetCaptionText(), QString::fromUtf8("组文件"));
    });
}

TEST_F(TreePropSheetTest, CtrlTabWrapsBothWays) {
    Run([&] {
        Tree()->setCurrentItem(Tree()->topLevelItem(2)); // "选项", the last node
        // Ctrl+Tab follows display order through every node, pageless parents included: from the
        // last node it wraps to "文件管理", then moves to its first child.
        QTest::keyClick(Tree(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(Text(Tree()->currentItem()), "文件管理");
        QTest::keyClick(Tree(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(Text(Tree()->currentItem()), "词典文件");
        EXPECT_TRUE(dictionaries.isVisible());
        Tree()->setCurrentItem(Tree()->topLevelItem(0));
        // Ctrl+Shift+Tab from the first node wraps back to the last.
        QTest::keyClick(Tree(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Text(Tree()->currentItem()), "选项");
        EXPECT_TRUE(options.isVisible());
    });
}

TEST_F(TreePropSheetTest, APageThatRefusesToBeLeftKeepsItsNode) {
    Run([&] {
        Tree()->setCurrentItem(Tree()->topLevelItem(1)); // "插件管理"
        ASSERT_TRUE(addOns.isVisible());
        addOns.refuseToLeave = true;
        // The refusal holds for a node with a page and for a pageless one: the current node and
        // the visible page stay on "插件管理".
        Tree()->setCurrentItem(Tree()->topLevelItem(2));
        EXPECT_EQ(Text(Tree()->currentItem()), "插件管理");
        EXPECT_TRUE(addOns.isVisible());
        Tree()->setCurrentItem(Tree()->topLevelItem(0)); // a node without page
        EXPECT_EQ(Text(Tree()->currentItem()), "插件管理");
        EXPECT_TRUE(addOns.isVisible());
        addOns.refuseToLeave = false;
    });
}

TEST_F(TreePropSheetTest, AddingAPageWhileRunningRebuildsTheTreeAndReselects) {
    TestPage history("文件管理::历史文件");
    Run([&] {
        Tree()->setCurrentItem(Tree()->topLevelItem(1));
        // The new caption shares the "文件管理" prefix, so it becomes that node's third child, while
        // the current node stays "插件管理".
        sheet.AddPage(&history);
        EXPECT_EQ(Dump(Tree()), "文件管理\n  词典文件\n  组文件\n  历史文件\n插件管理\n选项\n");
        EXPECT_EQ(Text(Tree()->currentItem()), "插件管理");
        EXPECT_FALSE(sheet.SetTreeOptions(false, false, false));
    });
}

TEST_F(TreePropSheetTest, WithTreeModeOffItIsTheTabbedSheet) {
    CTreePropSheet plain(Cp936Text("设置"));
    // With tree mode off there is no tree control, and the single page is shown directly.
    EXPECT_TRUE(plain.SetTreeOptions(false, true, true));
    TestPage page("选项");
    plain.AddPage(&page);
    services.HandleDialog([&](QDialog& shown) {
        EXPECT_EQ(plain.GetTreeControl(), nullptr);
        EXPECT_TRUE(page.isVisible());
        shown.reject();
    });
    EXPECT_EQ(plain.DoModal(), IDCANCEL);
}

} // namespace
