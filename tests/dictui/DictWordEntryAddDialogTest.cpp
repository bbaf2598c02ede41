/*
 * Tests the add-to-dictionary dialog. Words are queued with QueueWord and shown one at a time, and
 * the buttons store, skip or drop them through the user dictionaries Words and Words2 of the
 * fixture installation. Stored and FileBytes read the results back. LockHolder and FileSizeLimit
 * make a store fail so that the error paths can be checked. Message boxes go to
 * ScriptedUiServices, whose answers are queued before the button that raises them. The last test
 * covers the separate word prompt dialog.
 */
#include "dictui/DictWordEntryAddDialog.h"

#include "dictui/DictWordPromptDialogs.h"
#include "dictui/PhoneTableDialog.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/ComboBox.h"
#include "platform/ui/widgets/DialogItem.h"
#include "tests/dictui/AddBrowseFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <filesystem>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<CString>>;

std::vector<CString> Items(QWidget* box) {
    // Reads every entry of the combo box in list order. qobject_cast yields null if the widget is
    // not a CComboBox.
    auto* combo = qobject_cast<CComboBox*>(box);
    std::vector<CString> items;
    for (int i = 0; i < combo->GetCount(); ++i) {
        items.push_back(combo->GetLBText(i));
    }
    return items;
}

// Buttons that store every queued word and drop every queued word. Some tests press the same
// buttons by their raw numbers, 1013 and 1014.
constexpr int kAddAll = 1013;
constexpr int kCancelAll = 1014;

void Press(QWidget& dialog, int id) {
    qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id))->click();
}

class AddDialogTest : public AddBrowseInstallation {
protected:
    // The dialog is created once per test and reused; Queue shows it.
    AddDialogTest() { dialog.Create(); }

    // Queues a word and shows the dialog, as the program's add-to-dictionary operation does.
    void Queue(const CString& forms, const CString& preferred = {}, const CString& explanation = {},
               const CString& phonetic = {}) {
        dialog.QueueWord(forms, preferred, explanation, phonetic);
        dialog.show();
    }
    void ChooseDictionary(const char* name) {
        auto* box = qobject_cast<CComboBox*>(GetDlgItem(&dialog, 1011));
        // -1 makes FindStringExact search the whole list for the exact text.
        box->setCurrentIndex(box->FindStringExact(-1, name));
    }
    CString Text(int id) const { return GetDlgItemText(&dialog, id); }
    void SetText(int id, const CString& text) { SetDlgItemText(&dialog, id, text); }
    CString MessageText(size_t index) const {
        // An empty CString for an index past the recorded boxes, so a missing box fails the
        // comparison instead of reading out of range.
        return index < services.messageBoxes.size() ? services.messageBoxes[index].text : CString();
    }

    ScriptedUiServices services;
    CDictWordEntryAddDlg dialog{&manager, services};
};

TEST_F(AddDialogTest, TheBoxListsEachDictionaryOfTheUsedGroupsOnce) {
    // Each dictionary is listed once, in this order.
    EXPECT_EQ(Items(GetDlgItem(&dialog, 1011)), (std::vector<CString>{"Words2", "Words"}));
    // "Words" is selected by its whole name, not by the prefix that "Words2" shares.
    dialog.m_strDictName = "Words";
    Queue("x");
    EXPECT_EQ(Text(1011), "Words");
}

TEST_F(AddDialogTest, WordsGoIntoTheFirstDictionaryOfferedUntilOneIsChosen) {
    // With no choice made, the first item, Words2, receives the word. Stored rows are word,
    // explanation and phonetic.
    Queue("kiwi", "", "fruit");
    EXPECT_EQ(Text(1011), "Words2");
    Press(dialog, IDOK);
    EXPECT_TRUE(services.messageBoxes.empty());
    EXPECT_EQ(Stored("Words2"), (Rows{{"kiwi", "fruit", ""}}));
}

