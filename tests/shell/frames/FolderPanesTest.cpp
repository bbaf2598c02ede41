/*
 * Tests the folder panes: the document-library pane's root-folder command and the favourites pane.
 * Each test starts the shell and builds the pane by class name through the UI class registry. The
 * fixture's services answer the folder dialog and the message boxes. The root-folder command
 * writes the chosen folder to quorin.cfg and re-roots the pane's tree, and a config file it cannot
 * write is reported in an error box. In the favourites pane, a double-clicked .url shortcut opens
 * its address in a new frame.
 */
#include "shell/frames/FolderPanes.h"

#include "shell/folders/PaneDocLib.h"
#include "shell/folders/TreeFileCtrl.h"
#include "tests/shell/ShellFixture.h"

#include <fstream>

#include <QTest>

namespace shell_test {
namespace {

class FolderPanesTest : public ShellTest {
protected:
    template <class Pane>
    std::unique_ptr<Pane> MakePane(const char* name) {
        // Registers the pane classes so CreateView can find name; if the created view is not a
        // Pane, the dynamic_cast gives null, which the tests assert against.
        RegisterFolderPanes(App());
        return std::unique_ptr<Pane>(
            dynamic_cast<Pane*>(UiClassRegistry::Instance().CreateView(name)));
    }
    // Reads the docLib setting back from quorin.cfg in the home folder, so the tests see what
    // reached the disk rather than the app's copy in memory.
    CString DocLibPathInFile() {
        CDictOptions options;
        CString docLib, defaultFile, resultTemplate, defaultUrl;
        ConfigOthersTexts others{&docLib, &defaultFile, &resultTemplate, &defaultUrl};
        EXPECT_TRUE(ReadConfigFile(CString(home_) + "/quorin.cfg", options, others, {}));
        return docLib;
    }
};

TEST_F(FolderPanesTest, ChosenRootIsKeptWithItsSlashAndShownWithout) {
    ASSERT_TRUE(Start());
    auto pane = MakePane<CPaneDocLib>("CPaneDocLib");
    ASSERT_NE(pane, nullptr);
    // The tree's root path lacks the trailing slash that the app's stored folder keeps.
    EXPECT_EQ(pane->Tree().GetRootPath() + "/", App().GetDocLibFolder());
    const CString before = DocLibPathInFile();
    // A folder dialog answered with nothing stands for a cancel and must leave the config file as
    // it was.
    services_.AnswerFolder(std::nullopt);
    pane->OnSetRootFolder();
    EXPECT_EQ(DocLibPathInFile(), before);

    MakeFile("texts/a.txt");
    // The folder is chosen with a trailing slash: the config file and the app keep it, while the
    // tree root drops it.
    const CString chosen = platform::FromDiskPath(folder_ / "texts/");
    services_.AnswerFolder(chosen);
    pane->OnSetRootFolder();
    EXPECT_EQ(services_.folderDialogTitles.back(), Cp936Text("选择目录"));
    EXPECT_EQ(DocLibPathInFile(), chosen);
    EXPECT_EQ(App().GetDocLibFolder(), chosen);
    EXPECT_EQ(pane->Tree().GetRootPath(), platform::FromDiskPath(folder_ / "texts"));
    // Only a.txt sits in texts, so the tree shows one top-level item.
    EXPECT_EQ(pane->Tree().topLevelItemCount(), 1);
}

TEST_F(FolderPanesTest, AFailedWriteIsReported) {
    ASSERT_TRUE(Start());
    auto pane = MakePane<CPaneDocLib>("CPaneDocLib");
    // A directory now stands at the config file's path, so writing the setting fails and one error
    // box naming quorin.cfg is expected.
    std::filesystem::remove(home_ + "/quorin.cfg");
    std::filesystem::create_directories(home_ + "/quorin.cfg/in-the-way");
    services_.AnswerFolder(platform::FromDiskPath(folder_.Prefix()));
    services_.AnswerMessageBox(IDOK);
    pane->OnSetRootFolder();
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].caption, Cp936Text("错误"));
    EXPECT_NE(services_.messageBoxes[0].text.Find("quorin.cfg"), -1);
}

TEST_F(FolderPanesTest, AShortcutInTheFavouritesOpensItsAddress) {
    ASSERT_TRUE(Start());
    std::ofstream(home_ + "/Favorites/Page.url")
        << "[InternetShortcut]\r\nURL=http://favourite.example/page.htm\r\n";
    auto pane = MakePane<CPaneFavorite>("CPaneFavorite");
    ASSERT_NE(pane, nullptr);
    CTreeFileCtrl& tree = pane->Tree();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* item = tree.topLevelItem(0);
    const size_t frames = Frames().size();
    tree.setCurrentItem(item);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
    // The double-click's handling may be posted; flushing posted events lets the new frame open
    // before the frame count is compared.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(App().m_strUrlToOpen, "http://favourite.example/page.htm");
    EXPECT_EQ(Frames().size(), frames + 1);
}

} // namespace
} // namespace shell_test
