/*
 * Checks CSkinDialog, which paints its frame from a window skin around a client widget. The tests
 * cover the caption buttons, the shape, maximising, caption drags, the system menu and keyboard
 * move and size, and the fallback to a decorated window when there is no skin. The fixture loads
 * kSkin with a bitmap that has a distinct colour per pixel, so each painted frame pixel can be
 * traced to the one skin pixel it must come from. CTestSkinDlg records system commands instead of
 * acting on them; tests that need the commands carried out use a plain CSkinDialog. SetMenuRunner
 * and SetClock inject the menu and the time, so the system menu runs without blocking.
 */
#include "lookup/skin/SkinDialog.h"

#include "lookup/skin/WindowSkin.h"
#include "tests/lookup/skin/SkinFixture.h"
#include "tests/support/ui/EventWait.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWindow>

namespace skin_test {

// A skinned dialog that notes the system commands it gets instead of acting on them.
class CTestSkinDlg : public CSkinDialog {
    Q_OBJECT

public:
    using CSkinDialog::CSkinDialog;
    using CSkinDialog::destroy;
    // System commands, in the order OnSysCommand received them.
    std::vector<int> commands;

protected:
    // Recording without calling the base keeps close, minimise and move commands from acting on
    // the window under test.
    void OnSysCommand(int command) override { commands.push_back(command); }
};

} // namespace skin_test

namespace {

using skin_test::CTestSkinDlg;

// A frame of band 10, columns 4 and bottom 4, with a close box and a system button, a round
// shape, and every pixel of its image different.
const std::string kSkin = R"(<skin><windowSkins><windowSkin>
  <target window="CDialogWithMaxMinBox"/>
  <parts>
    <part name="TopLeft" rect="0,0,6,10"/><part name="Top" rect="6,0,3,10"/>
    <part name="TopRight" rect="9,0,6,10"/><part name="TopLeftIA" rect="15,0,6,10"/>
    <part name="Left" rect="4,10,4,3"/><part name="Right" rect="16,10,4,3"/>
    <part name="BottomLeft" rect="24,10,5,4"/><part name="Bottom" rect="29,10,3,4"/>
    <part name="BottomRight" rect="32,10,5,4"/>
    <part name="System" rect="40,20,8,8"/>
    <part name="Close" rect="0,20,8,8"/><part name="CloseHover" rect="8,20,8,8"/>
    <part name="CloseDown" rect="16,20,8,8"/>
  </parts>
  <anchors><anchor name="System" rect="8,1,8,8"/><anchor name="Close" rect="-10,1,8,8"/></anchors>
  <region><shape type="roundRect" rect="0,0,-1,-1" size="12,12"/></region>
  <image path="w.bmp"/>
</windowSkin></windowSkins></skin>)";

class SkinDialogTest : public SkinFixture {
protected:
    void SetUp() override {
        skinImage = Distinct(64, 48);
        WriteBitmap("w.bmp", skinImage);
        WriteSkin(kSkin);
        ASSERT_TRUE(manager.LoadSkin().empty());
        dialog.resize(200, 100);
        // The client stays 200×100, and the frame is added around it.
        ASSERT_TRUE(dialog.ApplySkin("CDialogWithMaxMinBox", 0, false));
        dialog.move(100, 100);
        dialog.show();
        // The dialog is made active so that the active parts are painted, not the IA ones.
        QApplication::setActiveWindow(&dialog);
        QCoreApplication::processEvents();
    }

