// The customisation of the command bars: what it keeps and reads back, and the customise sheet
// (35001) on the running program.
#include "platform/ui/commands/CommandBars.h"
#include "seams/CommandIds.h"
#include "shell/app/ShellResources.h"
#include "shell/bars/BarCustomization.h"
#include "shell/bars/CustomBars.h"
#include "shell/bars/CustomizeSheet.h"
#include "tests/shell/ShellFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

namespace shell_test {
namespace {

using namespace program_ids;

// Checks command bar customisation in two ways. BarCustomization alone must save its toolbars,
// drop-downs, shortcuts and options as text and load them back. The customise sheet, run through
// ID_CUSTOMIZE on a started program, must change the frame's toolbars and actions, and those
// changes must last across a restart. The sheet tests set the pages' widgets directly and press OK
// from a HandleDialog handler, so every change is applied by the time Execute returns. Every
// BarCustomization here is built over these three toolbar resources.
constexpr UINT kToolBars[] = {IDR_MAINFRAME, IDR_TOOLBAR_WORD, IDR_TOOLBAR_BROWSER};

// Reduces a bar to its command ids, so a comparison checks only ids and their order, not kinds,
// texts or menus.
std::vector<UINT> CommandsOf(const std::vector<BarButton>& buttons) {
    std::vector<UINT> ids;
    for (const BarButton& button : buttons) {
        ids.push_back(button.id);
    }
    return ids;
}

// Makes one change of each kind before Save: the first word button is removed, a command is added,
// a named drop-down with three entries is added, a key is assigned and a key is removed. The
// loaded copy must equal the original in full.
TEST(BarCustomizationTest, WhatItSavesReadsBackTheSame) {
    RegisterShellResources();
    BarCustomization custom(kToolBars);
    std::vector<BarButton>& word = *custom.ToolBar(IDR_TOOLBAR_WORD);
    word.erase(word.begin());
    word.push_back({BarButton::Command, 32840, {}, {}});
    BarButton dropDown{BarButton::DropDown, 0, Cp936Text("我的菜单"), {32814, 0, 32886}};
    custom.ToolBar(IDR_MAINFRAME)->push_back(dropDown);
    UINT holder = 0;
    ASSERT_TRUE(custom.AssignShortcut(32814, "Ctrl+K", holder));
    custom.RemoveShortcut(32868);
    custom.options = {false, true, true};

    BarCustomization loaded(kToolBars);
    ASSERT_TRUE(loaded.Load(custom.Save()));
    EXPECT_TRUE(loaded == custom);
    EXPECT_EQ(loaded.ShortcutOf(32814), "Ctrl+K");
    EXPECT_EQ(loaded.ShortcutOf(32868), "");
    // ID_NEW_SPLIT was never touched, so it still reads its key from the tables.
    EXPECT_EQ(loaded.ShortcutOf(ID_NEW_SPLIT), "Ctrl+N");
}

TEST(BarCustomizationTest, WhatCannotStandThereFallsBackToTheTables) {
    RegisterShellResources();
    const BarCustomization tables(kToolBars);
    BarCustomization loaded(kToolBars);
    // An unknown toolbar and command, a combo box away from its toolbar, an unknown kind.
    ASSERT_TRUE(loaded.Load("<CommandBars>\n"
                            "<ToolBar Id=\"999\">\n<Button Kind=\"Command\" Id=\"32840\"/>\n"
                            "</ToolBar>\n<ToolBar Id=\"182\">\n"
                            "<Button Kind=\"Command\" Id=\"9999\"/>\n"
                            "<Button Kind=\"Combo\" Id=\"32930\"/>\n"
                            "<Button Kind=\"Wheel\" Id=\"32840\"/>\n"
                            "<Button Kind=\"Command\" Id=\"32840\"/>\n</ToolBar>\n"
                            "<Shortcut Id=\"9999\" Keys=\"Ctrl+J\"/>\n</CommandBars>\n"));
    // On the second toolbar only the known Command button survives. The unknown command id, the
    // combo box away from its own bar and the unknown Wheel kind are all dropped, and the toolbar
    // with the unknown id is ignored.
    EXPECT_EQ(CommandsOf(*loaded.ToolBar(IDR_TOOLBAR_WORD)), std::vector<UINT>{32840});
    // A bar the text does not mention keeps its buttons from the tables.
    EXPECT_TRUE(*loaded.ToolBar(IDR_MAINFRAME) == *tables.ToolBar(IDR_MAINFRAME));
    // A shortcut for an unknown command is dropped, so its keys have no holder, shown as 0.
    EXPECT_EQ(loaded.HolderOf("Ctrl+J"), 0u);

    // A document without a CommandBars root fails to load and puts everything back to the tables,
    // including the word bar loaded just before.
    EXPECT_FALSE(loaded.Load("<Other/>"));
    EXPECT_TRUE(loaded == tables);
}

// Trace of the steps. Ctrl+N is refused for 32814 because ID_NEW_SPLIT holds it. F1 goes to 32868,
// which already owns it. Ctrl+K goes to 32814, so 32886 is then refused with holder 32814. Moving
// ID_NEW_SPLIT to Ctrl+Shift+N frees Ctrl+N, which 32814 then takes.
TEST(BarCustomizationTest, AKeyThatAnotherCommandHasIsNamedAndNotTaken) {
    RegisterShellResources();
    BarCustomization custom(kToolBars);
    const struct {
        UINT id;
        const char* keys;
        bool assigned;
        UINT holder;
    } steps[] = {
        {32814, "Ctrl+N", false, ID_NEW_SPLIT},
        {32868, "F1", true, 0},
        {32814, "Ctrl+K", true, 0},
        {32886, "Ctrl+K", false, 32814},
        {ID_NEW_SPLIT, "Ctrl+Shift+N", true, 0},
        {32814, "Ctrl+N", true, 0},
    };
    for (const auto& step : steps) {
        // Starting at 99 shows that AssignShortcut writes the holder on every call, setting it to
        // 0 on success.
        UINT holder = 99;
        EXPECT_EQ(custom.AssignShortcut(step.id, step.keys, holder), step.assigned)
            << step.id << " " << step.keys;
        EXPECT_EQ(holder, step.holder) << step.id << " " << step.keys;
    }
    // A command keeps one key, so taking Ctrl+N replaced Ctrl+K. The refused 32886 still has none.
    EXPECT_EQ(custom.ShortcutOf(32814), "Ctrl+N");
    EXPECT_EQ(custom.ShortcutOf(32886), "");
    // The tables' own keys are no change.
    EXPECT_FALSE(custom.ChangedShortcuts().contains(32868));
}

// The customise sheet on the running program.
class CustomizeTest : public ShellTest {
protected:
    // Runs 35001; action works on the sheet, then OK ends it.
    void Customize(const std::function<void(CCustomizeSheet&)>& action) {
        // The handler runs when the sheet opens inside Execute. The reference dynamic_cast throws
        // std::bad_cast if another dialog opens first.
        services_.HandleDialog([action](QDialog& dialog) {
            auto& sheet = dynamic_cast<CCustomizeSheet&>(dialog);
            action(sheet);
            // An ASSERT inside action leaves only the lambda, so OK is still pressed and Execute
            // returns.
            sheet.PressButton(PSBTN_OK);
        });
        Frame().GetCommandBars().Execute(ID_CUSTOMIZE);
    }

