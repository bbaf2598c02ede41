// The main look-up window: placement, layout, its hide and close paths, its commands and where
// each look-up goes.
#include "engine/config/DictOptions.h"
#include "engine/dictionaries/DictFile.h"
#include "engine/words/WordEntry.h"
#include "lookup/app/LookupCommandIds.h"
#include "lookup/core/WindowPlacement.h"
#include "lookup/index/LeftPaneWnd.h"
#include "lookup/results/core/LocalResult.h"
#include "lookup/results/core/ResultTemplate.h"
#include "lookup/window/LookupAboutDialog.h"
#include "lookup/window/TrayIcon.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/OwnerDataList.h"
#include "tests/lookup/LookupFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QScreen>
#include <QTest>

namespace lookup_test {
namespace {

using namespace lookup_ids;

// Looks a child up by its dialog item id and gives its geometry, or an empty QRect when no child
// has that id, so a missing child makes the comparison fail instead of dereferencing null.
QRect Geometry(CLookupDlg& dialog, int id) {
    QWidget* child = GetDlgItem(&dialog, id);
    return child != nullptr ? child->geometry() : QRect();
}

// Stores the raw bytes under section "Setting", key "WP", which the window reads back at start;
// taking any byte vector lets tests write records of wrong length or content.
void WritePlacement(CLookupApp& app, std::vector<unsigned char> bytes) {
    app.WriteProfileBinary("Setting", "WP", bytes.data(), bytes.size());
}

// The first start's place is 588 x 463 at (244, 165); the test platform's 800 x 800 screen cannot
// hold it there, so it comes as near as the screen allows.
TEST_F(LookupTest, TheFirstStartOpensAtItsDefaultPlaceOnTheScreen) {
    // No saved placement exists in a fresh folder, so the default place is used.
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_EQ(Dialog().windowTitle(), QStringLiteral("Tambel词典.Net"));
    const QRect area = Dialog().screen()->availableGeometry();
    ASSERT_EQ(area, QRect(0, 0, 800, 800));
    // x is pulled in from 244 to 212 because 800 - 588 = 212 keeps the right edge on screen; y
    // stays 165 since 165 + 463 = 628 already fits within 800.
    EXPECT_EQ(Dialog().pos(), QPoint(212, 165));
    EXPECT_EQ(Dialog().size(), QSize(588, 463));
}

// A place saved on a larger screen, or on a screen that is gone, comes back onto this one.
TEST_F(LookupTest, APlaceOutsideTheScreenComesBackOntoIt) {
    // A 640 x 480 rectangle from (2000, 1500) to (2640, 1980), wholly outside the 800 x 800
    // screen.
    WindowPlacement far;
    far.left = 2000;
    far.top = 1500;
    far.right = 2640;
    far.bottom = 1980;
    {
        // The scope ends this app object before Start(), so the record is written before the
        // tested start reads it.
        CLookupApp profile;
        profile.SetRegistryKey(Cp936Text("Harvo科技"));
        WritePlacement(profile, far.ToBytes());
    }
    ASSERT_TRUE(Start());
    // The size is kept and the window is pushed just inside the far corner: 800 - 640 = 160 and
    // 800 - 480 = 320.
    EXPECT_EQ(QRect(Dialog().pos(), Dialog().size()), QRect(160, 320, 640, 480));
}

TEST_F(LookupTest, ThePlacementIsWrittenWhenTheWindowGoesAndReadBack) {
    ASSERT_TRUE(Start());
    Dialog().move(100, 120);
    Dialog().resize(640, 480);
    // Destroying the app closes the window, which is when the placement gets written.
    app_.reset();
    ASSERT_TRUE(Start());
    EXPECT_EQ(Dialog().pos(), QPoint(100, 120));
    EXPECT_EQ(Dialog().size(), QSize(640, 480));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(App().GetProfileBinary("Setting", "WP", bytes));
    // A valid record is exactly 44 bytes; the 40-byte one written below is rejected for its length
    // alone.
    EXPECT_EQ(bytes.size(), 44u);

    // A value of another length is ignored.
    app_.reset();
    {
        CLookupApp profile;
        profile.SetRegistryKey(Cp936Text("Harvo科技"));
        WritePlacement(profile, std::vector<unsigned char>(40, 1));
    }
    ASSERT_TRUE(Start());
    // The rejected record leaves the window at the default place, clamped as in the first test.
    EXPECT_EQ(Dialog().pos(), QPoint(212, 165)); // the first start's place on the screen
}

// Maximised from the system menu, it offers to restore; the record keeps the restored place with
// the maximised state.
TEST_F(LookupTest, AMaximisedWindowIsSavedWithItsRestoredPlace) {
    ASSERT_TRUE(Start());
    Dialog().move(100, 120);
    Dialog().resize(640, 480);
    // Lets the move and resize take effect before maximising, so the restored place recorded is
    // (100, 120) sized 640 x 480.
    QCoreApplication::processEvents();
    // The runner replaces the interactive popup and returns the chosen command, so no user is
    // needed to pick from the menu.
    Dialog().SetMenuRunner([](QMenu&, const QPoint&) { return SC_MAXIMIZE; });
    Dialog().OpenSystemMenu(QPoint(0, 0));
    ASSERT_TRUE(ProcessEventsUntil([this] { return Dialog().isMaximized(); }));
    bool restoreOffered = false;
    Dialog().SetMenuRunner([&restoreOffered](QMenu& menu, const QPoint&) {
        for (const QAction* action : menu.actions()) {
            // Accumulates over all actions: only a restore item that is both present and enabled
            // counts.
            restoreOffered |= action->data().toInt() == SC_RESTORE && action->isEnabled();
        }
        // Returning 0 chooses no command, so this opening only inspects the menu.
        return 0;
    });
    Dialog().OpenSystemMenu(QPoint(0, 0));
    EXPECT_TRUE(restoreOffered);
    app_.reset();

    CLookupApp profile;
    profile.SetRegistryKey(Cp936Text("Harvo科技"));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(profile.GetProfileBinary("Setting", "WP", bytes));
    const std::optional<WindowPlacement> saved = WindowPlacement::FromBytes(bytes);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->showCommand, WindowPlacement::kShowMaximized);
    // The record holds edges, not width and height: right is 100 + 640 = 740 and bottom is 120 +
    // 480 = 600.
    EXPECT_EQ(std::vector<int>({saved->left, saved->top, saved->right, saved->bottom}),
              std::vector<int>({100, 120, 740, 600}));
}

TEST_F(LookupTest, AHiddenStartStaysHiddenAndComesBackAtItsSavedPlace) {
    ASSERT_TRUE(Start());
    Dialog().move(50, 60);
    app_.reset();
    // The "-hide" argument starts the window without showing it; ID_SHOW_HIDE then shows it.
    ASSERT_TRUE(Start({"-hide"}));
    EXPECT_FALSE(Dialog().isVisible());
    ASSERT_TRUE(Run(ID_SHOW_HIDE));
    EXPECT_TRUE(Dialog().isVisible());
    // The place saved by the previous run is applied even though this start was hidden.
    EXPECT_EQ(Dialog().pos(), QPoint(50, 60));
}

// The main program starts us hidden: without a tray the window must not cover it either.
TEST_F(LookupTest, AHiddenStartWithoutATrayStaysHiddenUntilAskedFor) {
    // The fake tray reports no system tray, so hiding cannot go to a tray icon.
    tray_->available = false;
    ASSERT_TRUE(Start({"-hide"}));
    EXPECT_FALSE(Dialog().isVisible());
    ASSERT_TRUE(Run(ID_SHOW_HIDE));
    EXPECT_TRUE(Dialog().isVisible());
    // Shown on request, it must come up normal rather than minimised.
    EXPECT_FALSE(Dialog().isMinimized());
}

TEST_F(LookupTest, TheChildrenAreLaidOutWithAndWithoutTheLeftPanel) {
    ASSERT_TRUE(Start());
    // With a 600 x 400 client the top panel takes 40 rows, the 4-pixel splitter sits at
    // kSplitterLeft, both toolbars share one 20-row slot, and the result fills the remaining 400 -
    // 60 = 340 rows.
    ResizeClient(600, 400);
    const int l = CLookupDlg::kSplitterLeft;
    EXPECT_EQ(Geometry(Dialog(), IDC_TOP_PANEL), QRect(0, 0, 600, 40));
    EXPECT_EQ(Geometry(Dialog(), IDC_SPLITTER), QRect(l, 40, 4, 360));
    EXPECT_EQ(Geometry(Dialog(), IDC_LEFT_PANEL), QRect(0, 40, l, 360));
    EXPECT_EQ(Geometry(Dialog(), IDC_LOCAL_TOOLBAR), QRect(l + 4, 40, 600 - l - 4, 20));
    EXPECT_EQ(Geometry(Dialog(), IDC_ONLINE_TOOLBAR), QRect(l + 4, 40, 600 - l - 4, 20));
    EXPECT_EQ(Geometry(Dialog(), IDC_LOCAL_RESULT), QRect(l + 4, 60, 600 - l - 4, 340));

    // Clearing the flag and applying it queues a relayout, hence the wait for the result area to
    // move.
    Dialog().m_bLeftPanel = false;
    Dialog().ApplyLeftPanel();
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Geometry(Dialog(), IDC_LOCAL_RESULT) == QRect(0, 60, 600, 340); }));
    EXPECT_FALSE(GetDlgItem(&Dialog(), IDC_LEFT_PANEL)->isVisible());
    EXPECT_FALSE(GetDlgItem(&Dialog(), IDC_SPLITTER)->isVisible());
    // Without the panel and splitter the toolbar and result start at x = 0 and take the whole
    // width.
    EXPECT_EQ(Geometry(Dialog(), IDC_LOCAL_TOOLBAR), QRect(0, 40, 600, 20));
    EXPECT_EQ(Geometry(Dialog(), IDC_LOCAL_RESULT), QRect(0, 60, 600, 340));
}

