#pragma once

#include "platform/ui/dialogs/WaitDialog.h"

#include <chrono>
#include <functional>

// The base of the waits for work that runs on the GUI thread in slices and reports between them:
// from the start of the run the event loop is served between slices, so that the window answers,
// while the user's input (keys, clicks, the wheel, shortcuts, closing a window) goes nowhere; the
// dialog shows only once the run has taken kShowAfter, so that a short run never flashes it, and
// from then on it is application-modal and pumped.
class CDelayedWaitDlg : public CWaitDialog {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kShowAfter{500};

    ~CDelayedWaitDlg() override;

    bool Showed() const { return m_showed; }

protected:
    CDelayedWaitDlg(QWidget* parent, Clock clock);

    // Runs work; the dialog, when it showed, is gone by the return.
    void RunDelayed(const std::function<void()>& work);
    // Whether a report is due.
    bool ReportDue();
    // Shows the dialog once the run has taken kShowAfter, and serves the event loop. False when
    // the user stopped the run.
    bool ReportProgress(double fraction);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Clock m_clock;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastPump;
    bool m_showed = false;
};
