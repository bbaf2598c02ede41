// The look-up window's top panel and toolbars over a fake window, a fixture skin and a small
// installation.

#include "lookup/app/LookupCommandIds.h"
#include "lookup/app/LookupResources.h"
#include "lookup/core/MenuTracking.h"
#include "lookup/panels/PanelHost.h"
#include "lookup/panels/ToolBarPanels.h"
#include "lookup/panels/TopPanel.h"
#include "lookup/skin/IconButton.h"
#include "lookup/skin/ImageCombo.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/ComboBox.h"
#include "platform/ui/widgets/DialogItem.h"
#include "tests/engine/InstallationFixture.h"
#include "tests/lookup/LookupFixture.h"
#include "tests/lookup/skin/SkinFixture.h"
#include "tests/support/SpeechTestSupport.h"
#include "tests/support/TextHelpers.h"

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace lookup_test {
namespace {

using namespace lookup_ids;

// The main dialog as the panels see it: records what they ask of it. Enter that reaches it
// clicks its default button, which accepts.
class FakePanelWindow : public QDialog, public CCmdTarget, public LookupPanelHost {
public:
    explicit FakePanelWindow(CDictManager& manager) : manager_(manager) {
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        views.local->setParent(this);
        views.online->setParent(this);
    }

    void accept() override { ++accepts; }
    // Each override records its request as UTF-8 text in the public vectors below, in call order,
    // so tests compare them with std::string lists.
    void DispatchLookUp(const CString& word) override { dispatched.push_back(Utf8(word)); }
    void LocateInIndex(const CString& text) override { located.push_back(Utf8(text)); }
    bool IsLeftPanelShown() const override { return leftPanel; }
    void ShowLeftPanel(bool shown) override { leftPanel = shown; }
    void AddToDictionary(const CString& word, const CString& explanation, const CString& headword,
                         const CString& phonetic) override {
        added.push_back({Utf8(word), Utf8(explanation), Utf8(headword), Utf8(phonetic)});
    }
    CDictManager& GetDictManager() override { return manager_; }
    LookupResultViews* GetResultViews() override { return &views; }
    // The main menu comes from the window's own command bars, so the main-menu test can compare
    // the menu passed to ConvertMenu with this pointer.
    QMenu* GetMainMenu() override { return bars_.Menu(IDR_MAIN_MENU); }
    void ConvertMenu(QMenu& menu) override { converted.push_back(&menu); }

    FakeResultViews views;
    std::vector<std::string> dispatched;
    std::vector<std::string> located;
    std::vector<std::array<std::string, 4>> added;
    std::vector<QMenu*> converted;
    // Starts true, as for a shown left panel; the left-panel button flips it through
    // ShowLeftPanel.
    bool leftPanel = true;
    int accepts = 0;

private:
    CDictManager& manager_;
    CommandBars bars_{this, this};
};

// Command images of the fixture skin: each a colour of its own.
constexpr unsigned kCommandImages[] = {5001, 5002, 5003, 5004, 5005, 5006, 5007, 5008, 5009, 5021,
                                       5022, 5023, 5024, 5025, 5031, 5032, 5033, 5034, 5035, 5036};

// Each test builds a one-dictionary installation, a fixture skin whose panel pictures and command
// images are known colours, and a fake window. The Make helpers create panels on demand, and the
// window owns them through Qt parenting.
class PanelsTest : public InstallationFixture {
protected:
    void SetUp() override {
        RegisterLookupResources();
        // One dictionary "Words" holds the single entry "apple"; the add-word test expects that
        // entry's fields back when "apple" is in the word box.
        AddDict("Dict", "words.dic", "Words", DictCodec::kEnglishChinese,
                {{"apple", Bytes("{13}{89}ap{14}{02}") + CString("fruit") + Bytes("{06}")}});
        Load();
        AddGroup("G", {"Words"});
        window_ = std::make_unique<FakePanelWindow>(manager);

        // The panels' pictures: 10 pixels red on the left, green in the middle, 10 blue on the
        // right.
        skin_.WriteBitmap("left.bmp", Solid(10, 40, Qt::red));
        skin_.WriteBitmap("mid.bmp", Solid(10, 40, Qt::green));
        skin_.WriteBitmap("right.bmp", Solid(10, 40, Qt::blue));
        std::string watermarks;
        // Three prefixes times three parts give nine watermark entries, for example target
        // "TopPanel.Left" with path "left.bmp". Each panel therefore draws red, green and blue
        // pictures across its width.
        for (const char* prefix : {"TopPanel.", "ToolBar_LocalDict.", "ToolBar_IE."}) {
            for (const auto& [part, file] :
                 {std::pair{"Left", "left.bmp"}, std::pair{"Mid", "mid.bmp"},
                  std::pair{"Right", "right.bmp"}}) {
                watermarks += std::string("<watermark target=\"") + prefix + part + "\" path=\"" +
                              file + "\"/>";
            }
        }
        // The skin file must be written before LoadSkin reads it.
        skin_.WriteSkin("<skin><watermarks>" + watermarks + "</watermarks></skin>");
        skin_.manager.LoadSkin();
        // Image i is a solid red of level i * 10, from 0 up to 190 for the twenty ids. No two
        // command images are alike, so an icon comparison tells which id a button shows.
        for (std::size_t i = 0; i < std::size(kCommandImages); ++i) {
            skin_.look.AddIcon(kCommandImages[i],
                               Solid(16, 16, QColor(static_cast<int>(i) * 10, 0, 0)));
        }
    }

    static QImage Solid(int width, int height, const QColor& colour) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // Goes through the look's image index for the id, so the result is the image a button given
    // that command id would draw.
    QImage CommandImage(unsigned id) const {
        return skin_.look.GetImage(skin_.look.GetImageIndex(id));
    }

    // The top panel in the shown window, 40 pixels high.
    CTopPanel& MakeTopPanel(int width = 640) {
        // The window is the panel's Qt parent and deletes it. Calling again makes another panel
        // and leaves the earlier one in the window, with top_ pointing at the newest.
        top_ = new CTopPanel(*window_, skin_.look, skin_.manager, window_.get());
        top_->setGeometry(0, 0, width, CLookupDlg::kTopHeight);
        window_->resize(width, 300);
        window_->show();
        return *top_;
    }

    // A toolbar below the top panel, in the shown window.
    template <typename ToolBar>
    ToolBar& MakeToolBar(ToolBar*& made) {
        // The toolbar's word callback reads top_'s word box, so a top panel must exist first;
        // every toolbar therefore comes with a fresh top panel.
        MakeTopPanel();
        made = new ToolBar(
            *window_, skin_.look, skin_.manager,
            [this](CString& word) { return top_->WordBoxText(word); }, window_.get());
        made->setGeometry(0, CLookupDlg::kTopHeight, 640, CLookupDlg::kToolBarHeight);
        made->show();
        return *made;
    }
    CLocalDictToolBarPanel& MakeLocalToolBar() { return MakeToolBar(local_); }
    CINetToolBarPanel& MakeOnlineToolBar() { return MakeToolBar(online_); }

    // The panel's control with that id; a missing one ends the test.
    template <typename Widget = QWidget>
    Widget* Control(QWidget& panel, int id) {
        // qobject_cast yields null both for a missing id and for a control of another type, so
        // either case ends the test.
        auto* control = qobject_cast<Widget*>(GetDlgItem(&panel, id));
        if (control == nullptr) {
            throw std::runtime_error("no control " + std::to_string(id));
        }
        return control;
    }

    // Types the text into the word box as the user would, a key for each character.
    void Type(const QString& text) {
        for (const QChar character : text) {
            // Each character goes as its own key event carrying only text and no key code, so the
            // box reacts once per keystroke as it would to typing.
            QTest::sendKeyEvent(QTest::Click, top_->WordBox()->lineEdit(), Qt::Key_unknown,
                                QString(character), Qt::NoModifier);
        }
    }

    // Types the text into an emptied word box, then looks it up with the button.
    void LookUp(const QString& text) {
        // Clearing first keeps the earlier word out of the new text.
        top_->WordBox()->lineEdit()->clear();
        Type(text);
        Control<CIconButton>(*top_, CTopPanel::kLookUpId)->click();
    }

    // Chooses an item from the combo's open list as the user would.
    static void Choose(QComboBox& combo, int index) {
        // The popup must be open for the Return in its view to commit the choice as a user
        // selection, which is what makes the panel act on it.
        combo.showPopup();
        combo.view()->setCurrentIndex(combo.model()->index(index, 0));
        QTest::keyClick(combo.view(), Qt::Key_Return);
    }

    static QStringList Items(const QComboBox& combo) {
        QStringList items;
        for (int i = 0; i < combo.count(); ++i) {
            items << combo.itemText(i);
        }
        return items;
    }

    SkinFiles skin_;
    ScriptedUiServices services_;
    std::unique_ptr<FakePanelWindow> window_;
    CTopPanel* top_ = nullptr;
    CLocalDictToolBarPanel* local_ = nullptr;
    CINetToolBarPanel* online_ = nullptr;
};

// Each control gets both Return and Enter, so a control that looks up on Enter records two
// dispatches. Only the word box is expected to, and no press may reach the window's default
// button.
TEST_F(PanelsTest, EnterLooksUpOnlyInTheWordBoxAndNeverReachesTheDialog) {
    struct Case {
        int focus;
        std::size_t lookUps;
    };
    const Case cases[] = {
        {CTopPanel::kWordBoxId, 1},
        {CTopPanel::kLookUpId, 0},
        {CTopPanel::kSourceListId, 0},
        {CTopPanel::kBackId, 0},
    };
    CTopPanel& panel = MakeTopPanel();
    panel.SetWord("apple");
    for (const Case& c : cases) {
        window_->dispatched.clear();
        QWidget* focus = Control(panel, c.focus);
        if (c.focus == CTopPanel::kWordBoxId) {
            // While the user types, the combo's line edit holds the focus, so the keys go to it
            // rather than to the combo.
            focus = panel.WordBox()->lineEdit();
        }
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(focus, key);
        }
        EXPECT_EQ(window_->dispatched.size(), 2 * c.lookUps) << c.focus;
        EXPECT_EQ(window_->accepts, 0) << c.focus;
    }
    window_->dispatched.clear();
    // Choosing an item from the word box's list dispatches one look-up of that item.
    Choose(*panel.WordBox(), 0);
    EXPECT_EQ(window_->dispatched, std::vector<std::string>{"apple"});
}

TEST_F(PanelsTest, ALookUpMovesTheWordFirstRemovingOnlyTheSameWord) {
    struct Case {
        QStringList before;
        QString word;
        QStringList after;
    };
    // In the second case a look-up of "go" removes "Go", so the match ignores case. "going" only
    // starts with the word and stays.
    const Case cases[] = {
        {{"apple", "going"}, "go", {"go", "apple", "going"}},
        {{"Go", "going"}, "go", {"go", "going"}},
        {{"go"}, "go", {"go"}},
    };
    CTopPanel& panel = MakeTopPanel();
    for (const Case& c : cases) {
        panel.WordBox()->clear();
        panel.WordBox()->addItems(c.before);
        LookUp(c.word);
        EXPECT_EQ(Items(*panel.WordBox()), c.after) << c.word.toStdString();
        EXPECT_EQ(panel.WordBox()->currentText(), c.word);
    }
    panel.WordBox()->clear();
    panel.WordBox()->addItems({"go", "going"});
    window_->dispatched.clear();
    // Choosing from the list looks up "going" but keeps the list order, unlike a typed look-up,
    // which moves the word first.
    Choose(*panel.WordBox(), 1);
    EXPECT_EQ(window_->dispatched, std::vector<std::string>{"going"});
    EXPECT_EQ(Items(*panel.WordBox()), (QStringList{"go", "going"}));
    // The chosen word's look-up enters the history, which enables Back.
    EXPECT_TRUE(Control(panel, CTopPanel::kBackId)->isEnabled());
}

TEST_F(PanelsTest, BlankWordsAndWordsTheCodePageCannotHoldAreNotLookedUp) {
    CTopPanel& panel = MakeTopPanel();
    // An empty text, spaces only, and a mix of Latin and Thai letters; none is dispatched or added
    // to the word box's list.
    for (const QString& text :
         {QString(), QStringLiteral("   "), QStringLiteral("caf\u00e9\u0e01")}) {
        LookUp(text);
    }
    // The box still holds the last rejected text, and Enter on it must not dispatch either.
    QTest::keyClick(panel.WordBox()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(window_->dispatched.empty());
    EXPECT_EQ(panel.WordBox()->count(), 0);
    // Chinese text that the code page holds is looked up as usual.
    LookUp(QStringLiteral("词典"));
    EXPECT_EQ(window_->dispatched, std::vector<std::string>{"词典"});
}

// The index follows the word box as the user types and as Back and Forward write their words; a
// word written from outside the box (a link, the index itself) leaves the index where it is.
TEST_F(PanelsTest, TypingBackAndForwardScrollTheIndex) {
    CTopPanel& panel = MakeTopPanel();
    Type("a");
    Type("b");
    // Each keystroke locates the whole box text, so typing "a" then "b" gives "a" and then "ab".
    EXPECT_EQ(window_->located, (std::vector<std::string>{"a", "ab"}));
    LookUp("x");
    LookUp("y");
    window_->located.clear();
    // SetWord writes from outside the box, so no locate follows.
    panel.SetWord("look");
    EXPECT_TRUE(window_->located.empty());
    Control<CIconButton>(panel, CTopPanel::kBackId)->click();
    Control<CIconButton>(panel, CTopPanel::kForwardId)->click();
    // Back rewrites the box to "x" and Forward to "y". Each locates its word and also dispatches a
    // look-up, which makes four dispatches in all.
    EXPECT_EQ(window_->located, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(window_->dispatched, (std::vector<std::string>{"x", "y", "x", "y"}));
}

TEST_F(PanelsTest, TheSourceListHoldsTheUsedSourcesOfTheLastFill) {
    // Two add-on pages and three online dictionaries, each marked used or not; only the used ones
    // should reach the list.
    CDictOptions& options = manager.EditOptions();
    for (const auto& [name, used] : {std::pair{"Page one", 0}, std::pair{"Page two", 1}}) {
        options.AddOnList.push_back(std::make_unique<CAddOnRecord>());
        options.AddOnList.back()->m_strName = name;
        options.AddOnList.back()->m_bUsed = static_cast<unsigned char>(used);
    }
    for (const auto& [name, used] :
         {std::pair{"Web one", 1}, std::pair{"Web two", 0}, std::pair{"Web three", 1}}) {
        options.OnlineDictList.push_back(std::make_unique<COnlineDictRecord>());
        options.OnlineDictList.back()->m_strName = name;
        options.OnlineDictList.back()->m_bUsed = static_cast<unsigned char>(used);
    }
    CTopPanel& panel = MakeTopPanel();
    panel.FillSourceList();
    CImageCombo& list = *panel.SourceList();
    // "Page one" and "Web two" are unused and left out, and the local entry comes first.
    EXPECT_EQ(Items(list), (QStringList{"本地词典", "Page two", "Web one", "Web three"}));
    std::vector<std::uintptr_t> data;
    std::vector<unsigned> images;
    for (int i = 0; i < list.GetCount(); ++i) {
        data.push_back(list.GetItemData(i));
        images.push_back(CImageCombo::CommandImageOf(static_cast<unsigned>(list.GetItemData(i))));
    }
    // Item data numbers each kind in its own series: the local entry is 1001, add-ons start at
    // 2001, online dictionaries start at 3001. The series counts only used entries, so "Web three"
    // is 3002.
    EXPECT_EQ(data, (std::vector<std::uintptr_t>{1001, 2001, 3001, 3002}));
    // Both online entries share image 5003, so the image follows the series, not the position.
    EXPECT_EQ(images, (std::vector<unsigned>{5001, 5002, 5003, 5003}));
    // A fill selects the first item and dispatches nothing.
    EXPECT_EQ(panel.SelectedSource(), 1001);
    EXPECT_TRUE(window_->dispatched.empty());

    // The options change after the fill: the panel keeps its copies until the next one.
    options.OnlineDictList[2]->m_strName = "Renamed";
    // Index 2 of the options' online list is "Web three". Renaming it after the fill leaves the
    // panel's copy with the old name.
    panel.SetWord("apple");
    Choose(list, 3);
    EXPECT_EQ(window_->dispatched, std::vector<std::string>{"apple"});
    EXPECT_EQ(panel.SelectedSource(), 3002);
    // OnlineDict counts over the panel's copies of the used online dictionaries, so index 1 is
    // "Web three" and index 2 is past the end.
    ASSERT_NE(panel.OnlineDict(1), nullptr);
    EXPECT_EQ(panel.OnlineDict(1)->m_strName, "Web three");
    EXPECT_EQ(panel.OnlineDict(2), nullptr);
    // Refilling copies the renamed record and resets the selection to the local entry without a
    // look-up.
    panel.FillSourceList();
    EXPECT_EQ(panel.OnlineDict(1)->m_strName, "Renamed");
    EXPECT_EQ(panel.SelectedSource(), 1001);
    EXPECT_EQ(window_->dispatched.size(), 1u);
}

TEST_F(PanelsTest, BackAndForwardFollowTheHistory) {
    CTopPanel& panel = MakeTopPanel();
    auto* back = Control<CIconButton>(panel, CTopPanel::kBackId);
    auto* forward = Control<CIconButton>(panel, CTopPanel::kForwardId);
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    // After a, b and c the history holds three words, with c current.
    for (const char* word : {"a", "b", "c"}) {
        LookUp(word);
    }
    // Two steps back land on "a", and each dispatches its word; Back then has nowhere left to go.
    back->click();
    back->click();
    EXPECT_EQ(panel.WordBox()->currentText(), "a");
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());
    // A new look-up after going back drops the forward words, so Forward turns off.
    LookUp("d");
    EXPECT_EQ(window_->dispatched, (std::vector<std::string>{"a", "b", "c", "b", "a", "d"}));
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    // The test expects a disabled Forward to carry no tip, while the enabled Back shows its tip.
    EXPECT_EQ(back->toolTip(), "向后");
    EXPECT_EQ(forward->toolTip(), "");
}

// Leaving the word box for Back chooses nothing: the word box names the word looked up last, so
// Back's look-up is the one dispatched (a second one would find the window busy).
TEST_F(PanelsTest, BackAfterTypedLookUpsLooksUpTheWordBefore) {
    CTopPanel& panel = MakeTopPanel();
    // Focus changes take effect only in an active window, so the test waits for activation before
    // it moves focus.
    window_->activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return window_->isActiveWindow(); }));
    for (const char* word : {"one", "two", "three"}) {
        LookUp(word);
    }
    auto* back = Control<CIconButton>(panel, CTopPanel::kBackId);
    panel.WordBox()->lineEdit()->setFocus();
    ASSERT_TRUE(ProcessEventsUntil([&] { return panel.WordBox()->lineEdit()->hasFocus(); }));
    // setFocus with the mouse reason gives the word box the same focus-out that a real click on
    // Back would.
    back->setFocus(Qt::MouseFocusReason);
    back->click();
    EXPECT_EQ(panel.WordBox()->currentText(), "two");
    panel.WordBox()->lineEdit()->setFocus();
    back->setFocus(Qt::MouseFocusReason);
    back->click();
    EXPECT_EQ(panel.WordBox()->currentText(), "one");
    // Each click on Back adds one look-up after the three typed ones.
    EXPECT_EQ(window_->dispatched, (std::vector<std::string>{"one", "two", "three", "two", "one"}));
}

