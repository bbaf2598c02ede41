/*
 * Tests for the text view's remark commands: annotating the word under the caret through the word
 * dialog, reporting remarks that the text limit stopped, opening the deletion dialog and its
 * navigation toolbox, and running work under wait dialogs. The fixture ties one rich-text buffer
 * to a remarker, and the dictionary manager from RemarkInstallation to a style dialog and a word
 * dialog. ScriptedUiServices stands in for the user: each test queues a dialog handler or a
 * message-box answer before the call that shows that dialog or box, then checks the buffer, the
 * selection or the recorded boxes.
 */
#include "remark/textview/TextRemarkCommands.h"

#include "engine/dictionaries/DictFile.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/richedit/FormatMasks.h"
#include "platform/richedit/RichTextBuffer.h"
#include "platform/ui/widgets/DialogItem.h"
#include "remark/dialogs/DialogDelRemarkNavigation.h"
#include "remark/dialogs/DialogWordRemark.h"
#include "remark/dialogs/RemarkRuns.h"
#include "remark/dialogs/RemarkSettingDialog.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "remark/richtext/RemarkFormats.h"
#include "remark/richtext/RichTextRemarker.h"
#include "remark/textview/TextViewRemarks.h"
#include "tests/remark/RecordingMonitor.h"
#include "tests/remark/RemarkInstallation.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Looks the control up by its dialog id and clicks it, so the button's handlers run as for a
// user's click; IDOK or IDCANCEL closes the dialog with that result.
void Press(QDialog& dialog, int id) {
    qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id))->click();
}

// Reads the check state of a radio or check button, used to see which scope a dialog opened on.
bool Checked(QDialog& dialog, int id) {
    return qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id))->isChecked();
}

// Members are built in declaration order, and that order is needed: the remarker takes the buffer,
// the style dialog takes the base class's manager, and the word dialog takes the style dialog.
class TextRemarkCommandsTest : public RemarkInstallation {
protected:
    TextRemarkCommandsTest() : remarker(buffer, manager), style(&manager), wordDialog(&style) {
        // The remarks the tests expect carry both the phonetic bracket and the group tag, as in
        // "[teIk][<四级>(take):v.拿;取]".
        style.m_bIncludeGroup = 1;
        style.m_bIncludePhone = 1;
    }

    ScriptedUiServices services;
    platform::RichTextBuffer buffer;
    RichTextRemarker remarker;
    CRemarkSettingDialog style;
    CDialogWordRemark wordDialog;
    remark::RemovalWait removalWait{nullptr};
    // Tells a bracket that holds the remark of the word before it from other bracketed text; the
    // deletion commands get it so that they remove only remarks.
    const remark::RemarkJudge judge = [this](const CString& word, const CString& bracketText) {
        return remarker.IsRemarkOf(word, bracketText);
    };

    // A text whose brackets are all the annotation's: every character has the remark style.
    void LoadAnnotated(const char* text) {
        buffer.loadPlainText(text);
        platform::CharFormat inserted;
        inserted.characterStyle = remark::kRemarkStyle;
        // Selects everything so that setFormat reaches every character, but with the CFM_STYLE
        // mask only the style changes; the selection is then collapsed to 0 so the commands see no
        // selected text.
        buffer.setSelection(0, buffer.length());
        buffer.setFormat(inserted, platform::CFM_STYLE);
        buffer.setSelection(0, 0);
    }
};

TEST_F(TextRemarkCommandsTest, CurrentWordIsCheckedInTheDialogFirst) {
    // Each pass reloads the text, because the accepted pass writes its remark into the buffer.
    for (const bool accept : {false, true}) {
        buffer.loadPlainText("He took it.");
        services.HandleDialog([accept](QDialog& shown) {
            EXPECT_EQ(qobject_cast<QLineEdit*>(GetDlgItem(&shown, 1153))->text(), "took(take)");
            EXPECT_EQ(qobject_cast<QLineEdit*>(GetDlgItem(&shown, 1152))->text(), "teIk");
            Press(shown, accept ? IDOK : IDCANCEL);
        });
        // Positions 3..7 are "took" in "He took it."; the result is whether the dialog was
        // accepted.
        EXPECT_EQ(remark::RemarkCurrentWord(remarker, 3, 7, "took", wordDialog), accept);
        if (accept) {
            EXPECT_EQ(buffer.wholeText(), Cp936Text("He took[teIk][<四级>(take):v.拿;取] it."));
            // The selection covers the word and its phonetic bracket: "took[teIk]" is 10
            // characters, so 3..13.
            EXPECT_EQ(buffer.selection(), (platform::TextRange{3, 13}));
        } else {
            EXPECT_EQ(buffer.wholeText(), "He took it.");
        }
    }
}

