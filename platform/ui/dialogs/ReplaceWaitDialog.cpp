#include "platform/ui/dialogs/ReplaceWaitDialog.h"

#include "platform/ui/widgets/DialogItem.h"

#include <utility>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CReplaceWaitDlg::CReplaceWaitDlg(QWidget* parent, Clock clock)
    : CWaitDialog(parent), clock_(std::move(clock)) {
    setWindowTitle(QString::fromUtf8("正在替换..."));
    auto* status = new QLabel(QString::fromUtf8("正在替换,请等待..."), this);
    auto* progress = new QProgressBar(this);
    SetControlId(progress, 1010);
    progress->setTextVisible(false);
    auto* stop = new QPushButton(QString::fromUtf8("停止替换"), this);
    SetControlId(stop, IDOK);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stop);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(status);
    rows->addWidget(progress);
    rows->addLayout(buttons);
}

CReplaceWaitDlg::~CReplaceWaitDlg() = default;

int CReplaceWaitDlg::Run(const std::function<int(platform::ReplaceMonitor&)>& replace) {
    showed_ = false;
    start_ = clock_();
    const int replaced = replace(*this);
    if (showed_) {
        End();
    }
    return replaced;
}

bool CReplaceWaitDlg::IsDue() {
    return showed_ ? PumpDue() : clock_() - start_ >= kShowAfter;
}

bool CReplaceWaitDlg::Report(double fraction) {
    if (!showed_) {
        if (clock_() - start_ < kShowAfter) {
            return true;
        }
        Begin();
        showed_ = true;
    }
    SetProgress(fraction);
    return Pump();
}
