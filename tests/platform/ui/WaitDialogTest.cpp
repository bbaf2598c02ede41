#include "platform/ui/dialogs/WaitDialog.h"

#include "platform/base/loop/PumpCadence.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/dialogs/ReplaceWaitDialog.h"
#include "platform/ui/widgets/DialogItem.h"
#include "tests/support/ui/EventWait.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A wait dialog with its progress bar and a stop button.
class ProbeWaitDialog : public CWaitDialog {
public:
    explicit ProbeWaitDialog(QWidget* parent = nullptr) : CWaitDialog(parent) {
        SetControlId(new QProgressBar(this), 1010);
        SetControlId(new QPushButton(QStringLiteral("Stop"), this), IDOK);
    }
    int shown = 0;
    std::function<void()> onInit;

protected:
    bool OnInitDialog() override {
        if (onInit) {
            onInit();
        }
        return CWaitDialog::OnInitDialog();
    }
    void OnShowWindow(bool show) override {
        shown += show ? 1 : 0;
        CWaitDialog::OnShowWindow(show);
    }
};

TEST(WaitDialogTest, WorkFinishedBeforeTheDialogShowsEndsItAsItShows) {
    ProbeWaitDialog dialog;
    // The dialog waits in OnInitDialog until the worker has finished, so the end comes first.
    dialog.onInit = [&] {
        while (!dialog.State().IsFinished()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    EXPECT_EQ(dialog.RunWithWorker([&] { dialog.FinishWork(); }), IDOK);
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_FALSE(dialog.State().IsStopped());
}

TEST(WaitDialogTest, ProgressShowsTruncatedPercentsUntilFinished) {
    ProbeWaitDialog dialog;
    dialog.Begin();
    const struct {
        double fraction;
        int position;
    } cases[] = {{0.5, 50}, {0.999, 99}, {0.0, 0}, {1.0, 100}, {0.123, 12}};
    for (const auto& c : cases) {
        dialog.SetProgress(c.fraction);
        EXPECT_TRUE(dialog.Pump());
        EXPECT_EQ(dialog.ProgressPosition(), c.position) << c.fraction;
    }
    dialog.FinishWork();
    dialog.SetProgress(0.7);
    EXPECT_EQ(dialog.ProgressPosition(), 12);
    dialog.End();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(WaitDialogTest, AWorkersProgressArrivesQueuedAndIsDroppedAfterTheEnd) {
    ScriptedUiServices services;
    ProbeWaitDialog dialog;
    int seen = -1;
    services.HandleDialog([&](QDialog&) {});
    const int result = dialog.RunWithWorker([&] {
        dialog.SetProgress(0.5);
        // Delivered after the progress posted before it.
        CallOnGuiThread([&] { seen = dialog.ProgressPosition(); });
        dialog.FinishWork();
        dialog.SetProgress(0.9);
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(seen, 50);
    EXPECT_EQ(dialog.ProgressPosition(), 50);
}

TEST(WaitDialogTest, TheStopButtonStopsTheWorkAndTheCallerReturnsAfterTheJoin) {
    ScriptedUiServices services;
    ProbeWaitDialog dialog;
    std::atomic<bool> workerSawStop = false;
    services.HandleDialog(
        [](QDialog& d) { qobject_cast<QPushButton*>(GetDlgItem(&d, IDOK))->click(); });
    const int result = dialog.RunWithWorker([&] {
        while (!dialog.State().IsStopped()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        workerSawStop = true;
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(workerSawStop);
    EXPECT_TRUE(dialog.State().IsStopped());
    EXPECT_TRUE(dialog.State().IsFinished());
}

TEST(WaitDialogTest, AWorkerEndingAfterTheUserStoppedDoesNotReachTheNextRun) {
    ScriptedUiServices services;
    ProbeWaitDialog dialog;
    // The user stops; the worker, still busy, reports progress and ends its dialog only later.
    services.HandleDialog(
        [](QDialog& d) { qobject_cast<QPushButton*>(GetDlgItem(&d, IDOK))->click(); });
    EXPECT_EQ(dialog.RunWithWorker([&] {
        while (!dialog.State().IsStopped()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        dialog.SetProgress(0.7);
        dialog.FinishWork(IDCANCEL);
    }),
              IDOK);

    // The next run shows its own progress and ends with its own worker's end.
    std::atomic<bool> running = false;
    int shownPosition = -1;
    services.HandleDialog([&](QDialog&) {
        shownPosition = dialog.ProgressPosition();
        running = true;
    });
    const int result = dialog.RunWithWorker([&] {
        for (int waited = 0; !running && waited < 5000; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        dialog.FinishWork(IDRETRY);
    });
    EXPECT_EQ(result, IDRETRY);
    EXPECT_EQ(shownPosition, 0);
    EXPECT_FALSE(dialog.State().IsStopped());
}

TEST(WaitDialogTest, PumpTakesEventsAtARunsFirstStepThenOnlyOnceTheIntervalPassed) {
    ProbeWaitDialog dialog;
    std::chrono::steady_clock::time_point now{};
    dialog.SetPumpCadence(PumpCadence(std::chrono::milliseconds(40), [&] { return now; }));
    int delivered = 0;
    const auto post = [&] {
        QMetaObject::invokeMethod(
            &dialog, [&] { ++delivered; }, Qt::QueuedConnection);
    };
    dialog.Begin();
    EXPECT_TRUE(dialog.PumpDue());
    post();
    EXPECT_TRUE(dialog.Pump());
    EXPECT_EQ(delivered, 1);
    post();
    now += std::chrono::milliseconds(39);
    EXPECT_FALSE(dialog.PumpDue());
    EXPECT_TRUE(dialog.Pump());
    EXPECT_EQ(delivered, 1);
    now += std::chrono::milliseconds(1);
    EXPECT_TRUE(dialog.PumpDue());
    EXPECT_TRUE(dialog.Pump());
    EXPECT_EQ(delivered, 2);
    // A stop is told at once, due or not.
    qobject_cast<QPushButton*>(GetDlgItem(&dialog, IDOK))->click();
    EXPECT_FALSE(dialog.Pump());
    dialog.End();
    // The next run's first step pumps again.
    dialog.Begin();
    EXPECT_TRUE(dialog.PumpDue());
    dialog.End();
}

TEST(WaitDialogTest, AStopDuringPumpingTellsTheEngineToStop) {
    ProbeWaitDialog dialog;
    dialog.Begin();
    EXPECT_TRUE(dialog.Pump());
    qobject_cast<QPushButton*>(GetDlgItem(&dialog, IDOK))->click();
    EXPECT_FALSE(dialog.Pump());
    EXPECT_FALSE(dialog.isVisible());
    dialog.End();
}

// A window with a text box that has the focus, as a view has it when a wait begins.
class FocusedWindow {
public:
    FocusedWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLineEdit(&window));
        layout->addWidget(edit);
        window.show();
        window.activateWindow();
        edit->setFocus();
    }
    // A key as the window system gives it to the window, which a modal dialog may block.
    void PressKey() { QTest::keyClick(window.windowHandle(), Qt::Key_L); }

    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);
};

// Whichever way a wait runs, the text box has the focus again when the dialog closes, every time;
// keys pressed during a wait on the GUI thread reach none of the window's widgets.
TEST(WaitDialogTest, TheFocusReturnsEveryTimeAndKeysOfTheWaitAreDropped) {
    FocusedWindow focused;
    ASSERT_TRUE(ProcessEventsUntil([&] { return focused.edit->hasFocus(); }));
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        ProbeWaitDialog dialog(&focused.window);
        if (run % 2 == 0) {
            dialog.Begin();
            ASSERT_TRUE(ProcessEventsUntil([&] { return dialog.isActiveWindow(); }));
            focused.PressKey();
            EXPECT_TRUE(dialog.Pump());
            dialog.End();
        } else {
            dialog.RunWithWorker([&] { dialog.FinishWork(); });
        }
        ASSERT_TRUE(ProcessEventsUntil([&] { return focused.edit->hasFocus(); }));
        EXPECT_EQ(QApplication::activeWindow(), &focused.window);
        QApplication::processEvents();
        EXPECT_EQ(focused.edit->text(), QString());
    }
}

// The wait of a Replace All: no dialog for a short run; a long one shows it after kShowAfter with
// its progress, and its stop button ends the run at the next report.
TEST(ReplaceWaitDialogTest, ShowsOnlyForALongRunAndStopEndsTheRun) {
    FocusedWindow focused;
    ASSERT_TRUE(ProcessEventsUntil([&] { return focused.edit->hasFocus(); }));
    std::chrono::steady_clock::time_point now{};
    CReplaceWaitDlg dialog(&focused.window, [&] { return now; });
    dialog.SetPumpCadence(PumpCadence(std::chrono::milliseconds(0)));

    EXPECT_EQ(dialog.Run([](platform::ReplaceMonitor& monitor) {
        EXPECT_FALSE(monitor.IsDue());
        EXPECT_TRUE(monitor.Report(0.5));
        return 3;
    }),
              3);
    EXPECT_FALSE(dialog.Showed());

    int progressAtStop = -1;
    const int replaced = dialog.Run([&](platform::ReplaceMonitor& monitor) {
        for (int step = 1; step <= 100; ++step) {
            now += std::chrono::milliseconds(10);
            if (!monitor.IsDue()) {
                continue;
            }
            if (!monitor.Report(step / 100.0)) {
                return step;
            }
            if (step == 11) {
                EXPECT_TRUE(dialog.isVisible());
                progressAtStop = dialog.ProgressPosition();
                focused.PressKey();
                qobject_cast<QPushButton*>(GetDlgItem(&dialog, IDOK))->click();
            }
        }
        return 100;
    });
    EXPECT_EQ(replaced, 12);
    EXPECT_TRUE(dialog.Showed());
    EXPECT_EQ(progressAtStop, 11);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_TRUE(ProcessEventsUntil([&] { return focused.edit->hasFocus(); }));
    EXPECT_EQ(focused.edit->text(), QString());
}

} // namespace
