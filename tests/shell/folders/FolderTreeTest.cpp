/*
 * Drives CTreeFileCtrl, the Qt folder tree, against a RecordingHost that logs each call into the
 * application and ScriptedUiServices that answers message boxes queued with AnswerMessageBox ahead
 * of the action. FolderTreeTest points XDG_DATA_HOME and a root folder into a temporary folder and
 * allows rename, delete and drag. Each test writes its files before Show, because filling reads
 * the disk. Pump delivers posted events so queued work runs before the checks. NetworkViewTest
 * swaps the network sources for lambdas and waits with ProcessEventsUntil, because their listings
 * arrive later.
 */
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/Utf8Text.h"
#include "seams/CommandIds.h"
#include "shell/folders/FolderTreeHost.h"
#include "shell/folders/TreeFileCtrl.h"
#include "shell/folders/core/FolderWatch.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/EventWait.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <filesystem>
#include <fstream>
#include <future>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace program_ids;

namespace {

std::string Read(const CString& path) {
    std::string bytes;
    static_cast<void>(platform::ReadWholeFile(path, bytes));
    return bytes;
}

// Every call of the tree into the application, in order ("open /a/b.txt").
class RecordingHost : public FolderTreeHost {
public:
    void OpenDocumentFile(const CString& path) override { Record("open", path); }
    void OpenInternetShortcut(const CString& path) override { Record("shortcut", path); }
    // Every kind other than Template::Text is logged as "web".
    void OpenWithTemplate(Template kind, const CString& path) override {
        Record(kind == Template::Text ? "text" : "web", path);
    }
    // Mode switches are logged without a path, so they appear between the path calls in the order
    // the tree made them.
    void SetWebEditMode(bool edit) override { calls.push_back(edit ? "edit mode" : "browse mode"); }
    void SetUrlToOpen(const CString& path) override { Record("url", path); }
    void TraceLog(const CString& line) override { traces.push_back(line); }
    QWidget* OwnerWindow() override { return nullptr; }

    // Each entry reads "what path". Reading the file also proves the tree handed over a path that
    // reaches the real file, even for names that are not UTF-8.
    void Record(const std::string& what, const CString& path) {
        calls.push_back(what + " " + path.str());
        // The host reads what it is given, as the application would.
        contents.push_back(Read(path));
    }

    std::vector<std::string> calls;
    std::vector<std::string> contents;
    std::vector<CString> traces;
};

// The default empty text creates an empty file.
void Write(const std::string& path, const std::string& text = {}) {
    std::ofstream(path, std::ios::binary) << text;
}

const std::string kKorean = "\xED\x95\x9C\xEA\xB5\xAD.txt"; // 한국.txt
// The byte after "caf" makes no character of its own, so labels show it as "□" while the file on
// disk keeps its raw byte.
const std::string kLatin1 = "caf\xE9.txt";

// tree_ is declared last, so it is built after host_, which it takes by reference, and destroyed
// before the temporary folder is removed.
class FolderTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        std::filesystem::create_directories(folder_ / "root");
        // The permissions go on before Show, because tests check commands and labels right after
        // filling.
        tree_.m_bAllowRename = tree_.m_bAllowDelete = tree_.m_bAllowDragDrop = true;
        // A fixed size keeps item rectangles and the visible height the same from run to run; the
        // scrolling test relies on 60 rows overflowing 400 pixels.
        tree_.resize(300, 400);
    }
    std::string Root() const { return folder_ / "root"; }
    std::string At(const std::string& name) const { return Root() + "/" + name; }
    // The trailing slash is dropped by SetRootPath, as the root test shows.
    void Show() {
        tree_.SetRootPath(platform::FromDiskPath(Root() + "/"));
        tree_.InitialiseView();
        tree_.show();
    }
    // Returns null for a path whose item is not in the tree, whether it was never filled, was
    // deleted or sits under a collapsed folder.
    QTreeWidgetItem* Item(const std::string& relative) {
        return tree_.FindPathItem(platform::FromDiskPath(At(relative)));
    }
    QStringList TopLabels() const {
        QStringList labels;
        for (int i = 0; i < tree_.topLevelItemCount(); ++i) {
            labels << tree_.topLevelItem(i)->text(0);
        }
        return labels;
    }
    // Only posted events are delivered, so queued slots and deferred work run; nothing from the
    // window system is processed.
    static void Pump() { QCoreApplication::sendPostedEvents(); }

    TemporaryFolder folder_;
    RecordingHost host_;
    ScriptedUiServices ui_;
    CTreeFileCtrl tree_{host_};
};