TEST_F(PanelsTest, TheRightHandControlsFollowThePanelsWidth) {
    struct Case {
        int width;
        int mainMenuLeft;
        int sourceListLeft;
        int lookUpLeft;
        int wordBoxRight;
    };
    // Each edge is the width minus a fixed amount: 62 for the main menu, 166 for the source list,
    // 220 for the look-up button and 224 for the word box's right edge. For 640 that gives 578,
    // 474, 420 and 416.
    const Case cases[] = {
        {480, 418, 314, 260, 256},
        {640, 578, 474, 420, 416},
        {1000, 938, 834, 780, 776},
    };
    CTopPanel& panel = MakeTopPanel();
    for (const Case& c : cases) {
        panel.resize(c.width, CLookupDlg::kTopHeight);
        EXPECT_EQ(Control(panel, CTopPanel::kMainMenuId)->x(), c.mainMenuLeft) << c.width;
        EXPECT_EQ(Control(panel, CTopPanel::kSourceListId)->x(), c.sourceListLeft) << c.width;
        EXPECT_EQ(Control(panel, CTopPanel::kLookUpId)->x(), c.lookUpLeft) << c.width;
        EXPECT_EQ(panel.WordBox()->geometry().x() + panel.WordBox()->width(), c.wordBoxRight)
            << c.width;
    }
    // DropDownWindows lists the word box's popup window first and the source list's second.
    EXPECT_EQ(panel.DropDownWindows()[0], panel.WordBox()->view()->window());
    EXPECT_EQ(panel.DropDownWindows()[1], panel.SourceList()->DropDownWindow());
}

