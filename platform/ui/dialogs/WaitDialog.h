#pragma once

#include "platform/base/loop/WaitState.h"
#include "platform/ui/dialogs/Dialog.h"

#include <functional>
#include <memory>

#include <QPointer>

class PumpCadence;
class QLabel;
class QProgressBar;
class QString;

// The base of the wait dialogs: a progress bar (control 1010 unless told otherwise) from 0 to
// 100, and the WaitState shared with the work. The dialog runs on the GUI thread in one of two
// ways:
// - RunWithWorker: the work runs on a worker thread while the dialog runs modally; the work's
//   progress and end are posted to the dialog, and the call returns after the worker was joined.
// - Begin, Pump, End: the work runs on the GUI thread and calls Pump after each step, which lets
//   the application-modal dialog handle its input (the stop button) when a pump is due (at the
//   first step, then every few tens of milliseconds of work: PumpCadence) and says whether to go
//   on. Work that does more than pumping to hand over (a page to bring up to date) asks PumpDue.
// An end requested before the dialog shows ends it as it shows; progress that arrives once the
// dialog has finished, or before it exists, is dropped, and so are a worker's progress and end
// that arrive after the next run began (a worker that ends after the user stopped its run).
// Stopping (OK or Cancel, unless a dialog changes them) stops and finishes, and ends the dialog
// with that button's code. Keys pressed during the wait go to the dialog, never to the window
// behind it; when the dialog closes, the widget that had the focus before it showed (else the
// window of the dialog's parent) is made active and focused again.
class CWaitDialog : public CDialog {
    Q_OBJECT

public:
    explicit CWaitDialog(QWidget* parent = nullptr, int progressId = 1010);
    ~CWaitDialog() override;

    WaitState& State() { return state_; }

    int RunWithWorker(const std::function<void()>& work);

    void Begin();
    bool PumpDue() const;
    bool Pump();
    void End();
    // The cadence of Pump, for tests that move its clock by hand.
    void SetPumpCadence(PumpCadence cadence);

    // From any thread: the part done, 0 to 1; the bar shows it × 100 truncated toward zero.
    void SetProgress(double fraction);
    // From any thread: the work is done; the dialog ends with result.
    void FinishWork(int result = IDOK);
    // The bar's position, -1 without a bar.
    int ProgressPosition() const;

protected:
    bool OnInitDialog() override;
    void OnShowWindow(bool show) override;
    void OnOK() override;
    void OnCancel() override;
    // Moves the bar (GUI thread, not finished); a dialog may refuse to move it back.
    virtual void ShowProgress(int position);
    // The user's stop: stops and finishes the work and ends with result.
    void StopByUser(int result);

    QProgressBar* ProgressBar() const { return progress_; }
    // Lays the dialog out as a wait is shown: the status text over the progress bar (this
    // dialog's progress control), the stop button below them on the right. Returns the status
    // text's label.
    QLabel* LayOutStatusAndStop(const QString& status, const QString& stop, int stopId);
    // The same without a stop button, for a wait that cannot be stopped.
    QLabel* LayOutStatus(const QString& status);

private:
    void RememberFocus();
    void RestoreFocus();

    WaitState state_;
    QPointer<QWidget> focus_; // what had the focus when the wait began
    // Out of this header: moc cannot read <chrono>.
    std::unique_ptr<PumpCadence> cadence_;
    int progressId_;
    QProgressBar* progress_ = nullptr;
};