TEST_F(LookupTest, TheWindowIsSkinnedAndDraggingTheSplitterMovesTheResultArea) {
    ASSERT_TRUE(Start());
    ASSERT_NE(Dialog().Skin(), nullptr);
    EXPECT_TRUE(Dialog().windowFlags() & Qt::FramelessWindowHint);
    ResizeClient(600, 400);
    // Flushes the relayout queued by the start so it cannot overwrite the geometry measured after
    // the drag.
    ASSERT_TRUE(ProcessPostedEvents()); // the start's relayout
    QWidget* bar = GetDlgItem(&Dialog(), IDC_SPLITTER);
    ASSERT_EQ(Dialog().Splitter().Bar(), bar);
    const int l = CLookupDlg::kSplitterLeft;
    // Pressing at x = 2 and releasing at x = 42 drags the bar 40 pixels right.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 50));
    QTest::mouseMove(bar, QPoint(42, 50));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(42, 50));
    // The bar follows the pointer at once; the relayout that places the rest is queued.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Geometry(Dialog(), IDC_LOCAL_RESULT) == QRect(l + 44, 60, 600 - l - 44, 340);
    }));
    EXPECT_EQ(Geometry(Dialog(), IDC_SPLITTER), QRect(l + 40, 40, 4, 360));
    // The left panel grows by the 40 pixels, and the result starts 4 pixels after the bar at l +
    // 44 with width 600 - l - 44.
    EXPECT_EQ(Geometry(Dialog(), IDC_LEFT_PANEL), QRect(0, 40, l + 40, 360));
    EXPECT_EQ(Geometry(Dialog(), IDC_LOCAL_RESULT), QRect(l + 44, 60, 600 - l - 44, 340));
    EXPECT_EQ(Geometry(Dialog(), IDC_LOCAL_TOOLBAR), QRect(l + 44, 40, 600 - l - 44, 20));
}

