/*
 * Builds the annotation wait dialog as a status label, a progress bar without text and a
 * right-aligned stop button, and serves RemarkRunMonitor by handing each call to the CWaitDialog
 * base. OnInitDialog starts a 300 ms timer once and opens in the annotating mode. SetMode switches
 * between the progress bar and the ring text. While preparing, each tick moves the ring on and
 * ends the dialog once the busy flag is clear or unset. Hiding the window stops the timer.
 */
#include "remark/dialogs/RemarkWaitDlg.h"

#include "platform/base/Utf8Text.h"
#include "platform/ui/DlgItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kProgressId = 1010;
constexpr int kStatusId = 1147;
// "○" and "●" in code page 936.
constexpr char kHollowMark[] = "\xA1\xF0";
constexpr char kFullMark[] = "\xA1\xF1";

} // namespace

CRemarkWaitDlg::CRemarkWaitDlg(QWidget* parent) : CWaitDialog(parent, kProgressId) {
    setWindowTitle(QString::fromUtf8("正在标注..."));
    auto* status = new QLabel(QString::fromUtf8("正在标注源文件,请等待..."), this);
    SetControlId(status, kStatusId);
    auto* progress = new QProgressBar(this);
    SetControlId(progress, kProgressId);
    progress->setTextVisible(false);
    auto* stop = new QPushButton(QString::fromUtf8("停止标注"), this);
    SetControlId(stop, IDOK);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status);
    layout->addWidget(progress);
    layout->addLayout(buttons);
}

// Each mark is two bytes. Position 2 with count 4 gives full, full, hollow, full. A position
// outside 0..count-1 gives only full marks.
CString CRemarkWaitDlg::MakeRingText(int position, int count) {
    CString text;
    for (int i = 0; i < count; ++i) {
        text += i == position ? kHollowMark : kFullMark;
    }
    return text;
}

// The timer runs for the dialog's whole life, and OnTimer ignores it unless preparing, so SetMode
// can switch modes without touching the timer.
bool CRemarkWaitDlg::OnInitDialog() {
    CWaitDialog::OnInitDialog();
    SetTimer(kRingTimer, kRingPeriod);
    SetMode(false);
    return true;
}

// The timer is stopped before the base hides the window, so no ring tick reaches a hidden dialog.
void CRemarkWaitDlg::OnShowWindow(bool show) {
    if (!show) {
        KillTimer(kRingTimer);
    }
    CWaitDialog::OnShowWindow(show);
}

void CRemarkWaitDlg::SetMode(bool preparing) {
    if (preparing) {
        // Entering the preparing mode always restarts the ring at its first mark.
        m_nRingPos = 0;
        ShowStatus(Cp936Text("正在分析源文件") + MakeRingText(0, kRingMarks));
    } else {
        ShowStatus(Cp936Text("正在标注源文件,请等待..."));
    }
    if (ProgressBar() != nullptr) {
        ProgressBar()->setVisible(!preparing);
    }
    m_bPreparing = preparing;
}

void CRemarkWaitDlg::OnTimer(unsigned id) {
    if (id != kRingTimer || !m_bPreparing) {
        return;
    }
    // The position wraps: with 10 marks, position 9 goes back to 0.
    m_nRingPos = (m_nRingPos + 1) % kRingMarks;
    ShowStatus(Cp936Text("正在分析源文件") + MakeRingText(m_nRingPos, kRingMarks));
    if (ProgressBar() != nullptr) {
        ProgressBar()->hide();
    }
    // An unset flag counts as clear, so a preparing dialog without one ends on its first tick,
    // about 300 ms in.
    if (!m_isBusy || !m_isBusy()) {
        EndDialog(IDOK);
    }
}

void CRemarkWaitDlg::ShowStatus(const CString& text) {
    SetDlgItemText(kStatusId, text);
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
