/*
 * Implements the annotation wait dialog on top of CWaitDialog, with a status label and stop button
 * laid out from a RemarkWaitLayout. SetMode chooses between two modes. In preparing mode a timer
 * turns a ring of marks after the preparing text and hides the progress bar; in annotating mode
 * the annotating text stays and the progress bar shows. The monitor calls for progress, stop
 * state, pumping and finishing forward to the base dialog. The layout decides whether progress may
 * fall back and whether a timer tick ends an idle dialog.
 */
#include "remark/dialogs/RemarkWaitDialog.h"

#include "platform/base/text/Utf8Text.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QLabel>
#include <QProgressBar>

namespace {

// "○" and "●" in code page 936.
constexpr char kHollowMark[] = "\xA1\xF0";
constexpr char kFullMark[] = "\xA1\xF1";

} // namespace

// Only the texts differ from a default RemarkWaitLayout; the control ids and flags stay at their
// defaults.
RemarkWaitLayout RemovalWaitLayout() {
    RemarkWaitLayout layout;
    layout.caption = "正在删除标注...";
    layout.annotatingText = "正在删除标注,请等待...";
    layout.stopButtonText = "停止删除";
    return layout;
}

CRemarkWaitDlg::CRemarkWaitDlg(QWidget* parent, const RemarkWaitLayout& layout)
    : CWaitDialog(parent, layout.progressId), m_layout(layout) {
    setWindowTitle(QString::fromUtf8(layout.caption));
    QLabel* status =
        LayOutStatusAndStop(QString::fromUtf8(layout.annotatingText),
                            QString::fromUtf8(layout.stopButtonText), layout.stopButtonId);
    SetControlId(status, layout.statusId);
}

// Builds one mark per slot. For example, position 1 of 3 gives kFullMark, kHollowMark, kFullMark.
CString CRemarkWaitDlg::MakeRingText(int position, int count) {
    CString text;
    for (int i = 0; i < count; ++i) {
        text += i == position ? kHollowMark : kFullMark;
    }
    return text;
}

bool CRemarkWaitDlg::OnInitDialog() {
    CWaitDialog::OnInitDialog();
    SetTimer(kRingTimer, kRingPeriod);
    SetMode(false);
    return true;
}

void CRemarkWaitDlg::OnShowWindow(bool show) {
    // Hiding stops the ring timer before the base class handles the hide.
    if (!show) {
        KillTimer(kRingTimer);
    }
    CWaitDialog::OnShowWindow(show);
}

void CRemarkWaitDlg::SetMode(bool preparing) {
    if (preparing) {
        m_nRingPos = 0;
        ShowStatus(Cp936Text(m_layout.preparingText) + MakeRingText(0, kRingMarks));
    } else {
        ShowStatus(Cp936Text(m_layout.annotatingText));
    }
    if (ProgressBar() != nullptr) {
        ProgressBar()->setVisible(!preparing);
    }
    m_bPreparing = preparing;
}

void CRemarkWaitDlg::OnTimer(unsigned id) {
    // Ticks in annotating mode do nothing, so the ring turns only while preparing.
    if (id != kRingTimer || !m_bPreparing) {
        return;
    }
    // The position wraps to 0 after the last mark.
    m_nRingPos = (m_nRingPos + 1) % kRingMarks;
    ShowStatus(Cp936Text(m_layout.preparingText) + MakeRingText(m_nRingPos, kRingMarks));
    if (ProgressBar() != nullptr) {
        ProgressBar()->hide();
    }
    // With tickEndsWhenIdle set, the dialog closes on the first tick at which no busy callback is
    // set or the callback returns false.
    if (m_layout.tickEndsWhenIdle && (!m_isBusy || !m_isBusy())) {
        EndDialog(IDOK);
    }
}

void CRemarkWaitDlg::ShowStatus(const CString& text) {
    SetDlgItemText(m_layout.statusId, text);
}

void CRemarkWaitDlg::ShowProgress(int position) {
    // With progressOnlyRises set, a position not above the one shown is dropped; for example, 40
    // after 50 leaves 50 shown.
    if (!m_layout.progressOnlyRises || position > ProgressPosition()) {
        CWaitDialog::ShowProgress(position);
    }
}

void CRemarkWaitDlg::SetProgress(double fraction) {
    CWaitDialog::SetProgress(fraction);
}

bool CRemarkWaitDlg::IsStopped() {
    return State().IsStopped();
}

bool CRemarkWaitDlg::IsPumpDue() {
    return PumpDue();
}

void CRemarkWaitDlg::PumpMessages() {
    Pump();
}

void CRemarkWaitDlg::FinishWork() {
    CWaitDialog::FinishWork(IDOK);
}