TEST_F(LookupTest, TheSystemMenuEndsWithTheAboutItem) {
    ASSERT_TRUE(Start());
    QAction* about = nullptr;
    // The about action is found by the command id kept in its data, not by its text.
    for (QAction* action : Dialog().SystemMenu()->actions()) {
        if (action->data().toInt() == static_cast<int>(ID_ABOUT_SYSTEM_MENU)) {
            about = action;
        }
    }
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), QStringLiteral("关于 Sorvid(&A)..."));
    // Chosen, it posts the about command: the about box opens, and the window stays as it is.
    bool aboutShown = false;
    // Rejecting the shown dialog ends its modal loop so the test can go on.
    services_.HandleDialog([&aboutShown](QDialog& shown) {
        aboutShown = qobject_cast<lookup::CAboutDlg*>(&shown) != nullptr;
        shown.reject();
    });
    // The runner answers with the about action's id, as if the user had chosen it.
    Dialog().SetMenuRunner([about](QMenu&, const QPoint&) { return about->data().toInt(); });
    Dialog().OpenSystemMenu(QPoint(0, 0));
    // The command is posted rather than run at once, so events must run until the about box shows.
    ASSERT_TRUE(ProcessEventsUntil([&aboutShown] { return aboutShown; }));
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_FALSE(App().HasEnded());
}