TEST_F(PanelsTest, APanelPaintsItsPicturesOverItsColour) {
    // At width 200 the left picture covers x 0 to 9 and the right one x 190 to 199, so x 5, 100
    // and 195 sample left, middle and right.
    CTopPanel& panel = MakeTopPanel(200);
    QImage image(200, 40, QImage::Format_RGB32);
    panel.render(&image);
    EXPECT_EQ(image.pixelColor(5, 2), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(100, 2), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(195, 2), QColor(Qt::blue));

    // This skin has no watermarks, so the panel paints only its TopPanelBack colour, with no
    // pictures.
    SkinFiles bare;
    bare.look.SetColour(CLookAndFeel::TopPanelBack, RGB(0x10, 0x20, 0x30));
    // No parent is given, so this panel lives on the stack and is not placed in the window.
    CTopPanel plain(*window_, bare.look, bare.manager);
    plain.resize(200, 40);
    // render writes over the same image, so every sampled pixel must now show the plain colour.
    plain.render(&image);
    for (const int x : {5, 100, 195}) {
        EXPECT_EQ(image.pixelColor(x, 2), QColor(0x10, 0x20, 0x30)) << x;
    }
}

TEST_F(PanelsTest, ToolBarButtonsSitInARowWithTheirImagesAndTips) {
    struct Case {
        int id;
        unsigned image;
        QString tip;
    };
    const std::vector<Case> local = {
        {1201, 5005, "显示/隐藏左面板"},
        {1202, 5021, "复制"},
        {1203, 5024, "朗读"},
        {1204, 5022, "保存"},
        {1206, 5023, "结果查找"},
        {1211, 5025, "添加生词"},
    };
    const std::vector<Case> online = {
        {1201, 5005, "显示/隐藏左面板"},
        {1309, 5031, "向后"},
        {1310, 5032, "向前"},
        {1313, 5033, "刷新"},
        {1312, 5035, "转到"},
        {1316, 5036, "保存"},
        {1314, 5034, "添加到生词本"},
    };
    // The online toolbar is made after the local one, so at the end top_ is the second top panel.
    for (const auto& [panel, cases] :
         {std::pair<QWidget*, const std::vector<Case>*>{&MakeLocalToolBar(), &local},
          std::pair<QWidget*, const std::vector<Case>*>{&MakeOnlineToolBar(), &online}}) {
        for (std::size_t i = 0; i < cases->size(); ++i) {
            const Case& c = (*cases)[i];
            auto* button = Control<CIconButton>(*panel, c.id);
            ASSERT_NE(button, nullptr) << c.id;
            // Buttons sit 20 pixels apart starting at x 4, each 16 by 16 at y 3; the fifth button,
            // for example, is at x 84.
            EXPECT_EQ(button->geometry(), QRect(4 + 20 * static_cast<int>(i), 3, 16, 16)) << c.id;
            EXPECT_EQ(button->toolTip(), c.tip) << c.id;
            EXPECT_EQ(button->Icon(), CommandImage(c.image)) << c.id;
            EXPECT_TRUE(button->CaptureBackground()) << c.id;
        }
    }
    auto* progress = Control<QProgressBar>(*online_, CINetToolBarPanel::kProgressId);
    ASSERT_NE(progress, nullptr);
    // The online toolbar has seven buttons, so 4 + 20 * 7 puts the progress bar at x 144.
    EXPECT_EQ(progress->geometry(), QRect(144, 3, 200, 16));
    EXPECT_EQ(progress->maximum(), 100);
    // A value below 100 shows the bar at that value, and 100 hides it.
    online_->SetProgress(40);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->value(), 40);
    online_->SetProgress(100);
    EXPECT_FALSE(progress->isVisible());
    // The object names carry the panels' numeric ids.
    EXPECT_EQ(local_->objectName(), "1209");
    EXPECT_EQ(online_->objectName(), "1210");
    EXPECT_EQ(top_->objectName(), "1208");
}