    QAction* Action(UINT id) { return Frame().GetCommandBars().Action(id); }

    static void Choose(QListWidget& list, const char* text) {
        const auto found = list.findItems(QString::fromUtf8(text), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text;
        list.setCurrentItem(found.front());
    }

    static void ChooseCommand(CCustomizeKeyboardPage& page, UINT id) {
        // Choosing the last category lists every command, so the search by the id stored under
        // Qt::UserRole can reach any command.
        page.m_pCategories->setCurrentIndex(page.m_pCategories->count() - 1); // "所有命令"
        for (int row = 0; row < page.m_pCommands->count(); ++row) {
            if (page.m_pCommands->item(row)->data(Qt::UserRole).toUInt() == id) {
                page.m_pCommands->setCurrentRow(row);
                return;
            }
        }
        // The failure is non-fatal, so the caller goes on with whatever row was current.
        ADD_FAILURE() << "no command " << id;
    }
};

// The queued IDOK answers the box that OnAssign shows when it refuses Ctrl+N. After the refusal,
// 32814's current key stays empty, and the free Ctrl+K is then taken through the Assign button.
TEST_F(CustomizeTest, AShortcutAssignedSurvivesARestartAndAKeyInUseIsRefused) {
    ASSERT_TRUE(Start());
    services_.AnswerMessageBox(IDOK);
    Customize([](CCustomizeSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        CCustomizeKeyboardPage& page = sheet.m_keyboard;
        ChooseCommand(page, 32814);
        page.m_pKeys->setKeySequence(QKeySequence(QStringLiteral("Ctrl+N")));
        EXPECT_EQ(page.m_pHolder->text(), QString::fromUtf8("已分配给: 新建"));
        page.OnAssign();
        EXPECT_EQ(page.m_pCurrent->text(), QString::fromUtf8("(无)"));
        page.m_pKeys->setKeySequence(QKeySequence(QStringLiteral("Ctrl+K")));
        EXPECT_TRUE(page.m_pHolder->text().isEmpty());
        page.m_pAssign->click();
        EXPECT_EQ(page.m_pCurrent->text(), QStringLiteral("Ctrl+K"));
    });
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(Utf8(services_.messageBoxes[0].text), "快捷键 Ctrl+N 已分配给 \"新建\"。");
    EXPECT_EQ(Action(32814)->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    EXPECT_EQ(Action(ID_NEW_SPLIT)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));

    // Destroying the app and starting again makes the new frame read the saved customisation back.
    app_.reset();
    ASSERT_TRUE(Start());
    EXPECT_EQ(Action(32814)->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    // The menu shows the new key, not a text of its own.
    EXPECT_FALSE(Action(32814)->text().contains(u'\t'));
}

// Index 1 of the toolbar box is the word bar, where the Tools category's Options command is added.
TEST_F(CustomizeTest, ACommandAddedToAToolBarAppearsThereAndResetRestoresIt) {
    ASSERT_TRUE(Start());
    QToolBar* word = Frame().GetToolBar(IDR_TOOLBAR_WORD);
    const QList<QAction*> before = word->actions();

    Customize([](CCustomizeSheet& sheet) {
        CCustomizeCommandsPage& page = sheet.m_commands;
        page.m_pToolBar->setCurrentIndex(1);
        EXPECT_EQ(page.m_pToolBar->currentText(), QString::fromUtf8("单词"));
        Choose(*page.m_pCategories, "工具(T)");
        Choose(*page.m_pCommands, "选项(O)");
        page.m_pAdd->click();
        // A new drop-down on the standard bar, holding one command.
        page.m_pToolBar->setCurrentIndex(0);
        Choose(*page.m_pCategories, "新菜单");
        page.m_pMenuName->setText(QString::fromUtf8("我的菜单"));
        // With no button row selected, Add creates the named drop-down. The last target entry is
        // then that drop-down, so the Help command goes into its menu.
        page.m_pButtons->setCurrentRow(-1);
        page.m_pAdd->click();
        page.m_pTarget->setCurrentIndex(page.m_pTarget->count() - 1);
        EXPECT_EQ(page.m_pTarget->currentText(), QString::fromUtf8("下拉按钮: 我的菜单 ▾"));
        EXPECT_FALSE(page.m_pAdd->isEnabled()); // a menu holds no menu
        Choose(*page.m_pCategories, "帮助(H)");
        Choose(*page.m_pCommands, "检查更新(U)");
        page.m_pAdd->click();
    });
    EXPECT_TRUE(word->actions().contains(Action(32840)));
    EXPECT_EQ(word->actions().size(), before.size() + 1);
    QToolButton* mine = nullptr;
    // The drop-down is found by its button text, and its menu must hold exactly the one command
    // added.
    for (auto* button : Frame().GetToolBar(IDR_MAINFRAME)->findChildren<QToolButton*>()) {
        if (button->text() == QString::fromUtf8("我的菜单")) {
            mine = button;
        }
    }
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->menu()->actions(), QList<QAction*>{Action(ID_CHECK_UPDATES)});

    app_.reset();
    ASSERT_TRUE(Start());
    word = Frame().GetToolBar(IDR_TOOLBAR_WORD);
    EXPECT_TRUE(word->actions().contains(Action(32840)));
    Customize([](CCustomizeSheet& sheet) {
        // The reset button is found by its object name and brings every bar back to the tables.
        sheet.m_commands.findChild<QAbstractButton*>(QStringLiteral("reset"))->click();
    });
    EXPECT_FALSE(word->actions().contains(Action(32840)));
    EXPECT_EQ(word->actions().size(), before.size());
    // The address box stays on its bar and in the frame's hands.
    QToolBar* browser = Frame().GetToolBar(IDR_TOOLBAR_BROWSER);
    // Reset rebuilds the bars, and the address combo must still sit on the browser bar as the
    // frame's own widget.
    const QList<QAction*> browserActions = browser->actions();
    EXPECT_TRUE(std::any_of(browserActions.begin(), browserActions.end(), [&](QAction* action) {
        return browser->widgetForAction(action) == Frame().GetAddressCombo();
    }));
}

// Add is enabled only while the chosen target lacks the command. Save is already on the standard
// bar, and Save As is added once to the bar and once to the New drop-down.
TEST_F(CustomizeTest, ACommandGoesOnABarAndIntoADropDownOnce) {
    ASSERT_TRUE(Start());
    Customize([](CCustomizeSheet& sheet) {
        CCustomizeCommandsPage& page = sheet.m_commands;
        page.m_pToolBar->setCurrentIndex(0);
        Choose(*page.m_pCategories, "文件(F)");
        Choose(*page.m_pCommands, "保存(S)");
        EXPECT_FALSE(page.m_pAdd->isEnabled()); // the standard bar has its button
        Choose(*page.m_pCommands, "另存为(A)...");
        ASSERT_TRUE(page.m_pAdd->isEnabled());
        page.m_pAdd->click();
        EXPECT_FALSE(page.m_pAdd->isEnabled());
        // The New button's drop-down holds "文本文件" already; a command it lacks goes in once.
        page.m_pTarget->setCurrentIndex(1);
        Choose(*page.m_pCommands, "另存为(A)...");
        ASSERT_TRUE(page.m_pAdd->isEnabled());
        page.m_pAdd->click();
        EXPECT_FALSE(page.m_pAdd->isEnabled());
    });
    const QList<QAction*> actions = Frame().GetToolBar(IDR_MAINFRAME)->actions();
    EXPECT_TRUE(actions.contains(Action(ID_FILE_SAVE)));
    // The drop-down copy adds no second action to the bar itself.
    EXPECT_EQ(actions.count(Action(ID_FILE_SAVE_AS)), 1);
}

TEST_F(CustomizeTest, TheOptionsTakeTheTooltipsAndTheIconSize) {
    ASSERT_TRUE(Start());
    QToolBar* standard = Frame().GetToolBar(IDR_MAINFRAME);
    QWidget* save = standard->widgetForAction(Action(ID_FILE_SAVE));
    ASSERT_NE(save, nullptr);
    // Sends a real ToolTip help event to the Save button. Hiding any earlier tip first means only
    // this event can make the tip visible.
    const auto tipShown = [save] {
        QToolTip::hideText();
        QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), save->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(save, &tip);
        return QToolTip::isVisible() && QToolTip::text() == QString::fromUtf8("保存");
    };
    EXPECT_TRUE(tipShown());
    Customize([](CCustomizeSheet& sheet) {
        // Page 2 holds the options. Turning tooltips off disables the shortcuts-in-tooltips box,
        // and large icons give a 32 by 32 size.
        ASSERT_TRUE(sheet.SetActivePage(2));
        sheet.m_options.m_pToolTips->setChecked(false);
        EXPECT_FALSE(sheet.m_options.m_pShortcutsInToolTips->isEnabled());
        sheet.m_options.m_pLargeIcons->setChecked(true);
    });
    EXPECT_EQ(standard->iconSize(), QSize(32, 32));
    EXPECT_FALSE(tipShown());
}

} // namespace
} // namespace shell_test