// Folders come first, then files in FolderTreeNameLess order, and the two names with "□" come
// last. The .dotfile is not listed, although the .config folder is. zfolder has only a hidden
// file, so it gets no button, while full gets one. The b and B files get separate items.
TEST_F(FolderTreeTest, FillingOrdersFoldersFirstAndButtonsOnlyWhereSomethingIsListed) {
    for (const char* name : {"Banana", "apple", "b", "B"}) {
        Write(At(name));
    }
    Write(At(kKorean), "korean");
    Write(At(kLatin1), "latin");
    Write(At(".dotfile"));
    // create_directories makes zfolder as well; removing the dot-folder at once leaves zfolder
    // holding only the hidden file written next.
    std::filesystem::create_directories(At("zfolder/.only-dots"));
    std::filesystem::remove(At("zfolder/.only-dots"));
    Write(At("zfolder/.hidden"));
    std::filesystem::create_directories(At(".config"));
    std::filesystem::create_directories(At("full"));
    Write(At("full/a.txt"));
    Show();
    // A character the code page lacks, and a byte that is none, shows as "□".
    EXPECT_EQ(TopLabels(),
              (QStringList{".config", "full", "zfolder", "apple", "B", "b", "Banana",
                           QString::fromUtf8("caf□.txt"), QString::fromUtf8("□□.txt")}));
    EXPECT_EQ(Item("zfolder")->childIndicatorPolicy(),
              QTreeWidgetItem::DontShowIndicatorWhenChildless);
    EXPECT_EQ(Item("full")->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_NE(Item("b"), Item("B"));
    ASSERT_NE(Item("b"), nullptr);
    ASSERT_NE(Item("B"), nullptr);
    Item("full")->setExpanded(true);
    EXPECT_EQ(Item("full")->childCount(), 1);
    Item("full")->setExpanded(false);
    EXPECT_EQ(Item("full")->childCount(), 0); // a collapse deletes the children
    // Return on a file item opens it through the host, and the contents prove that both hard names
    // reached their real files.
    for (const std::string& name : {kKorean, kLatin1}) {
        tree_.setCurrentItem(Item(name));
        QTest::keyClick(&tree_, Qt::Key_Return);
        Pump();
    }
    ASSERT_EQ(host_.calls.size(), 2u);
    EXPECT_EQ(host_.contents, (std::vector<std::string>{"korean", "latin"}));
}

// The deleted file's item is removed only when it is selected, and its folder loses the button it
// no longer needs. After F5 the tree is filled again, selects sub/inner again and opens it again.
// It now has two children: deep.txt and the new.txt written after the selection. Backspace moves
// the selection to the parent folder.
TEST_F(FolderTreeTest, VanishedItemsGoOnSelectionAndF5ReselectsAndReexpands) {
    std::filesystem::create_directories(At("sub/inner"));
    Write(At("sub/gone.txt"));
    Write(At("sub/inner/deep.txt"));
    Show();
    Item("sub")->setExpanded(true);
    std::filesystem::remove(At("sub/gone.txt"));
    tree_.setCurrentItem(Item("sub/gone.txt"));
    Pump();
    EXPECT_EQ(Item("sub/gone.txt"), nullptr);
    EXPECT_EQ(Item("sub")->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    tree_.SelectPath(platform::FromDiskPath(At("sub/inner")), true);
    Write(At("sub/inner/new.txt"));
    QTest::keyClick(&tree_, Qt::Key_F5);
    Pump();
    ASSERT_NE(tree_.currentItem(), nullptr);
    EXPECT_EQ(tree_.GetSelectedItemPath(), platform::FromDiskPath(At("sub/inner")));
    EXPECT_TRUE(tree_.currentItem()->isExpanded());
    EXPECT_EQ(tree_.currentItem()->childCount(), 2);
    QTest::keyClick(&tree_, Qt::Key_Backspace);
    EXPECT_EQ(tree_.GetSelectedItemPath(), platform::FromDiskPath(At("sub")));
}

// Opening a folder calls nothing. A double click on "LINK.URL" opens it as a shortcut, since the
// extension is matched in any case. Browse logs the mode, the url and the shortcut; edit logs the
// mode and a web template; the text command logs a text template.
TEST_F(FolderTreeTest, DoubleClickOpensFilesOnlyAndUrlInAnyCaseIsAShortcut) {
    Write(At("LINK.URL"));
    std::filesystem::create_directories(At("sub/inner"));
    Show();
    tree_.setCurrentItem(Item("sub"));
    tree_.OnCommand(ID_FOLDER_OPEN);
    EXPECT_TRUE(host_.calls.empty());
    tree_.setCurrentItem(Item("LINK.URL"));
    QTest::mouseDClick(tree_.viewport(), Qt::LeftButton, {},
                       tree_.visualItemRect(Item("LINK.URL")).center());
    Pump();
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"shortcut " + At("LINK.URL")}));
    host_.calls.clear();
    tree_.OnCommand(ID_FOLDER_BROWSE);
    tree_.OnCommand(ID_FOLDER_EDIT);
    tree_.OnCommand(ID_FOLDER_OPEN_TEXT);
    const std::string path = At("LINK.URL");
    EXPECT_EQ(host_.calls,
              (std::vector<std::string>{"browse mode", "url " + path, "shortcut " + path,
                                        "edit mode", "web " + path, "text " + path}));
}