TEST_F(LookupTest, ARelayoutLaysTheTopPanelOutAgain) {
    ASSERT_TRUE(Start());
    FakeTopPanel panel;
    Dialog().SetTopPanel(&panel);
    ResizeClient(600, 400);
    ASSERT_TRUE(ProcessPostedEvents()); // the relayouts of the start and of the new panel
    // Drops the widths recorded by earlier layouts so only this relayout's passes are compared.
    panel.widget->widths.clear();
    Dialog().OnRelayout();
    ASSERT_TRUE(ProcessEventsUntil([&panel] { return panel.widget->widths.size() >= 2; }));
    // The relayout lays the panel out twice, first one pixel narrower and then at the full 600.
    EXPECT_EQ(panel.widget->widths, (std::vector<int>{599, 600}));
}

TEST_F(LookupTest, TheHideAndClosePathsWithAndWithoutATray) {
    enum class Action { CloseYes, CloseNo, Escape, Enter, Minimise };
    enum class Outcome { Ended, Visible, Hidden, Minimised };
    struct Case {
        Action action;
        bool tray;
        Outcome outcome;
    };
    // Escape and minimise hide to the tray when there is one and minimise otherwise; Enter changes
    // nothing; closing asks first and ends the app only on yes.
    const Case cases[] = {
        {Action::CloseYes, true, Outcome::Ended},  {Action::CloseYes, false, Outcome::Ended},
        {Action::CloseNo, true, Outcome::Visible}, {Action::CloseNo, false, Outcome::Visible},
        {Action::Escape, true, Outcome::Hidden},   {Action::Escape, false, Outcome::Minimised},
        {Action::Enter, true, Outcome::Visible},   {Action::Enter, false, Outcome::Visible},
        {Action::Minimise, true, Outcome::Hidden}, {Action::Minimise, false, Outcome::Minimised},
    };
    for (const Case& c : cases) {
        tray_->available = c.tray;
        ASSERT_TRUE(Start());
        // The case's index, from pointer distance, labels failures.
        const auto index = static_cast<int>(&c - cases);
        switch (c.action) {
        case Action::CloseYes:
        case Action::CloseNo:
            // The prepared answer is given to the next message box, the close question.
            services_.AnswerMessageBox(c.action == Action::CloseYes ? IDYES : IDNO);
            // The window manager's close arrives as the close command, queued.
            Dialog().close();
            // The close arrives queued, so events run until the question has been asked.
            ProcessEventsUntil([this] { return !services_.messageBoxes.empty(); });
            ASSERT_EQ(services_.messageBoxes.size(), 1u);
            EXPECT_EQ(Utf8(services_.messageBoxes[0].text), "是否要关闭Tambel词典?");
            EXPECT_EQ(Utf8(services_.messageBoxes[0].caption), "提示");
            EXPECT_EQ(services_.messageBoxes[0].flags, unsigned{MB_YESNO | MB_ICONQUESTION});
            services_.messageBoxes.clear();
            break;
        case Action::Escape:
            QTest::keyClick(&Dialog(), Qt::Key_Escape);
            break;
        case Action::Enter:
            QTest::keyClick(&Dialog(), Qt::Key_Return);
            break;
        case Action::Minimise:
            Dialog().showMinimized();
            break;
        }
        QCoreApplication::processEvents();
        // The order decides which outcome wins when several hold: an ended app counts first, and a
        // hidden window before a minimised one.
        const Outcome outcome = App().HasEnded()         ? Outcome::Ended
                                : !Dialog().isVisible()  ? Outcome::Hidden
                                : Dialog().isMinimized() ? Outcome::Minimised
                                                         : Outcome::Visible;
        EXPECT_EQ(outcome, c.outcome) << "case " << index;
        app_.reset();
        // Deleting the config removes the saved placement, so each case starts at the default
        // place.
        std::filesystem::remove_all(folder_ / "config"); // the next start at the default place
    }
}