    // The pixel of the dialog as it paints itself, beside the skin's pixel.
    void ExpectSkinPixel(const QPoint& window, const QPoint& skin, const char* what) {
        const QImage grab = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (grab.pixel(window) != skinImage.pixel(skin)) {
            // The grab and the skin image's part around the expected pixel, side by side in
            // the temporary folder.
            const QString temporary = QString::fromStdString(testing::TempDir());
            const QString name = QStringLiteral("%1/skin-mismatch-%2.png").arg(temporary, what);
            const QString expected = QStringLiteral("%1/skin-expected-%2.png").arg(temporary, what);
            grab.save(name);
            // Offsetting by (8, 8) with size 17 puts the expected pixel at the centre of the saved
            // piece.
            skinImage.copy(QRect(skin - QPoint(8, 8), QSize(17, 17))).save(expected);
            ADD_FAILURE() << what << ": the grab is saved as " << name.toStdString()
                          << ", the expected part as " << expected.toStdString();
        }
    }

    // The Close anchor begins 10 pixels in from the right edge and is 8 square at y 1, so (width −
    // 6, 5) is its centre.
    QPoint CloseCentre() const { return QPoint(dialog.width() - 6, 5); }

    QImage skinImage;
    CTestSkinDlg dialog{manager};
};

TEST_F(SkinDialogTest, TheFrameIsPaintedFromTheSkinAroundAClientOfTheSameSize) {
    // The side parts are 4 wide, the top 10 high and the bottom 4 high, so 200 + 4 + 4 = 208 and
    // 100 + 10 + 4 = 114.
    EXPECT_EQ(dialog.size(), QSize(208, 114));
    EXPECT_EQ(dialog.Client()->geometry(), QRect(4, 10, 200, 100));
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    ExpectSkinPixel({2, 9}, {2, 9}, "TopLeft");
    // Top starts after the 6-wide TopLeft and repeats every 3 pixels. x 37 is 31 past that start,
    // offset 1, so it maps to skin x 6 + 1 = 7.
    ExpectSkinPixel({6 + 3 * 10 + 1, 9}, {7, 9}, "Top");
    ExpectSkinPixel({207, 9}, {14, 9}, "TopRight");
    // Left tiles every 3 rows from y 10. Window y 27 is offset 2, so it maps to skin (4 + 1, 10 +
    // 2).
    ExpectSkinPixel({1, 10 + 3 * 5 + 2}, {5, 12}, "Left");
    // Right starts at 208 − 4 = 204. x 206 is offset 2, skin x 18; y 26 is offset 1, skin y 11.
    ExpectSkinPixel({206, 10 + 3 * 5 + 1}, {18, 11}, "Right");
    // Bottom starts after the 5-wide BottomLeft. x 28 is offset 2 in its 3-pixel tile, skin x 31;
    // y 112 is row 2 of the 4-high band, skin y 12.
    ExpectSkinPixel({5 + 3 * 7 + 2, 112}, {31, 12}, "Bottom");
    ExpectSkinPixel({1, 112}, {25, 12}, "BottomLeft");
    // The Close part at 0,20,8,8 has its centre at (4, 24).
    ExpectSkinPixel(CloseCentre(), {4, 24}, "Close");
}

TEST_F(SkinDialogTest, ASecondLoadGivesOpenDialogsTheNewSkinBeforeTheOldOneGoes) {
    const QSize client = dialog.Client()->size();
    skinImage = Distinct(64, 48).mirrored(true, true);
    WriteBitmap("w.bmp", skinImage);
    // A reload replaces the window skin the dialog held. The dialog takes the new one and repaints
    // from it with the same client size.
    ASSERT_TRUE(manager.LoadSkin().empty());
    EXPECT_EQ(dialog.Skin(), manager.FindWindowSkin("CDialogWithMaxMinBox"));
    EXPECT_EQ(dialog.Client()->size(), client);
    ExpectSkinPixel({2, 9}, {2, 9}, "TopLeft after a second load");

    // A skin without that window skin leaves the dialog a decorated window of the same client.
    WriteSkin("<skin><colourScheme/></skin>");
    manager.LoadSkin();
    EXPECT_EQ(dialog.Skin(), nullptr);
    EXPECT_FALSE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.Client()->size(), client);
    // Painting without a skin must still work.
    dialog.grab();
}