TEST_F(PanelsTest, TheLeftPanelButtonFlipsTheFlagAndItsImage) {
    CLocalDictToolBarPanel& panel = MakeLocalToolBar();
    auto* button = Control<CIconButton>(panel, CToolBarPanel::kToggleLeftPanel);
    // The first click hides the left panel and shows image 5004; the second click restores image
    // 5005.
    button->click();
    EXPECT_FALSE(window_->leftPanel);
    EXPECT_EQ(button->Icon(), CommandImage(5004));
    button->click();
    EXPECT_TRUE(window_->leftPanel);
    EXPECT_EQ(button->Icon(), CommandImage(5005));

    panel.hide();
    window_->leftPanel = false;
    // Showing the toolbar again reads the window's flag, so the image reflects a change made from
    // outside.
    panel.show();
    EXPECT_EQ(button->Icon(), CommandImage(5004));
}

TEST_F(PanelsTest, TheLocalToolBarCopiesFindsSpeaksAndAddsTheWord) {
    CLocalDictToolBarPanel& panel = MakeLocalToolBar();
    platform::EventRecorder english;
    // The recorder receives every speech event of the English voice, so the test can find the word
    // boundary of the spoken text.
    manager.EnglishVoice()->SetNotifySink(english.Sink());
    manager.EnglishVoice()->SetInterest(platform::kAllSpeechEvents);
    top_->SetWord("apple");
    // The ids come from the toolbar test's table and run copy, find, speak and add, in that order.
    for (const int id : {1202, 1206, 1203, 1211}) {
        panel.OnCommand(id);
    }
    top_->SetWord("zzz");
    // "zzz" has no entry, so it is added with an empty explanation, headword and phonetic.
    panel.OnCommand(1211);
    EXPECT_EQ(window_->views.calls, (std::vector<std::string>{"copy", "find"}));
    std::optional<int> spokenLength;
    // The last word boundary among the received events has length 5, the length of "apple".
    for (const platform::SpeechEvent& event : english.WaitFor(3)) {
        if (event.type == platform::SpeechEventType::WordBoundary) {
            spokenLength = event.length;
        }
    }
    EXPECT_EQ(spokenLength, 5);
    ASSERT_EQ(window_->added.size(), 2u);
    // The first add carries "apple" with the fields of its entry in "Words".
    EXPECT_EQ(window_->added[0], (std::array<std::string, 4>{"apple", "fruit", "apple", "ap"}));
    EXPECT_EQ(window_->added[1], (std::array<std::string, 4>{"zzz", "", "", ""}));
}

