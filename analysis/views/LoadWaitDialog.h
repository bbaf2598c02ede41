#pragma once

#include "analysis/views/DelayedWaitDialog.h"
#include "platform/richedit/RichTextBuffer.h"

#include <chrono>
#include <functional>

// "正在打开..." with a progress bar (1010) and the stop button "停止打开" (IDOK): the wait of a
// text document's load, which reads the file on a worker and then loads it on the GUI thread in
// slices, reporting through LoadMonitor; shown as CDelayedWaitDlg says, and its Stop ends the
// load.
class CLoadWaitDlg : public CDelayedWaitDlg, public platform::LoadMonitor {
    Q_OBJECT

public:
    explicit CLoadWaitDlg(QWidget* parent = nullptr, Clock clock = std::chrono::steady_clock::now);
    ~CLoadWaitDlg() override;

    // Runs load (a load given this dialog as its monitor) and returns its result; the dialog,
    // when it showed, is gone by then.
    platform::LoadResult
    Run(const std::function<platform::LoadResult(platform::LoadMonitor&)>& load);

    // LoadMonitor.
    bool IsDue() override { return ReportDue(); }
    bool Report(double fraction) override { return ReportProgress(fraction); }
};
