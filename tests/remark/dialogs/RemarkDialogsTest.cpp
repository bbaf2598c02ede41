/*
 * Drives the annotation dialogs through their modal loops on a small installation.
 * ScriptedUiServices hands each shown dialog to a test action, which reads and presses controls by
 * their ids and ends the dialog; afterwards the test reads what the dialog kept. The tests cover
 * the style dialog with its colour saving and failure message, the deletion dialog and its
 * navigation toolbox, the word dialog, and the two wait dialogs with their progress bars and stop
 * states.
 */
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/widgets/ColorButton.h"
#include "platform/ui/widgets/DialogItem.h"
#include "remark/dialogs/DialogDelRemarkNavigation.h"
#include "remark/dialogs/DialogDelRemarkSetting.h"
#include "remark/dialogs/DialogWordRemark.h"
#include "remark/dialogs/RemarkSettingDialog.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "remark/dialogs/SaveHtmlWaitDialog.h"
#include "tests/remark/RemarkInstallation.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// The id must name a button in the dialog, since the result of qobject_cast is used without a
// check.
void Press(QDialog& dialog, int id) {
    qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id))->click();
}

bool Checked(QDialog& dialog, int id) {
    return qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id))->isChecked();
}

class RemarkDialogsTest : public RemarkInstallation {
protected:
    // Runs the dialog; action works in it while it waits for the user.
    int Run(CDialog& dialog, const std::function<void(QDialog&)>& action) {
        // The action has to be registered before DoModal, because DoModal returns only once the
        // dialog ends, so each action is expected to press a closing button or reject.
        services.HandleDialog(action);
        return dialog.DoModal();
    }

    ScriptedUiServices services;
};

TEST_F(RemarkDialogsTest, StyleDialogOpensWithItsDefaults) {
    CRemarkSettingDialog dialog(&manager);
    EXPECT_EQ(Run(dialog,
                  [](QDialog& shown) {
                      // Control 1064 is the colour button, and both its colour and its default
                      // start at 0xA9AD70.
                      auto* color = qobject_cast<CColorButton*>(GetDlgItem(&shown, 1064));
                      EXPECT_EQ(color->GetColor(), 0xA9AD70u);
                      EXPECT_EQ(color->GetDefaultColor(), 0xA9AD70u);
                      EXPECT_TRUE(Checked(shown, 1035));
                      EXPECT_FALSE(Checked(shown, 1036));
                      EXPECT_FALSE(Checked(shown, 1028));
                      EXPECT_TRUE(Checked(shown, 1054));
                      EXPECT_FALSE(Checked(shown, 1053));
                      // The size list (control 1062) is a fixed list of nine entries that starts
                      // at 普通.
                      auto* size = qobject_cast<QComboBox*>(GetDlgItem(&shown, 1062));
                      EXPECT_FALSE(size->isEditable());
                      EXPECT_EQ(size->count(), 9);
                      EXPECT_EQ(size->currentText(), QString::fromUtf8("普通"));
                      Press(shown, IDOK);
                  }),
              IDOK);
    // GetRemarkStyle fills only the fields the dialog shows. The fields preset here,
    // m_bRemarkFirst as 1 and m_nMaxExplainLen as 7, are checked to come back unchanged.
    CRemarkSetting style;
    style.m_bRemarkFirst = 1;
    style.m_nMaxExplainLen = 7;
    dialog.GetRemarkStyle(style);
    EXPECT_EQ(style.m_nFontSize, 0);
    EXPECT_EQ(style.m_bIncludeExplain, 1);
    EXPECT_EQ(style.m_bSubScript, 1);
    EXPECT_EQ(style.m_bIncludeGroup, 0);
    EXPECT_EQ(style.m_bIncludePhone, 0);
    EXPECT_EQ(style.m_bItalic, 0);
    EXPECT_EQ(style.m_crRemarkColor, 0xA9AD70u);
    EXPECT_EQ(style.m_bRemarkFirst, 1); // untouched
    EXPECT_EQ(style.m_nMaxExplainLen, 7);
}

// One dialog object is run twice. Each run picks an entry by its text, and GetRemarkStyle then
// gives 12 for "12" and 0 for 普通.
TEST_F(RemarkDialogsTest, SizeListGivesTheFontSize) {
    CRemarkSettingDialog dialog(&manager);
    for (const auto& [text, size] : {std::pair{"12", 12}, std::pair{"普通", 0}}) {
        Run(dialog, [text = text](QDialog& shown) {
            auto* list = qobject_cast<QComboBox*>(GetDlgItem(&shown, 1062));
            list->setCurrentIndex(list->findText(QString::fromUtf8(text)));
            Press(shown, IDOK);
        });
        CRemarkSetting style;
        dialog.GetRemarkStyle(style);
        EXPECT_EQ(style.m_nFontSize, size) << text;
    }
}