TEST_F(SkinDialogTest, TheCloseBoxFollowsTheMouseAndClosesOnARelease) {
    // Hovering shows CloseHover (8,20) and pressing shows CloseDown (16,20). Moving off while held
    // goes back to the normal part, and releasing there sends nothing.
    QTest::mouseMove(&dialog, CloseCentre());
    EXPECT_EQ(dialog.Buttons().Hover(), CaptionButtons::Close);
    ExpectSkinPixel(CloseCentre(), {12, 24}, "CloseHover");
    QTest::mousePress(&dialog, Qt::LeftButton, {}, CloseCentre());
    ExpectSkinPixel(CloseCentre(), {20, 24}, "CloseDown");
    QTest::mouseMove(&dialog, QPoint(60, 5));
    ExpectSkinPixel(CloseCentre(), {4, 24}, "Close after moving off");
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(60, 5));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.commands.empty());

    QTest::mouseMove(&dialog, CloseCentre());
    QTest::mousePress(&dialog, Qt::LeftButton, {}, CloseCentre());
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, CloseCentre());
    EXPECT_TRUE(dialog.commands.empty()); // queued
    QCoreApplication::processEvents();
    // A press and a release both on the box post SC_CLOSE.
    EXPECT_EQ(dialog.commands, std::vector<int>{SC_CLOSE});
}

TEST_F(SkinDialogTest, AnInactiveDialogShowsTheInactiveParts) {
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QCoreApplication::processEvents();
    ASSERT_FALSE(dialog.isActiveWindow());
    // While inactive, TopLeftIA at (15,0) replaces TopLeft. TopRight has no inactive part, so its
    // pixels stay.
    ExpectSkinPixel({2, 9}, {17, 9}, "TopLeftIA");
    ExpectSkinPixel({207, 9}, {14, 9}, "TopRight stays");
}

TEST_F(SkinDialogTest, TheShapeHoldsTheCentreButNotTheRoundCornersAndAMaximisedOneHasNone) {
    // The round rect with 12×12 corners covers the centre but not the corner pixel.
    EXPECT_TRUE(dialog.mask().contains(QPoint(104, 57)));
    EXPECT_FALSE(dialog.mask().contains(QPoint(0, 0)));
    const QRect normal = dialog.geometry();
    dialog.showMaximized();
    QCoreApplication::processEvents();
    // Maximised, the shape is dropped and the dialog fills the screen's available area. Restoring
    // brings back both the old geometry and the shape.
    EXPECT_TRUE(dialog.mask().isEmpty());
    EXPECT_EQ(dialog.geometry(), dialog.screen()->availableGeometry());
    dialog.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.geometry(), normal);
    EXPECT_FALSE(dialog.mask().contains(QPoint(0, 0)));
}

// The window system's window made anew while the dialog is maximised (a frame change, a child
// that draws through the graphics stack) is maximised too, and a restore brings back the place
// from before, also where the window system maximises and restores windows.
TEST_F(SkinDialogTest, AWindowMadeAnewWhileMaximisedStaysMaximisedAndRestoresItsPlace) {
    // SetSystemMaximises(true) leaves maximising to the window system, and SetRestoredGeometry
    // gives the place to return to.
    dialog.SetSystemMaximises(true);
    const QRect normal = dialog.geometry();
    dialog.SetRestoredGeometry(normal);
    dialog.showMaximized();
    ASSERT_TRUE(ProcessEventsUntil([this] { return dialog.isMaximized(); }));
    const QPointer<QWindow> before = dialog.windowHandle();
    dialog.hide();
    // destroy() drops the native window, and show() makes a new one, which must arrive already
    // maximised.
    dialog.destroy();
    dialog.show();
    ASSERT_TRUE(before.isNull());
    ASSERT_TRUE(dialog.isMaximized());
    EXPECT_TRUE(dialog.windowHandle()->windowStates() & Qt::WindowMaximized);
    dialog.showNormal();
    // The window system may restore later, so the test waits for the old geometry.
    EXPECT_TRUE(ProcessEventsUntil([&] { return dialog.geometry() == normal; }));
    EXPECT_EQ(dialog.geometry(), normal);
}