// The menu always lists eight entries in this fixed id order. The lambda turns the current item's
// entries into a string of 1 and 0 and adds whether open is enabled, which holds for files only.
// With delete, rename and execute off, entries 3, 5 and 6 go grey. With no selection, entry 7 goes
// grey as well.
TEST_F(FolderTreeTest, MenuOrderAndEnablingByKindAndPermission) {
    Write(At("file.txt"));
    std::filesystem::create_directories(At("folder"));
    Show();
    const auto enabled = [this](QTreeWidgetItem* item) {
        tree_.setCurrentItem(item);
        std::string states;
        for (const auto& entry : tree_.ContextMenuEntries()) {
            states += entry.enabled ? '1' : '0';
        }
        states += tree_.IsCommandEnabled(ID_FOLDER_OPEN) ? " open" : " -";
        return states;
    };
    const auto entries = tree_.ContextMenuEntries();
    ASSERT_EQ(entries.size(), 8u);
    const unsigned order[] = {33040, 33039, 32947, 2010, 32958, 2012, 2011, 2013};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(entries[i].id, order[i]);
    }
    EXPECT_EQ(entries[3].text, QString::fromUtf8("执行(&C)"));
    EXPECT_EQ(enabled(Item("file.txt")), "11111111 open");
    EXPECT_EQ(enabled(Item("folder")), "11111111 -");
    tree_.m_bAllowDelete = tree_.m_bAllowRename = false;
    tree_.m_bAllowExecute = false;
    EXPECT_EQ(enabled(Item("file.txt")), "11101001 open");
    tree_.setCurrentItem(nullptr);
    EXPECT_EQ(enabled(nullptr), "11101000 -");
}

// A slash, "..", a name that is already taken and a tab are each refused with one error box,
// answered by a queued IDOK, and both the label and the file stay as they were. An empty edit
// shows no box. Label mode 0, applied by RefreshTree, hides the extension, so typing "notes"
// renames the file to notes.txt. The item stays at the top level and is found under its new path.
TEST_F(FolderTreeTest, RenameRefusesBadNamesAndKeepsExtensionsWhenTheLabelLeavesThemOut) {
    Write(At("readme.txt"), "text");
    Write(At("other.txt"));
    Show();
    QTreeWidgetItem* item = Item("readme.txt");
    ASSERT_NE(item, nullptr);
    for (const char* bad : {"a/b", "..", "other.txt", "tab\there"}) {
        ui_.AnswerMessageBox(IDOK);
        tree_.EndRename(item, QString::fromUtf8(bad));
        EXPECT_EQ(item->text(0), "readme.txt") << bad;
        EXPECT_EQ(Read(platform::FromDiskPath(At("readme.txt"))), "text") << bad;
    }
    tree_.EndRename(item, ""); // an edit ended without text changes nothing
    EXPECT_EQ(ui_.messageBoxes.size(), 4u);
    EXPECT_EQ(ui_.messageBoxes[0].caption, Cp936Text("错误"));
    tree_.m_nLabelMode = 0;
    tree_.RefreshTree();
    item = Item("readme.txt");
    EXPECT_EQ(item->text(0), "readme");
    tree_.EndRename(item, "notes");
    EXPECT_EQ(item->text(0), "notes");
    EXPECT_EQ(Read(platform::FromDiskPath(At("notes.txt"))), "text");
    EXPECT_EQ(item->parent(), nullptr);
    EXPECT_EQ(Item("notes.txt"), item);
}

// The typed name outside the code page is written to disk as typed, while the label shows "□" in
// its place.
TEST_F(FolderTreeTest, RenameTakesTypedNamesOutsideTheCodePage) {
    Write(At(kLatin1), "latin");
    Show();
    QTreeWidgetItem* item = Item(kLatin1);
    tree_.EndRename(item, QString::fromUtf8(kKorean.c_str()));
    EXPECT_TRUE(std::filesystem::exists(At(kKorean)));
    EXPECT_EQ(item->text(0), QString::fromUtf8("□□.txt"));
}

