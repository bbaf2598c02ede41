#include "remark/dialogs/RemarkWaitDialog.h"

#include "platform/base/text/Utf8Text.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "○" and "●" in code page 936.
constexpr char kHollowMark[] = "\xA1\xF0";
constexpr char kFullMark[] = "\xA1\xF1";

} // namespace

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
    auto* status = new QLabel(QString::fromUtf8(layout.annotatingText), this);
    SetControlId(status, layout.statusId);
    auto* progress = new QProgressBar(this);
    SetControlId(progress, layout.progressId);
    progress->setTextVisible(false);
    auto* stop = new QPushButton(QString::fromUtf8(layout.stopButtonText), this);
    SetControlId(stop, layout.stopButtonId);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stop);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(status);
    rows->addWidget(progress);
    rows->addLayout(buttons);
}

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
    if (id != kRingTimer || !m_bPreparing) {
        return;
    }
    m_nRingPos = (m_nRingPos + 1) % kRingMarks;
    ShowStatus(Cp936Text(m_layout.preparingText) + MakeRingText(m_nRingPos, kRingMarks));
    if (ProgressBar() != nullptr) {
        ProgressBar()->hide();
    }
    if (m_layout.tickEndsWhenIdle && (!m_isBusy || !m_isBusy())) {
        EndDialog(IDOK);
    }
}

void CRemarkWaitDlg::ShowStatus(const CString& text) {
    SetDlgItemText(m_layout.statusId, text);
}

void CRemarkWaitDlg::ShowProgress(int position) {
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
