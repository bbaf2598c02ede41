/*
 * Captions the dialog from a Wording, and runs a load with this dialog as its LoadMonitor. The
 * load's IsDue and Report therefore go through CDelayedWaitDlg's delayed showing and pumping.
 */
#include "analysis/views/LoadWaitDialog.h"

#include <utility>

CLoadWaitDlg::CLoadWaitDlg(QWidget* parent, Clock clock, const Wording& wording)
    : CDelayedWaitDlg(parent, std::move(clock)) {
    setWindowTitle(QString::fromUtf8(wording.caption));
    LayOutStatusAndStop(QString::fromUtf8(wording.status), QString::fromUtf8(wording.stop), IDOK);
}

CLoadWaitDlg::~CLoadWaitDlg() = default;

platform::LoadResult
CLoadWaitDlg::Run(const std::function<platform::LoadResult(platform::LoadMonitor&)>& load) {
    platform::LoadResult result = platform::LoadResult::Ok;
    RunDelayed([&] { result = load(*this); });
    return result;
}