// The config file is deleted after the dialog is built. An OK with the colour unchanged must not
// create it again, while a changed colour goes into the options and is written out, so the file
// differs from the bytes saved earlier.
TEST_F(RemarkDialogsTest, OkWritesTheColourOnlyWhenItChanged) {
    manager.EditOptions().crRemarkColor = 0xA9AD70;
    ASSERT_TRUE(manager.SaveOptions().IsOk());
    std::string before;
    ASSERT_TRUE(platform::ReadWholeFile(manager.ConfigPath(), before).IsOk());
    CRemarkSettingDialog dialog(&manager);
    std::filesystem::remove(folder.Path() / "quorin.cfg");
    Run(dialog, [](QDialog& shown) { Press(shown, IDOK); });
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "quorin.cfg"));

    Run(dialog, [](QDialog& shown) {
        qobject_cast<CColorButton*>(GetDlgItem(&shown, 1064))->SetColor(0x0000FF);
        Press(shown, IDOK);
    });
    EXPECT_EQ(manager.Options().crRemarkColor, 0x0000FFu);
    std::string after;
    ASSERT_TRUE(platform::ReadWholeFile(manager.ConfigPath(), after).IsOk());
    EXPECT_NE(after, before);
    EXPECT_TRUE(services.messageBoxes.empty());
}

// The config path points into a folder that does not exist, so the save fails. The single message
// box is answered with OK, has the error icon and begins with the failure text and the path, and
// the dialog still ends with IDOK.
TEST_F(RemarkDialogsTest, AFailedWriteIsShownAndTheDialogEnds) {
    DictManagerTestAccess::ConfigPath(manager) = CString(folder.Prefix() + "missing/quorin.cfg");
    CRemarkSettingDialog dialog(&manager);
    services.AnswerMessageBox(IDOK);
    EXPECT_EQ(Run(dialog,
                  [](QDialog& shown) {
                      qobject_cast<CColorButton*>(GetDlgItem(&shown, 1064))->SetColor(0x00FF00);
                      Press(shown, IDOK);
                  }),
              IDOK);
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].caption, Cp936Text("错误"));
    EXPECT_EQ(services.messageBoxes[0].text.Find(Cp936Text("无法保存设置文件 ") +
                                                 manager.ConfigPath() + Cp936Text("：")),
              0);
    EXPECT_TRUE(services.messageBoxes[0].flags & MB_ICONERROR);
    EXPECT_EQ(manager.Options().crRemarkColor, 0x00FF00u); // kept in memory
}

// Button 1174 ends the dialog as navigate and 1175 as delete all. Pressing 1027 first turns
// underline removal from its default of 1 to 0. In both cases the scope stays at the current
// document, which control 1176 shows.
TEST_F(RemarkDialogsTest, DeletionDialogSaysWhichButtonEndedIt) {
    struct Case {
        int button;
        bool clearUnderlines;
        unsigned char navigate, deleteAll;
        int removeUnderlines;
    };
    for (const Case& c : {Case{1174, false, 1, 0, 1}, Case{1175, true, 0, 1, 0}}) {
        CDlgDelRemarkSetting dialog;
        EXPECT_EQ(Run(dialog,
                      [&c](QDialog& shown) {
                          EXPECT_TRUE(Checked(shown, 1176));
                          EXPECT_FALSE(Checked(shown, 1177));
                          if (c.clearUnderlines) {
                              Press(shown, 1027);
                          }
                          Press(shown, c.button);
                      }),
                  IDOK);
        EXPECT_EQ(dialog.m_bNavigate, c.navigate);
        EXPECT_EQ(dialog.m_bDeleteAll, c.deleteAll);
        EXPECT_EQ(dialog.m_bRemoveUnderlines, c.removeUnderlines);
        EXPECT_EQ(dialog.m_bCurrentDocument, 1);
        EXPECT_EQ(dialog.m_bSelectedText, 0);
    }
}

