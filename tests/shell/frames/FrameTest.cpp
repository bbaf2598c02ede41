// The main frame and the document windows: routing and enabling, the rows, the tab menu, panes,
// dropped files, the address box, the bar layout and the line-and-column pane.
#include "engine/manager/DictManager.h"
#include "platform/keyboard/LockKeyState.h"
#include "platform/ui/app/DesktopLook.h"
#include "platform/ui/commands/CmdTarget.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/commands/CommandTables.h"
#include "platform/ui/documents/DocTemplate.h"
#include "platform/ui/text/WidgetText.h"
#include "seams/AddOnPageView.h"
#include "seams/CommandIds.h"
#include "shell/collection/CollectionDialogs.h"
#include "shell/frames/ChildFrame.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/DictManagerTestAccess.h"

#include <set>

#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitterHandle>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolTip>

namespace shell_test {
namespace {

using namespace program_ids;

// Helpers on the started shell. Child and Pane downcast the active document window and its
// analyzer view, and they throw std::bad_cast on a reference cast of the wrong type. State runs
// one update pass for a command id. Run sends the id through the frame's command bars, as a menu
// or toolbar would.
class FrameTest : public ShellTest {
protected:
    CChildFrame& Child() { return dynamic_cast<CChildFrame&>(*Frame().MDIGetActive()); }
    FixturePane& Pane() { return dynamic_cast<FixturePane&>(*Child().GetAnalyzerView()); }
    // The state the update pass gives a command now.
    CCmdUI State(UINT id) {
        CCmdUI state(id);
        // Routes the update from the main frame, so the handler that answers is the one the
        // frame's routing reaches for the active window.
        state.DoUpdate(&Frame(), true);
        return state;
    }
    // A command that no handler updated leaves enabled empty, which counts as disabled here.
    bool Enabled(UINT id) { return State(id).enabled.value_or(false); }
    void Run(UINT id) { Frame().GetCommandBars().Execute(id); }
};

TEST_F(FrameTest, EnablingFollowsTheDocumentAndItsState) {
    ASSERT_TRUE(Start());
    CChildFrame& text = Child();
    CDictManager& manager = App().GetDictManager();
    // Each row sets one more state on top of the rows before it, with nothing reset between rows,
    // and lists only the commands whose enabling that state decides; other commands go unchecked
    // in that row.
    const struct {
        const char* state;
        std::function<void()> set;
        std::vector<std::pair<UINT, bool>> enabled;
    } rows[] = {
        {"idle text",
         [] {},
         {{ID_ANALYSE, true},
          {ID_ANALYSE_SELECTION, true},
          {ID_REMARK_ALL, true},
          {ID_REMARK_SELECTION, true},
          {ID_STOP_ANALYSIS, false},
          {ID_ADD_TO_HISTORY, true},
          {ID_AUTO_FIND_SOURCE, true},
          {ID_TAB_PAGE_FIRST, true},
          {ID_GO_BACK, false},
          {ID_ZOOM_FIRST, false},
          {ID_READ_ALL, true},
          {ID_READ_STOP, false},
          {ID_READ_PAUSE_RESUME, false},
          {ID_ADD_TO_DICTIONARY, true}}},
        {"analysing",
         [&text] { text.m_bAnalysing = true; },
         {{ID_ANALYSE, false},
          {ID_ANALYSE_SELECTION, false},
          {ID_REMARK_ALL, false},
          {ID_REMARK_SELECTION, false},
          {ID_STOP_ANALYSIS, true},
          {ID_ADD_TO_HISTORY, true}}},
        {"speaking",
         [&manager] { DictManagerTestAccess::SetSpeaking(manager, true); },
         {{ID_READ_ALL, false},
          {ID_READ_SELECTION, false},
          {ID_READ_CURRENT, false},
          {ID_READ_PAUSE_RESUME, true},
          {ID_READ_RESUME, false},
          {ID_READ_PAUSE, true},
          {ID_READ_STOP, true}}},
        {"paused",
         [&manager] { DictManagerTestAccess::SetPaused(manager, true); },
         {{ID_READ_PAUSE_RESUME, true}, {ID_READ_RESUME, true}, {ID_READ_PAUSE, false}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        // The setters add up: the paused row runs with speaking still true and the window still
        // analysing.
        row.set();
        for (const auto& [id, enabled] : row.enabled) {
            EXPECT_EQ(Enabled(id), enabled) << id;
        }
    }
    // Pause/resume is enabled while paused but never shows a check mark.
    EXPECT_EQ(State(ID_READ_PAUSE_RESUME).check, 0);
    // The manager's speaking and paused flags are cleared before the test ends; the analysing flag
    // stays on the window.
    DictManagerTestAccess::SetSpeaking(manager, false);
    DictManagerTestAccess::SetPaused(manager, false);
}

TEST_F(FrameTest, BrowseCommandsActOnPagesInBrowseModeOnly) {
    // Starting with a web address opens a browse window instead of a text one, which enables Back
    // and zoom.
    ASSERT_TRUE(Start({"http://h/p"}));
    EXPECT_TRUE(Enabled(ID_GO_BACK));
    EXPECT_TRUE(Enabled(ID_ZOOM_FIRST));
    // Either analysing is disabled here or no analysis is running in the page window.
    EXPECT_FALSE(Enabled(ID_ANALYSE) && Child().m_bAnalysing);
    Run(ID_GO_BACK);
    Run(ID_ZOOM_FIRST);
    Run(ID_ZOOM_LAST);
    // The recorded calls show ID_ZOOM_FIRST setting zoom level 4 and ID_ZOOM_LAST setting level 0.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"CMyHtmlView:OnGoBack", "CMyHtmlView:Zoom 4",
                                                 "CMyHtmlView:Zoom 0"}));
    // The new web-edit window becomes active, so the browse-only Back turns disabled and the
    // window has a format bar.
    Run(ID_NEW_WEB_EDIT);
    EXPECT_FALSE(Enabled(ID_GO_BACK));
    EXPECT_NE(Child().GetFormatBar(), nullptr);
    // Seven font sizes; the first is labelled with its size number and its point value.
    EXPECT_EQ(Child().m_pFontSizeCombo->count(), 7);
    EXPECT_EQ(Child().m_pFontSizeCombo->itemText(0), "1 (8pt)");
    // The box may be as wide as its longest size needs.
    const QComboBox* size = Child().m_pFontSizeCombo;
    // The box's maximum width must not clip the width its longest entry asks for.
    EXPECT_GE(size->maximumWidth(), size->sizeHint().width());
}

TEST_F(FrameTest, AddToDictionaryAndDeleteRemarksReachTheViewOfTheDocumentKind) {
    ASSERT_TRUE(Start());
    // In the text window the two commands reach the source view; after web-edit mode is set and a
    // web-edit document opens, they reach that document's edit view.
    Run(ID_ADD_TO_DICTIONARY);
    Run(ID_DELETE_REMARKS);
    App().m_bWebEditMode = true;
    Run(ID_NEW_WEB_EDIT);
    Run(ID_ADD_TO_DICTIONARY);
    Run(ID_DELETE_REMARKS);
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "CSourceRichEditView:OnAddToDictionary",
                           "CSourceRichEditView:OnDeleteRemarks",
                           "CMyHtmlEditView:OnAddToDictionary",
                           "CMyHtmlEditView:OnDeleteRemarks",
                       }));
}