TEST_F(PanelsTest, TheOnlineToolBarDrivesTheBrowser) {
    CINetToolBarPanel& panel = MakeOnlineToolBar();
    // The views' selected text becomes the explanation of the word that 1314 adds.
    window_->views.selection = "a red fruit";
    top_->SetWord("apple");
    for (const int id : {1309, 1310, 1313, 1314}) {
        panel.OnCommand(id);
    }
    EXPECT_EQ(window_->views.calls, (std::vector<std::string>{"back", "forward", "refresh"}));
    EXPECT_EQ(window_->added,
              (std::vector<std::array<std::string, 4>>{{"apple", "a red fruit", "", ""}}));

    // 1312: only an address that differs, even in case alone, and that names something.
    struct Case {
        QString typed;
        std::vector<std::string> calls;
    };
    // Each case types into the dialog's edit 1006 and accepts. The three texts are the current
    // location again, the same location with "apple" changed to "Apple", and spaces only; only the
    // second navigates.
    const CString location = window_->views.location;
    const Case cases[] = {
        {ToQString(location), {}},
        {ToQString(location).replace("apple", "Apple"), {"navigate https://dict.example/?q=Apple"}},
        {QStringLiteral("   "), {}},
    };
    for (const Case& c : cases) {
        window_->views.calls.clear();
        // Registers a handler that fills and accepts the dialog 1312 opens, so OnCommand returns
        // without user input.
        services_.HandleDialog([&c](QDialog& dialog) {
            qobject_cast<QLineEdit*>(GetDlgItem(&dialog, 1006))->setText(c.typed);
            dialog.accept();
        });
        panel.OnCommand(1312);
        EXPECT_EQ(window_->views.calls, c.calls) << c.typed.toStdString();
    }
}

