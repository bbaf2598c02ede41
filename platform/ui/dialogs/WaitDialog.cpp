/*
 * Runs the wait dialog in one of two ways: as a modal dialog that a worker feeds through posted
 * calls, or as a shown dialog that GUI-thread work pumps. WaitState carries the stop, the finish
 * and the run number through both ways, and PumpCadence decides when Pump processes events. The
 * focus is remembered as a wait begins and given back as it ends.
 */
#include "platform/ui/dialogs/WaitDialog.h"

#include "platform/base/loop/PumpCadence.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/widgets/DialogItem.h"

#include <utility>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CWaitDialog::CWaitDialog(QWidget* parent, int progressId)
    : CDialog(parent), cadence_(std::make_unique<PumpCadence>()), progressId_(progressId) {}

CWaitDialog::~CWaitDialog() = default;

bool CWaitDialog::PumpDue() const {
    return cadence_->IsDue();
}

void CWaitDialog::SetPumpCadence(PumpCadence cadence) {
    *cadence_ = std::move(cadence);
}

QLabel* CWaitDialog::LayOutStatusAndStop(const QString& status, const QString& stop, int stopId) {
    QLabel* text = LayOutStatus(status);
    auto* button = new QPushButton(stop, this);
    SetControlId(button, stopId);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button);
    // layout() is the vertical layout that LayOutStatus has just installed on the dialog, so the
    // cast holds only because LayOutStatus runs first.
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
    return text;
}

QLabel* CWaitDialog::LayOutStatus(const QString& status) {
    auto* text = new QLabel(status, this);
    auto* progress = new QProgressBar(this);
    SetControlId(progress, progressId_);
    progress->setTextVisible(false);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(text);
    rows->addWidget(progress);
    return text;
}

bool CWaitDialog::OnInitDialog() {
    // The bar is looked up by its control id once the dialog's items exist; until then progress_
    // stays null and any progress is dropped.
    progress_ = qobject_cast<QProgressBar*>(GetDlgItem(progressId_));
    return CDialog::OnInitDialog();
}

int CWaitDialog::RunWithWorker(const std::function<void()>& work) {
    state_.Reset();
    RememberFocus();
    WorkerThread worker(work);
    // DoModal returns once EndDialog has run, from the work's posted end or from the stop button;
    // only then is the worker joined, so a stopped work is waited for until it notices the stop.
    const int result = DoModal();
    JoinWorker(worker);
    RestoreFocus();
    return result;
}

void CWaitDialog::RememberFocus() {
    focus_ = QApplication::focusWidget();
}

void CWaitDialog::RestoreFocus() {
    QWidget* target = focus_.data();
    // focus_ is a QPointer, so a widget deleted during the wait reads as null here and the window
    // of the parent is used instead.
    focus_ = nullptr;
    if ((target == nullptr || !target->isVisible()) && parentWidget() != nullptr) {
        target = parentWidget()->window();
    }
    if (target == nullptr || !target->isVisible()) {
        return;
    }
    // The window system may give the focus elsewhere, or to no window at all, as the dialog
    // goes: the window is activated again, and its widget focused, whatever it did.
    target->window()->activateWindow();
    if (target != target->window()) {
        target->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void CWaitDialog::Begin() {
    state_.Reset();
    RememberFocus();
    // Restarting the cadence makes the first Pump of this wait due.
    cadence_->Restart();
    InitialiseWindow();
    setWindowModality(Qt::ApplicationModal);
    show();
}

bool CWaitDialog::Pump() {
    if (cadence_->IsDue()) {
        QCoreApplication::processEvents();
        cadence_->Pumped();
    }
    return !state_.IsStopped();
}

void CWaitDialog::End() {
    // Finishing first means that any progress the events below deliver is dropped.
    state_.Finish();
    // Input that arrived during the last steps goes to the dialog while it still blocks the rest.
    QCoreApplication::processEvents();
    hide();
    RestoreFocus();
}

void CWaitDialog::SetProgress(double fraction) {
    // The cast truncates: 0.437 gives 43, and 1.0 gives 100.
    const int position = static_cast<int>(fraction * 100);
    if (!IsGuiThread()) {
        // The run number taken here is checked when the posted call runs on the GUI thread; a
        // different number means a later run has begun, and its bar is left alone.
        const unsigned run = state_.Run();
        PostCall(this, [this, position, run] {
            if (state_.Run() == run && !state_.IsFinished() && progress_ != nullptr) {
                ShowProgress(position);
            }
        });
        return;
    }
    if (!state_.IsFinished() && progress_ != nullptr) {
        ShowProgress(position);
    }
}

void CWaitDialog::FinishWork(int result) {
    // The state is finished before the dialog ends, so progress still queued is dropped and a
    // dialog not yet shown ends as it shows.
    state_.Finish();
    if (!IsGuiThread()) {
        const unsigned run = state_.Run();
        PostCall(this, [this, result, run] {
            if (state_.Run() == run) {
                EndDialog(result);
            }
        });
        return;
    }
    EndDialog(result);
}

int CWaitDialog::ProgressPosition() const {
    return progress_ != nullptr ? progress_->value() : -1;
}

void CWaitDialog::OnShowWindow(bool show) {
    if (!show) {
        return;
    }
    if (state_.IsFinished()) {
        // The work finished before the dialog showed, so the dialog ends as it shows, with IDOK
        // whatever result FinishWork was given.
        EndDialog(IDOK);
        return;
    }
    if (progress_ != nullptr) {
        // Each showing starts the bar over at 0 on a 0 to 100 range.
        progress_->setRange(0, 100);
        progress_->setValue(0);
    }
}

void CWaitDialog::OnOK() {
    StopByUser(IDOK);
}

void CWaitDialog::OnCancel() {
    StopByUser(IDCANCEL);
}

void CWaitDialog::ShowProgress(int position) {
    progress_->setValue(position);
}

void CWaitDialog::StopByUser(int result) {
    state_.Stop();
    EndDialog(result);
}