TEST_F(FrameTest, WithoutTheAddDialogAddToDictionaryStaysDisabled) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Enabled(ID_ADD_TO_DICTIONARY));
    // Dropping the add-word dialog disables the command even though a text window is still active.
    App().m_pAddWordDlg.reset();
    EXPECT_FALSE(Enabled(ID_ADD_TO_DICTIONARY));
}

TEST_F(FrameTest, CommandsOnASelectionNeedOne) {
    ASSERT_TRUE(Start());
    const struct {
        UINT id;
        const char* message;
    } cases[] = {
        {ID_ANALYSE_SELECTION, "请先选择需要进行分析生词的文本!"},
        {ID_REMARK_SELECTION, "请先选择需要进行标注的文本!"},
        {ID_READ_SELECTION, "请先选择需要进行朗读的文本!"},
    };
    // With no selection each command shows one warning box, so each run needs its own queued OK
    // answer, and no call reaches the pane.
    for (const auto& test : cases) {
        services_.AnswerMessageBox(IDOK);
        Run(test.id);
    }
    ASSERT_EQ(services_.messageBoxes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(services_.messageBoxes[i].text, Cp936Text(cases[i].message));
        EXPECT_EQ(services_.messageBoxes[i].caption, Cp936Text("提示"));
        // Only the icon bits of the flags are compared, so the buttons of the box are left
        // unchecked.
        EXPECT_EQ(services_.messageBoxes[i].flags & MB_ICONMASK, unsigned{MB_ICONWARNING});
    }
    EXPECT_TRUE(Calls().empty());
    // Once there is a selection the pane is asked. OnAnalysisEnded clears the analysing state,
    // which would otherwise disable the remark command, as the analysing row above shows.
    Pane().selection = "apple";
    Run(ID_ANALYSE_SELECTION);
    Child().OnAnalysisEnded();
    Run(ID_REMARK_SELECTION);
    // The argument 1 marks the selection-only runs, against the 0 that ID_ANALYSE records in the
    // row test below.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"pane:StartAnalysis 1", "pane:RemarkSource 1"}));
}