TEST_F(AddDialogTest, WordFormsFillTheWordBox) {
    struct Case {
        CString field, preferred, shown;
        std::vector<CString> items;
    };
    // The preferred form is listed first, followed by the other forms in field order: "went;goes"
    // with "go" gives go, goes, went. Without a preferred form, the field stays one item even if
    // it contains ';'. A preferred form equal to the field is not listed twice.
    for (const Case& c : {Case{"went;goes", "go", "go", {"go", "goes", "went"}},
                          Case{"a;b", "", "a;b", {"a;b"}}, Case{"go", "go", "go", {"go"}}}) {
        dialog.hide();
        Queue(c.field, c.preferred);
        EXPECT_EQ(Text(1009), c.shown);
        EXPECT_EQ(Items(GetDlgItem(&dialog, 1009)), c.items);
        // Cancel skips the shown word, so the next case starts with an empty queue.
        Press(dialog, IDCANCEL);
    }
}

TEST_F(AddDialogTest, OkRefusesAnUnknownDictionaryAndAnEmptyWord) {
    struct Case {
        const char* dict;
        CString word;
        const char* message;
    };
    for (const Case& c :
         {Case{"Missing", "kiwi", "词典错误,请重新选择!"}, Case{"Words", "", "请填写单词!"}}) {
        services.messageBoxes.clear();
        Queue("kiwi", "", "x");
        ChooseDictionary(c.dict);
        SetText(1009, c.word);
        services.AnswerMessageBox(IDOK);
        Press(dialog, IDOK);
        ASSERT_EQ(services.messageBoxes.size(), 1u);
        EXPECT_EQ(MessageText(0), Cp936Text(c.message));
        EXPECT_EQ(services.messageBoxes[0].caption, Cp936Text("错误"));
        EXPECT_EQ(services.messageBoxes[0].flags, MB_ICONERROR);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.QueuedCount(), 1);
        Press(dialog, 1014);
    }
    EXPECT_EQ(Stored("Words").size(), 3u);
}

TEST_F(AddDialogTest, AnExistingWordIsReplacedOnYesAndKeptOnNo) {
    Queue("apple", "", "first");
    Queue("apple", "", "second");
    Queue("kiwi");
    ChooseDictionary("Words");
    // Words already holds apple, so the first OK asks the overwrite question. Yes replaces apple's
    // text with "first".
    services.AnswerMessageBox(IDYES);
    Press(dialog, IDOK);
    EXPECT_EQ(MessageText(0), Cp936Text("单词已存在,是否覆盖?"));
    EXPECT_EQ(services.messageBoxes[0].flags, MB_ICONQUESTION | MB_YESNO);
    EXPECT_EQ(Text(1010), "second");
    // The second apple now shows "second". No drops it, leaving kiwi queued and the stored "first"
    // in place.
    services.AnswerMessageBox(IDNO);
    Press(dialog, IDOK);
    EXPECT_EQ(dialog.QueuedCount(), 1);
    EXPECT_EQ(Text(1009), "kiwi");
    EXPECT_EQ(Stored("Words")[0], (std::vector<CString>{"apple", "first", ""}));
    CUserDictFile* words = Dict("Words");
    ASSERT_TRUE(words->Lock());
    // Replacing a stored word sets the compact flag to 1. It is read under Lock and released with
    // UnlockAfterReading.
    EXPECT_EQ(words->NeedsCompact(), 1);
    words->UnlockAfterReading();
}