// A run that the text's limit stopped says how many words it left without a remark, and so does
// the current word's remark that does not fit; a run that had room says nothing.
TEST_F(TextRemarkCommandsTest, TheTextsLimitIsReportedWhenARemarkDidNotFit) {
    RecordingMonitor monitor;
    bool remarking = true;
    buffer.loadPlainText("cat, dog.");
    // With plenty of room every word gets its remark, so the report below has nothing to say and
    // shows no box.
    remarker.RemarkSource(false, groups, remarking, monitor);
    remark::ReportWordsLeftAtTextLimit(remarker.WordsLeftAtTextLimit(), nullptr);
    EXPECT_TRUE(services.messageBoxes.empty());

    // "[<四级>n.猫]" takes 9 positions: the next remark finds 3 left.
    std::string text = "cat, dog, sea.\n";
    // Each added line is 80 characters, and the loop stops once the size reaches limit-92, so the
    // size stays below limit-12 and the padding below is 1 to 80 spaces, never negative.
    while (text.size() < platform::RichTextBuffer::kTextLimit - 12 - 80) {
        text += std::string(79, ' ') + "\n";
    }
    // Exactly 12 positions are left: cat's remark fits, and dog and sea are the 2 words the
    // message counts.
    text += std::string(platform::RichTextBuffer::kTextLimit - 12 - text.size(), ' ');
    ASSERT_EQ(buffer.loadPlainText(text), platform::LoadResult::Ok);
    remarker.RemarkSource(false, groups, remarking, monitor);
    // The answer is queued before the report that shows the box.
    services.AnswerMessageBox(IDOK);
    remark::ReportWordsLeftAtTextLimit(remarker.WordsLeftAtTextLimit(), nullptr);
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].text,
              Cp936Text("文本已达到16777215个字符的上限，放不下更多标注：还有2个单词没有标注。"
                        "请删去一部分文本，或把文本分成几个文件再标注。"));
    // Only cat's 9 positions were added, leaving 3.
    EXPECT_EQ(buffer.length(), platform::RichTextBuffer::kTextLimit - 3);

    const int sea = buffer.find(CString("sea"), true, true, 0, -1).start;
    services.HandleDialog([](QDialog& shown) { Press(shown, IDOK); });
    services.AnswerMessageBox(IDOK);
    // The command still reports true, since the dialog was accepted, and the box then tells that
    // this remark did not fit either; the length is unchanged.
    EXPECT_TRUE(remark::RemarkCurrentWord(remarker, sea, sea + 3, "sea", wordDialog));
    ASSERT_EQ(services.messageBoxes.size(), 2u);
    EXPECT_EQ(services.messageBoxes[1].text,
              Cp936Text("文本已达到16777215个字符的上限，放不下这个单词的标注。"));
    EXPECT_EQ(buffer.length(), platform::RichTextBuffer::kTextLimit - 3);
}

TEST_F(TextRemarkCommandsTest, DeletionDialogOpensOnTheScopeTheSelectionSuggests) {
    struct Case {
        int from, to;
        // The id of the scope button expected to be checked when the dialog opens.
        int checked;
    };
    CDlgDelRemarkNavigation toolbox;
    // "a [x] b": a word, a remark and a word; the remark alone; no remark.
    for (const Case& c : {Case{0, 7, 1177}, Case{2, 5, 1176}, Case{0, 1, 1176}}) {
        buffer.loadPlainText("a [x] b");
        buffer.setSelection(c.from, c.to);
        services.HandleDialog([&c](QDialog& shown) {
            EXPECT_TRUE(Checked(shown, c.checked)) << c.from << ".." << c.to;
            // Rejecting the dialog deletes nothing, so the text checked below stays as loaded.
            shown.reject();
        });
        remark::DeleteRemarks(buffer, judge, false, toolbox, removalWait);
        EXPECT_EQ(buffer.wholeText(), "a [x] b");
    }
}

TEST_F(TextRemarkCommandsTest, NavigationShowsTheToolboxOnTheFirstRemark) {
    CDlgDelRemarkNavigation toolbox;
    // The toolbox has to be created before the navigation command can show it.
    toolbox.Create();
    LoadAnnotated("a [x] b [y]");
    services.HandleDialog([](QDialog& shown) { Press(shown, 1174); });
    remark::DeleteRemarks(buffer, judge, false, toolbox, removalWait);
    EXPECT_TRUE(toolbox.isVisible());
    // 2..5 is "[x]", the first remark in "a [x] b [y]".
    EXPECT_EQ(buffer.selection(), (platform::TextRange{2, 5}));
    // Hidden here, so that no visible window outlives the test.
    toolbox.ShowOrHide(false);
}