TEST_F(PanelsTest, EachToolbarsSaveButtonSavesItsViewsPage) {
    // Each toolbar's save asks the views to save its own page, giving "save local" and then "save
    // online".
    MakeLocalToolBar().OnCommand(1204);
    MakeOnlineToolBar().OnCommand(1316);
    EXPECT_EQ(window_->views.calls, (std::vector<std::string>{"save local", "save online"}));
}

TEST_F(PanelsTest, TheMainMenuOpensMenu129UnderItsButtonWithTheFlagSet) {
    CTopPanel& panel = MakeTopPanel();
    QStringList texts;
    std::optional<bool> trackingInside;
    int menuRight = 0;
    // The click blocks while the menu runs its own event loop. A zero-delay single-shot timer
    // fires inside that loop, inspects the open menu and closes it, which lets the click return.
    QTimer runner;
    runner.setSingleShot(true);
    QObject::connect(&runner, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        // Captured while the menu is open, so the test can check that the tracking flag is set
        // during the menu and cleared after it.
        trackingInside = IsMenuTracking();
        for (QAction* action : menu->actions()) {
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        menuRight = menu->geometry().x() + menu->width();
        menu->close();
    });
    runner.start(0);
    Control<CIconButton>(panel, CTopPanel::kMainMenuId)->click();
    EXPECT_EQ(texts, (QStringList{"Quorin词典(&T)", "生词本(&N)", "-", "设置(&S)", "-", "关于(&A)",
                                  "帮助(&H)", "-", "退出(&E)"}));
    EXPECT_EQ(trackingInside, true);
    EXPECT_FALSE(IsMenuTracking());
    ASSERT_EQ(window_->converted.size(), 1u);
    EXPECT_EQ(window_->converted[0], window_->GetMainMenu());
    QWidget* button = Control(panel, CTopPanel::kMainMenuId);
    // In screen coordinates, the menu's right edge lines up with the button's right edge.
    EXPECT_EQ(menuRight, button->mapToGlobal(QPoint(button->width(), 0)).x());
}

} // namespace
} // namespace lookup_test