// On an X server without a window manager nothing iconifies a window: without a tray, hiding
// leaves the window as it is instead of marking it minimised, which would stop its pages drawing.
TEST_F(LookupTest, WhereNothingMinimisesHidingWithoutATrayLeavesTheWindow) {
    tray_->available = false;
    ASSERT_TRUE(Start());
    // Tells the window that the system carries out no minimise, as on an X server without a window
    // manager.
    Dialog().SetSystemMinimises(false);
    // Both hide routes are checked: the Escape key and a direct HideWindow call.
    for (const bool escape : {true, false}) {
        if (escape) {
            QTest::keyClick(&Dialog(), Qt::Key_Escape);
        } else {
            Dialog().HideWindow();
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(Dialog().isVisible()) << escape;
        EXPECT_FALSE(Dialog().isMinimized()) << escape;
    }
}

TEST_F(LookupTest, EachCaptureModeCommandIsSavedAtOnceAndChecked) {
    struct Case {
        UINT id;
        std::int32_t type;
        std::int32_t chinese;
        std::int32_t english;
    };
    ASSERT_TRUE(Start());
    const CDictOptions& memory = App().GetDictManager().Options();
    // Chinese and English flags are read from memory so the toggle cases can expect their
    // inverses.
    const std::int32_t chinese = memory.GetChWord;
    const std::int32_t english = memory.GetEnWord;
    // Cases run in order and their effects build up: the Chinese toggle flips its flag, and the
    // English case keeps that flipped Chinese flag while flipping its own; the four mode ids set
    // the word type 1, 2, 3 or 0.
    const Case cases[] = {
        {ID_CAPTURE_MOUSE, 1, chinese, english},    {ID_CAPTURE_CTRL, 2, chinese, english},
        {ID_CAPTURE_SHIFT, 3, chinese, english},    {ID_CAPTURE_OFF, 0, chinese, english},
        {ID_CAPTURE_CHINESE, 0, !chinese, english}, {ID_CAPTURE_ENGLISH, 0, !chinese, !english},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Run(c.id));
        CDictOptions disk;
        CString a, b, d, e;
        // Reading the file on disk, not memory, proves each command saved at once; the four text
        // outputs are not checked.
        ASSERT_TRUE(ReadConfigFile(CString(ConfigPath()), disk, {&a, &b, &d, &e}, {}));
        EXPECT_EQ(disk.GetWordType, c.type) << c.id;
        EXPECT_EQ(disk.GetChWord, c.chinese) << c.id;
        EXPECT_EQ(disk.GetEnWord, c.english) << c.id;
        CCmdUI state(c.id);
        state.DoUpdate(&Dialog(), true);
        // A mode item is checked (1) once chosen; a toggle item's check equals its flag.
        const int checked = c.id == ID_CAPTURE_CHINESE   ? c.chinese
                            : c.id == ID_CAPTURE_ENGLISH ? c.english
                                                         : 1;
        EXPECT_EQ(state.check.value_or(-1), checked) << c.id;
        // For the mode ids, another mode item must show unchecked: the off item, or the mouse item
        // when off itself was chosen.
        if (c.id <= ID_CAPTURE_SHIFT) {
            CCmdUI other(c.id == ID_CAPTURE_OFF ? ID_CAPTURE_MOUSE : ID_CAPTURE_OFF);
            other.DoUpdate(&Dialog(), true);
            EXPECT_EQ(other.check.value_or(-1), 0) << c.id;
        }
    }
}

TEST_F(LookupTest, AFailedSaveIsShownAndTheModeKept) {
    ASSERT_TRUE(Start());
    std::filesystem::remove(ConfigPath());
    // A directory where the config file belongs makes the save fail.
    std::filesystem::create_directory(ConfigPath());
    services_.AnswerMessageBox(IDOK);
    ASSERT_TRUE(Run(ID_CAPTURE_SHIFT));
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_NE(Utf8(services_.messageBoxes[0].text).find("无法保存设置文件"), std::string::npos);
    // The mode changes in memory even though writing it failed: 3 is the shift mode.
    EXPECT_EQ(App().GetDictManager().Options().GetWordType, 3);
    // The failed save leaves the directory in place.
    EXPECT_TRUE(std::filesystem::is_directory(ConfigPath()));
}

TEST_F(LookupTest, TheLeftPanelTakesThePlaceAndFollowsTheFlag) {
    ASSERT_TRUE(Start());
    // Without a left panel the call is dropped rather than failing.
    Dialog().LocateInIndex("ab"); // no panel yet: nothing happens
    FakeLeftPanel panel;
    Dialog().SetLeftPanel(&panel);
    // The panel is reparented into the client area and given the object name the window searches
    // by.
    EXPECT_EQ(panel.widget->parentWidget(), Dialog().Client());
    EXPECT_EQ(Dialog().findChild<QWidget*>("1207"), panel.widget);
    Dialog().LocateInIndex("ab");
    Dialog().ReloadIndexLists();
    // Calls go through to the panel in the order made.
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"locate ab", "reload"}));
    Dialog().m_bLeftPanel = false;
    Dialog().ApplyLeftPanel();
    EXPECT_TRUE(panel.widget->isHidden());
}