TEST_F(FrameTest, TheRowsSplitToggleAndKeepTheirShare) {
    ASSERT_TRUE(Start());
    // The frame is sized, shown and given its active child so the splitter has real heights to
    // compare.
    Frame().resize(800, 600);
    Frame().show();
    ASSERT_TRUE(ProcessUntil([this] { return Frame().MDIGetActive() != nullptr; }));
    CRowSplitterWnd& rows = *Child().GetSplitter();
    // Before any analysis the lower row is collapsed to zero height.
    EXPECT_EQ(rows.GetHeights().lower, 0);
    Run(ID_ANALYSE);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"pane:StartAnalysis 0"}));
    EXPECT_TRUE(Child().m_bAnalysing);
    // Starting an analysis opens the lower row at half the height. The one-pixel tolerance absorbs
    // an odd total, and the stored ratio is exactly 0.5.
    EXPECT_LE(std::abs(rows.GetHeights().upper - rows.GetHeights().lower), 1);
    EXPECT_EQ(rows.GetRatio(), 0.5);
    Child().OnAnalysisEnded();
    EXPECT_FALSE(Child().m_bAnalysing);
    EXPECT_TRUE(Child().m_bAnalysed);

    QSplitterHandle* bar = rows.handle(1);
    // Sends a raw mouse event to the splitter handle at x 5 and the given y, in the handle's own
    // coordinates; the left button is held for every event except the release.
    const auto mouse = [bar](QEvent::Type type, int y) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(5, y), bar->mapToGlobal(QPointF(5, y)), Qt::LeftButton,
                          held, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    };
    // A double-click on the handle collapses the lower row (ratio 1.0), and a second double-click
    // opens it again.
    mouse(QEvent::MouseButtonDblClick, 2);
    EXPECT_EQ(rows.GetHeights().lower, 0);
    EXPECT_EQ(rows.GetRatio(), 1.0);
    mouse(QEvent::MouseButtonDblClick, 2);
    EXPECT_GT(rows.GetHeights().lower, 0);

    // The user drags the bar to a third; a resize keeps the third.
    const RowHeights before = rows.GetHeights();
    // joint is the height both rows share. Moving by joint/3 minus the upper height puts the bar
    // at a third: with 250 and 250, joint is 500 and the move goes to y 2 + 166 - 250 = -82. That
    // is 84 pixels above the press, leaving the upper row at about 166.
    const int joint = before.upper + before.lower;
    mouse(QEvent::MouseButtonPress, 2);
    mouse(QEvent::MouseMove, 2 + joint / 3 - before.upper);
    mouse(QEvent::MouseButtonRelease, 2 + joint / 3 - before.upper);
    const double third = rows.GetRatio();
    EXPECT_NEAR(third, 1.0 / 3.0, 0.02);
    // A taller frame resizes both rows in proportion, so the dragged ratio holds within one
    // percent after the events run.
    Frame().resize(800, 900);
    QApplication::processEvents();
    const RowHeights after = rows.GetHeights();
    EXPECT_NEAR(static_cast<double>(after.upper) / (after.upper + after.lower), third, 0.01);
}

