/*
 * Tests the dialog layer: how a modal run starts, ends and reports its code, how buttons, Escape
 * and the close box reach their handlers, how timers stop, and how data exchange moves values
 * between member variables and controls and refuses bad input with a message. ProbeDialog and
 * ExchangeDialog are CDialog subclasses whose controls are created by AddControl under numeric ids
 * that GetDlgItem and the DDX functions later look up. ScriptedUiServices supplies the action run
 * on each shown modal dialog and the answers to message boxes, and records the message boxes it
 * saw. Hook counters let each test check which handlers ran and how often.
 */
#include "platform/ui/dialogs/Dialog.h"

#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/widgets/DialogItem.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Parents the new control to the dialog, so Qt deletes it with the dialog, and tags it with the id
// that GetDlgItem and the exchange functions search for; the control is returned so callers can
// configure it further.
template <typename Widget>
Widget* AddControl(QWidget* dialog, int id) {
    auto* control = new Widget(dialog);
    SetControlId(control, id);
    return control;
}

// A dialog that counts its hooks and can be told to end at a given point.
class ProbeDialog : public CDialog {
public:
    // OK and Cancel buttons under their standard ids, so a scripted click on either reaches OnOK
    // or OnCancel.
    ProbeDialog() {
        AddControl<QPushButton>(this, IDOK);
        AddControl<QPushButton>(this, IDCANCEL);
    }
    // Counters are read by the tests after DoModal returns; each starts at zero for every new
    // dialog.
    int initCount = 0;
    int shownCount = 0;
    int okCount = 0;
    int cancelCount = 0;
    int closeCount = 0;
    bool closeCancels = true; // OnClose runs the base (OnCancel)
    // Run inside OnInitDialog before the base, so an EndDialog from here comes before the dialog
    // is ever shown.
    std::function<void(ProbeDialog&)> onInit;
    std::function<void(ProbeDialog&)> onShown;

protected:
    bool OnInitDialog() override {
        ++initCount;
        if (onInit) {
            onInit(*this);
        }
        return CDialog::OnInitDialog();
    }
    // Only showing counts; the hide that ends a run does not touch shownCount.
    void OnShowWindow(bool show) override {
        if (show) {
            ++shownCount;
            if (onShown) {
                onShown(*this);
            }
        }
    }
    void OnOK() override {
        ++okCount;
        CDialog::OnOK();
    }
    void OnCancel() override {
        ++cancelCount;
        CDialog::OnCancel();
    }
    // With closeCancels the base runs, and the close-box case shows that it reaches OnCancel and
    // gives IDCANCEL; otherwise 77 marks a run ended by the close box without OnCancel.
    void OnClose() override {
        ++closeCount;
        if (closeCancels) {
            CDialog::OnClose();
        } else {
            EndDialog(77);
        }
    }
};

// EndDialog(5) during initialisation: DoModal returns 5 and the show hook never ran.
TEST(CDialogTest, AnEndFromOnInitDialogReturnsItsCodeWithoutShowing) {
    ProbeDialog dialog;
    dialog.onInit = [](ProbeDialog& d) { d.EndDialog(5); };
    EXPECT_EQ(dialog.DoModal(), 5);
    EXPECT_EQ(dialog.shownCount, 0);
    EXPECT_FALSE(dialog.isVisible());
}

// The first case ends the run at its first show; the second ends it from another thread started
// during initialisation, which may land before the loop begins, and DoModal must still return that
// code.
TEST(CDialogTest, AnEndFromTheShowHookOrAWorkerBeforeTheLoopReturnsItsCode) {
    ProbeDialog shown;
    shown.onShown = [](ProbeDialog& d) { d.EndDialog(6); };
    EXPECT_EQ(shown.DoModal(), 6);
    EXPECT_FALSE(shown.isVisible());

    ProbeDialog ended;
    WorkerThread worker;
    ended.onInit = [&](ProbeDialog& d) { worker.Start([&d] { d.EndDialog(7); }); };
    EXPECT_EQ(ended.DoModal(), 7);
    JoinWorker(worker);
}

