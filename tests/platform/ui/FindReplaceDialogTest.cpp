#include "platform/ui/dialogs/FindReplaceDialog.h"

#include "platform/base/text/Utf8Text.h"
#include "platform/ui/widgets/DialogItem.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A search target that records what the dialog asks of it.
class RecordingTarget : public QObject, public platform::TextSearchTarget {
public:
    bool FindNext(std::u16string_view text, const platform::SearchOptions& options) override {
        calls.push_back("find " + QString::fromStdU16String(std::u16string(text)).toStdString() +
                        (options.matchCase ? " case" : "") + (options.wholeWord ? " word" : "") +
                        (options.forward ? " down" : " up"));
        return found;
    }
    bool ReplaceSelection(std::u16string_view text, std::u16string_view replacement,
                          const platform::SearchOptions&) override {
        calls.push_back("replace " + QString::fromStdU16String(std::u16string(text)).toStdString() +
                        " by " +
                        QString::fromStdU16String(std::u16string(replacement)).toStdString());
        return true;
    }
    int ReplaceAll(std::u16string_view, std::u16string_view, const platform::SearchOptions&,
                   platform::ReplaceMonitor* monitor) override {
        calls.push_back("replace all");
        if (leftOut > 0) {
            monitor->LeftOut(leftOut);
        }
        return 2;
    }

    std::vector<std::string> calls;
    bool found = true;
    int leftOut = 0; // matches the text has no room to replace
};

template <class T>
T* Control(QWidget* dialog, int id) {
    return qobject_cast<T*>(GetDlgItem(dialog, id));
}

TEST(FindReplaceDialogTest, OneDialogSearchesItsTargetAndKeepsTheLastSearch) {
    QWidget window;
    auto target = std::make_unique<RecordingTarget>();
    CFindReplaceDialog* dialog =
        CFindReplaceDialog::Show(&window, target.get(), target.get(), false, "word");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsReplaceMode());
    EXPECT_EQ(Control<QLineEdit>(dialog, 1152)->text(), "word");
    EXPECT_FALSE(Control<QPushButton>(dialog, 1024)->isVisibleTo(dialog));

    Control<QCheckBox>(dialog, 1041)->setChecked(true);
    Control<QRadioButton>(dialog, 1056)->setChecked(true);
    Control<QPushButton>(dialog, IDOK)->click();
    EXPECT_EQ(target->calls, (std::vector<std::string>{"find word case up"}));

    // Find next without the dialog repeats the last search.
    target->calls.clear();
    EXPECT_TRUE(CFindReplaceDialog::FindNextWithLastSearch(&window, target.get(), target.get()));
    EXPECT_EQ(target->calls, (std::vector<std::string>{"find word case up"}));

    // The same dialog opens for replacing; replacing goes down.
    target->calls.clear();
    EXPECT_EQ(CFindReplaceDialog::Show(&window, target.get(), target.get(), true), dialog);
    EXPECT_TRUE(dialog->IsReplaceMode());
    EXPECT_EQ(Control<QLineEdit>(dialog, 1152)->text(), "word");
    Control<QLineEdit>(dialog, 1153)->setText("term");
    Control<QPushButton>(dialog, 1024)->click();
    Control<QPushButton>(dialog, 1025)->click();
    EXPECT_EQ(target->calls, (std::vector<std::string>{"replace word by term",
                                                       "find word case down", "replace all"}));

    // A target whose owner is gone is never called.
    target.reset();
    Control<QPushButton>(dialog, IDOK)->click();
    Control<QPushButton>(dialog, IDCANCEL)->click();
    EXPECT_FALSE(dialog->isVisible());
}

// Replace All that leaves matches out at the text's length limit says how many it replaced and
// how many it left; one that replaced them all says nothing.
TEST(FindReplaceDialogTest, ReplaceAllSaysHowManyMatchesTheTextHadNoRoomFor) {
    ScriptedUiServices services;
    QWidget window;
    RecordingTarget target;
    CFindReplaceDialog* dialog = CFindReplaceDialog::Show(&window, &target, &target, true, "word");
    ASSERT_NE(dialog, nullptr);
    Control<QPushButton>(dialog, 1025)->click();
    EXPECT_TRUE(services.messageBoxes.empty());

    target.leftOut = 3;
    services.AnswerMessageBox(IDOK);
    Control<QPushButton>(dialog, 1025)->click();
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].text,
              Cp936Text("全部替换只替换了2处：其余3处替换后文本将超过长度上限，没有替换。"));
    dialog->hide();
}

// The dialog's own mnemonics win over its window's menus while it is active: Alt+A presses
// 全部替换(&A), not the window's menu of the same letter.
TEST(FindReplaceDialogTest, ItsMnemonicsWinOverTheMenusOfItsWindow) {
    QMainWindow window;
    QMenu* menu = window.menuBar()->addMenu(QString::fromUtf8("分析(&A)"));
    menu->addAction("item");
    QSignalSpy menuShown(menu, &QMenu::aboutToShow);
    window.show();
    RecordingTarget target;
    CFindReplaceDialog* dialog = CFindReplaceDialog::Show(&window, &target, &target, true, "word");
    ASSERT_NE(dialog, nullptr);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));

    // A mnemonic presses its button as a click shown for a moment: wait for the click.
    QSignalSpy replaceAllClicked(Control<QPushButton>(dialog, 1025), &QPushButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(replaceAllClicked.count() > 0 || replaceAllClicked.wait(10000));
    EXPECT_EQ(target.calls, (std::vector<std::string>{"replace all"}));
    EXPECT_EQ(menuShown.count(), 0);
    menu->hide();
    Control<QPushButton>(dialog, IDCANCEL)->click();
}

} // namespace