TEST_F(FrameTest, ClosingAModifiedDocumentFromTheTabMenuAsks) {
    ASSERT_TRUE(Start());
    // The modified flag makes closing ask. Cancel keeps the window; No closes it without saving,
    // once the queued events are processed.
    Child().GetActiveDocument()->SetModifiedFlag(true);
    services_.AnswerMessageBox(IDCANCEL);
    Run(ID_CLOSE_FRAME);
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(Frames().size(), 1u);
    services_.AnswerMessageBox(IDNO);
    Run(ID_CLOSE_FRAME);
    QApplication::processEvents();
    EXPECT_TRUE(Frames().empty());
}

TEST_F(FrameTest, CtrlFFindsAndCtrlWClosesWithoutTheTabMenuEverShown) {
    ASSERT_TRUE(Start());
    // A blank web page opens a second window, so closing the focused one leaves exactly one.
    ASSERT_NE(App().OpenWebPage(CString("about:blank")), nullptr);
    ASSERT_EQ(Frames().size(), 2u);
    Frame().activateWindow();
    QApplication::setActiveWindow(&Frame());
    QWidget* view = Frames().back()->GetActiveView();
    view->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(ProcessUntil([] { return QApplication::focusWidget() != nullptr; }));
    // Calls made while opening and focusing are dropped, so only the keys' calls remain.
    Calls().clear();
    // Where a user's keys arrive: the focused widget inside the page's window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Calls(), std::vector<std::string>{"CMyHtmlView:OnEditFind"});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    // Ctrl+W closes the page's window, possibly through queued events, so the test waits for the
    // frame count to drop.
    EXPECT_TRUE(ProcessUntil([this] { return Frames().size() == 1u; }));
}

TEST_F(FrameTest, ALongTitleIsCutOnItsTabAndWholeInItsTooltip) {
    ASSERT_TRUE(Start());
    // A prefix plus 200 x characters makes a title far wider than any tab.
    const CString title = Cp936Text("网页浏览:") + CString(std::string(200, 'x').c_str());
    Child().GetActiveDocument()->SetTitle(title);
    Frame().resize(1600, 900);
    auto* tabBar = Frame().GetMdiArea()->findChild<QTabBar*>();
    ASSERT_NE(tabBar, nullptr);
    // The tab text is updated later, so the test waits until it carries the whole title.
    ASSERT_TRUE(ProcessUntil([&] { return tabBar->tabText(0).contains(ToQString(title)); }));
    // The tab is narrower than half the text's width, so the text is cut on screen while tabText
    // still holds it whole.
    EXPECT_LT(tabBar->tabRect(0).width(),
              tabBar->fontMetrics().horizontalAdvance(tabBar->tabText(0)) / 2);
    const QPoint inside = tabBar->tabRect(0).center();
    // A tooltip request at the tab's centre must show the full tab text.
    QHelpEvent help(QEvent::ToolTip, inside, tabBar->mapToGlobal(inside));
    QApplication::sendEvent(tabBar, &help);
    EXPECT_EQ(QToolTip::text(), tabBar->tabText(0));
}

TEST_F(FrameTest, NoWindowClosesWhileAnnotating) {
    ASSERT_TRUE(Start());
    // While remarking, neither the close command nor closing the main frame closes anything; the
    // flag is reset before the test ends.
    App().m_bRemarking = true;
    Run(ID_CLOSE_FRAME);
    EXPECT_FALSE(Frame().close());
    EXPECT_EQ(Frames().size(), 1u);
    App().m_bRemarking = false;
}