// Each case gives the action run on the shown dialog, the closeCancels setting, the expected
// result and how often OnOK, OnCancel and OnClose ran; Escape reaches OnCancel without OnClose,
// while the close box runs OnClose and then OnCancel.
TEST(CDialogTest, OkCancelEscapeAndCloseBoxReachTheirOwnHandlers) {
    ScriptedUiServices services;
    const struct {
        const char* name;
        std::function<void(QDialog&)> act;
        bool closeCancels;
        int result, ok, cancel, close;
    } cases[] = {
        {"button 1", [](QDialog& d) { qobject_cast<QPushButton*>(GetDlgItem(&d, IDOK))->click(); },
         true, IDOK, 1, 0, 0},
        {"button 2",
         [](QDialog& d) { qobject_cast<QPushButton*>(GetDlgItem(&d, IDCANCEL))->click(); }, true,
         IDCANCEL, 0, 1, 0},
        {"Escape",
         [](QDialog& d) {
             // The key press goes straight to the dialog, whatever widget has focus.
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &escape);
         },
         true, IDCANCEL, 0, 1, 0},
        {"close box", [](QDialog& d) { d.close(); }, true, IDCANCEL, 0, 1, 1},
        {"close box handled apart", [](QDialog& d) { d.close(); }, false, 77, 0, 0, 1},
    };
    // A fresh dialog per case keeps the counters at zero; the action is queued before DoModal
    // shows the dialog.
    for (const auto& c : cases) {
        ProbeDialog dialog;
        dialog.closeCancels = c.closeCancels;
        services.HandleDialog(c.act);
        EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
        EXPECT_EQ(dialog.okCount, c.ok) << c.name;
        EXPECT_EQ(dialog.cancelCount, c.cancel) << c.name;
        EXPECT_EQ(dialog.closeCount, c.close) << c.name;
    }
}

// DoModal twice on one object gives initCount 1 then 2, so every modal run calls OnInitDialog
// again; a second Create on the modeless dialog does not.
TEST(CDialogTest, EveryModalRunInitialisesAgainAModelessDialogOnce) {
    ScriptedUiServices services;
    ProbeDialog dialog;
    for (int run = 1; run <= 2; ++run) {
        services.HandleDialog([](QDialog& d) { d.reject(); });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.initCount, run);
    }
    ProbeDialog modeless;
    EXPECT_TRUE(modeless.Create());
    EXPECT_TRUE(modeless.Create());
    EXPECT_EQ(modeless.initCount, 1);
    modeless.show();
    modeless.EndDialog(IDOK);
    EXPECT_FALSE(modeless.isVisible());
}

// Two one-millisecond timers set during initialisation; each tick records its id and kills that
// timer, so each id appears once, and the second tick ends the run.
TEST(CDialogTest, TimersTickUntilKilledOrTheRunEnds) {
    ScriptedUiServices services;
    class TimerDialog : public CDialog {
    public:
        std::vector<unsigned> ticks;

    protected:
        bool OnInitDialog() override {
            SetTimer(1, 1);
            SetTimer(2, 1);
            return CDialog::OnInitDialog();
        }
        void OnTimer(unsigned id) override {
            ticks.push_back(id);
            KillTimer(id);
            if (ticks.size() == 2) {
                EndDialog(IDOK);
            }
        }
    } dialog;
    // The empty action leaves the run to the timers.
    services.HandleDialog([](QDialog&) {});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Sorted because the two timers may fire in either order.
    std::sort(dialog.ticks.begin(), dialog.ticks.end());
    EXPECT_EQ(dialog.ticks, (std::vector<unsigned>{1, 2}));
    // Timer 1 was killed at its tick, so killing it again reports false.
    EXPECT_FALSE(dialog.KillTimer(1));
}

// A dialog with one control of each kind the exchange knows.
class ExchangeDialog : public CDialog {
public:
    // Ids 1001 and 1002 are edits, 1003 a tristate check box, 1004 to 1006 one radio group, 1007 a
    // fixed list and 1008 an editable combo.
    ExchangeDialog() {
        AddControl<QLineEdit>(this, 1001);
        AddControl<QLineEdit>(this, 1002);
        AddControl<QCheckBox>(this, 1003)->setTristate(true);
        for (int id = 1004; id <= 1006; ++id) {
            AddControl<QRadioButton>(this, id);
        }
        auto* list = AddControl<QComboBox>(this, 1007);
        list->addItems({QStringLiteral("Small"), QStringLiteral("Large")});
        AddControl<QComboBox>(this, 1008)->setEditable(true);
    }
    CString text;
    int number = 0;
    int check = 0;
    int radio = 0;
    int index = -1;
    CString comboText;
    // Lower bound given to DDV_MinMaxInt; at -1 the value -1 itself passes.
    int minimum = -1;

protected:
    // DDV_MinMaxInt follows the DDX_Text of number, so it checks the value just read; DDX_Radio
    // takes the group's first id, and radio counts from it.
    void DoDataExchange(CDataExchange* exchange) override {
        DDX_Text(exchange, 1001, text);
        DDX_Text(exchange, 1002, number);
        DDV_MinMaxInt(exchange, number, minimum, 100);
        DDX_Check(exchange, 1003, check);
        DDX_Radio(exchange, 1004, radio);
        DDX_CBIndex(exchange, 1007, index);
        DDX_CBString(exchange, 1008, comboText);
    }
};

// Assumes the control under id is a QLineEdit.
QString TextOf(QWidget* dialog, int id) {
    return qobject_cast<QLineEdit*>(GetDlgItem(dialog, id))->text();
}