TEST_F(AddDialogTest, AWordThatCannotBeStoredStaysShownUntilItIs) {
    QSignalSpy stored(&dialog, &CDictWordEntryAddDlg::wordsStored);
    Queue("kiwi", "", "fruit", "p");
    ChooseDictionary("Words");
    {
        // While the holder keeps Words locked, OK reports the busy dictionary, keeps the word
        // shown and emits no wordsStored. Once the holder's scope ends, the same OK stores the
        // word and emits once.
        LockHolder holder(folder, "Words");
        services.AnswerMessageBox(IDOK);
        Press(dialog, IDOK);
        ASSERT_EQ(services.messageBoxes.size(), 1u);
        EXPECT_EQ(MessageText(0), Cp936Text("词典 Words 正被其他程序使用,请稍后再试!"));
        EXPECT_EQ(services.messageBoxes[0].caption, Cp936Text("错误"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Text(1009), "kiwi");
    }
    EXPECT_EQ(stored.count(), 0);
    Press(dialog, IDOK);
    EXPECT_EQ(stored.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.QueuedCount(), 0);
    // kiwi reads back at row 3 with its phonetic "p".
    EXPECT_EQ(Stored("Words")[3], (std::vector<CString>{"kiwi", "fruit", "p"}));
}

TEST_F(AddDialogTest, AWordWhoseWriteCannotBeFlushedStaysShownWithTheReason) {
    // OK and "全部确定" on a new word, and OK on a word that replaces a stored one: each grows
    // the data file past the limit.
    struct Case {
        int button;
        CString word;
        std::vector<int> answers; // the overwrite question's, then the error's
    };
    for (const Case& c : {Case{IDOK, "kiwi", {IDOK}}, Case{kAddAll, "kiwi", {IDOK}},
                          Case{IDOK, "apple", {IDYES, IDOK}}}) {
        SCOPED_TRACE(std::to_string(c.button) + " " + c.word.GetString());
        QSignalSpy stored(&dialog, &CDictWordEntryAddDlg::wordsStored);
        services.messageBoxes.clear();
        Queue(c.word, "", "a longer explanation", "p");
        Queue("lime");
        ChooseDictionary("Words");
        // The file's bytes before the attempt must equal those after it.
        const std::string before = FileBytes("Words");
        for (const int answer : c.answers) {
            services.AnswerMessageBox(answer);
        }
        {
            // The limit is the file's current size, so any write that grows Words.udic fails. The
            // limit ends with this scope, before the cancel.
            FileSizeLimit limit(std::filesystem::file_size(folder.Path() / "User/Words.udic"));
            Press(dialog, c.button);
        }
        // One box per queued answer. For apple, the overwrite question comes first, then the
        // error.
        ASSERT_EQ(services.messageBoxes.size(), c.answers.size());
        EXPECT_EQ(services.messageBoxes.back().text,
                  Cp936Text("写入词典 Words 失败：文件超出允许的大小 (File too large)"));
        EXPECT_EQ(services.messageBoxes.back().caption, Cp936Text("错误"));
        EXPECT_EQ(stored.count(), 0);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Text(1009), c.word);
        EXPECT_EQ(Text(1010), "a longer explanation");
        // Both queued words remain, the failed one still shown with its fields as typed.
        EXPECT_EQ(dialog.QueuedCount(), 2);
        EXPECT_EQ(FileBytes("Words"), before);
        Press(dialog, kCancelAll);
    }
}

TEST_F(AddDialogTest, AddAllStoresTheTypedWordThenEachQueuedForm) {
    Queue("went;goes", "go", "one");
    Queue("a;b", "", "two");
    Queue("Kiwis;kiwi", "kiwi", "three");
    ChooseDictionary("Words2");
    // The typed word replaces the first entry's forms. The later entries store their preferred
    // form, or the whole field when none is given, so the rows are going, a;b and kiwi.
    SetText(1009, "going");
    QSignalSpy stored(&dialog, &CDictWordEntryAddDlg::wordsStored);
    Press(dialog, 1013);
    // A single wordsStored signal covers the whole batch.
    EXPECT_EQ(stored.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.QueuedCount(), 0);
    EXPECT_EQ(Stored("Words2"),
              (Rows{{"a;b", "two", ""}, {"going", "one", ""}, {"kiwi", "three", ""}}));
}

