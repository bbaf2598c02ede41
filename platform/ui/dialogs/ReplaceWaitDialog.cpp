/*
 * Runs a Replace All on the GUI thread with this dialog as its monitor, and brings up the base
 * wait dialog only once kShowAfter has passed since Run began.
 */
#include "platform/ui/dialogs/ReplaceWaitDialog.h"

#include <utility>

CReplaceWaitDlg::CReplaceWaitDlg(QWidget* parent, Clock clock)
    : CWaitDialog(parent), clock_(std::move(clock)) {
    setWindowTitle(QString::fromUtf8("正在替换..."));
    LayOutStatusAndStop(QString::fromUtf8("正在替换,请等待..."), QString::fromUtf8("停止替换"),
                        IDOK);
}

CReplaceWaitDlg::~CReplaceWaitDlg() = default;

int CReplaceWaitDlg::Run(const std::function<int(platform::ReplaceMonitor&)>& replace) {
    showed_ = false;
    leftOut_ = 0;
    start_ = clock_();
    const int replaced = replace(*this);
    if (showed_) {
        End();
    }
    return replaced;
}

bool CReplaceWaitDlg::IsDue() {
    // Before the dialog shows, a step is due once kShowAfter has passed, so that the next Report
    // shows it; after that, the pump cadence decides.
    return showed_ ? PumpDue() : clock_() - start_ >= kShowAfter;
}

bool CReplaceWaitDlg::Report(double fraction) {
    if (!showed_) {
        // A report at 30 ms returns true with nothing shown; the first report at 60 ms shows the
        // dialog, then sets the bar and pumps.
        if (clock_() - start_ < kShowAfter) {
            return true;
        }
        Begin();
        showed_ = true;
    }
    SetProgress(fraction);
    return Pump();
}