TEST_F(TextRemarkCommandsTest, ARunShowsTheWaitDialogWhileRemarking) {
    CRemarkWaitDlg dialog;
    bool remarking = false;
    bool seen = false;
    // The work runs while remarking is true and the dialog is shown and past its preparing stage;
    // it has to call FinishWork so that the run ends, after which the flag is false and the dialog
    // hidden.
    remark::RunWithWaitDialog(dialog, remarking, [&] {
        seen = remarking && dialog.isVisible() && !dialog.IsPreparing();
        dialog.FinishWork();
    });
    EXPECT_TRUE(seen);
    EXPECT_FALSE(remarking);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(TextRemarkCommandsTest, SourceCommandRunsAfterTheSettingsAndShowsAFailedSave) {
    CRemarkWaitDlg wait;
    bool remarking = false;
    std::vector<CDictGroup*> remarkGroups;
    int runs = 0;
    const auto run = [&] {
        ++runs;
        EXPECT_TRUE(remarking);
        wait.FinishWork();
    };
    services.HandleDialog([](QDialog& shown) { shown.reject(); });
    // A rejected settings dialog makes the command return false without running the work.
    EXPECT_FALSE(remark::RemarkSourceCommand(manager, remarkGroups, remarking, wait, nullptr, run));
    EXPECT_EQ(runs, 0);

    // The settings path points into a folder that does not exist, so saving the settings fails.
    DictManagerTestAccess::RemarkPath(manager) = CString(folder.Prefix() + "missing/remark.cfg");
    services.HandleDialog([](QDialog& shown) {
        Press(shown, 1135); // "保存设置"
        Press(shown, IDOK);
    });
    services.AnswerMessageBox(IDOK);
    // The failed save is shown in a box, but the run still happens once, with the groups handed
    // back in remarkGroups.
    EXPECT_TRUE(remark::RemarkSourceCommand(manager, remarkGroups, remarking, wait, nullptr, run));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(remarking);
    EXPECT_EQ(remarkGroups, groups);
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(
        services.messageBoxes[0].text.Find(Cp936Text("无法保存设置文件 ") + manager.RemarkPath()),
        0);
}

// The groups' dictionaries are opened beside the GUI thread under the wait dialog, before the run:
// its first look-up would open them on the GUI thread, the dialog not drawn yet.
TEST_F(TextRemarkCommandsTest, SourceCommandOpensTheGroupsDictionariesUnderTheWaitBeforeItsRun) {
    CRemarkWaitDlg wait;
    bool remarking = false;
    std::vector<CDictGroup*> remarkGroups;
    const CDictFile* dictionary = manager.FindDictFile("EN", CDictManager::kDirectionAny);
    ASSERT_NE(dictionary, nullptr);
    // Closed beforehand, so the check at the run shows the command opened it.
    ASSERT_FALSE(dictionary->IsOpen());
    bool openAtTheRun = false;
    const auto run = [&] {
        openAtTheRun = dictionary->IsOpen();
        wait.FinishWork();
    };
    services.HandleDialog([](QDialog& shown) { Press(shown, IDOK); });
    ASSERT_TRUE(remark::RemarkSourceCommand(manager, remarkGroups, remarking, wait, nullptr, run));
    EXPECT_TRUE(openAtTheRun);
}

TEST_F(TextRemarkCommandsTest, CheckedCommandRunsWithTheChosenStyle) {
    CRemarkWaitDlg wait;
    bool remarking = false;
    int fontSize = -1;
    const auto run = [&](const CRemarkSetting& chosen) {
        fontSize = chosen.m_nFontSize;
        wait.FinishWork();
    };
    services.HandleDialog([&remarking](QDialog& shown) {
        EXPECT_TRUE(remarking);
        shown.reject();
    });
    // Cancelling returns false and leaves the run uncalled; remarking is true only while the
    // dialog is up.
    EXPECT_FALSE(remark::RemarkCheckedCommand(style, remarking, wait, run));
    EXPECT_FALSE(remarking);
    EXPECT_EQ(fontSize, -1);
    // The chosen style takes its font size from this text, so the run sees 14.
    style.m_strFontSize = "14";
    services.HandleDialog([](QDialog& shown) { Press(shown, IDOK); });
    EXPECT_TRUE(remark::RemarkCheckedCommand(style, remarking, wait, run));
    EXPECT_EQ(fontSize, 14);
    EXPECT_FALSE(remarking);
}

// "删除全部", from the deletion dialog and from the toolbox, runs under the view's removal wait
// dialog, shown before anything is removed; its stop button stops it, and what was not deleted
// yet stays (stopped at once: everything).
TEST_F(TextRemarkCommandsTest, DeletingAllRunsUnderTheRemovalWaitDialog) {
    struct Case {
        bool fromToolbox;
        bool stop;
        const char* left;
    };
    for (const Case& c : {Case{false, false, "a  b  c"}, Case{true, false, "a  b  c"},
                          Case{false, true, "a [x] b [y] c"}}) {
        TextViewRemarks remarks(buffer, manager);
        CRemarkWaitDlg& wait = remarks.RemovalWaitDialog();
        CDlgDelRemarkNavigation toolbox;
        toolbox.Create();
        toolbox.SetTargetFinder([&remarks]() -> RemarkNavigationTarget* { return &remarks; });
        LoadAnnotated("a [x] b [y] c");
        int shownChanges = 0;
        bool shownBeforeRemoval = false;
        QTimer look;
        // A zero-interval timer fires whenever the event loop runs, also while the wait dialog is
        // up; it records whether the dialog was seen before any change of the buffer, and presses
        // stop when the case asks for it.
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (wait.isVisible()) {
                shownBeforeRemoval = shownBeforeRemoval || shownChanges == 0;
                if (c.stop) {
                    Press(wait, IDOK); // "停止删除"
                }
            }
        });
        look.start(0);
        // Counts the buffer changes made while the wait dialog is visible; the lambda holds
        // references to locals of this pass, so it is disconnected before they go.
        const QMetaObject::Connection watch =
            QObject::connect(&buffer, &platform::RichTextBuffer::changed,
                             [&] { shownChanges += wait.isVisible() ? 1 : 0; });
        if (c.fromToolbox) {
            // 1174 opens the toolbox on the first remark, whose "删除全部" is pressed next; 1175 below
            // deletes everything from the dialog itself.
            services.HandleDialog([](QDialog& shown) { Press(shown, 1174); });
            remarks.DeleteRemarks(toolbox);
            Press(toolbox, 1179); // the toolbox's "删除全部"
        } else {
            services.HandleDialog([](QDialog& shown) { Press(shown, 1175); });
            remarks.DeleteRemarks(toolbox);
        }
        QObject::disconnect(watch);
        look.stop();
        EXPECT_EQ(buffer.wholeText(), c.left) << c.fromToolbox << c.stop;
        EXPECT_EQ(shownChanges > 0, !c.stop) << c.fromToolbox << c.stop;
        EXPECT_TRUE(shownBeforeRemoval) << c.fromToolbox << c.stop;
        EXPECT_FALSE(wait.isVisible());
        EXPECT_EQ(wait.windowTitle(), QString::fromUtf8("正在删除标注..."));
        EXPECT_EQ(GetDlgItem(&wait, IDOK)->property("text").toString(),
                  QString::fromUtf8("停止删除"));
        toolbox.ShowOrHide(false);
    }
}

