/*
 * Checks the application class on DocViewFixture. Profile values and the recent-file list must
 * survive a restart, and the recent-file commands must reopen their files. The tests also cover
 * shell commands, panes that are filled on first show at fixed starting sizes, and toolbar layouts
 * that are saved and restored, with damaged data refused. Restart rebuilds the application with
 * the same name and registry key, so a later test step reads what an earlier one wrote.
 */
#include "platform/ui/app/CommandLineInfo.h"
#include "platform/ui/app/RecentFileList.h"
#include "platform/ui/commands/CommandTables.h"
#include "tests/platform/ui/DocViewFixture.h"

#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QToolBar>

namespace docview_test {
namespace {

// A one-button toolbar table, registered under id 182 in the layout test.
constexpr ToolBarItem kWordBar[] = {{ToolBarItem::Button, 32970}};

class WinAppTest : public DocViewFixture {
protected:
    // The application ends and starts again, as after a restart of the program.
    void Restart() {
        // The frame is destroyed first and the pointer cleared, so the fixture never touches a
        // deleted frame. LoadStdProfileSettings(4) caps the recent-file list at four entries,
        // which the first test counts on.
        delete frame_;
        frame_ = nullptr;
        app_.reset();
        app_ = std::make_unique<TestApp>("Quorin");
        app_->SetRegistryKey("Harvo\xBF\xC6\xBC\xBC");
        app_->LoadStdProfileSettings(4);
    }
};

// The registry key is formed as Software, then the key set by SetRegistryKey, then the application
// name.
TEST_F(WinAppTest, ProfileValuesAndRecentFilesSurviveARestart) {
    EXPECT_EQ(app_->GetProfile().GetAppRegistryKey(), "Software\\Harvo\xBF\xC6\xBC\xBC\\Quorin");
    ASSERT_TRUE(app_->WriteProfileString("Fonts", "DefaultFont", "\xCB\xCE\xCC\xE5"));
    ASSERT_TRUE(app_->WriteProfileInt("Fonts", "FontSize", 11));
    for (const char* path :
         {"/tmp/1.txt", "/tmp/2.txt", "/tmp/3.txt", "/tmp/4.txt", "/tmp/5.txt"}) {
        ASSERT_NE(app_->OpenDocumentFile(path), nullptr) << path;
    }

    // Five files were opened, but only four are kept, newest first: 5.txt is at index 0, 2.txt at
    // index 3, and 1.txt has dropped out.
    Restart();
    EXPECT_EQ(app_->GetProfileString("Fonts", "DefaultFont", "Tahoma"), "\xCB\xCE\xCC\xE5");
    EXPECT_EQ(app_->GetProfileInt("Fonts", "FontSize", 0), 11);
    const CRecentFileList& recent = *app_->GetRecentFileList();
    ASSERT_EQ(recent.GetCount(), 4);
    EXPECT_EQ(recent[0], "/tmp/5.txt");
    EXPECT_EQ(recent[3], "/tmp/2.txt");
}

// ID_FILE_MRU_FILE1 is the newest entry, labelled "&1". The third command has no file behind it,
// so after UpdateActions it is disabled.
TEST_F(WinAppTest, TheRecentFileCommandsOpenTheirFiles) {
    ASSERT_NE(app_->OpenDocumentFile("/tmp/1.txt"), nullptr);
    ASSERT_NE(app_->OpenDocumentFile("/tmp/2.txt"), nullptr);
    CommandBars& bars = frame_->GetCommandBars();
    QAction* newest = bars.Action(ID_FILE_MRU_FILE1);
    QAction* empty = bars.Action(ID_FILE_MRU_FILE1 + 2);
    bars.UpdateActions();
    EXPECT_EQ(newest->text(), QStringLiteral("&1 /tmp/2.txt"));
    EXPECT_FALSE(empty->isEnabled());

    // With every document closed, the second command (FILE1 + 1) must open the older file, 1.txt,
    // as a new document.
    app_->CloseAllDocuments(false);
    bars.Action(ID_FILE_MRU_FILE1 + 1)->trigger();
    ASSERT_EQ(textTemplate_->GetDocuments().size(), 1u);
    EXPECT_EQ(textTemplate_->GetDocuments().front()->GetPathName(), "/tmp/1.txt");
}

// A file argument opens that file. "-nologo" with no file makes a new untitled document, which is
// why there are two documents afterwards.
TEST_F(WinAppTest, TheShellCommandOpensOrMakesADocument) {
    CCommandLineInfo open;
    ParseCommandLine(open, {"/tmp/a.txt"});
    EXPECT_TRUE(app_->ProcessShellCommand(open));
    CCommandLineInfo fresh;
    ParseCommandLine(fresh, {"-nologo"});
    EXPECT_TRUE(app_->ProcessShellCommand(fresh));
    ASSERT_EQ(textTemplate_->GetDocuments().size(), 2u);
    EXPECT_EQ(textTemplate_->GetDocuments()[0]->GetPathName(), "/tmp/a.txt");
    EXPECT_EQ(textTemplate_->GetDocuments()[1]->GetTitle(), "Ruvo Vedazuru1");

    // A program that takes New itself gets it through the command route.
    app_->Handle(ID_FILE_NEW);
    // Earlier log entries are cleared so that only the New routed through the application's own
    // handler is counted.
    Log().clear();
    EXPECT_TRUE(app_->ProcessShellCommand(fresh));
    EXPECT_EQ(Log(), std::vector<std::string>{"application:57600"});
}

// The pane's object name is its id in decimal. Its title comes from the newline-separated text,
// whose two halves are the same here.
TEST_F(WinAppTest, PanesAreFilledOnTheirFirstShow) {
    int fills = 0;
    QDockWidget* pane = frame_->AddPane(179, "\xCE\xC4\xBC\xFE\xBC\xD0\n\xCE\xC4\xBC\xFE\xBC\xD0",
                                        Qt::LeftDockWidgetArea, [&]() -> QWidget* {
                                            ++fills;
                                            return new QLabel;
                                        });
    EXPECT_EQ(pane->objectName(), QStringLiteral("179"));
    EXPECT_EQ(pane->windowTitle(), QStringLiteral("\u6587\u4EF6\u5939"));
    // The factory is not called until the frame is first shown. Hiding the pane and showing it
    // again does not call it a second time.
    EXPECT_EQ(fills, 0);
    frame_->show();
    EXPECT_EQ(fills, 1);
    pane->hide();
    pane->show();
    EXPECT_EQ(fills, 1);
    EXPECT_NE(pane->widget(), nullptr);
}

// Each label asks for about 80 characters across and 30 lines down. The panes must still start 200
// wide at the sides and 120 high at the bottom.
TEST_F(WinAppTest, PanesStartAtTheirSizeWhateverTheirContentAsksFor) {
    struct Case {
        Qt::DockWidgetArea area;
        int across; // the pane's size across its dock area
    };
    const Case cases[] = {{Qt::LeftDockWidgetArea, 200},
                          {Qt::RightDockWidgetArea, 200},
                          {Qt::BottomDockWidgetArea, 120}};
    frame_->resize(1200, 900);
    // Each pane takes the next id, starting at 170, so no two ids clash.
    UINT id = 170;
    std::vector<std::pair<QDockWidget*, Case>> panes;
    for (const Case& test : cases) {
        QDockWidget* pane = frame_->AddPane(id++, "pane", test.area, [] {
            auto* content = new QLabel;
            content->setMinimumSize(10, 10);
            content->setText(QString(80, u'x') + QString(30, u'\n'));
            return content;
        });
        panes.emplace_back(pane, test);
    }
    frame_->show();
    QCoreApplication::processEvents();
    for (const auto& [pane, test] : panes) {
        const bool beside = test.area != Qt::BottomDockWidgetArea;
        EXPECT_EQ(beside ? pane->width() : pane->height(), test.across) << test.area;
    }
}

// The layout is saved with the bar hidden. After the restart, a new frame creates the bar visible
// again, and only LoadBarState hides it.
TEST_F(WinAppTest, TheBarLayoutIsRestoredAndDamageIsIgnored) {
    CommandTables::Instance().AddToolBar(182, kWordBar);
    QToolBar* bar = frame_->GetCommandBars().AddToolBar(182, "\xB5\xA5\xB4\xCA");
    frame_->show();
    bar->hide();
    ASSERT_TRUE(frame_->SaveBarState("CommandBars"));

    Restart();
    frame_ = new TestMainFrame;
    frame_->LoadFrame(128);
    app_->SetMainWnd(frame_);
    QToolBar* restored = frame_->GetCommandBars().AddToolBar(182, "\xB5\xA5\xB4\xCA");
    frame_->show();
    ASSERT_TRUE(restored->isVisible());
    EXPECT_TRUE(frame_->LoadBarState("CommandBars"));
    EXPECT_FALSE(restored->isVisible());

    // Damaged or missing layouts restore nothing.
    restored->show();
    // The damaged layouts are empty data, a short run of bytes, and 64 bytes of 0xFF. Each one
    // makes LoadBarState return false and leaves the bar as it was.
    const std::vector<std::vector<unsigned char>> damaged = {
        {}, {0x00, 0x00, 0x00, 0xFF, 0x12, 0x34}, std::vector<unsigned char>(64, 0xFF)};
    for (const std::vector<unsigned char>& bytes : damaged) {
        ASSERT_TRUE(app_->WriteProfileBinary("CommandBars", "Layout", bytes.data(), bytes.size()));
        EXPECT_FALSE(frame_->LoadBarState("CommandBars"));
        EXPECT_TRUE(restored->isVisible());
    }
    EXPECT_FALSE(frame_->LoadBarState("NoSuchSection"));
}

} // namespace
} // namespace docview_test