TEST_F(FrameTest, TheTabMenuListsThePagesAndChecksTheCurrentOne) {
    ASSERT_TRUE(Start());
    Pane().pages = {Cp936Text("生词(3)"), Cp936Text("熟词(5)"), Cp936Text("未识别(1)")};
    Pane().current = 1;
    // The test owns the menu. Actions carry their command ids as object names, and only ids in the
    // tab-page range are collected; they must run on from ID_TAB_PAGE_FIRST in page order.
    std::unique_ptr<QMenu> menu(Frame().BuildTabMenu());
    std::vector<std::pair<std::string, bool>> pages;
    for (QAction* action : menu->actions()) {
        const UINT id = action->objectName().toUInt();
        if (id >= ID_TAB_PAGE_FIRST && id <= ID_TAB_PAGE_LAST) {
            EXPECT_EQ(id, ID_TAB_PAGE_FIRST + pages.size());
            pages.emplace_back(action->text().toStdString(), action->isChecked());
        }
    }
    EXPECT_EQ(pages, (std::vector<std::pair<std::string, bool>>{
                         {"生词(3)", false}, {"熟词(5)", true}, {"未识别(1)", false}}));
    // Running the third page's id makes the pane's current page 2.
    Run(ID_TAB_PAGE_FIRST + 2);
    EXPECT_EQ(Pane().current, 2);
}

TEST_F(FrameTest, AddOnPanesAreMadeForTheFirstTwentyUsedAddOns) {
    // Twenty-five add-ons are set up. Those with i % 8 == 1 (addon1, addon9 and addon17) get 0 as
    // their last argument and no pane. Of the remaining 22, panes stop after 20: 0, 2–8, 10–16 and
    // 18–22, so the twentieth is addon22.
    EditOptions([](CDictOptions& options, ConfigOthersTexts&) {
        options.ClearAddOns();
        for (int i = 0; i < 25; ++i) {
            const CString name = CString("addon") + CString(std::to_string(i));
            options.AddAddOn(name, "pages/" + name + ".htm", "", "", i % 8 == 1 ? 0 : 1);
        }
    });
    ASSERT_TRUE(Start());
    std::vector<std::string> titles;
    // All 25 ids are scanned and ids without a pane are skipped; each pane found must be docked on
    // the right.
    for (UINT id = ID_PANE_ADDON_FIRST; id < ID_PANE_ADDON_FIRST + 25; ++id) {
        if (QDockWidget* pane = Frame().FindPane(id)) {
            titles.push_back(pane->windowTitle().toStdString());
            EXPECT_EQ(Frame().dockWidgetArea(pane), Qt::RightDockWidgetArea);
        }
    }
    ASSERT_EQ(titles.size(), 20u);
    EXPECT_EQ(titles.front(), "addon0");
    EXPECT_EQ(titles[1], "addon2"); // addon1, 9 and 17 are not used
    EXPECT_EQ(titles.back(), "addon22");
}

// The mini browser and the add-on pane view, noting the addresses they are asked to show.
class FixtureMiniBrowser : public QDialog, public MiniBrowser {
public:
    // Records each address instead of loading it.
    void Navigate(const CString& address) override { addresses.push_back(address); }
    std::vector<CString> addresses;
};

// Logs each navigation into the shared call list and keeps the offline page it is handed.
class FixtureAddOnView : public CView, public AddOnPageView {
public:
    CView* GetView() override { return this; }
    void NavigatePage(const CString& address) override {
        Calls().push_back("addon:NavigatePage " + address.str());
    }
    void SetUnreachablePage(const std::string& utf8Html) override { unreachablePage = utf8Html; }
    std::string unreachablePage;
};