// The window shows before any dictionary opens: the first idle time opens the index panel's
// dictionaries on a worker and then fills the panel from the options. A look-up made before they
// are open (on its own thread, as the window's look-ups run) waits for its dictionary and finds
// the word. An entry that the panel has shown puts its word into the word box.
TEST_F(LookupTest, TheIndexPanelFillsOnceItsDictionariesOpenAfterTheWindow) {
    ASSERT_TRUE(Start());
    auto* panel = dynamic_cast<CLeftPaneWnd*>(GetDlgItem(&Dialog(), IDC_LEFT_PANEL));
    ASSERT_NE(panel, nullptr);
    auto* english = static_cast<COwnerDataList*>(GetDlgItem(panel, CLeftPaneWnd::kEnglishListId));
    CDictManager& manager = App().GetDictManager();
    // The English index dictionary named by the GDEnIndex option, found with direction 0.
    CDictFile* dictionary = manager.FindDictFile(manager.Options().GDEnIndex, 0);
    ASSERT_NE(dictionary, nullptr);
    EXPECT_TRUE(Dialog().isVisible());
    // The window is visible while the dictionary is still closed: opening waits for idle time.
    EXPECT_FALSE(dictionary->IsOpen());
    EXPECT_EQ(english->GetItemCount(), 0);

    CDictGroupPtrArray groups;
    manager.ParseGroupList(manager.Options().LookUpGroup, groups);
    // The first idle call starts opening the index dictionaries on a worker.
    static_cast<CWinApp&>(App()).OnIdle(0);
    LocalResult found;
    // The look-up runs on its own thread while the dictionary may still be opening, and must wait
    // for it rather than miss the word.
    std::thread lookUp(
        [&] { found = BuildLocalResult(manager, CResultTemplate(), groups, "apple", nullptr); });
    // The panel fills from the event loop, so events must run here; the thread is joined only
    // after.
    ASSERT_TRUE(ProcessEventsUntil([english] { return english->GetItemCount() > 0; }));
    lookUp.join();
    EXPECT_TRUE(std::any_of(found.hits.begin(), found.hits.end(), [&](const auto& hit) {
        return hit->m_strDictName == manager.Options().GDEnIndex;
    }));
    // The English list holds one row per dictionary entry.
    EXPECT_EQ(english->GetItemCount(), dictionary->GetEntryCount());

    FakeTopPanel top;
    FakeResultViews views;
    Dialog().SetTopPanel(&top);
    Dialog().SetResultViews(&views);
    // Showing an index entry sends it to the result views and puts its word into the word box.
    Dialog().ShowIndexEntry(*dictionary, "apple");
    EXPECT_EQ(views.calls, std::vector<std::string>{"entry apple"});
    EXPECT_EQ(top.word, "apple");
}