namespace lookup_test {
namespace {

// The panels in the started program's window.
TEST_F(LookupTest, TheWindowMakesThePanelsAndServesThem) {
    // Start launches the full window with its panels, and the ids find them as children of the
    // dialog.
    ASSERT_TRUE(Start());
    auto* top = qobject_cast<CTopPanel*>(GetDlgItem(&Dialog(), IDC_TOP_PANEL));
    auto* local = qobject_cast<CLocalDictToolBarPanel*>(GetDlgItem(&Dialog(), IDC_LOCAL_TOOLBAR));
    auto* online = qobject_cast<CINetToolBarPanel*>(GetDlgItem(&Dialog(), IDC_ONLINE_TOOLBAR));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(online, nullptr);
    FakeResultViews views;
    // finish lets look-ups complete, so IsLookUpBusy turns false.
    views.finish = true;
    Dialog().SetResultViews(&views);

    // Enter in the word box: one local look-up.
    top->SetWord("apple");
    QTest::keyClick(top->WordBox()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Dialog().IsLookUpBusy(); }));
    EXPECT_EQ(views.runs, 1);
    EXPECT_EQ(Dialog().GetLookUpWord(), "apple");

    // The dialog's load progress reaches the online toolbar's bar: 30 shows it and 100 hides it.
    Dialog().OnLoadProgress(30);
    EXPECT_FALSE(online->ProgressBar()->isHidden());
    EXPECT_EQ(online->ProgressBar()->value(), 30);
    Dialog().OnLoadProgress(100);
    EXPECT_TRUE(online->ProgressBar()->isHidden());