TEST_F(FrameTest, TheMiniBrowserAndAddOnPanesShowTheirAddresses) {
    EditOptions([](CDictOptions& options, ConfigOthersTexts&) {
        options.ClearAddOns();
        options.AddAddOn("first", "pages/first.htm", "", "", 1);
    });
    UiClassRegistry& registry = UiClassRegistry::Instance();
    ASSERT_TRUE(Start());
    Frame().show();
    // The command stays disabled until the dialog class is registered, and registering it enables
    // the command at the next update pass.
    EXPECT_FALSE(Enabled(ID_MINI_BROWSER)) << "no mini browser is built";
    registry.RegisterDialog("CMiniBrowserDlg",
                            [] { return static_cast<QDialog*>(new FixtureMiniBrowser); });
    registry.RegisterView<FixtureAddOnView>("CAddOnHtmlView");
    EXPECT_TRUE(Enabled(ID_MINI_BROWSER));

    // The first run builds and shows the dialog without navigating anywhere.
    Run(ID_MINI_BROWSER);
    auto* browser = dynamic_cast<FixtureMiniBrowser*>(Frame().GetMiniBrowser());
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(browser->addresses.empty());
    browser->hide();
    App().ShowMiniBrowser("http://example.org/a");
    // A later request reuses the same dialog, shows it again and navigates it once to the address.
    EXPECT_EQ(Frame().GetMiniBrowser(), browser) << "made once";
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->addresses, std::vector<CString>{"http://example.org/a"});

    Calls().clear();
    QDockWidget* pane = Frame().FindPane(ID_PANE_ADDON_FIRST);
    ASSERT_NE(pane, nullptr);
    pane->show();
    pane->raise();
    // The pane's content is built once the pane is shown, possibly after queued events, so the
    // test waits for the widget.
    ASSERT_TRUE(ProcessUntil([&] { return pane->widget() != nullptr; }));
    auto* view = dynamic_cast<FixtureAddOnView*>(pane->widget());
    ASSERT_NE(view, nullptr);
    // The add-on's relative page path is resolved against the home folder.
    EXPECT_EQ(Calls(),
              std::vector<std::string>{"addon:NavigatePage " + home_ + "/pages/first.htm"});
    // Offline, the pane says what it would show.
    EXPECT_NE(view->unreachablePage.find("这里显示插件“first”的页面。"), std::string::npos);
    // The fixture classes are taken out of the process-wide registry so later tests get the
    // default classes again.
    registry.Unregister("CMiniBrowserDlg");
    registry.Unregister("CAddOnHtmlView");
}

TEST_F(FrameTest, PanesToggleAndShowTheirTitleWhenTheirContentIsNotBuilt) {
    ASSERT_TRUE(Start());
    Frame().show();
    // The collect pane starts hidden and unchecked; each run of the command toggles both its
    // visibility and its check mark.
    QDockWidget* collect = Frame().FindPane(ID_PANE_COLLECT);
    EXPECT_EQ(State(ID_VIEW_COLLECT).check, 0);
    Run(ID_VIEW_COLLECT);
    EXPECT_TRUE(collect->isVisible());
    EXPECT_EQ(State(ID_VIEW_COLLECT).check, 1);
    EXPECT_NE(dynamic_cast<CCollectHelperView*>(collect->widget()), nullptr);
    Run(ID_VIEW_COLLECT);
    EXPECT_FALSE(collect->isVisible());
    // The folders pane has no built content here, so it shows a label that begins with its title.
    Run(ID_VIEW_FOLDERS);
    auto* note = qobject_cast<QLabel*>(Frame().FindPane(ID_PANE_FOLDERS)->widget());
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith(QString::fromUtf8("文件夹")));
    Run(ID_OPEN_FAVORITES);
    EXPECT_TRUE(Frame().FindPane(ID_PANE_FAVORITES)->isVisible());
}

TEST_F(FrameTest, DroppedFilesOpenInOrder) {
    ASSERT_TRUE(Start());
    // The files open after the starting text window and in the order given, so the .htm file,
    // last, gets the web document template.
    Frame().OpenDroppedFiles({CString(MakeFile("one.txt")), CString(MakeFile("two.htm"))});
    ASSERT_EQ(Frames().size(), 3u);
    EXPECT_EQ(Frames()[1]->GetActiveDocument()->GetPathName(), CString(folder_ / "one.txt"));
    EXPECT_EQ(Frames()[2]->GetDocTemplate()->GetResourceId(), IDR_WEBTYPE);
}