TEST_F(SkinDialogTest, WithoutASkinTheDialogKeepsItsFrameAndClientSize) {
    CTestSkinDlg plain(manager);
    plain.resize(200, 100);
    auto* label = new QLabel(QStringLiteral("text"), plain.Client());
    // With no such window skin, ApplySkin fails, the native frame stays, and the client fills the
    // whole dialog.
    EXPECT_FALSE(plain.ApplySkin("NoSuchSkin", 0, false));
    EXPECT_EQ(plain.size(), QSize(200, 100));
    EXPECT_EQ(plain.Client()->geometry(), QRect(0, 0, 200, 100));
    EXPECT_FALSE(plain.windowFlags() & Qt::FramelessWindowHint);
    // The client's children are filled with the manager's dialog background colour.
    EXPECT_TRUE(label->autoFillBackground());
    EXPECT_EQ(label->palette().color(QPalette::Window), ToQColor(manager.DialogBackColour()));
}

// A 200×100 rectangle snaps to a work-area edge within 5 pixels. x 5 and −5 go to 0, and 6 stays.
// The right edge at 795 + 200 = 995 is 5 short of 1000, so x goes to 800, while 794 stays. The
// bottom edge at 695 + 100 = 795 snaps to 700.
TEST(SnapToWorkAreaTest, EdgesWithinFivePixelsSnap) {
    const QRect work(0, 0, 1000, 800);
    struct Case {
        QPoint at;
        QPoint expected;
    };
    const Case cases[] = {
        {{5, 300}, {0, 300}},     {{6, 300}, {6, 300}},     {{-5, 300}, {0, 300}},
        {{300, 5}, {300, 0}},     {{300, 6}, {300, 6}},     {{795, 300}, {800, 300}},
        {{794, 300}, {794, 300}}, {{300, 695}, {300, 700}}, {{300, 694}, {300, 694}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SnapToWorkArea(QRect(c.at, QSize(200, 100)), work), c.expected)
            << c.at.x() << "," << c.at.y();
    }
}

TEST_F(SkinDialogTest, ACaptionDragMovesTheDialogSnappedToTheWorkArea) {
    const QRect work = dialog.screen()->availableGeometry();
    // The dialog is placed 100 pixels inside the work area, so the left edge it snaps to is known.
    dialog.move(work.left() + 100, work.top() + 100);
    QCoreApplication::processEvents();
    // y 5 lies in the 10-pixel top band and x 60 is clear of the buttons, so the press grabs the
    // caption.
    const QPoint grip = dialog.mapToGlobal(QPoint(60, 5));
    const auto moveTo = [this](const QPoint& global) {
        QTest::mouseMove(&dialog, dialog.mapFromGlobal(global));
    };
    QTest::mousePress(&dialog, Qt::LeftButton, {}, dialog.mapFromGlobal(grip));
    moveTo(grip + QPoint(-20, 30));
    // The dialog follows the mouse, −20 and +30 from where it started.
    EXPECT_EQ(dialog.pos(), QPoint(work.left() + 80, work.top() + 130));
    // 97 pixels left of the start is 3 pixels from the work area's edge: it snaps onto it.
    moveTo(grip + QPoint(-97, 0));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, dialog.mapFromGlobal(grip + QPoint(-97, 0)));
    // The snap survives the release.
    EXPECT_EQ(dialog.pos().x(), work.left());
}