// The label shows "□" for characters outside the code page; the editor holds the real ones, so an
// edit changes only what is typed.
TEST_F(FolderTreeTest, TheLabelEditorStartsFromAndWritesTheRealName) {
    // The editor starts from the real name, never from the label with "□", so committing without
    // typing leaves the file alone.
    Write(At(kKorean), "korean");
    Show();
    // Returns the text the editor opened with. A null typed value commits that text unchanged, and
    // an empty QString comes back when no editor appears.
    const auto edit = [this](QTreeWidgetItem* item, const QString& typed) {
        EXPECT_TRUE(tree_.BeginRenameItem(item));
        auto* editor = tree_.viewport()->findChild<QLineEdit*>();
        EXPECT_NE(editor, nullptr);
        if (editor == nullptr) {
            return QString();
        }
        const QString started = editor->text();
        editor->setText(typed.isNull() ? started : typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits and closes through a queued call; the closed editor goes, so that
        // the next edit finds its own.
        Pump();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return started;
    };
    QTreeWidgetItem* item = Item(kKorean);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(0), QString::fromUtf8("□□.txt"));
    EXPECT_EQ(edit(item, QString()), QString::fromUtf8("한국.txt"));
    EXPECT_TRUE(std::filesystem::exists(At(kKorean)));
    EXPECT_EQ(edit(item, QString::fromUtf8("한국 2.txt")), QString::fromUtf8("한국.txt"));
    EXPECT_TRUE(std::filesystem::exists(At("한국 2.txt")));
    // Under label mode 0 the editor opens without the extension, and typing a name again restores
    // kKorean, keeping ".txt". No message box appears in the whole test.
    tree_.m_nLabelMode = 0;
    tree_.RefreshTree();
    item = Item("한국 2.txt");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(edit(item, QString::fromUtf8("한국")), QString::fromUtf8("한국 2"));
    EXPECT_TRUE(std::filesystem::exists(At(kKorean)));
    EXPECT_TRUE(ui_.messageBoxes.empty());
}

// IDNO keeps the file. IDYES moves the file into the redirected trash, and the question quotes its
// label with "□". Shift+Delete, confirmed with IDYES, removes the file for good without going to
// the trash, and its item goes as well.
TEST_F(FolderTreeTest, DeleteAsksTrashesAndShiftDeletesForGood) {
    Write(At("keep.txt"));
    Write(At(kLatin1));
    Write(At("gone.txt"));
    Show();
    ui_.AnswerMessageBox(IDNO);
    EXPECT_FALSE(tree_.DeleteItemFile(Item("keep.txt")));
    EXPECT_TRUE(std::filesystem::exists(At("keep.txt")));
    ui_.AnswerMessageBox(IDYES);
    EXPECT_TRUE(tree_.DeleteItemFile(Item(kLatin1)));
    EXPECT_TRUE(std::filesystem::exists(folder_ / ("data/Trash/files/" + kLatin1)));
    ASSERT_EQ(ui_.messageBoxes.size(), 2u);
    EXPECT_EQ(ui_.messageBoxes[1].text, Cp936Text("确实要把“caf□.txt”移到回收站吗？"));
    tree_.setCurrentItem(Item("gone.txt"));
    ui_.AnswerMessageBox(IDYES);
    QTest::keyClick(&tree_, Qt::Key_Delete, Qt::ShiftModifier);
    Pump();
    EXPECT_FALSE(std::filesystem::exists(At("gone.txt")));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "data/Trash/files/gone.txt"));
    EXPECT_EQ(Item("gone.txt"), nullptr);
}

// SetRootPath keeps "/" but drops the trailing slash of any other root. With "/" as the root,
// top-level folders such as /tmp are listed, and DeleteItemFile refuses a null item.
TEST_F(FolderTreeTest, TheRootAndMountPointsAreNeverRenamedOrDeleted) {
    tree_.SetRootPath("/");
    EXPECT_EQ(tree_.GetRootPath(), "/");
    tree_.SetRootPath(platform::FromDiskPath(Root() + "/"));
    EXPECT_EQ(tree_.GetRootPath(), platform::FromDiskPath(Root()));
    tree_.SetRootPath("/");
    tree_.InitialiseView();
    QTreeWidgetItem* tmp = tree_.FindPathItem("/tmp");
    ASSERT_NE(tmp, nullptr);
    EXPECT_TRUE(tree_.PathIsDriveRoot("/"));
    EXPECT_FALSE(tree_.DeleteItemFile(nullptr));
    // A folder of the root that is a mount point: no rename, delete or drag.
    std::filesystem::create_directories(At("stick"));
    Write(At("stick/file.txt"));
    // This table makes the stick folder a mount point; the path is written without escapes, so it
    // must contain no spaces.
    std::ofstream(folder_ / "mountinfo")
        << "1 0 0:1 / / rw - ext4 /dev/sda1 rw\n"
        << "2 1 0:2 / " << At("stick") << " rw - vfat /dev/sdb1 rw\n";
    tree_.m_mountSources.mountInfo = folder_ / "mountinfo";
    Show();
    QTreeWidgetItem* stick = Item("stick");
    ASSERT_NE(stick, nullptr);
    tree_.setCurrentItem(stick);
    EXPECT_FALSE(tree_.IsCommandEnabled(ID_FOLDER_DELETE));
    EXPECT_FALSE(tree_.IsCommandEnabled(ID_FOLDER_RENAME));
    EXPECT_FALSE(tree_.DeleteItemFile(stick));
    EXPECT_FALSE(tree_.BeginRenameItem(stick));
    EXPECT_TRUE(std::filesystem::exists(At("stick/file.txt")));
}