TEST_F(FrameTest, AFileOpenedTwiceActivatesItsWindow) {
    MakeFile("sub/b.txt");
    ASSERT_TRUE(Start({MakeFile("a.txt")}));
    // The path with sub/.. names the open a.txt, so the file's window is activated and no second
    // one opens.
    App().OpenDocumentFile(CString(folder_ / "sub/../a.txt"));
    EXPECT_EQ(Frames().size(), 1u);
}

TEST_F(FrameTest, ActivatingATextWindowEmptiesTheAddressBox) {
    ASSERT_TRUE(Start());
    CMDIChildWnd* text = Frames()[0];
    App().OpenWebPage("http://h/p");
    // The address box keeps the page's address until a text window becomes active.
    Frame().GetAddressCombo()->setEditText("http://h/p");
    Frame().MDIActivate(text);
    EXPECT_EQ(Frame().GetAddressCombo()->currentText(), QString());
}

TEST_F(FrameTest, TheOpenSplitButtonRepeatsTheLastOpenCommandEvenWhenCancelled) {
    ASSERT_TRUE(Start());
    // Every file dialog is cancelled. Before any Open command the split button asks for a page to
    // browse. After Open Web Edit it repeats that command, even cancelled, with the same title,
    // the must-exist flag and the htm extension.
    services_.AnswerFile(std::nullopt);
    Run(ID_OPEN_SPLIT); // before any Open: a page to browse
    services_.AnswerFile(std::nullopt);
    Run(ID_OPEN_WEB_EDIT);
    services_.AnswerFile(std::nullopt);
    Run(ID_OPEN_SPLIT);
    ASSERT_EQ(services_.fileDialogs.size(), 3u);
    EXPECT_EQ(services_.fileDialogs[0].title, Cp936Text("网页浏览"));
    EXPECT_EQ(services_.fileDialogs[1].title, Cp936Text("网页编辑"));
    EXPECT_EQ(services_.fileDialogs[2].title, Cp936Text("网页编辑"));
    EXPECT_TRUE(services_.fileDialogs[2].fileMustExist);
    EXPECT_EQ(services_.fileDialogs[2].defaultExtension, "htm");
}

TEST_F(FrameTest, TheNewSplitButtonRepeatsTheLastNewCommand) {
    ASSERT_TRUE(Start());
    // After New Web Edit the split button repeats it, giving three windows; the newest is a web
    // document in edit mode.
    Run(ID_NEW_WEB_EDIT);
    Run(ID_NEW_SPLIT);
    ASSERT_EQ(Frames().size(), 3u);
    EXPECT_EQ(Frames()[2]->GetDocTemplate()->GetResourceId(), IDR_WEBTYPE);
    EXPECT_TRUE(Child().GetAnalyzerView()->IsWebEdit());
}

TEST_F(FrameTest, TheBarLayoutIsRestoredFromTheProfile) {
    ASSERT_TRUE(Start());
    Frame().show();
    // The word toolbar is shown and the frame closed, which saves the layout to the profile; after
    // a fresh start the toolbar must be visible again.
    Frame().GetToolBar(IDR_TOOLBAR_WORD)->show();
    ASSERT_TRUE(Frame().close());
    // Destroying the app ends the first run so the second Start reads the saved profile.
    app_.reset();
    ASSERT_TRUE(Start());
    Frame().show();
    EXPECT_TRUE(Frame().GetToolBar(IDR_TOOLBAR_WORD)->isVisible());
}

TEST_F(FrameTest, TheWindowsPlaceAndItsPanesSurviveARestart) {
    ASSERT_TRUE(Start());
    Frame().show();
    // The first start: the online resources pane alone.
    EXPECT_TRUE(Frame().FindPane(ID_PANE_ONLINE)->isVisible());
    EXPECT_FALSE(Frame().FindPane(ID_PANE_FOLDERS)->isVisible());
    Frame().setGeometry(60, 50, 900, 640);
    Frame().FindPane(ID_PANE_FOLDERS)->show();
    Frame().FindPane(ID_PANE_ONLINE)->hide();
    const QRect placed = Frame().geometry();
    ASSERT_TRUE(Frame().close());
    app_.reset();
    ASSERT_TRUE(Start());
    Frame().show();
    EXPECT_EQ(Frame().geometry(), placed);
    EXPECT_TRUE(Frame().FindPane(ID_PANE_FOLDERS)->isVisible());
    EXPECT_FALSE(Frame().FindPane(ID_PANE_ONLINE)->isVisible());
}