// The System anchor spans x 8 to 15 of the caption, so a click at (12, 5) opens its menu through
// the runner. The fake clock moves on by the case's elapsed time while the menu is open. Leaving
// the menu with nothing chosen after 200 ms closes the dialog, after 400 ms it does nothing, and a
// chosen command is sent as it is.
TEST_F(SkinDialogTest, TheSystemButtonsMenuClosesTheDialogWhenLeftAtOnce) {
    struct Case {
        qint64 elapsed;
        int chosen;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {200, 0, {SC_CLOSE}},
        {400, 0, {}},
        {200, SC_MINIMIZE, {SC_MINIMIZE}},
    };
    for (const Case& c : cases) {
        qint64 now = 1000;
        // The clock moves only inside the runner, so the time the menu was open is exactly the
        // case's.
        dialog.SetClock([&now] { return now; });
        dialog.SetMenuRunner([&](QMenu& menu, const QPoint&) {
            EXPECT_FALSE(menu.actions().isEmpty());
            now += c.elapsed;
            return c.chosen;
        });
        dialog.commands.clear();
        QCursor::setPos(dialog.mapToGlobal(QPoint(12, 5)));
        QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(12, 5));
        QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(12, 5));
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.commands, c.commands) << c.elapsed;
    }
}

TEST_F(SkinDialogTest, TheSystemMenuOffersWhatTheWindowStateAllows) {
    std::vector<std::pair<int, bool>> offered;
    // The runner records each non-separator action's command and whether it is enabled, then
    // chooses SC_MOVE.
    dialog.SetMenuRunner([&](QMenu& menu, const QPoint&) {
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator()) {
                offered.emplace_back(action->data().toInt(), action->isEnabled());
            }
        }
        return SC_MOVE;
    });
    // Alt+Space opens the system menu.
    QTest::keyClick(&dialog, Qt::Key_Space, Qt::AltModifier);
    // For this dialog as it stands, restore, size and maximize are offered but disabled.
    const std::vector<std::pair<int, bool>> expected = {{SC_RESTORE, false},  {SC_MOVE, true},
                                                        {SC_SIZE, false},     {SC_MINIMIZE, true},
                                                        {SC_MAXIMIZE, false}, {SC_CLOSE, true}};
    EXPECT_EQ(offered, expected);
    QCoreApplication::processEvents();
    // The chosen command reaches OnSysCommand once events are processed.
    EXPECT_EQ(dialog.commands, std::vector<int>{SC_MOVE});
}

} // namespace

namespace {

// Without the shared dialog, which holds the window skin that a second load would replace.
using BareSkinDialogTest = SkinFixture;

TEST_F(BareSkinDialogTest, BadFramesDrawWhatTheyHaveAndKeepAWindowToClick) {
    WriteBitmap("w.bmp", Distinct(64, 48));
    // The Top part has no size, the shape rectangle is empty, and the caption is 2 pixels square
    // with a far longer title.
    WriteSkin(R"(<skin><windowSkins><windowSkin><target window="Bare"/>
        <parts><part name="Top" rect="0,0,0,0"/></parts>
        <region><shape type="rectangle" rect="5,5,5,5"/></region>
        <caption rect="0,0,2,2"/><image path="w.bmp"/></windowSkin></windowSkins></skin>)");
    ASSERT_TRUE(manager.LoadSkin().empty());
    CTestSkinDlg bare(manager);
    bare.resize(50, 30);
    ASSERT_TRUE(bare.ApplySkin("Bare", 0, false));
    bare.setWindowTitle(QStringLiteral("A caption far longer than its two pixels"));
    bare.show();
    EXPECT_TRUE(bare.mask().isEmpty()); // the empty shape is not applied
    // At every size, even zero or much wider than high, the dialog still paints a grab of its own
    // size.
    for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(3000, 2)}) {
        bare.resize(size);
        EXPECT_EQ(bare.grab().size(), bare.size()) << size.width();
    }
    // The window manager's close still closes.
    bare.close();
    QCoreApplication::processEvents();
    // A close from outside arrives in OnSysCommand as SC_CLOSE.
    EXPECT_EQ(bare.commands, std::vector<int>{SC_CLOSE});
}

} // namespace