    // The toolbar command turns the dialog's left-panel flag off and hides the left panel.
    local->OnCommand(CToolBarPanel::kToggleLeftPanel);
    EXPECT_FALSE(Dialog().m_bLeftPanel);
    EXPECT_TRUE(GetDlgItem(&Dialog(), IDC_LEFT_PANEL)->isHidden());
}

// Words typed into the word box while a look-up runs: the one in the box when it ends is looked
// up next, the ones typed between never, so the result ends on the word in the box.
TEST_F(LookupTest, TheResultEndsOnTheWordTypedWhileALookUpRan) {
    ASSERT_TRUE(Start());
    auto* top = qobject_cast<CTopPanel*>(GetDlgItem(&Dialog(), IDC_TOP_PANEL));
    ASSERT_NE(top, nullptr);
    FakeResultViews views;
    // finish stays false here, so the first look-up stays busy while the later words are typed.
    Dialog().SetResultViews(&views);
    QLineEdit* box = top->WordBox()->lineEdit();
    for (const char* word : {"apple", "set", "river"}) {
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(word));
        // Each Return while the look-up is busy leaves the word in the box. "set" is replaced by
        // "river" before the look-up ends, so "set" is never looked up.
        QTest::keyClick(box, Qt::Key_Return);
    }
    EXPECT_TRUE(Dialog().IsLookUpBusy());
    // Letting look-ups finish runs the waiting "river" after "apple".
    views.finish = true;
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Dialog().IsLookUpBusy(); }));
    EXPECT_EQ(views.LocalWords(), (std::vector<CString>{"apple", "river"}));
    EXPECT_EQ(Dialog().GetLookUpWord(), "river");
    EXPECT_EQ(box->text(), QStringLiteral("river"));
}

} // namespace
} // namespace lookup_test