// The scope buttons follow the members preset before the dialog is shown. Rejecting leaves without
// reading them back.
TEST_F(RemarkDialogsTest, DeletionDialogShowsAPresetSelectionScope) {
    CDlgDelRemarkSetting dialog;
    dialog.m_bSelectedText = 1;
    dialog.m_bCurrentDocument = 0;
    Run(dialog, [](QDialog& shown) {
        EXPECT_TRUE(Checked(shown, 1177));
        EXPECT_FALSE(Checked(shown, 1176));
        shown.reject();
    });
}

// The word dialog copies its style from the style dialog into m_style, turning the size text "12"
// into 12. The word field is read-only, and control 1152 is expected to use the given font family
// at 16 pixels.
TEST_F(RemarkDialogsTest, WordDialogTakesItsStyleAndShowsTheKeyChart) {
    CRemarkSettingDialog style(&manager);
    style.m_bIncludePhone = 1;
    style.m_strFontSize = "12";
    CDialogWordRemark dialog(&style);
    dialog.m_strWord = "took(take)";
    dialog.m_strPhonetic = "teIk";
    Run(dialog, [&dialog](QDialog& shown) {
        auto* word = qobject_cast<QLineEdit*>(GetDlgItem(&shown, 1153));
        EXPECT_TRUE(word->isReadOnly());
        EXPECT_EQ(word->text(), "took(take)");
        const QFont font = GetDlgItem(&shown, 1152)->font();
        EXPECT_EQ(font.family(), "ReZuredoro");
        EXPECT_EQ(font.pixelSize(), 16);
        EXPECT_EQ(dialog.m_style.m_bIncludePhone, 1);
        EXPECT_EQ(dialog.m_style.m_nFontSize, 12);

        // Button 1005 shows and hides the key chart, which opens against the dialog frame's right
        // edge, level with its top.
        Press(shown, 1005);
        EXPECT_TRUE(dialog.PhoneTable().isVisible());
        const QRect frame = shown.frameGeometry();
        EXPECT_EQ(dialog.PhoneTable().pos(), QPoint(frame.x() + frame.width(), frame.y()));
        Press(shown, 1005);
        EXPECT_FALSE(dialog.PhoneTable().isVisible());
        Press(shown, IDOK);
    });
}

// DeleteCurrentRemark shrinks the scope by 3, and the toolbox's m_nScopeEnd shows the change, 10
// to 7, so the scope the target edits is the toolbox's own.
TEST_F(RemarkDialogsTest, NavigationButtonsReachTheTargetAndHideWhenDone) {
    struct Target : RemarkNavigationTarget {
        bool GoToNextRemark(RemarkScope&) override { return ++calls, true; }
        bool DeleteCurrentRemark(RemarkScope& scope) override {
            scope.m_nScopeEnd -= 3;
            return ++calls, true;
        }
        bool DeleteAllRemarksInScope(RemarkScope&) override { return ++calls, false; }
        int calls = 0;
    } target;
    CDlgDelRemarkNavigation toolbox;
    toolbox.Create();
    Press(toolbox, 1180); // no target yet: nothing happens
    // The finder is asked for a target on each press, so setting it later makes the next presses
    // reach the target.
    toolbox.SetTargetFinder([&target]() -> RemarkNavigationTarget* { return &target; });
    toolbox.m_nScopeEnd = 10;
    toolbox.ShowOrHide(true);
    Press(toolbox, 1178);
    EXPECT_EQ(toolbox.m_nScopeEnd, 7);
    EXPECT_TRUE(toolbox.isVisible());
    // The second press makes the second call to the target, after which the toolbox hides itself.
    Press(toolbox, 1179);
    EXPECT_FALSE(toolbox.isVisible());
    EXPECT_EQ(target.calls, 2);
}

// Makes OnTimer public so the test can fire the ring timer by hand.
class TestableRemarkWaitDlg : public CRemarkWaitDlg {
public:
    using CRemarkWaitDlg::OnTimer;
};

// The open ring marks the given position in a row of the given length. A position equal to the
// length leaves every place filled.
TEST_F(RemarkDialogsTest, RingTextMarksOnePosition) {
    EXPECT_EQ(CRemarkWaitDlg::MakeRingText(0, 10), Cp936Text("○●●●●●●●●●"));
    EXPECT_EQ(CRemarkWaitDlg::MakeRingText(9, 10), Cp936Text("●●●●●●●●●○"));
    EXPECT_EQ(CRemarkWaitDlg::MakeRingText(10, 10), Cp936Text("●●●●●●●●●●"));
}