// The command picks a free name by adding a number in brackets, starting at 0. It opens the label
// editor, and Escape only closes the editor, so "(0)" stays on disk and the next call gets "(1)".
// DeferredDelete removes the closed editor, so findChild finds only the new one.
TEST_F(FolderTreeTest, NewFolderFindsAFreeNameOpensItsLabelAndReportsFailures) {
    std::filesystem::create_directories(At("parent/新建文件夹"));
    Show();
    tree_.setCurrentItem(Item("parent"));
    tree_.OnCommand(ID_FOLDER_NEW_FOLDER);
    QTest::keyClick(tree_.findChild<QLineEdit*>(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tree_.setCurrentItem(Item("parent"));
    tree_.OnCommand(ID_FOLDER_NEW_FOLDER);
    EXPECT_TRUE(std::filesystem::is_directory(At("parent/新建文件夹(0)")));
    EXPECT_TRUE(std::filesystem::is_directory(At("parent/新建文件夹(1)")));
    EXPECT_EQ(tree_.currentItem()->text(0), QString::fromUtf8("新建文件夹(1)"));
    const QLineEdit* editor = tree_.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QString::fromUtf8("新建文件夹(1)"));
    // Nobody, not even root, makes folders in /proc.
    tree_.SetRootPath("/proc");
    tree_.RefreshTree();
    tree_.setCurrentItem(nullptr);
    ui_.AnswerMessageBox(IDOK);
    tree_.OnCommand(ID_FOLDER_NEW_FOLDER);
    ASSERT_EQ(ui_.messageBoxes.size(), 1u);
    EXPECT_EQ(ui_.messageBoxes[0].caption, Cp936Text("错误"));
}

// After 26 selections the back list keeps 21 entries, f104 to f124. Deleting the item of f124
// drops its entry, leaving 20, so going back from f125 lands on f123. Alt+Right then goes forward
// to f125.
TEST_F(FolderTreeTest, HistoryKeepsTwentyOneAndSkipsDeadEntries) {
    for (int i = 0; i < 26; ++i) {
        Write(At("f" + std::to_string(100 + i)));
    }
    Show();
    for (int i = 0; i < 26; ++i) {
        tree_.setCurrentItem(tree_.topLevelItem(i));
    }
    EXPECT_EQ(tree_.BackCount(), 21);
    delete tree_.topLevelItem(24);
    EXPECT_EQ(tree_.BackCount(), 20);
    EXPECT_TRUE(tree_.GoBack());
    EXPECT_EQ(tree_.currentItem()->text(0), "f123");
    EXPECT_EQ(tree_.ForwardCount(), 1);
    QTest::keyClick(&tree_, Qt::Key_Right, Qt::AltModifier);
    Pump();
    EXPECT_EQ(tree_.currentItem()->text(0), "f125");
}

TEST_F(FolderTreeTest, DragMovesCopiesAndRefusesItsOwnFolder) {
    Write(At("moved.txt"), "m");
    Write(At("copied.txt"), "c");
    std::filesystem::create_directories(At("target"));
    std::filesystem::create_directories(At("only"));
    Write(At("only/last.txt"));
    Show();
    // The drag starts at the centre of the item, hovers over the centre of the drop folder and
    // ends there without cancelling; Ctrl copies and no modifier moves.
    const auto drag = [this](QTreeWidgetItem* item, QTreeWidgetItem* onto,
                             Qt::KeyboardModifiers modifiers) {
        const QPoint from = tree_.visualItemRect(item).center();
        ASSERT_TRUE(tree_.BeginDrag(item, from));
        const QPoint to = tree_.visualItemRect(onto).center();
        tree_.DragMoveTo(to, modifiers);
        tree_.EndDrag(to, modifiers, false);
    };
    drag(Item("copied.txt"), Item("target"), Qt::ControlModifier);
    EXPECT_TRUE(std::filesystem::exists(At("copied.txt")));
    EXPECT_TRUE(std::filesystem::exists(At("target/copied.txt")));
    drag(Item("moved.txt"), Item("target"), {});
    EXPECT_FALSE(std::filesystem::exists(At("moved.txt")));
    EXPECT_TRUE(std::filesystem::exists(At("target/moved.txt")));
    EXPECT_EQ(Item("moved.txt"), nullptr);
    // The file's own folder, another file and a folder are no drop or drag.
    Item("only")->setExpanded(true);
    QTreeWidgetItem* last = Item("only/last.txt");
    ASSERT_TRUE(tree_.BeginDrag(last, tree_.visualItemRect(last).center()));
    EXPECT_EQ(tree_.GetDropTarget(Item("only")), nullptr);
    EXPECT_EQ(tree_.GetDropTarget(Item("copied.txt")), nullptr);
    EXPECT_NE(tree_.GetDropTarget(Item("target")), nullptr);
    // Escape cancels the running drag. Starting a drag on the target folder is refused.
    QTest::keyClick(&tree_, Qt::Key_Escape);
    EXPECT_FALSE(tree_.IsDragging());
    EXPECT_FALSE(tree_.BeginDrag(Item("target"), QPoint(1, 1)));
    // Moving the last file out takes its folder's button.
    drag(Item("only/last.txt"), Item("target"), {});
    EXPECT_EQ(Item("only")->childIndicatorPolicy(),
              QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// IDNO on the replace question cancels the drop, so both files and their contents stay as they
// were. Releasing outside the tree with the cancel flag moves nothing.
TEST_F(FolderTreeTest, DropOnAnExistingNameAsksAndNoKeepsBoth) {
    Write(At("same.txt"), "new");
    std::filesystem::create_directories(At("target"));
    Write(At("target/same.txt"), "old");
    Show();
    QTreeWidgetItem* item = Item("same.txt");
    ASSERT_TRUE(tree_.BeginDrag(item, tree_.visualItemRect(item).center()));
    const QPoint to = tree_.visualItemRect(Item("target")).center();
    tree_.DragMoveTo(to, {});
    ui_.AnswerMessageBox(IDNO);
    tree_.EndDrag(to, {}, false);
    EXPECT_TRUE(std::filesystem::exists(At("same.txt")));
    EXPECT_EQ(Read(platform::FromDiskPath(At("target/same.txt"))), "old");
    // Released outside the tree: cancelled.
    ASSERT_TRUE(tree_.BeginDrag(Item("same.txt"), QPoint(5, 5)));
    tree_.EndDrag(QPoint(-50, -50), {}, true);
    EXPECT_TRUE(std::filesystem::exists(At("same.txt")));
}

// Each DragTick while hovering over the same folder counts once, and the folder opens on the
// fourth.
TEST_F(FolderTreeTest, HoveringExpandsOnTheFourthTick) {
    Write(At("a.txt"));
    std::filesystem::create_directories(At("target/inner"));
    Show();
    QTreeWidgetItem* item = Item("a.txt");
    ASSERT_TRUE(tree_.BeginDrag(item, tree_.visualItemRect(item).center()));
    tree_.DragMoveTo(tree_.visualItemRect(Item("target")).center(), {});
    for (int tick = 1; tick <= 3; ++tick) {
        tree_.DragTick();
        EXPECT_FALSE(Item("target")->isExpanded()) << tick;
    }
    tree_.DragTick();
    EXPECT_TRUE(Item("target")->isExpanded());
    tree_.EndDrag(QPoint(-1, -1), {}, true);
}

// The pointer is 3 pixels above the bottom edge, and 60 rows overflow the view, so there is room
// to scroll down; one tick scrolls.
TEST_F(FolderTreeTest, DraggingNearTheBottomScrolls) {
    for (int i = 0; i < 60; ++i) {
        Write(At("file" + std::to_string(100 + i)));
    }
    Show();
    QTreeWidgetItem* item = tree_.topLevelItem(0);
    ASSERT_TRUE(tree_.BeginDrag(item, tree_.visualItemRect(item).center()));
    tree_.DragMoveTo(QPoint(10, tree_.viewport()->height() - 3), {});
    const int before = tree_.verticalScrollBar()->value();
    tree_.DragTick();
    EXPECT_GT(tree_.verticalScrollBar()->value(), before);
    tree_.EndDrag(QPoint(-1, -1), {}, true);
}

// Show starts one watch for the root. Auto-refresh goes on before the watch is armed, so the new
// file appears through OnFolderChanged within 30 s. RefreshTree replaces the watch, and a notice
// carrying the old id is dropped, so late.txt stays unlisted.
TEST_F(FolderTreeTest, AutoRefreshRefillsByIdAndLateNoticesAreDropped) {
    Show();
    ASSERT_EQ(tree_.Watches().size(), 1u);
    tree_.m_bAutoRefresh = true;
    tree_.Watches().front()->WaitUntilArmed();
    Write(At("appeared.txt"));
    EXPECT_TRUE(ProcessEventsUntil([this] { return Item("appeared.txt") != nullptr; }, 30000));
    const std::uint64_t old = tree_.Watches().front()->Id();
    tree_.RefreshTree(); // a new watch; the old one's notice is late
    Write(At("late.txt"));
    tree_.OnFolderChanged(old);
    EXPECT_EQ(Item("late.txt"), nullptr);
}

// The empty root gives the whole-computer view. The cifs mount lets the path "//nas/docs/dir"
// reach the mounted folder, and the nfs mount adds //srv under the network node. With no browsing
// sources, only the mounts supply servers. Execute on a server opens its smb address in the
// default application; on the network node it is off.
TEST_F(FolderTreeTest, WholeComputerViewFindsSharesBelowTheNetworkNode) {
    TemporaryFolder fixture;
    std::filesystem::create_directories(fixture / "mnt/docs/dir");
    std::filesystem::create_directories(fixture / "gvfs");
    const std::string docs = fixture / "mnt/docs";
    std::ofstream(fixture / "mountinfo")
        << "1 0 0:1 / / rw - ext4 /dev/sda1 rw\n"
        << "2 1 0:2 / " << docs << " rw - cifs //nas/docs rw\n"
        << "3 1 0:3 / " << (fixture / "mnt") << " rw - nfs srv:/export rw\n";
    tree_.m_mountSources.mountInfo = fixture / "mountinfo";
    tree_.m_gvfsFolder = fixture / "gvfs";
    tree_.m_networkSources = {}; // the mounts alone
    tree_.SetRootPath("");
    tree_.InitialiseView();
    ASSERT_NE(tree_.ComputerNode(), nullptr);
    ASSERT_NE(tree_.NetworkNode(), nullptr);
    EXPECT_EQ(tree_.ComputerNode()->text(0), QString::fromUtf8("计算机"));
    QTreeWidgetItem* dir = tree_.SelectPath("//nas/docs/dir");
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(tree_.GetItemPath(dir), platform::FromDiskPath(docs + "/dir"));
    EXPECT_EQ(tree_.NetworkNode()->childCount(), 2); // //nas and //srv
    QTreeWidgetItem* server = tree_.FindPathItem("//nas");
    ASSERT_NE(server, nullptr);
    tree_.setCurrentItem(server);
    EXPECT_TRUE(tree_.IsCommandEnabled(ID_FOLDER_EXECUTE));
    EXPECT_FALSE(tree_.IsCommandEnabled(ID_FOLDER_RENAME));
    tree_.OnCommand(ID_FOLDER_EXECUTE);
    EXPECT_EQ(ui_.openedWithDefaultApplication, std::vector<CString>{"smb://nas/"});
    tree_.setCurrentItem(tree_.NetworkNode());
    EXPECT_FALSE(tree_.IsCommandEnabled(ID_FOLDER_EXECUTE));
}

// The whole-computer view over a network of fakes: the workgroup OFFICE with the server ARCHIVE,
// whose shares are "docs" and "films"; nothing is mounted.
class NetworkViewTest : public FolderTreeTest {
protected:
    // The table holds only "/" and the GVfs folder is empty, so no share is mounted. smbShares
    // gives its shares unsorted, and the tree lists them as "docs" then "films".
    void SetUp() override {
        FolderTreeTest::SetUp();
        std::filesystem::create_directories(folder_ / "gvfs");
        std::ofstream(folder_ / "mountinfo") << "1 0 0:1 / / rw - ext4 /dev/sda1 rw\n";
        tree_.m_mountSources.mountInfo = folder_ / "mountinfo";
        tree_.m_gvfsFolder = folder_ / "gvfs";
        tree_.m_networkSources.workgroups = [] { return std::vector<CString>{"OFFICE"}; };
        tree_.m_networkSources.servers = [](const CString& workgroup) {
            return workgroup == "OFFICE" ? std::vector<CString>{"ARCHIVE"} : std::vector<CString>{};
        };
        tree_.m_networkSources.smbShares = [](const CString& server) {
            return server == "ARCHIVE" ? std::vector<CString>{"films", "docs"}
                                       : std::vector<CString>{};
        };
        tree_.SetRootPath("");
        tree_.InitialiseView();
        tree_.show();
    }
    static QStringList Labels(QTreeWidgetItem* item) {
        QStringList labels;
        for (int i = 0; i < item->childCount(); ++i) {
            labels << item->child(i)->text(0);
        }
        return labels;
    }
    // Opens item and waits until the network's answer lists `label` below it.
    QTreeWidgetItem* OpenUntilListed(QTreeWidgetItem* item, const QString& label) {
        item->setExpanded(true);
        EXPECT_TRUE(ProcessEventsUntil([&] { return Labels(item).contains(label); }, 60000));
        for (int i = 0; i < item->childCount(); ++i) {
            if (item->child(i)->text(0) == label) {
                return item->child(i);
            }
        }
        return nullptr;
    }
    QTreeWidgetItem* DocsShare() {
        QTreeWidgetItem* workgroup = OpenUntilListed(tree_.NetworkNode(), "OFFICE");
        QTreeWidgetItem* server = OpenUntilListed(workgroup, "//ARCHIVE");
        return OpenUntilListed(server, "docs");
    }
};

// The share below the server is also found by its UNC-style path, and it shows a button before it
// has ever been opened.
TEST_F(NetworkViewTest, EachLevelListsWhatItsSourceGives) {
    QTreeWidgetItem* workgroup = OpenUntilListed(tree_.NetworkNode(), "OFFICE");
    ASSERT_NE(workgroup, nullptr);
    QTreeWidgetItem* server = OpenUntilListed(workgroup, "//ARCHIVE");
    ASSERT_NE(server, nullptr);
    ASSERT_NE(OpenUntilListed(server, "docs"), nullptr);
    EXPECT_EQ(Labels(server), (QStringList{"docs", "films"}));
    // A server found below its workgroup is found by its path too.
    EXPECT_EQ(tree_.FindPathItem("//ARCHIVE/films"), server->child(1));
    EXPECT_EQ(tree_.GetItemPath(server->child(1)), "//ARCHIVE/films");
    EXPECT_EQ(server->child(1)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
}

// The workgroup source blocks until the promise is set, yet the node opens at once with no
// children. The late answer fills it once the promise is set.
TEST_F(NetworkViewTest, ANetworkThatDoesNotAnswerShowsAnEmptyLevelAtOnce) {
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    tree_.m_networkSources.workgroups = [answered] {
        answered.wait();
        return std::vector<CString>{"LATE"};
    };
    tree_.NetworkNode()->setExpanded(true);
    Pump();
    EXPECT_TRUE(tree_.NetworkNode()->isExpanded());
    EXPECT_EQ(tree_.NetworkNode()->childCount(), 0);
    answer.set_value();
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return Labels(tree_.NetworkNode()) == QStringList{"LATE"}; }, 60000));
}

// The failing script prints to stderr using $1, which the expected text shows to be the share's
// address, and exits with status 2. The box joins that address with the script's error text. The
// share closes again and keeps its button.
TEST_F(NetworkViewTest, OpeningAnUnmountedShareSaysWhyItCannotBeMounted) {
    tree_.m_mountProgram = {"sh", "-c", "echo \"$1: Failed to mount: no such share\" >&2; exit 2",
                            "sh"};
    ui_.AnswerMessageBox(IDOK);
    QTreeWidgetItem* docs = DocsShare();
    ASSERT_NE(docs, nullptr);
    docs->setExpanded(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !ui_.messageBoxes.empty(); }, 60000));
    EXPECT_EQ(Utf8(ui_.messageBoxes[0].text),
              "无法挂载 smb://ARCHIVE/docs/：smb://ARCHIVE/docs/: Failed to mount: no such share");
    EXPECT_FALSE(docs->isExpanded());
    EXPECT_EQ(docs->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
}

// The script gets the mounted path as $0 and creates it with an inner folder. The GVfs folder
// names the server and share in lower case, yet the docs item resolves to that folder and lists
// "inner" without a message box.
TEST_F(NetworkViewTest, OpeningAnUnmountedShareMountsItAndListsItsFolder) {
    // The desktop's mount makes the share's folder below the GVfs folder.
    const std::string mounted = folder_ / "gvfs/smb-share:server=archive,share=docs";
    tree_.m_mountProgram = {"sh", "-c", "mkdir -p \"$0/inner\"", mounted};
    QTreeWidgetItem* docs = DocsShare();
    ASSERT_NE(docs, nullptr);
    docs->setExpanded(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Labels(docs) == QStringList{"inner"}; }, 60000));
    EXPECT_EQ(tree_.GetItemPath(docs), platform::FromDiskPath(mounted));
    EXPECT_TRUE(ui_.messageBoxes.empty());
}

} // namespace
