/*
 * A QDialog that runs modally through DoModal or without a modal loop through Create, with
 * overridable handlers for start-up, OK, Cancel, close, showing and timers. The flags running_,
 * loopRunning_ and endRequested_ let EndDialog work before exec's event loop has started: an end
 * requested early is stored and delivered by LoopStarted on the loop's first event. Qt's accept,
 * reject and close are routed to OnOK, OnCancel and OnClose, so every way of closing passes
 * through the handlers.
 */
#include "platform/ui/dialogs/Dialog.h"

#include "platform/ui/app/GuiThread.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QTimer>

CDialog::CDialog(QWidget* parent)
    : QDialog(parent), timers_(this, [this](unsigned id) { OnTimer(id); }) {}

CDialog::~CDialog() = default;

void CDialog::PrepareWindow() {
    // The buttons are connected at most once, however many of DoModal, Create and InitialiseWindow
    // run.
    if (prepared_) {
        return;
    }
    prepared_ = true;
    if (auto* ok = qobject_cast<QAbstractButton*>(GetDlgItem(IDOK))) {
        connect(ok, &QAbstractButton::clicked, this, [this] { OnOK(); });
    }
    if (auto* cancel = qobject_cast<QAbstractButton*>(GetDlgItem(IDCANCEL))) {
        connect(cancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    }
}

int CDialog::DoModal() {
    PrepareWindow();
    running_ = true;
    loopRunning_ = false;
    endRequested_ = false;
    // The result is IDCANCEL unless EndDialog gives another; when OnInitDialog already ends the
    // dialog, exec is skipped and that result is returned.
    result_ = IDCANCEL;
    OnInitDialog();
    if (!endRequested_) {
        // QDialog::exec ignores a done() before its event loop runs; the loop's first event
        // delivers an end requested until then.
        QTimer::singleShot(0, this, [this] { LoopStarted(); });
        exec();
    }
    hide();
    running_ = false;
    loopRunning_ = false;
    // Timers are stopped when the modal run ends, so OnTimer no longer fires for the closed
    // dialog.
    timers_.KillAll();
    return result_;
}

void CDialog::LoopStarted() {
    // Runs once per modal run, and not at all once DoModal has returned.
    if (!running_ || loopRunning_) {
        return;
    }
    loopRunning_ = true;
    if (endRequested_) {
        QDialog::done(result_);
    } else {
        UiServices::Current().DialogRunning(*this);
    }
}

void CDialog::InitialiseWindow() {
    PrepareWindow();
    OnInitDialog();
}

bool CDialog::Create(QWidget* parent) {
    if (parent != nullptr) {
        setParent(parent, windowFlags());
    }
    PrepareWindow();
    if (!created_) {
        created_ = true;
        OnInitDialog();
    }
    return true;
}

void CDialog::EndDialog(int result) {
    // A call from another thread is posted to the GUI thread and repeated there.
    if (!IsGuiThread()) {
        PostCall(this, [this, result] { EndDialog(result); });
        return;
    }
    // A dialog that is not inside DoModal is only hidden.
    if (!running_) {
        hide();
        return;
    }
    result_ = result;
    endRequested_ = true;
    // Before the loop runs, the request is only recorded for LoopStarted.
    if (loopRunning_) {
        QDialog::done(result);
    }
}

bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return !exchange.Failed();
}

QWidget* CDialog::GetDlgItem(int id) const {
    return ::GetDlgItem(this, id);
}

CString CDialog::GetDlgItemText(int id) const {
    return ::GetDlgItemText(this, id);
}

void CDialog::SetDlgItemText(int id, const CString& text) {
    ::SetDlgItemText(this, id, text);
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
    // A failed save leaves the dialog open, with the focus on the refused control.
    if (UpdateData(true)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnClose() {
    OnCancel();
}

void CDialog::OnShowWindow(bool) {}

void CDialog::OnTimer(unsigned) {}

void CDialog::accept() {
    OnOK();
}

void CDialog::reject() {
    OnCancel();
}

void CDialog::closeEvent(QCloseEvent* event) {
    // The close is refused here, so the window goes only if OnClose ends it; by default that means
    // EndDialog(IDCANCEL).
    event->ignore();
    OnClose();
}

void CDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    OnShowWindow(true);
}

void CDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    OnShowWindow(false);
}