TEST_F(TextRemarkCommandsTest, TheToolboxWalksAndDeletesTheViewsRemarks) {
    TextViewRemarks remarks(buffer, manager);
    // Without this the deletions below would not be undoable.
    remarks.SetUndoRemark(true);
    CDlgDelRemarkNavigation toolbox;
    toolbox.Create();
    toolbox.SetTargetFinder([&remarks]() -> RemarkNavigationTarget* { return &remarks; });
    LoadAnnotated("a [x] b [y] c");
    services.HandleDialog([](QDialog& shown) { Press(shown, 1174); });
    remarks.DeleteRemarks(toolbox);
    EXPECT_TRUE(toolbox.isVisible());
    Press(toolbox, 1178); // "删除": [x] goes, [y] is selected
    EXPECT_EQ(buffer.wholeText(), "a  b [y] c");
    // In "a  b [y] c", "[y]" lies at 5..8.
    EXPECT_EQ(buffer.selection(), (platform::TextRange{5, 8}));
    Press(toolbox, 1179); // "删除全部" from the selection on
    EXPECT_EQ(buffer.wholeText(), "a  b  c");
    // Deleting everything also hides the toolbox.
    EXPECT_FALSE(toolbox.isVisible());
    EXPECT_TRUE(buffer.undo()); // deletions can be undone with "UndoRemark"
    // One undo brings back only [y], so the delete-all was one undo step, apart from the earlier
    // single deletion.
    EXPECT_EQ(buffer.wholeText(), "a  b [y] c");
}

} // namespace