// A word asked while a local look-up runs waits, whatever the source, in place of the word that
// waited; when the look-up ends it goes to the source selected then.
TEST_F(LookupTest, ALookUpAskedWhileOneRunsWaitsAndOnlyTheLatestGoesWhenItEnds) {
    ASSERT_TRUE(Start());
    FakeTopPanel panel;
    FakeResultViews views;
    Dialog().SetTopPanel(&panel);
    Dialog().SetResultViews(&views);
    // The local look-up stays running until the fake views are told to finish.
    Dialog().LookUpWord("apple");
    EXPECT_TRUE(Dialog().IsLookUpBusy());
    // runs counts the local look-ups the views have started.
    ASSERT_TRUE(ProcessEventsUntil([&views] { return views.runs == 1; }));
    // Each source is tried while the look-up is busy; each new word replaces the one waiting, so
    // "plum" from the last DispatchLookUp remains.
    for (int source : {1001, 2001, 3001}) {
        panel.source = source;
        Dialog().LookUpWord("pear");
        Dialog().DispatchLookUp("plum");
    }
    EXPECT_TRUE(views.calls.empty());
    // The word box shows the word asked at once.
    EXPECT_EQ(panel.word, "pear");
    // Each LookUpWord adds its word to the history, so "apple" and three "pear"; DispatchLookUp
    // adds nothing.
    EXPECT_EQ(panel.history, (std::vector<CString>{"apple", "pear", "pear", "pear"}));
    panel.source = 1001;
    // Lets the fake views end the running look-up.
    views.finish = true;
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Dialog().IsLookUpBusy(); }));
    // Only "apple" and the last waiting word ran locally; the replaced words never ran.
    EXPECT_EQ(views.LocalWords(), (std::vector<CString>{"apple", "plum"}));
    EXPECT_EQ(Dialog().GetLookUpWord(), "plum");
    EXPECT_TRUE(views.calls.empty());

    // Once it ended, the other sources go to the online browser, which then shows.
    panel.source = 3001;
    Dialog().LookUpWord("pear");
    panel.source = 2001;
    Dialog().DispatchLookUp("plum");
    // After the end, the online source opens its address with the word, and the 2001 source opens
    // an add-on page.
    EXPECT_EQ(views.calls, (std::vector<std::string>{"online https://dict.example/?q=::WORD pear",
                                                     "addon addon/page.htm plum"}));
    EXPECT_TRUE(Dialog().m_bOnline);
    // Only the LookUpWord call added to the history, making five entries.
    EXPECT_EQ(panel.history.size(), 5u);
}

TEST_F(LookupTest, TheWindowDestroyedDuringALookUpLeavesNoThread) {
    ASSERT_TRUE(Start());
    FakeResultViews views;
    Dialog().SetResultViews(&views);
    Dialog().DispatchLookUp("apple");
    ASSERT_TRUE(ProcessEventsUntil([&views] { return views.runs == 1; }));
    // Destroying the app mid look-up must cancel it and join its thread rather than leave it
    // running.
    app_.reset(); // cancels the look-up and joins its thread
    // No further look-up started during teardown.
    EXPECT_EQ(views.runs, 1);
}

TEST_F(LookupTest, TheMainProgramStartsWithTheOnlineAddressWhenOnlineShows) {
    // The suite's programs: a "quorin" beside this one.
    std::filesystem::create_directories(folder_ / "bin");
    // An executable copy named by the bare program name; the "notes" file below has no execute
    // permission.
    std::filesystem::copy_file("/bin/true", folder_ / "bin/quorin");
    std::ofstream(folder_ / "bin/notes") << "not a program";
    std::filesystem::permissions(folder_ / "bin/notes", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write);
    // Bare program names from the option are looked for in this folder.
    programsFolder_ = CString(folder_ / "bin/");
    const CString quorin(folder_ / "bin/quorin");
    struct Case {
        CString option;
        bool online;
        std::vector<CString> command;
    };
    // A bare name with ".exe" resolves to the file without it; an online window adds its address
    // as the argument; an absolute path is used as given; a missing or non-executable file starts
    // nothing.
    const Case cases[] = {
        {"quorin.exe", false, {quorin}},
        {"quorin.exe", true, {quorin, "https://dict.example/?q=apple"}},
        {"/bin/true", false, {"/bin/true"}},
        {"no-such-program.exe", false, {}},
        {CString(folder_ / "bin/notes"), false, {}}, // not executable
    };
    ASSERT_TRUE(Start());
    FakeResultViews views;
    Dialog().SetResultViews(&views);
    for (const Case& c : cases) {
        services_.startedPrograms.clear();
        App().GetDictManager().EditOptions().QuorinFileName = c.option;
        Dialog().m_bOnline = c.online;
        ASSERT_TRUE(Run(ID_LAUNCH_MAIN_PROGRAM));
        // Each case expects either no started program or exactly one command line.
        const std::vector<std::vector<CString>> expected =
            c.command.empty() ? std::vector<std::vector<CString>>{}
                              : std::vector<std::vector<CString>>{c.command};
        EXPECT_EQ(services_.startedPrograms, expected) << c.option.str();
    }
}