TEST(DataExchangeTest, MembersGoIntoTheControlsAndComeBack) {
    ExchangeDialog dialog;
    dialog.text = Cp936Text("词典");
    dialog.number = 42;
    dialog.check = 2;
    dialog.radio = 1;
    dialog.index = 1;
    dialog.comboText = "typed";
    // Members into controls: check 2 shows as partially checked, radio 1 checks 1005, the button
    // after 1004.
    ASSERT_TRUE(dialog.UpdateData(false));
    EXPECT_EQ(TextOf(&dialog, 1001), QString::fromUtf8("词典"));
    EXPECT_EQ(TextOf(&dialog, 1002), QStringLiteral("42"));
    EXPECT_EQ(qobject_cast<QCheckBox*>(GetDlgItem(&dialog, 1003))->checkState(),
              Qt::PartiallyChecked);
    EXPECT_TRUE(qobject_cast<QRadioButton*>(GetDlgItem(&dialog, 1005))->isChecked());

    // Spaces around the number are accepted, and -1 passes because minimum is -1.
    qobject_cast<QLineEdit*>(GetDlgItem(&dialog, 1002))->setText(QStringLiteral(" -1 "));
    qobject_cast<QCheckBox*>(GetDlgItem(&dialog, 1003))->setCheckState(Qt::Checked);
    qobject_cast<QRadioButton*>(GetDlgItem(&dialog, 1006))->setChecked(true);
    qobject_cast<QComboBox*>(GetDlgItem(&dialog, 1007))->setCurrentIndex(0);
    qobject_cast<QComboBox*>(GetDlgItem(&dialog, 1008))->setEditText(QStringLiteral("other"));
    // Emptied so the read below must refill text from the control, through the code page.
    dialog.text.Empty();
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.text, Cp936Text("词典"));
    EXPECT_EQ(dialog.number, -1);
    EXPECT_EQ(dialog.check, 1);
    EXPECT_EQ(dialog.radio, 2);
    EXPECT_EQ(dialog.index, 0);
    EXPECT_EQ(dialog.comboText, "other");

    // Radio -1 unchecks the whole group, and reading an unchecked group gives -1 back.
    dialog.radio = -1;
    dialog.UpdateData(false);
    dialog.UpdateData(true);
    EXPECT_EQ(dialog.radio, -1);
}

// Each case clicks OK with one bad value: the dialog stays open and shows one message; valid
// values and a second OK end the run with IDOK and the valid values stored.
TEST(DataExchangeTest, ARefusedValueKeepsTheDialogWithItsMessage) {
    const struct {
        const char* name;
        const char* number;
        const char* text;
        const char* message;
    } cases[] = {
        {"out of range", "101", "a", "请输入一个介于 -1 和 100 之间的整数。"},
        {"not a number", "12x", "a", "请输入一个整数。"},
        {"empty number", "", "a", "请输入一个整数。"},
        {"not storable", "1", "a가", "文本中的字符“가”无法保存，请删除或替换。"},
    };
    for (const auto& c : cases) {
        ScriptedUiServices services;
        ExchangeDialog dialog;
        services.HandleDialog([&](QDialog& d) {
            qobject_cast<QLineEdit*>(GetDlgItem(&d, 1001))->setText(QString::fromUtf8(c.text));
            qobject_cast<QLineEdit*>(GetDlgItem(&d, 1002))->setText(QString::fromUtf8(c.number));
            qobject_cast<QPushButton*>(GetDlgItem(&d, IDOK))->click();
            EXPECT_TRUE(d.isVisible()) << c.name;
            qobject_cast<QLineEdit*>(GetDlgItem(&d, 1001))->setText(QStringLiteral("b"));
            qobject_cast<QLineEdit*>(GetDlgItem(&d, 1002))->setText(QStringLiteral("100"));
            qobject_cast<QPushButton*>(GetDlgItem(&d, IDOK))->click();
        });
        // ExchangeDialog has no OK button of its own, so one is added for the scripted clicks.
        AddControl<QPushButton>(&dialog, IDOK);
        // One answer only; the size check below proves the second OK raised no message.
        services.AnswerMessageBox(IDOK);
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.name;
        ASSERT_EQ(services.messageBoxes.size(), 1u) << c.name;
        EXPECT_EQ(services.messageBoxes[0].text, Cp936Text(c.message)) << c.name;
        // 100 is the upper bound and is accepted.
        EXPECT_EQ(dialog.number, 100) << c.name;
        EXPECT_EQ(dialog.text, "b") << c.name;
    }
}

// The unscripted dialog must record a non-fatal failure naming its title, and its run still ends
// with IDCANCEL.
TEST(CDialogTest, AnUnscriptedDialogFailsTheTestAndIsCancelled) {
    int result = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUiServices services;
            ProbeDialog dialog;
            dialog.setWindowTitle(QStringLiteral("Surprise"));
            result = dialog.DoModal();
        },
        "unexpected dialog \"Surprise\"");
    EXPECT_EQ(result, IDCANCEL);
}

} // namespace