TEST_F(FrameTest, ToolbarButtonsShowImagesWithTheirTextsAsTips) {
    UseFreedesktopIconTheme();
    ASSERT_TRUE(Start());
    // The capture modes have no standard image and keep their texts.
    const std::set<UINT> textOnly = {ID_CAPTURE_FIRST, ID_CAPTURE_FIRST + 1, ID_CAPTURE_FIRST + 2,
                                     ID_CAPTURE_LAST, ID_ADDRESS_BAR};
    // Every item on the three toolbars, except separators and the text-only ones, must have an
    // icon and a non-empty tooltip.
    for (const UINT bar : {IDR_MAINFRAME, IDR_TOOLBAR_WORD, IDR_TOOLBAR_BROWSER}) {
        for (const ToolBarItem& item : CommandTables::Instance().ToolBar(bar)) {
            if (item.kind == ToolBarItem::Separator || textOnly.contains(item.id)) {
                continue;
            }
            QAction* action = Frame().GetCommandBars().Action(item.id);
            EXPECT_FALSE(action->icon().isNull()) << item.id;
            EXPECT_FALSE(action->toolTip().isEmpty()) << item.id;
        }
    }
}

TEST_F(FrameTest, TheStatusBarShowsTheFocusedViewsLineAndColumn) {
    ASSERT_TRUE(Start());
    QLabel* pane = Frame().GetLineColumnPane();
    // With no focused source view, the pane shows empty line and column fields padded with spaces.
    EXPECT_EQ(pane->text(), QString::fromUtf8("   行 , 列                 "));
    auto& source = dynamic_cast<FixtureSourceView&>(*Child().GetUpperView());
    source.caretLine = 2;
    source.caretColumn = 5;
    // The pane changes in OnIdle rather than at once. The zero-based caret line is shown plus one
    // (2 shows as 3), and the column is shown as stored (5).
    App().SetFocusedSource(&source);
    App().OnIdle(0);
    EXPECT_EQ(pane->text(), QString::fromUtf8("   行 3, 列 5"));
    App().SetFocusedSource(nullptr);
    App().OnIdle(0);
    EXPECT_EQ(pane->text(), QString::fromUtf8("   行 , 列                 "));
}

TEST_F(FrameTest, TheLockKeyPanesFollowTheStateAndShowNothingWithoutAnXServer) {
    ASSERT_TRUE(Start());
    // The three lock-key labels are named by their command ids. Offscreen no key state can be
    // read, so all of them start empty.
    const auto& panes = Frame().GetLockKeyPanes();
    QStringList names;
    for (QLabel* pane : panes) {
        names << pane->objectName();
        EXPECT_EQ(pane->text(), QString()) << "offscreen there is no X server to ask";
    }
    EXPECT_EQ(names, (QStringList{"59137", "59138", "59139"}));
    // Each true field shows its label and each false one is empty. With nullopt, meaning no known
    // state, the text is cleared, as the first pane shows.
    Frame().UpdateLockKeyPanes(platform::LockKeyState{true, false, true});
    EXPECT_EQ(panes[0]->text(), "CAP");
    EXPECT_EQ(panes[1]->text(), "");
    EXPECT_EQ(panes[2]->text(), "SCRL");
    Frame().UpdateLockKeyPanes(std::nullopt);
    EXPECT_EQ(panes[0]->text(), "");
}

TEST_F(FrameTest, CaptureModesAreSavedInTheOptions) {
    ASSERT_TRUE(Start());
    // The third capture mode is stored as 2 in the options, and only it is checked.
    Run(ID_CAPTURE_FIRST + 2);
    EXPECT_EQ(App().GetDictManager().Options().GetWordType, 2);
    EXPECT_EQ(State(ID_CAPTURE_FIRST + 2).check, 1);
    EXPECT_EQ(State(ID_CAPTURE_FIRST).check, 0);
}

} // namespace
} // namespace shell_test