TEST_F(LookupTest, HelpOpensTheInstalledHelpPageAndSaysWhenItIsMissing) {
    ASSERT_TRUE(Start());
    // The help page is expected under the installation folder.
    const CString page = CString(home_) + "/Help/help.htm";
    ASSERT_TRUE(Run(ID_HELP));
    EXPECT_EQ(services_.openedWithDefaultApplication, std::vector<CString>{page});
    // The page is opened with the default application, not as a generic target.
    EXPECT_TRUE(services_.openedTargets.empty());

    std::filesystem::remove(home_ + "/Help/help.htm");
    services_.AnswerMessageBox(IDOK);
    ASSERT_TRUE(Run(ID_HELP));
    // Still one: a missing page opens nothing, and a message box names the page instead.
    EXPECT_EQ(services_.openedWithDefaultApplication.size(), 1u);
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].text, Cp936Text("找不到帮助文件: ") + page);
}

TEST_F(LookupTest, TheMainMenuCarriesTheCapturePopupExactlyWithoutATray) {
    ASSERT_TRUE(Start());
    QMenu* menu = Dialog().GetCommandBars().Menu(IDR_MAIN_MENU);
    ASSERT_NE(menu, nullptr);
    const auto texts = [menu] {
        QStringList list;
        for (QAction* action : menu->actions()) {
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return list;
    };
    const QStringList withTray = {"Quorin词典(&T)", "生词本(&N)", "-", "设置(&S)", "-",
                                  "关于(&A)",       "帮助(&H)",   "-", "退出(&E)"};
    QStringList withoutTray = withTray;
    // Without a tray the capture popup is inserted as the fourth item, just before the settings
    // item.
    withoutTray.insert(3, QStringLiteral("屏幕取词(&S)"));
    // Switching back to a tray proves the popup is removed again, and not added twice, on each
    // showing.
    for (bool available : {true, false, true}) {
        tray_->available = available;
        // The menu is rebuilt when it is about to show, so emitting the signal runs that rebuild.
        emit menu->aboutToShow();
        EXPECT_EQ(Dialog().GetTrayIcon().CanHideToTray(), available);
        EXPECT_EQ(texts(), available ? withTray : withoutTray);
    }
}

// Each damaged file of the installation is said once at the start with what was done instead,
// and the program runs on.
TEST_F(LookupTest, DamagedFilesAreReportedAtTheStartWithWhatWasDone) {
    namespace fs = std::filesystem;
    const fs::path home(home_);
    // The installation's files are hard links to the sample's: each is replaced, not changed.
    const auto replace = [](const fs::path& file, const std::string& bytes) {
        fs::remove(file);
        std::ofstream(file, std::ios::binary) << bytes;
    };
    const auto cut = [&](const fs::path& file) {
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(CString(file.string()), bytes).IsOk());
        // Halving the bytes leaves a truncated file of the right name.
        replace(file, bytes.substr(0, bytes.size() / 2));
    };
    cut(home / "Dict/en-zh-basic.dic");
    cut(home / "Skins/Default/skin.xml");
    replace(home / "Template/result.htm", std::string(300, '\x7f'));
    replace(home / platform::ToDiskPath(Cp936Text("User/生词本.udix")), std::string(600, '\x55'));
    // One prepared answer: all damage is reported in a single box.
    services_.AnswerMessageBox(IDOK);
    ASSERT_TRUE(Start());

    ASSERT_EQ(services_.messageBoxes.size(), 1U);
    const CString text = services_.messageBoxes[0].text;
    const CString root(home_ + "/");
    for (const CString& line :
         {root + Cp936Text("Dict/en-zh-basic.dic: 文件已损坏或不是这种文件 (未载入, "
                           "相关功能暂不可用)"),
          root + Cp936Text("User/生词本.udix: 文件已损坏或不是这种文件 (未载入, 相关功能暂不可用)"),
          root + Cp936Text("Template/result.htm: 不是查词结果模板：既没有 <!--%/head%--> 也没有 "
                           "<!--%end%--> (使用内置模板)"),
          root + Cp936Text("Skins/Default/skin.xml: XML格式有误或文件过大 (使用内置皮肤)")}) {
        EXPECT_NE(text.Find(line), -1) << line.GetString() << "\nin\n" << text.GetString();
    }
    // The damaged dictionary and user dictionary are not loaded, while the template and skin fall
    // back to built-in ones.
    EXPECT_EQ(
        App().GetDictManager().FindDictFile(Cp936Text("英汉基础词典"), CDictManager::kDirectionAny),
        nullptr);
    EXPECT_EQ(App().GetDictManager().FindUserDict(Cp936Text("生词本"), CDictManager::kDirectionAny),
              nullptr);
    // The window still shows after the report.
    EXPECT_TRUE(Dialog().isVisible());
}

} // namespace
} // namespace lookup_test