namespace {

TEST_F(BareSkinDialogTest, MoveAndSizeOfTheSystemMenuFollowTheArrowKeys) {
    struct Case {
        int command;
        std::vector<Qt::Key> keys;
        QRect change; // from the start: left, top, width, height
    };
    const Case cases[] = {
        {SC_MOVE, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return}, {16, 8, 0, 0}},
        {SC_MOVE, {Qt::Key_Left, Qt::Key_Up, Qt::Key_Escape}, {0, 0, 0, 0}},
        {SC_SIZE, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return}, {0, 0, 16, 8}},
        {SC_SIZE, {Qt::Key_Left, Qt::Key_Left, Qt::Key_Up, Qt::Key_Return}, {-16, -8, 16, 8}},
        {SC_SIZE, {Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}, {0, 0, 0, -8}},
        {SC_SIZE, {Qt::Key_Right, Qt::Key_Escape}, {0, 0, 0, 0}},
    };
    WriteBitmap("w.bmp", Distinct(64, 48));
    WriteSkin(kSkin);
    ASSERT_TRUE(manager.LoadSkin().empty());
    for (const Case& c : cases) {
        CSkinDialog dialog(manager);
        dialog.SetResizable(true);
        dialog.resize(200, 100);
        dialog.ApplySkin("CDialogWithMaxMinBox", 0, false);
        dialog.move(200, 150);
        dialog.show();
        QCoreApplication::processEvents();
        const QRect start = dialog.geometry();
        dialog.SetMenuRunner([&c](QMenu&, const QPoint&) { return c.command; });
        // OpenSystemMenu runs the injected runner, which picks the case's command. The command is
        // posted, so events are processed before any keys are sent.
        dialog.OpenSystemMenu(QPoint(0, 0));
        QCoreApplication::processEvents(); // the command is posted
        for (Qt::Key key : c.keys) {
            QTest::keyClick(&dialog, key);
        }
        const QRect expected(start.x() + c.change.x(), start.y() + c.change.y(),
                             start.width() + c.change.width(), start.height() + c.change.height());
        EXPECT_EQ(dialog.geometry(), expected) << c.command << " case " << &c - cases;
        // Tracking has ended: a further key changes nothing.
        QTest::keyClick(&dialog, Qt::Key_Right);
        EXPECT_EQ(dialog.geometry(), expected);
    }
}

TEST_F(BareSkinDialogTest, LongToolTipsWrapAt200Pixels) {
    const QFontMetrics metrics(QToolTip::font());
    const QString shortTip = QStringLiteral("英文索引");
    const QString longTip = QString(QStringLiteral("a long tip <with> words ")).repeated(12);
    // A tip that fits comes back unchanged, and an empty one stays empty.
    EXPECT_EQ(WrapToolTip(shortTip, metrics), shortTip);
    EXPECT_EQ(WrapToolTip(QString(), metrics), QString());
    const QString wrapped = WrapToolTip(longTip, metrics);
    // A long tip becomes rich text 200 pixels wide, so the < and > in its text are escaped.
    EXPECT_TRUE(wrapped.contains(QStringLiteral("width=\"200\""))) << wrapped.toStdString();
    EXPECT_TRUE(wrapped.contains(QStringLiteral("&lt;with&gt;")));

    // Shown over a control of the dialog, the tip is no wider than 200 pixels and its margins.
    CSkinDialog dialog(manager);
    auto* label = new QLabel(QStringLiteral("x"), dialog.Client());
    label->setToolTip(longTip);
    dialog.show();
    QCoreApplication::processEvents();
    // A help event over the label shows the tip, which is then looked for among the visible
    // top-level widgets.
    QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), label->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(label, &help);
    QWidget* tip = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) {
            tip = widget;
        }
    }
    ASSERT_NE(tip, nullptr);
    // The tip may be 200 pixels plus 20 for margins, and more than two lines high shows that it
    // wrapped.
    EXPECT_LE(tip->width(), 200 + 20);
    EXPECT_GT(tip->height(), 2 * metrics.height());
    QToolTip::hideText();
}

} // namespace

#include "SkinDialogTest.moc"