// In the preparing mode the caption carries the ring and control 1010 is hidden. Each tick moves
// the ring on by one and wraps after 10 back to 0, so after ten ticks the caption is the same as
// at the start. The dialog hides on the first tick that finds the busy flag cleared, and leaving
// the mode brings back the plain caption.
TEST_F(RemarkDialogsTest, PreparingTurnsTheRingUntilTheBusyFlagClears) {
    TestableRemarkWaitDlg dialog;
    bool busy = true;
    dialog.SetBusyFlag([&busy] { return busy; });
    dialog.Begin();
    EXPECT_EQ(dialog.GetDlgItemText(1147), Cp936Text("正在标注源文件,请等待..."));
    dialog.SetMode(true);
    EXPECT_FALSE(GetDlgItem(&dialog, 1010)->isVisible());
    EXPECT_EQ(dialog.GetDlgItemText(1147), Cp936Text("正在分析源文件○●●●●●●●●●"));
    for (int tick = 1; tick <= 10; ++tick) {
        dialog.OnTimer(CRemarkWaitDlg::kRingTimer);
        EXPECT_EQ(dialog.RingPosition(), tick % 10);
    }
    EXPECT_EQ(dialog.GetDlgItemText(1147), Cp936Text("正在分析源文件○●●●●●●●●●"));
    EXPECT_TRUE(dialog.isVisible());
    busy = false;
    dialog.OnTimer(CRemarkWaitDlg::kRingTimer);
    EXPECT_FALSE(dialog.isVisible());
    dialog.SetMode(false);
    EXPECT_EQ(dialog.GetDlgItemText(1147), Cp936Text("正在标注源文件,请等待..."));
    dialog.End();
}

// The position is the fraction as a percentage with the rest cut off, so 0.999 gives 99, and it
// may move back, with 0.2 giving 20. Pressing OK stops the run, marks the state finished and hides
// the dialog.
TEST_F(RemarkDialogsTest, ProgressAndStopOfTheRemarkWaitDialog) {
    CRemarkWaitDlg dialog;
    dialog.Begin();
    dialog.SetProgress(0.5);
    EXPECT_EQ(dialog.ProgressPosition(), 50);
    dialog.SetProgress(0.999);
    EXPECT_EQ(dialog.ProgressPosition(), 99);
    dialog.SetProgress(0.2);
    EXPECT_EQ(dialog.ProgressPosition(), 20);
    EXPECT_FALSE(dialog.IsStopped());
    Press(dialog, IDOK); // "停止标注"
    EXPECT_TRUE(dialog.IsStopped());
    EXPECT_TRUE(dialog.State().IsFinished());
    EXPECT_FALSE(dialog.isVisible());
    dialog.End();
}

// The bar shows m_dBase plus the fraction times m_dScale, as a percentage: 0.8 + 0.5 × 0.05 =
// 0.825, shown as 82. A later 0.1 would give 80.5, so the bar stays at 82, and SetBase(0.9) moves
// it up to 90. Cancel ends RunWithWorker with IDCANCEL and leaves the state stopped.
TEST_F(RemarkDialogsTest, SaveDialogBarNeverGoesBack) {
    CSaveHtmlWaitDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("保存网页"));
    services.HandleDialog([&dialog](QDialog& shown) {
        dialog.m_dBase = 0.8;
        dialog.m_dScale = 0.05;
        dialog.SetProgress(0.5);
        EXPECT_EQ(dialog.ProgressPosition(), 82);
        dialog.SetProgress(0.1);
        EXPECT_EQ(dialog.ProgressPosition(), 82);
        dialog.SetBase(0.9);
        EXPECT_EQ(dialog.ProgressPosition(), 90);
        Press(shown, IDCANCEL);
    });
    EXPECT_EQ(dialog.RunWithWorker([] {}), IDCANCEL);
    EXPECT_TRUE(dialog.State().IsStopped());
}

// The state is reset first. CloseFromWorker then runs and returns on another thread before
// DoModal, and the close still ends the modal loop at once, leaving the state finished but not
// stopped.
TEST_F(RemarkDialogsTest, SaveDialogClosedByAWorkerBeforeItShows) {
    CSaveHtmlWaitDlg dialog(303, Cp936Text("另存为"));
    EXPECT_EQ(dialog.TemplateId(), 303);
    dialog.State().Reset();
    std::thread worker([&dialog] { dialog.CloseFromWorker(); });
    worker.join();
    dialog.DoModal();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.State().IsStopped());
    EXPECT_TRUE(dialog.State().IsFinished());
}

} // namespace