TEST_F(AddDialogTest, AddAllStopsAtTheFirstWordNotStored) {
    Queue("one");
    Queue("two");
    Queue("three");
    ChooseDictionary("Words2");
    Press(dialog, IDOK); // "one" is stored; the lock then fails for "two"
    LockHolder holder(folder, "Words2");
    services.AnswerMessageBox(IDOK);
    // Add all stops at "two" while Words2 is locked, leaving "two" and "three" queued with "two"
    // shown.
    Press(dialog, 1013);
    EXPECT_EQ(MessageText(0), Cp936Text("词典 Words2 正被其他程序使用,请稍后再试!"));
    EXPECT_EQ(dialog.QueuedCount(), 2);
    EXPECT_EQ(Text(1009), "two");
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(AddDialogTest, CancelAllDropsEveryWordAndTheNextShowsAlone) {
    Queue("one");
    Queue("two");
    // 1014 drops every queued word and hides the dialog. A later Queue then shows only the new
    // word.
    Press(dialog, 1014);
    EXPECT_FALSE(dialog.isVisible());
    Queue("three");
    EXPECT_EQ(dialog.QueuedCount(), 1);
    EXPECT_EQ(Text(1009), "three");
}

TEST_F(AddDialogTest, AWordQueuedWhileShownWaitsBehindTheShownOne) {
    Queue("one");
    SetText(1010, "typed");
    // A word queued while the dialog is shown waits, and the shown word and typed explanation stay
    // untouched until Cancel moves on.
    Queue("two");
    EXPECT_EQ(Text(1009), "one");
    EXPECT_EQ(Text(1010), "typed");
    Press(dialog, IDCANCEL);
    EXPECT_EQ(Text(1009), "two");
}

TEST_F(AddDialogTest, CtrlShiftCCopiesTheEntryWithoutBars) {
    // The explanation contains a bar. The copy joins word, explanation and phonetic with "#", CRLF
    // and "|", and drops the bar from the explanation, which the edit then shows without it too.
    Queue("abc", "", Cp936Text("x|y諀"), "p");
    dialog.activateWindow();
    // The shortcut needs the window active and the focus in 1010.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    GetDlgItem(&dialog, 1010)->setFocus();
    QTest::keyClick(GetDlgItem(&dialog, 1010), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(FromQString(QGuiApplication::clipboard()->text()), Cp936Text("#abc\r\n|xy諀\r\n|p"));
    EXPECT_EQ(Text(1010), Cp936Text("xy諀"));
}

TEST_F(AddDialogTest, ThePhoneticChartButtonShowsTheChartBesideAndHidesIt) {
    Queue("abc");
    Press(dialog, 1016);
    CPhoneTableDlg* chart = dialog.PhoneTable();
    ASSERT_TRUE(chart->isVisible());
    const QRect frame = dialog.frameGeometry();
    // The chart's top-left corner sits at the dialog frame's right edge, level with its top.
    EXPECT_EQ(chart->pos(), QPoint(frame.x() + frame.width(), frame.y()));
    Press(dialog, 1016);
    EXPECT_FALSE(chart->isVisible());
}

TEST(WordPrompt, EachButtonReadsTheBoxFirst) {
    struct Case {
        int button;
        bool ticked;
        int choice;
        int result;
    };
    ScriptedUiServices services;
    // Every button, Cancel included, copies the check box into m_bApplyToAll before closing. 2006
    // gives choice 0, 2004 gives 1 and Cancel gives 2.
    for (const Case& c : {Case{2006, true, 0, IDOK}, Case{2006, false, 0, IDOK},
                          Case{2004, true, 1, IDOK}, Case{2004, false, 1, IDOK},
                          Case{IDCANCEL, true, 2, IDCANCEL}, Case{IDCANCEL, false, 2, IDCANCEL}}) {
        CDictWordPromtDlg prompt;
        // The fields start opposite to the tick and at 5, so each case shows that they were
        // written.
        prompt.m_bApplyToAll = !c.ticked;
        prompt.m_nChoice = 5;
        services.HandleDialog([&](QDialog& shown) {
            qobject_cast<QCheckBox*>(GetDlgItem(&shown, 2005))->setChecked(c.ticked);
            Press(shown, c.button);
        });
        EXPECT_EQ(prompt.DoModal(), c.result);
        EXPECT_EQ(prompt.m_nChoice, c.choice);
        EXPECT_EQ(prompt.m_bApplyToAll, c.ticked);
    }
}

} // namespace
